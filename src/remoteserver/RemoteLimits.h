#pragma once

#include <chrono>
#include <cstddef>

// The limits the remote view's server holds every connection to. The defaults are the
// program's; tests shorten the times so that they can run them out.
struct RemoteLimits {
    // Browsers watching at once; the next one is refused.
    int maxViewers = 8;
    // Connections still sending their request at once; a further one is closed at once, so that
    // idle connections cannot use up the program's file handles.
    int maxWaitingRequests = 32;
    // The request line and all headers together, including the blank line that ends them.
    std::size_t maxRequestHeadBytes = 8 * 1024;
    // From the connection's accept until its request is complete, and again for its answer to
    // be taken: a connection that sends half a request and stalls is closed.
    std::chrono::milliseconds requestTime{10000};
    // A viewer from whom nothing came for this long (no pong, no message) is dropped. It is
    // pinged three times within it, so that one late pong is not enough to drop it.
    std::chrono::milliseconds viewerSilence{10000};
    // Bytes waiting in a viewer's socket above which nothing more is written to it: messages
    // then wait in its backlog, which keeps only the newest of each kind. A viewer whose socket
    // holds four times this (pongs to its pings, never read) is dropped at the next ping.
    std::size_t viewerWriteHighWater = 64 * 1024;
    // A viewer's message to the program ({"action":"start"}); anything larger drops the viewer.
    std::size_t maxViewerMessageBytes = 256;
    // At most one action a viewer asked for is passed to the program in this time; a later one
    // waits and replaces any that waits already, so that no viewer can flood the UI thread.
    std::chrono::milliseconds actionInterval{100};
};
