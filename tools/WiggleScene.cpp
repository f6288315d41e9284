// talvenix-wiggle-scene: the simulated-rig program as talvenix-test-sim runs it, on a rig
// standing at Az 123 / El 45 with line L57 floating, staged for the README's pictures of the
// wiggle test. Its F2 entry opens the line check (at the screen's top left at 1440 x 720, or
// with "--as-placed" where it opens, its wiggle test's tab chosen) and the wiggle test's Start
// is pressed; once it has counted for a while, the program prints the window's rectangle on the
// screen ("WxH+X+Y") for scripts/screenshot.

#include "LineCheckWindow.h"
#include "SceneSteps.h"
#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QPushButton>
#include <QTimer>

namespace {

// A few cycles for the check to see the standing rig, then ten seconds of the test: the time a
// technician gives each cable section.
constexpr int SettleMs = 2000;
constexpr int WiggleMs = 10000;

void AtApplicationStart() {
    QTimer::singleShot(SettleMs, qApp, [] {
        scene::PressMainWindowKey(QKeySequence(Qt::Key_F2));
        if (QWidget* w = scene::TopLevel(QStringLiteral("LineCheckWindow"))) {
            scene::PutAtTopLeft(w, LineCheckWindow::PreferredSize);
            scene::ChooseTab(w, QStringLiteral("Wiggle test"));
            if (auto* start = w->findChild<QPushButton*>(QStringLiteral("wiggleStart"))) {
                start->click();
            }
        }
        QTimer::singleShot(WiggleMs, qApp,
                           [] { scene::PrintRectangleOf(QStringLiteral("LineCheckWindow")); });
    });
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

} // namespace

int main(int argc, char** argv) {
    scene::ReadArguments(argc, argv);
    SimulatedRig rig;
    rig.SetAzimuth(123);
    rig.SetElevation(45);
    rig.SetLineFault(57, {LineFaultKind::Floating, -1});
    return RunSimulatedRigProgram(argv[0], rig);
}
