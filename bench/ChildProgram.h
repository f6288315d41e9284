#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// How a program started by a benchmark ended, and what it printed.
struct ChildRun {
    bool started = false;
    int status = 0; // as waitpid gives it
    std::string output;

    // Started, and exited with status 0.
    bool Succeeded() const;
};

// Runs the program with the arguments and waits for it to end. `whileRunning`, if given, is
// called with its process id about every 5 ms until then. Its standard output is read once it
// has ended, so it must print no more than a pipe holds (64 KiB): the benchmarks' children
// print a line or a few.
ChildRun RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::function<void(pid_t)>& whileRunning = {});
