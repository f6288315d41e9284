// talvenix-rig-scene: the simulated-rig program as talvenix-test-sim runs it, on a rig staged
// for the README's pictures: standing at azimuth 123 and elevation 45, with line L7 stuck
// active. Once both windows are up it prints each one's rectangle on the screen ("WxH+X+Y", one
// a line) for scripts/screenshot to cut out. With "--as-placed" the rig window, where it has
// tabs (on a small screen), shows its wiring faults.

#include "SceneSteps.h"
#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QTimer>

namespace {

// Time for the scan to have shown a few cycles.
constexpr int SettleMs = 2500;

void PrintWindowRectangles() {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            scene::PrintRectangle(*w);
        }
    }
}

void AtApplicationStart() {
    QTimer::singleShot(SettleMs, qApp, [] {
        if (scene::AsPlaced()) {
            scene::ChooseTab(scene::TopLevel(QStringLiteral("RigPanel")),
                             QStringLiteral("Wiring faults"));
        }
        // Time to draw the tab.
        QTimer::singleShot(300, qApp, PrintWindowRectangles);
    });
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

} // namespace

int main(int argc, char** argv) {
    scene::ReadArguments(argc, argv);
    SimulatedRig rig;
    rig.SetAzimuth(123);
    rig.SetElevation(45);
    rig.SetLineFault(7, {LineFaultKind::StuckActive, -1});
    return RunSimulatedRigProgram(argv[0], rig);
}
