// talvenix-test: the program on the PC's parallel port 1.

#include "Program.h"
#include "RealPortStartup.h"

#include <iostream>

int main(int, char** argv) {
    LinuxSystem system;
    return RunOnRealPort(system, std::cerr,
                         [&](IoPort& port) { return RunProgram(argv[0], port); });
}
