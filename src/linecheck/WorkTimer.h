#pragma once

#include <chrono>
#include <ctime>

// Keeps the longest of the pieces of work it has timed. A piece is timed by the CPU time of the
// thread that does it, so that the time the thread spent waiting for a core another process
// held does not count as the piece's own.
class WorkTimer {
public:
    // Times one piece of work, from its construction to its end.
    class Piece {
    public:
        explicit Piece(WorkTimer& timer) : timer_(timer), start_(Now()) {}
        ~Piece() {
            const std::chrono::nanoseconds took = Now() - start_;
            if (took > timer_.longest_) {
                timer_.longest_ = took;
            }
        }
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;

    private:
        WorkTimer& timer_;
        std::chrono::nanoseconds start_;
    };

    std::chrono::nanoseconds Longest() const { return longest_; }

private:
    static std::chrono::nanoseconds Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }

    std::chrono::nanoseconds longest_{};
};
