#include "SimulatedRigProgram.h"

#include "ExtraWindows.h"
#include "Program.h"
#include "RigPanel.h"
#include "SimulatedRig.h"

int RunSimulatedRigProgram(const char* programPath) {
    SimulatedRig rig;
    rig.StartMotion();
    return RunSimulatedRigProgram(programPath, rig);
}

int RunSimulatedRigProgram(const char* programPath, SimulatedRig& rig) {
    return RunProgram(programPath, rig, [&rig](TForm1&, ExtraWindows& windows) {
        windows.Add(std::make_unique<RigPanel>(rig), QString::fromUtf8(RigPanelMenuText),
                    QKeySequence(Qt::Key_F3), ExtraWindows::AtStart::ShownBeside);
    });
}
