// window_fit_check PROGRAM: runs talvenix-test or talvenix-test-sim as its main runs it (the
// real-port program on a simulated rig in place of the port), on the X server of DISPLAY with
// its window manager (scripts/window-fit starts both), opens each window with its key, menu
// entry or control as a user would, and checks each as it has settled: its frame lies within
// the screen's free area, every control in it (in each of its tabs) is shown whole and at least
// at its least size, and no window covers the main window's angles or line displays; the main
// window keeps its classic place and size. Prints one row per window; ends with status 1 if a
// row fails, 2 if the program could not be driven. With WINDOW_FIT_PICTURES naming a folder, it
// also saves there a picture of each window's contents in each of its tabs, for a look by eye.

#include "ControlsInSight.h"
#include "EventLoopWait.h"
#include "Form1.h"
#include "PositionServerEntry.h"
#include "Program.h"
#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

bool simulatedRigProgram = false;
SimulatedRig* theRig = nullptr;
bool anyFailed = false;
bool driven = false;

QWidget* TopLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(objectName)) {
            return w;
        }
    }
    return nullptr;
}

// In the screen's pixels, as the screen's size is given: Qt's places are device-independent.
QString RectText(const QRect& logical, qreal ratio) {
    const QRect r(logical.topLeft() * ratio, logical.size() * ratio);
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Shown and framed by the window manager, and its frame unchanged for a while: the window
// manager has placed it and the program has laid it out. Up to 20 s, for a busy machine.
bool Settled(QWidget& window) {
    QElapsedTimer steady;
    QRect last;
    return RunEventLoopUntil(
        [&] {
            const QRect now = window.frameGeometry();
            if (!window.isVisible() || now == window.geometry() || now != last) {
                last = now;
                steady.start();
                return false;
            }
            return steady.elapsed() > 400;
        },
        20000);
}

void SavePicture(QWidget& window, const QString& part) {
    const QString folder = qEnvironmentVariable("WINDOW_FIT_PICTURES");
    if (folder.isEmpty()) {
        return;
    }
    const QSize screen = window.screen()->geometry().size() * window.screen()->devicePixelRatio();
    QString name = QStringLiteral("%1x%2-%3-%4%5.png")
                       .arg(screen.width())
                       .arg(screen.height())
                       .arg(simulatedRigProgram ? "sim" : "test", window.objectName(),
                            part.isEmpty() ? QString() : QStringLiteral("-") + part);
    window.grab().save(QDir(folder).filePath(name.replace(' ', '-')));
}

// The parts of the main window that must stay in sight, and the windows of ours that cover one.
QStringList CoveredValues(const TForm1& main) {
    const std::pair<const char*, const QWidget*> values[] = {
        {"Az angle", main.Label3}, {"El angle", main.Label4},    {"Az =", main.Label1},
        {"El =", main.Label2},     {"Az lines", main.GroupBox2}, {"El lines", main.GroupBox3}};
    QStringList covered;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &main || !w->isVisible() || !w->isWindow() || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::Popup) {
            continue;
        }
        QStringList parts;
        for (const auto& [name, value] : values) {
            const QRect at(value->mapToGlobal(QPoint(0, 0)), value->size());
            if (w->frameGeometry().intersects(at)) {
                parts << QLatin1String(name);
            }
        }
        if (!parts.isEmpty()) {
            covered << QStringLiteral("%1 by %2").arg(parts.join(", "), w->windowTitle());
        }
    }
    return covered;
}

QString ScreenText(const QScreen& screen) {
    const qreal ratio = screen.devicePixelRatio();
    const QSize pixels = screen.geometry().size() * ratio;
    QString text = QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
    if (ratio != 1.0) {
        text += QStringLiteral(" (scale %1)").arg(ratio);
    }
    return text;
}

void PrintRow(const TForm1& main, const QString& window, const QString& frame,
              const QString& within, const QString& controls, const QStringList& covered, bool ok) {
    const QString values = covered.isEmpty() ? QStringLiteral("in sight")
                                             : QStringLiteral("covered: ") + covered.join("; ");
    std::printf("| %-20s | %-17s | %-28s | %-19s | %-6s | %-24s | %-36s | %-6s |\n",
                qPrintable(ScreenText(*main.screen())),
                simulatedRigProgram ? "talvenix-test-sim" : "talvenix-test", qPrintable(window),
                qPrintable(frame), qPrintable(within), qPrintable(controls), qPrintable(values),
                ok ? "ok" : "FAIL");
    std::fflush(stdout);
    anyFailed = anyFailed || !ok;
}

void CheckWindow(const TForm1& main, QWidget* window, const QString& how) {
    const QString name = window ? window->windowTitle() + QStringLiteral(" (") + how + ")" : how;
    if (!window || !Settled(*window)) {
        PrintRow(main, name, QStringLiteral("not shown"), QStringLiteral("-"), QStringLiteral("-"),
                 {}, false);
        return;
    }
    const QRect free = main.screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const bool within = free.contains(frame);
    QSet<const QWidget*> seen;
    const QStringList cut = CutControls(*window, free, &seen);
    InEveryTab(*window, [&](const QString& tab) { SavePicture(*window, tab); });
    const QStringList covered = CoveredValues(main);
    const QString controls = cut.isEmpty()
                                 ? QStringLiteral("%1 whole").arg(seen.size())
                                 : QStringLiteral("cut: ") + cut.join(QStringLiteral(", "));
    PrintRow(main, name, RectText(frame, main.screen()->devicePixelRatio()), within ? "yes" : "NO",
             controls, covered, within && cut.isEmpty() && covered.isEmpty());
}

bool ActivateMain(TForm1& main) {
    main.raise();
    main.activateWindow();
    return RunEventLoopUntil([&] { return main.isActiveWindow(); }, 5000);
}

void Press(TForm1& main, Qt::Key key) {
    if (!ActivateMain(main)) {
        std::fprintf(stderr, "window_fit_check: the main window did not become active\n");
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, key);
}

// Chooses the main window's context-menu entry of that text, as a user does (an entry with no key
// of its own).
void ChooseEntry(TForm1& main, const QString& text) {
    if (!ActivateMain(main)) {
        std::fprintf(stderr, "window_fit_check: the main window did not become active\n");
    }
    for (QAction* action : main.actions()) {
        if (action->text() == text) {
            action->trigger();
        }
    }
}

// What makes the port's reads fail, as the user does it: the rig window's "Port reads fail"
// (in its tab, where it has tabs); the real-port program has no such control, so there the port
// itself fails.
QString MakePortReadsFail(TForm1& main) {
    QWidget* panel = TopLevel("RigPanel");
    auto* box =
        panel ? panel->findChild<QAbstractButton*>(QStringLiteral("PortReadsFail")) : nullptr;
    if (!box) {
        theRig->SetPortReadsFail(true);
        return QStringLiteral("port fails");
    }
    Press(main, Qt::Key_F3);
    Settled(*panel);
    for (QTabWidget* tabs : panel->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(box)) {
                tabs->setCurrentIndex(i);
            }
        }
    }
    QTest::qWait(100);
    // On its box, at its left: the rest of a stretched check box takes no click.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    return QStringLiteral("Port reads fail");
}

void Drive() {
    auto* main = qobject_cast<TForm1*>(TopLevel("Form1"));
    if (!main || !Settled(*main)) {
        std::fprintf(stderr,
                     "window_fit_check: the main window was not shown framed by a window manager "
                     "(shown: %d, frame %s, contents %s)\n",
                     main && main->isVisible(),
                     main ? qPrintable(RectText(main->frameGeometry(), 1)) : "-",
                     main ? qPrintable(RectText(main->geometry(), 1)) : "-");
        QCoreApplication::exit(2);
        return;
    }
    const QRect free = main->screen()->availableGeometry();
    const bool classic =
        main->pos() == TForm1::DesignPosition && main->size() == TForm1::DesignClientSize;
    const qreal ratio = main->screen()->devicePixelRatio();
    PrintRow(*main, QStringLiteral("Main window"), RectText(main->frameGeometry(), ratio),
             free.contains(main->frameGeometry()) ? "yes" : "NO",
             classic ? QStringLiteral("classic place and size")
                     : QStringLiteral("moved to ") + RectText(main->geometry(), 1),
             {}, classic && free.contains(main->frameGeometry()));
    if (simulatedRigProgram) {
        CheckWindow(*main, TopLevel("RigPanel"), QStringLiteral("at start"));
    }
    Press(*main, Qt::Key_F2);
    CheckWindow(*main, TopLevel("LineCheckWindow"), QStringLiteral("F2"));
    Press(*main, Qt::Key_F4);
    CheckWindow(*main, TopLevel("RemoteViewWindow"), QStringLiteral("F4"));
    ChooseEntry(*main, QString::fromUtf8(PositionServerMenuText));
    CheckWindow(*main, TopLevel("PositionServerWindow"), QStringLiteral("menu"));
    if (QWidget* panel = TopLevel("RigPanel")) {
        panel->close();
        Press(*main, Qt::Key_F3);
        CheckWindow(*main, panel, QStringLiteral("F3"));
    }
    const QString how = MakePortReadsFail(*main);
    RunEventLoopUntil(
        [] {
            const QWidget* w = TopLevel("PortErrorWindow");
            return w && w->isVisible();
        },
        5000);
    CheckWindow(*main, TopLevel("PortErrorWindow"), how);
    driven = true;
    main->close();
}

void AtApplicationStart() {
    QTimer::singleShot(0, qApp, Drive);
    // Should a step hang, this ends the run instead.
    QTimer::singleShot(180000, qApp, [] { QCoreApplication::exit(3); });
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "talvenix-test") != 0 &&
                      std::strcmp(argv[1], "talvenix-test-sim") != 0)) {
        std::fprintf(stderr, "usage: window_fit_check talvenix-test|talvenix-test-sim\n");
        return 2;
    }
    simulatedRigProgram = std::strcmp(argv[1], "talvenix-test-sim") == 0;
    SimulatedRig rig;
    theRig = &rig;
    rig.StartMotion();
    const int status =
        simulatedRigProgram ? RunSimulatedRigProgram(argv[1], rig) : RunProgram(argv[1], rig);
    if (status != 0 || !driven) {
        std::fprintf(stderr,
                     "window_fit_check: the program ended with %d before all windows "
                     "were checked\n",
                     status);
        return 2;
    }
    return anyFailed ? 1 : 0;
}
