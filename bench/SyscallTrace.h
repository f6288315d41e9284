#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>

// The system calls of a running process by kind, counted by strace attached to all its threads
// for a stretch of its run. The counts do not depend on how busy the machine is, where the CPU
// share of an idle program does. Empty where strace is missing or may not attach (it needs the
// right to trace the process: root, or a kernel that lets a child trace its parent).
class SyscallTrace {
public:
    SyscallTrace() = default;
    SyscallTrace(const SyscallTrace&) = delete;
    SyscallTrace& operator=(const SyscallTrace&) = delete;
    ~SyscallTrace();

    // Attaches to the process; false when strace could not be started. The counting begins once
    // strace has attached, a few milliseconds later.
    bool Start(pid_t pid);
    // Detaches and returns the calls of each kind since the start, with the seconds traced.
    struct Counts {
        std::map<std::string, long> calls;
        double seconds = 0;
        long Total() const;
        double PerSecond(const std::string& kind) const;
    };
    Counts Stop();

private:
    pid_t strace_ = -1;
    std::string file_;
    std::chrono::steady_clock::time_point started_{};
};

// strace's summary table (-c) read back into counts by kind.
std::map<std::string, long> ParseSyscallSummary(const std::string& text);
