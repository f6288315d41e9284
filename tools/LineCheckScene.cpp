// talvenix-line-check-scene: the simulated-rig program as talvenix-test-sim runs it, on a rig
// in its default motion with line L5 stuck inactive, staged for the README's picture of the
// line check. After a while its F2 entry opens the line check; once it has redrawn, the program
// prints its rectangle on the screen ("WxH+X+Y") for scripts/screenshot.

#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// Long enough for the turning azimuth to cross L5's edges (at 32 and 96) and the check to have
// found the stuck line; then time for the window to show and draw.
constexpr int TurningMs = 24000;
constexpr int DrawMs = 2500;

QWidget* TopLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(objectName)) {
            return w;
        }
    }
    return nullptr;
}

// What F2 does: the main window's entry with that key.
void PressF2() {
    if (QWidget* main = TopLevel("Form1")) {
        for (QAction* action : main->actions()) {
            if (action->shortcut() == QKeySequence(Qt::Key_F2)) {
                action->trigger();
            }
        }
    }
}

void PrintLineCheckRectangle() {
    if (const QWidget* w = TopLevel("LineCheckWindow"); w && w->isVisible()) {
        const QRect r = w->frameGeometry();
        std::printf("%dx%d+%d+%d\n", r.width(), r.height(), r.x(), r.y());
        std::fflush(stdout);
    }
}

void AtApplicationStart() {
    QTimer::singleShot(TurningMs, qApp, [] {
        PressF2();
        if (QWidget* w = TopLevel("LineCheckWindow")) {
            w->move(0, 0);
        }
        QTimer::singleShot(DrawMs, qApp, PrintLineCheckRectangle);
    });
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

} // namespace

int main(int, char** argv) {
    SimulatedRig rig;
    rig.SetLineFault(5, {LineFaultKind::StuckInactive, -1});
    rig.StartMotion();
    return RunSimulatedRigProgram(argv[0], rig);
}
