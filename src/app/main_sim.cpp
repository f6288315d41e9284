// talvenix-test-sim: the program on a simulated rig, for a PC without the hardware.

#include "SimulatedRigProgram.h"

int main(int, char** argv) {
    return RunSimulatedRigProgram(argv[0]);
}
