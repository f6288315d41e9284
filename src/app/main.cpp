// talvenix-test: the program on the PC's parallel port 1.

#include "Program.h"
#include "RealPortStartup.h"
#include "StartFailureMessage.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

int main(int, char** argv) {
    LinuxSystem system;
    // Started from the desktop's menu, nobody reads standard error: a port that cannot be
    // reached is told in a message window as well, where there is a display.
    std::function<void(const std::string&)> showWindow;
    if (HasDisplay([](const char* name) { return std::getenv(name); })) {
        showWindow = [&](const std::string& text) { ShowStartFailure(argv[0], text); };
    }
    return RunOnRealPort(
        system, std::cerr, [&](IoPort& port) { return RunProgram(argv[0], port); }, showWindow);
}
