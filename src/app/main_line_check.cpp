// talvenix-line-check: judges recorded logs without a window. Everything it does is in
// src/linecheckcommand; this only hands it the command line and the standard streams.

#include "LineCheckCommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunLineCheckCommand(arguments, std::cout, std::cerr);
}
