// The Qt reference for the benchmark: a minimal Qt program that does nothing but the program's
// idle pass (the port component's status read and 1 ms sleep on the simulated rig), driven by
// the same idle hook. Started by talvenix-bench with the length of its measurement in
// milliseconds, and "widgets" to run the pass in a QApplication on the offscreen platform, as
// the program's window does, instead of a QCoreApplication; prints
// "cpu_s=<s> wall_s=<s> passes=<n> vcsw=<n>" for that time, start-up excluded (vcsw: the UI
// thread's voluntary context switches).
//
// Started as "talvenix-bench-qt-idle instructions <passes> [widgets]" (by
// scripts/bench-instructions, under callgrind with its collection off at the start), it lets
// the loop settle for InstructionWarmUpPasses passes, has callgrind count the next <passes>
// passes into a part of their own ("qt idle passes") and ends, printing "passes=<n>". Each
// pass is counted from its sleep to the next pass's sleep, as the main window's are.

#include "CallgrindCollection.h"
#include "LptKomponente.h"
#include "SimulatedRig.h"
#include "ThreadSwitches.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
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
constexpr long InstructionWarmUpPasses = 300;

std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv, bool widgets) {
    if (widgets) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// The passes counted by callgrind; the bookkeeping of each pass is not.
int CountInstructions(long passesToCount, bool widgets, char** argv) {
    int appArgc = 1;
    const std::unique_ptr<QCoreApplication> app = MakeApplication(appArgc, argv, widgets);
    SimulatedRig rig;
    long passes = 0;
    long counted = 0;
    const long start = InstructionWarmUpPasses;
    TLptComp comp(nullptr, rig, [&](unsigned ms) {
        RealMilliSleep(ms);
        Callgrind::Collect(false);
        ++passes;
        if (passes > start && passes <= start + passesToCount) {
            ++counted;
        }
        if (passes == start + passesToCount) {
            Callgrind::Dump("qt idle passes");
            QCoreApplication::quit();
        }
        Callgrind::Collect(passes >= start && passes < start + passesToCount);
    });
    QCoreApplication::exec();
    std::printf("passes=%ld\n", counted);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "instructions") == 0) {
        const bool widgets = argc > 3 && std::strcmp(argv[3], "widgets") == 0;
        return CountInstructions(std::max(1, std::atoi(argv[2])), widgets, argv);
    }
    const int measureMs = argc > 1 ? std::atoi(argv[1]) : 3000;
    const bool widgets = argc > 2 && std::strcmp(argv[2], "widgets") == 0;
    int appArgc = 1;
    const std::unique_ptr<QCoreApplication> app = MakeApplication(appArgc, argv, widgets);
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
