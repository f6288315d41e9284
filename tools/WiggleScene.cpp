// talvenix-wiggle-scene: the simulated-rig program as talvenix-test-sim runs it, on a rig
// standing at Az 123 / El 45 with line L57 floating, staged for the README's picture of the
// wiggle test. Its F2 entry opens the line check and the wiggle test's Start is pressed; once
// it has counted for a while, the program prints the window's rectangle on the screen
// ("WxH+X+Y") for scripts/screenshot.

#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// A few cycles for the check to see the standing rig, then ten seconds of the test: the time a
// technician gives each cable section.
constexpr int SettleMs = 2000;
constexpr int WiggleMs = 10000;

QWidget* TopLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(objectName)) {
            return w;
        }
    }
    return nullptr;
}

void PressF2() {
    if (QWidget* main = TopLevel("Form1")) {
        for (QAction* action : main->actions()) {
            if (action->shortcut() == QKeySequence(Qt::Key_F2)) {
                action->trigger();
            }
        }
    }
}

void PrintWindowRectangle() {
    if (const QWidget* w = TopLevel("LineCheckWindow"); w && w->isVisible()) {
        const QRect r = w->frameGeometry();
        std::printf("%dx%d+%d+%d\n", r.width(), r.height(), r.x(), r.y());
        std::fflush(stdout);
    }
}

void AtApplicationStart() {
    QTimer::singleShot(SettleMs, qApp, [] {
        PressF2();
        if (QWidget* w = TopLevel("LineCheckWindow")) {
            w->move(0, 0);
            if (auto* start = w->findChild<QPushButton*>(QStringLiteral("wiggleStart"))) {
                start->click();
            }
        }
        QTimer::singleShot(WiggleMs, qApp, PrintWindowRectangle);
    });
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

} // namespace

int main(int, char** argv) {
    SimulatedRig rig;
    rig.SetAzimuth(123);
    rig.SetElevation(45);
    rig.SetLineFault(57, {LineFaultKind::Floating, -1});
    return RunSimulatedRigProgram(argv[0], rig);
}
