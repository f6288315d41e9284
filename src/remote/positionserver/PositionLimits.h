#pragma once

#include <chrono>
#include <cstddef>

// The port rotator-control clients ask by default; a station's own rotator daemon may hold it.
inline constexpr unsigned short DefaultPositionPort = 4533;

// The limits the position server holds its clients to (a line's length is CommandLines'). The
// defaults are the program's; tests shorten the silence so that they can run it out.
struct PositionLimits {
    // Clients connected at once. When all places are taken, a client from an address that holds
    // fewer than the address holding the most (less one) takes the place of that address's
    // oldest client; any other newcomer is refused.
    int maxClients = 8;
    // A client from whom nothing came for this long is disconnected.
    std::chrono::milliseconds silence{60000};
    // A client that sends more commands than this within one second is disconnected.
    int commandsPerSecond = 100;
    // Replies a client has not taken, waiting in its socket: beyond this it is disconnected.
    std::size_t maxUnsentBytes = 64 * 1024;
};
