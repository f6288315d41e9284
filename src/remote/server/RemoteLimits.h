#pragma once

#include <chrono>
#include <cstddef>

// The limits the remote view's server holds every connection to. The defaults are the
// program's; tests shorten the times so that they can run them out.
struct RemoteLimits {
    // Browsers watching at once; the next one is refused.
    int maxViewers = 8;
    // Connections still sending their request at once, so that idle connections cannot use up
    // the program's file handles. Once all are taken, a new one takes the place of the oldest
    // of the address that holds the most.
    int maxWaitingRequests = 32;
    // The request line and all headers together, including the blank line that ends them.
    std::size_t maxRequestHeadBytes = 8 * 1024;
    // From the connection's accept until its request is complete, and again for its answer to
    // be taken: a connection that sends half a request and stalls is closed.
    std::chrono::milliseconds requestTime{10000};
    // A viewer from whom nothing came for this long (no pong, no message) is dropped, this long
    // after the last frame read from it. It is pinged three times within it, so that one late
    // pong is not enough to drop it.
    std::chrono::milliseconds viewerSilence{10000};
    // Bytes waiting in a viewer's socket at which nothing more of ours is written to it, and
    // nothing more is read from it (what it sends may ask for an answer): messages then wait
    // in its backlog, which keeps only the newest of each kind, and a viewer that stays so
    // falls silent and is dropped.
    std::size_t viewerWriteHighWater = 64 * 1024;
    // A viewer's message to the program ({"action":"start"}), in one frame or many; anything
    // larger closes the viewer.
    std::size_t maxViewerMessageBytes = 256;
    // At most one action a viewer asked for is passed to the program in this time; a later one
    // waits and replaces any that waits already, so that no viewer can flood the UI thread.
    std::chrono::milliseconds actionInterval{100};
};
