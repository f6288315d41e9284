#pragma once

#include <optional>
#include <string_view>

// What a read-only position server does with a command of the protocol.
enum class CommandKind {
    GetPosition, // the two angles
    GetInfo,     // the line that names the server
    DumpState,   // the start-up exchange: protocol version, model, limits
    CheckVfo,    // a rig client's probe for VFO arguments: none here
    Quit,        // the client ends the connection
    // Known to the protocol but not offered here: every command that would move, stop, park,
    // reset or configure a rotator or send to it, and the gets and calculations this server
    // does not serve.
    NotAvailable,
};

struct Command {
    char shortName; // '\0' for a command with a long name only
    std::string_view longName;
    CommandKind kind;
};

// The command named by a short form ("p") or a long form without its backslash ("get_pos");
// nothing for a name the protocol does not have. Names are case-sensitive: "P" sets, "p" gets.
std::optional<Command> FindShortCommand(char name);
std::optional<Command> FindLongCommand(std::string_view name);
