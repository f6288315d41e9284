#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes one client sends, cut into lines at "\n" (a "\r" before it is left to the parser,
// which ignores it). A line longer than MaxLineBytes is no command of the protocol: once one
// has come, whole or not, the server disconnects the client.
class CommandLines {
public:
    static constexpr std::size_t MaxLineBytes = 1024;

    enum class Next {
        Line,    // `line` holds the next whole line, without its "\n"
        NoneYet, // no whole line waits
        TooLong, // a line longer than MaxLineBytes came; so says every later call too
    };

    // The bytes as received, in any pieces. Ignored once a line was too long.
    void Add(std::string_view received);
    Next Take(std::string& line);

private:
    std::string buffer_;
    std::size_t start_ = 0; // where the first line not yet taken begins in buffer_
    bool tooLong_ = false;
};
