#pragma once

#include "IoPort.h"
#include "LinuxSystem.h"

#include <functional>
#include <ostream>
#include <string>

// Reaches parallel port 1 (ppdev, else raw port instructions), gives up any privilege that is
// no longer needed, and runs the program on it. When the port cannot be reached, or the
// privileges cannot be dropped, prints one message to err and returns 1 without running.
// When the port cannot be reached and showWindow is given, the privileges are given up and, if
// that succeeds, showWindow gets the same message to show (never with privileges).
// Must be called before any thread exists: a raw port grant is shared only with threads
// created after it.
int RunOnRealPort(LinuxSystem& system, std::ostream& err, const std::function<int(IoPort&)>& run,
                  const std::function<void(const std::string&)>& showWindow = {});
