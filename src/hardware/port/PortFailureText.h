#pragma once

#include "PortFailures.h"

#include <chrono>
#include <string>

// A stretch of port failure as people are told of it: the component's record, the device, and
// when the stretch began and ended by the wall clock.
struct PortFailureReport {
    PortFailures failures;
    std::string device;                          // "/dev/parport0", "the simulated rig"
    std::chrono::system_clock::time_point since; // the stretch began
    std::chrono::system_clock::time_point ended; // it ended (while not failing)
};

// The words of the "Port error" window, line by line.
struct PortErrorWindowText {
    std::string headline; // what fails and why, or that the port works again
    std::string device;
    std::string count;  // how often, since when
    std::string effect; // what the program does meanwhile
    std::string causes; // the usual causes
};

// Every word the program says about a failing port is made here.
std::string OperationText(PortOperation operation); // "reading the status register"
std::string ErrorText(int error);                   // "Input/output error (EIO)"
std::string ClockTimeText(std::chrono::system_clock::time_point time); // "14:03:12", local

// Lines for standard error, each ending in a newline; program is the executable's name.
std::string FirstFailureLine(const std::string& program, const PortFailureReport& report);
std::string ErrorChangeLine(const std::string& program, const PortFailureReport& report);
std::string RecoveryLine(const std::string& program, const PortFailureReport& report);

PortErrorWindowText PortErrorWindowTextOf(const PortFailureReport& report);
