// talvenix-line-check-scene: the simulated-rig program as talvenix-test-sim runs it, on a rig
// in its default motion with line L5 stuck inactive, staged for the README's picture of the
// line check. After a while its F2 entry opens the line check; once it has redrawn, the program
// prints its rectangle on the screen ("WxH+X+Y") for scripts/screenshot.
//
// With the argument "repaired", L5 is stuck only for the first 20 s and then repaired: the
// picture of a repaired fault, marked in the trace where it was seen gone.

#include "SceneSteps.h"
#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QTimer>
#include <string>

namespace {

// Long enough for the turning azimuth to cross L5's edges (at 32 and 96) and the check to have
// found the stuck line; then time for the window to show and draw.
constexpr int TurningMs = 24000;
constexpr int DrawMs = 2500;
// Repaired: stuck for the first 20 s, then a stretch of healthy turning in the trace's minute.
constexpr int RepairMs = 20000;
constexpr int RepairedTurningMs = 45000;

SimulatedRig* stagedRig = nullptr;
bool repaired = false;

void AtApplicationStart() {
    if (repaired) {
        QTimer::singleShot(RepairMs, qApp, [] { stagedRig->SetLineFault(5, {}); });
    }
    QTimer::singleShot(repaired ? RepairedTurningMs : TurningMs, qApp, [] {
        scene::PressMainWindowKey(QKeySequence(Qt::Key_F2));
        if (QWidget* w = scene::TopLevel(QStringLiteral("LineCheckWindow"))) {
            w->move(0, 0);
        }
        QTimer::singleShot(DrawMs, qApp,
                           [] { scene::PrintRectangleOf(QStringLiteral("LineCheckWindow")); });
    });
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

} // namespace

int main(int argc, char** argv) {
    repaired = argc > 1 && std::string(argv[1]) == "repaired";
    SimulatedRig rig;
    stagedRig = &rig;
    rig.SetLineFault(5, {LineFaultKind::StuckInactive, -1});
    rig.StartMotion();
    return RunSimulatedRigProgram(argv[0], rig);
}
