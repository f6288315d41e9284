// talvenix-test-sim: the program on a simulated rig, for a PC without the hardware.

#include "Program.h"
#include "SimulatedRig.h"

int main(int, char** argv) {
    SimulatedRig rig;
    rig.StartMotion();
    return RunProgram(argv[0], rig);
}
