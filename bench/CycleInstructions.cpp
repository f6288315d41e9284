// The program's user-space instructions per scan cycle and per idle pass, for callgrind: the
// program as it starts (the scan session with its line check and recorder, the main window,
// the line check's, the remote view's and the position server's entries, the port failures'
// reporter) on the simulated rig in its default motion, headless, in lockstep virtual time
// (LockstepTime.h), so that every run does the same work in the same order. It counts the
// stretches of CountedStretches.h: whole cycles, then idle passes with the worker held.
// scripts/bench-instructions runs it under
//   valgrind --tool=callgrind --collect-atstart=no
// and reads the counts from callgrind's parts "cycles" and "idle passes".
//
// Arguments: the cycles to count (default 20) and the idle passes (default 1000). Prints
// "cycles=<n> cycle_passes=<n> first_cycle=<n> last_cycle=<n> consecutive=<0|1>
// fresh_wait_ms=<n> idle_passes=<n> shown_while_idle=<n> callgrind=<0|1>".
//
// The text cursor's blinking is turned off: it runs on a real-time timer, which would repaint
// the focused field a varying number of times per cycle depending on how fast the machine runs
// the program under callgrind. Its cost is not in the counts.

#include "CallgrindCollection.h"
#include "CountedStretches.h"
#include "ExtraWindows.h"
#include "Form1.h"
#include "LineCheckEntry.h"
#include "LockstepTime.h"
#include "PortFailureReporter.h"
#include "PositionServerEntry.h"
#include "Program.h"
#include "Recorder.h"
#include "RemoteViewEntry.h"
#include "ScanSession.h"
#include "SimulatedRig.h"

#include <QApplication>
#include <QSettings>
#include <QStyleHints>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

constexpr const char* ProgramName = "talvenix-bench-cycle-instructions";

bool Consecutive(const std::vector<ShownCycle>& shown) {
    for (std::size_t i = 1; i < shown.size(); ++i) {
        if (shown[i].Cycle != shown[i - 1].Cycle + 1) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    StretchPlan plan;
    if (argc > 1) {
        plan.cycles = std::max(1, std::atoi(argv[1]));
    }
    if (argc > 2) {
        plan.idlePasses = std::max(1, std::atoi(argv[2]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    SetApplicationIdentity();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    std::setlocale(LC_NUMERIC, "C");

    const TForm1* started = nullptr;
    LockstepTime time([&started] { return started && !started->SerThread.isNull(); },
                      RealMilliSleep);
    SimulatedRig rig(time.Clock());
    rig.StartMotion();
    ScanSession session({.port = rig.DeviceName(),
                         .recording = Recorder::StandardSetup(ProgramName, rig.DeviceName())});
    TForm1 form(session, rig, time.Timing());
    started = &form;
    // The windows' places go to a file of the run's own, not to the user's settings.
    const QTemporaryDir places;
    ExtraWindows windows(
        form, std::make_unique<QSettings>(places.filePath("places.ini"), QSettings::IniFormat));
    PortFailureReporter portFailures(*form.LptComp1, rig.Device(), ProgramName, std::cerr,
                                     [&windows](QWidget& w) { windows.ShowWithoutActivating(w); });
    AddLineCheck(windows, session);
    AddRemoteView(windows, session);
    AddPositionServer(windows, session);
    windows.ShowStartWindows();

    auto* stretches = new CountedStretches(form, time, plan, [&] {
        QMetaObject::invokeMethod(
            &form,
            [&] {
                time.RunFree();
                form.close();
                QApplication::quit();
            },
            Qt::QueuedConnection);
    });
    form.show();
    form.activateWindow();
    QApplication::exec();

    const StretchFigures& f = stretches->Figures();
    if (!f.done) {
        std::fprintf(stderr, "%s: the run ended before its stretches were counted\n", ProgramName);
        return 1;
    }
    long freshWaitMs = 0;
    for (const ShownCycle& c : f.shown) {
        freshWaitMs += c.FreshWaitMs;
    }
    std::printf("cycles=%zu cycle_passes=%ld first_cycle=%llu last_cycle=%llu consecutive=%d "
                "fresh_wait_ms=%ld idle_passes=%ld shown_while_idle=%ld callgrind=%d\n",
                f.shown.size(), f.cyclePasses,
                static_cast<unsigned long long>(f.shown.empty() ? 0 : f.shown.front().Cycle),
                static_cast<unsigned long long>(f.shown.empty() ? 0 : f.shown.back().Cycle),
                Consecutive(f.shown) ? 1 : 0, freshWaitMs, f.idlePasses, f.shownWhileIdle,
                Callgrind::Running() ? 1 : 0);
    return 0;
}
