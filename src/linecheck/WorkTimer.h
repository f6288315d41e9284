#pragma once

#include <chrono>

// Keeps the longest of the pieces of work it has timed.
class WorkTimer {
public:
    // Times one piece of work, from its construction to its end.
    class Piece {
    public:
        explicit Piece(WorkTimer& timer)
            : timer_(timer), start_(std::chrono::steady_clock::now()) {}
        ~Piece() {
            const auto took = std::chrono::steady_clock::now() - start_;
            if (took > timer_.longest_) {
                timer_.longest_ = std::chrono::duration_cast<std::chrono::nanoseconds>(took);
            }
        }
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;

    private:
        WorkTimer& timer_;
        std::chrono::steady_clock::time_point start_;
    };

    std::chrono::nanoseconds Longest() const { return longest_; }

private:
    std::chrono::nanoseconds longest_{};
};
