#pragma once

#include "IoPort.h"
#include "LinuxSystem.h"

#include <memory>
#include <string>
#include <vector>

// How the program reaches the real parallel port, chosen once at start before any thread or
// window exists: the kernel's ppdev driver first, raw port instructions second. Raw port
// instructions are tried only when the device file is missing or cannot be opened: once it
// opens, a failing claim means another driver or program holds the port, and port
// instructions would bypass that driver and fight it over the port.
struct PortAttempt {
    std::string method;   // what was tried, e.g. "ppdev /dev/parport0"
    std::string step;     // the call that failed, e.g. "open", "claim", "ioperm"
    int error;            // errno of that call
    std::string lockdown; // the kernel's lockdown mode when it refused an ioperm, else empty
};

struct PortAccess {
    std::unique_ptr<IoPort> port; // null when every method failed
    std::string method;           // how port was reached
    std::vector<PortAttempt> failures;
};

inline constexpr std::uint16_t LegacyBase(int lpt) {
    return lpt == 2 ? 0x278 : 0x378;
}

// The ppdev device of port lpt: the parport whose base-addr under
// /proc/sys/dev/parport starts with the legacy base address, else /dev/parport<lpt - 1>.
std::string FindParportDevice(LinuxSystem& system, int lpt);

PortAccess OpenParallelPort(LinuxSystem& system, int lpt);

// The kernel's lockdown mode ("integrity", "confidentiality") from securityfs, or empty when it
// is "none" or cannot be read (securityfs not mounted, no lockdown support).
std::string KernelLockdown(LinuxSystem& system);

// One message for the user: which port, what each method answered, and the fix for the
// usual causes.
std::string PortAccessFailureMessage(int lpt, const std::vector<PortAttempt>& failures);
