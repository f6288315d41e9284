#pragma once

#include "CommandTable.h"

#include <optional>
#include <string_view>
#include <vector>

// One line a client sent, taken apart: an optional leading punctuation character that asks
// for the extended response form, the command as one character ("p") or as a backslash and
// its long name ("\get_pos"), then its arguments, all separated by spaces or tabs. Spaces, tabs
// and a carriage return around the line are ignored.
struct ParsedCommand {
    // The separator between the records of an extended response: '\n' for a leading '+', the
    // character itself for any other ASCII punctuation but '\', '?', '_' and '#'; nothing for
    // the default form.
    std::optional<char> separator;
    // Nothing when the line names no command of the protocol (an empty line, an unknown name,
    // a short name of more than one character, a long name in the wrong case).
    std::optional<Command> command;
    // Views into the line given to ParseCommand.
    std::vector<std::string_view> arguments;
};

ParsedCommand ParseCommand(std::string_view line);
