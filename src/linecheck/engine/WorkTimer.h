#pragma once

#include <chrono>
#include <ctime>

// Keeps the longest of the pieces of work it has timed, and their sum. A piece is timed by the
// CPU time of the thread that does it, so that the time the thread spent waiting for a core
// another process held does not count as the piece's own. A piece timed inside another of the
// same timer counts once, in the outer one's sum. One thread uses a timer.
class WorkTimer {
public:
    // Times one piece of work, from its construction to its end.
    class Piece {
    public:
        explicit Piece(WorkTimer& timer) : timer_(timer), start_(Now()) { ++timer_.depth_; }
        ~Piece() {
            const std::chrono::nanoseconds took = Now() - start_;
            if (took > timer_.longest_) {
                timer_.longest_ = took;
            }
            if (--timer_.depth_ == 0) {
                timer_.spent_ += took;
            }
        }
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;

    private:
        WorkTimer& timer_;
        std::chrono::nanoseconds start_;
    };

    std::chrono::nanoseconds Longest() const { return longest_; }
    // All the pieces together.
    std::chrono::nanoseconds Spent() const { return spent_; }

private:
    static std::chrono::nanoseconds Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }

    std::chrono::nanoseconds longest_{};
    std::chrono::nanoseconds spent_{};
    int depth_ = 0;
};
