// Runs the program's window on the simulated rig with real waits, headless, and reports how
// closely it keeps its timing: cycle period, idle-poll rate, line-to-flag latency, CPU, memory
// and start-up time. It reports; it does not judge. Targets are printed beside the figures.

#include "Form1.h"
#include "SerThread.h"
#include "SimulatedRig.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <pthread.h>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void RunLoopUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(10);
    loop.exec();
}

constexpr int CyclesMeasured = 20;
constexpr int LatencySamples = 300;

} // namespace

int main(int, char** argv) {
    const Clock::time_point mainStart = Clock::now();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char* args[] = {argv[0], nullptr};
    QApplication app(argc, args);
    // The figures are read by people and scripts alike, always with "." (the application
    // object has just applied the user's locale, whose decimal point printf would use).
    std::setlocale(LC_NUMERIC, "C");

    SimulatedRig rig;
    std::atomic<long> polls{0};
    TFormTiming timing;
    timing.idlePoll = [&](unsigned ms) {
        polls.fetch_add(1, std::memory_order_relaxed);
        RealMilliSleep(ms);
    };
    TForm1 form(rig, timing);

    // Start-up: until the window has been painted once.
    Clock::time_point shownAt{};
    class FirstPaint : public QObject {
    public:
        explicit FirstPaint(Clock::time_point& at) : at_(at) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && at_ == Clock::time_point{}) {
                at_ = Clock::now();
            }
            return false;
        }

    private:
        Clock::time_point& at_;
    } firstPaint(shownAt);
    form.installEventFilter(&firstPaint);
    rig.StartMotion();
    form.show();
    form.activateWindow();

    // Cycle period: hand-over times on the worker thread, and its CPU clock.
    std::vector<Clock::time_point> handOvers;
    handOvers.reserve(CyclesMeasured + 2);
    std::atomic<int> cycles{0};
    clockid_t workerClock{};
    double workerCpuStart = 0, workerCpuEnd = 0;
    RunLoopUntil([&] { return !form.SerThread.isNull(); });
    QObject::connect(
        form.SerThread, &TSerThread::CycleFinished, form.SerThread,
        [&] {
            const int n = cycles.load();
            if (n == 0) {
                pthread_getcpuclockid(pthread_self(), &workerClock);
                workerCpuStart = CpuSeconds(workerClock);
            }
            if (n <= CyclesMeasured) {
                handOvers.push_back(Clock::now());
            }
            if (n == CyclesMeasured) {
                workerCpuEnd = CpuSeconds(workerClock);
            }
            cycles.store(n + 1);
        },
        Qt::DirectConnection);

    RunLoopUntil([&] { return cycles.load() >= 1; });
    const long pollsStart = polls.load();
    const double processCpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double uiCpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const Clock::time_point wallStart = Clock::now();
    RunLoopUntil([&] { return cycles.load() > CyclesMeasured; });
    const double wall = Seconds(Clock::now() - wallStart);
    const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
    const double uiCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiCpuStart;
    const long pollCount = polls.load() - pollsStart;
    form.close();

    // Line-to-flag latency, after the close has ended the worker (the window and its poll are
    // still there) so that only the test line moves: the multiplexer is held on "Az-LB" and
    // the azimuth's lowest line flips at a known time; a helper thread watches the component's
    // Pin15 flag, which the UI thread's poll updates.
    rig.StopMotion();
    rig.SetAzimuth(0);
    rig.OutWord(SimulatedRig::Base + 2, 0x0202);
    std::vector<double> latencies;
    std::thread flipper([&] {
        std::mt19937 random(1);
        for (int i = 0; i < LatencySamples; ++i) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(500, 3000)(random)));
            const bool before = form.LptComp1->Pin15();
            const Clock::time_point flipped = Clock::now();
            rig.SetAzimuth(before ? 0 : 1); // Gray of 1 puts pin 15 low, which sets Pin15
            while (form.LptComp1->Pin15() == before) {
                if (Clock::now() - flipped > std::chrono::seconds(1)) {
                    break;
                }
            }
            latencies.push_back(Seconds(Clock::now() - flipped) * 1000.0);
        }
    });
    std::atomic<bool> flipsDone{false};
    std::thread joiner([&] {
        flipper.join();
        flipsDone = true;
    });
    RunLoopUntil([&] { return flipsDone.load(); });
    joiner.join();
    rig.OutWord(SimulatedRig::Base + 2, 0x0000);

    std::vector<double> periods;
    for (std::size_t i = 1; i < handOvers.size(); ++i) {
        periods.push_back(Seconds(handOvers[i] - handOvers[i - 1]) * 1000.0);
    }
    const double meanPeriod =
        std::accumulate(periods.begin(), periods.end(), 0.0) / static_cast<double>(periods.size());
    const double maxPeriod = *std::max_element(periods.begin(), periods.end());
    const double workerSpan = Seconds(handOvers.back() - handOvers.front());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    const double nominal = 270.0;
    const double ratio = meanPeriod / nominal;
    const double pollRate = static_cast<double>(pollCount) / wall;
    const double p50 = Percentile(latencies, 0.50);
    const double p99 = Percentile(latencies, 0.99);
    const double cpuProcess = 100.0 * processCpu / wall;
    const double cpuUi = 100.0 * uiCpu / wall;
    const double cpuWorker = 100.0 * (workerCpuEnd - workerCpuStart) / workerSpan;
    const double rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double startupMs = Seconds(shownAt - mainStart) * 1000.0;

    std::printf("Timing on the simulated rig, %d cycles, %d latency samples\n", CyclesMeasured,
                LatencySamples);
    std::printf("%-38s %10s %12s\n", "measure", "value", "target");
    std::printf("%-38s %10.2f %12s\n", "cycle period mean (ms)", meanPeriod, "");
    std::printf("%-38s %10.2f %12s\n", "cycle period max (ms)", maxPeriod, "");
    std::printf("%-38s %10.4f %12s\n", "mean period / 270 ms", ratio, "<= 1.005");
    std::printf("%-38s %10.4f %12s\n", "max period / 270 ms", maxPeriod / nominal, "");
    std::printf("%-38s %10.0f %12s\n", "idle polls per second", pollRate, ">= 850");
    std::printf("%-38s %10.3f %12s\n", "line-to-flag latency p50 (ms)", p50, "");
    std::printf("%-38s %10.3f %12s\n", "line-to-flag latency p99 (ms)", p99, "<= 2");
    std::printf("%-38s %10.2f %12s\n", "CPU, whole process (% of a core)", cpuProcess, "<= 3");
    std::printf("%-38s %10.2f %12s\n", "CPU, UI thread (% of a core)", cpuUi, "");
    std::printf("%-38s %10.2f %12s\n", "CPU, scan worker (% of a core)", cpuWorker, "");
    std::printf("%-38s %10.1f %12s\n", "peak resident memory (MB)", rssMb, "<= 30");
    std::printf("%-38s %10.1f %12s\n", "main to window shown (ms)", startupMs, "");
    std::printf("BENCH period_mean_ms=%.3f period_max_ms=%.3f period_ratio=%.5f "
                "polls_per_s=%.1f latency_p50_ms=%.4f latency_p99_ms=%.4f cpu_process_pct=%.3f "
                "cpu_ui_pct=%.3f cpu_worker_pct=%.3f rss_mb=%.2f startup_ms=%.2f\n",
                meanPeriod, maxPeriod, ratio, pollRate, p50, p99, cpuProcess, cpuUi, cpuWorker,
                rssMb, startupMs);
    return 0;
}
