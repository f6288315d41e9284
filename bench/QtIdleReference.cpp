// The Qt reference for the benchmark: a minimal Qt program that does nothing but the program's
// idle pass (the port component's status read and 1 ms sleep on the simulated rig), driven by
// the same idle hook. Started by talvenix-bench with the length of its measurement in
// milliseconds, and "widgets" to run the pass in a QApplication on the offscreen platform, as
// the program's window does, instead of a QCoreApplication; prints
// "cpu_s=<s> wall_s=<s> passes=<n> vcsw=<n>" for that time, start-up excluded (vcsw: the UI
// thread's voluntary context switches).

#include "LptKomponente.h"
#include "SimulatedRig.h"
#include "ThreadSwitches.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Lets the loop settle before the measurement starts.
constexpr int WarmUpMs = 300;

} // namespace

int main(int argc, char** argv) {
    const int measureMs = argc > 1 ? std::atoi(argv[1]) : 3000;
    const bool widgets = argc > 2 && std::strcmp(argv[2], "widgets") == 0;
    int appArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (widgets) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(appArgc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(appArgc, argv);
    }
    // talvenix-bench reads the figures with "." whatever the user's locale is.
    std::setlocale(LC_NUMERIC, "C");
    SimulatedRig rig;
    long passes = 0;
    TLptComp comp(nullptr, rig, [&](unsigned ms) {
        ++passes;
        RealMilliSleep(ms);
    });

    double cpuStart = 0, wallStart = 0;
    long passesStart = 0, switchesStart = 0;
    QTimer::singleShot(WarmUpMs, [&] {
        cpuStart = CpuSeconds();
        wallStart = WallSeconds();
        passesStart = passes;
        switchesStart = VoluntarySwitchesOfThisThread();
    });
    QTimer::singleShot(WarmUpMs + measureMs, [&] {
        std::printf("cpu_s=%.6f wall_s=%.6f passes=%ld vcsw=%ld\n", CpuSeconds() - cpuStart,
                    WallSeconds() - wallStart, passes - passesStart,
                    VoluntarySwitchesOfThisThread() - switchesStart);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
