/*
 * Cuts a line into words at blanks, takes a leading separator character off the first word and
 * looks the rest of it up in the command table. The arguments stay views, so the caller's line
 * must outlive the result.
 */
#include "ParsedCommand.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// ASCII punctuation, as C's ispunct() in the "C" locale, without depending on the locale.
bool IsPunctuation(char c) {
    return std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").find(c) != std::string_view::npos;
}

std::optional<char> SeparatorFor(char lead) {
    // '\' starts a long name and '_' is itself the short name of get_info, so neither can be read
    // as a separator.
    if (!IsPunctuation(lead) || std::string_view("\\?_#").find(lead) != std::string_view::npos) {
        return std::nullopt;
    }
    return lead == '+' ? '\n' : lead;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) {
            ++i;
        }
        // Trailing blanks would give an empty word here. Leaving it out means that each word has a
        // first character, which ParseCommand relies on.
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

} // namespace

ParsedCommand ParseCommand(std::string_view line) {
    ParsedCommand parsed;
    std::vector<std::string_view> words = Words(line);
    if (words.empty()) {
        return parsed;
    }
    std::string_view name = words.front();
    if (const auto separator = SeparatorFor(name.front())) {
        parsed.separator = separator;
        name.remove_prefix(1);
    }
    // "+\get_pos" arrives here as "\get_pos" and is looked up as "get_pos". A lone "+" leaves an
    // empty name, which fits neither branch, so no command is set.
    if (name.size() > 1 && name.front() == '\\') {
        parsed.command = FindLongCommand(name.substr(1));
    } else if (name.size() == 1) {
        parsed.command = FindShortCommand(name.front());
    }
    parsed.arguments.assign(words.begin() + 1, words.end());
    return parsed;
}
