#pragma once

#include <chrono>
#include <cstdint>

// A port operation the component performs.
enum class PortOperation : std::uint8_t { ReadStatus, WriteData, WriteControl, Other };

// One failed port operation: what was done, and the errno it failed with.
struct PortError {
    PortOperation operation = PortOperation::ReadStatus;
    int error = 0;
    bool operator==(const PortError&) const = default;
};

// What the port component knows of the port's failures, handed out as one copy. A stretch of
// failure begins with a failed operation and ends once the port has gone RecoveryTime without
// one; times are on the component's clock.
struct PortFailures {
    static constexpr std::chrono::seconds RecoveryTime{1};

    using TimePoint = std::chrono::steady_clock::time_point;

    std::uint64_t total = 0;     // failed operations since the program started
    std::uint64_t stretches = 0; // stretches of failure begun; 0 while the port never failed
    bool failing = false;        // within a stretch
    // The current stretch, or the last one once it has ended:
    std::uint64_t count = 0;     // its failed operations
    std::uint8_t operations = 0; // the operations that failed in it, bit 1 << PortOperation
    PortError last;              // its latest failure
    TimePoint since;             // when it began
    TimePoint lastAt;            // when its latest failure happened
    TimePoint endedAt;           // when it ended (while not failing)

    bool Failed(PortOperation op) const {
        return (operations & (1u << static_cast<unsigned>(op))) != 0;
    }
};
