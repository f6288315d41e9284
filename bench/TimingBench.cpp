// Runs the program's window on the simulated rig with real waits, headless, and reports how
// closely it keeps its timing: cycle period, idle-poll rate, line-to-flag latency, CPU, memory
// and start-up time. It reports; it does not judge. Targets are printed beside the figures.
//
// The CPU figures are set against two references measured in the same run, alternating with
// the program round by round so that load from elsewhere on the machine hits all three alike:
// the floor, a bare loop of 1 ms sleeps, and talvenix-bench-qt-idle, a minimal Qt program
// that does nothing but the same idle pass driven the same way (and, for information, the
// same in a widget application with no window). The ratios are taken within each round and
// the median over the rounds is reported.
//
// Every cycle handed over is also counted as late (it waited for a fresh status read) or, by a
// gap in the cycles' numbers, stale (given up). A last run blocks the UI thread for 250 ms every
// 3 s, as a busy PC or a long piece of work on the UI thread does, and counts the cycles handed
// over that differ from the positions the rig latched for them.
//
// A measured configuration of the program is a ProgramConfiguration: what to open besides the
// main window before the measurement starts. Each round measures every configuration in
// Configurations() and reports its figures under its own key prefix. The line check records
// every shown cycle in all; in the second its window is open and draws its trace; in the third
// the remote view runs as the program wires it, with 8 WebSocket viewers connected over the
// loopback (their own thread in this process, whose CPU is not counted as the program's) and
// the wiggle test running; the
// fourth, "recording", records every shown cycle to log files besides, fed from the UI thread as
// the program feeds its recorder. The CPU of these two is set against the first
// configuration's, round by round; the fifth, the main window without the line check, gives the
// check's own cost, closed and open, as a difference. The same cost is also measured directly in
// the first two: the UI thread's CPU time of the check's taking in of cycles and of every event
// its window gets. The sixth runs the position server as the program wires it, with 8 clients on
// the loopback (a thread of their own, like the viewers') each asking for the position ten times
// a second, as tracking programs do. A last measurement fills the line check's record with 60
// minutes of cycles and opens its window on it, for the memory that takes, and opens it on an
// empty record beside, each first in a fresh process: the difference is the record's own share.

#include "BackgroundRereading.h"
#include "BenchTable.h"
#include "ChildProgram.h"
#include "ExtraWindows.h"
#include "Form1.h"
#include "LineCheck.h"
#include "LineCheckWindow.h"
#include "LogReader.h"
#include "LogSaving.h"
#include "PositionHost.h"
#include "PositionServerEntry.h"
#include "PositionServerWindow.h"
#include "Recorder.h"
#include "RemoteHost.h"
#include "RemoteViewEntry.h"
#include "ScanCycle.h"
#include "ScanSession.h"
#include "SerThread.h"
#include "SimulatedRig.h"
#include "SyscallTrace.h"
#include "ThreadSwitches.h"
#include "WorkTimer.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSpinBox>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <pthread.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rounds = 3;
constexpr int CyclesPerRound = 20;
constexpr int ReferenceMs = 4000;
constexpr int LatencySamples = 300;
constexpr double NominalPeriodMs = 270.0;
constexpr int StallRunSeconds = 30;
constexpr int StallEveryMs = 3000;
constexpr int StallMs = 250;
constexpr int RemoteViewerCount = 8;
constexpr int PositionClientCount = 8;
constexpr int PositionPollMs = 100;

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

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 0.5);
}

double Mean(const std::vector<double>& values) {
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) /
                                static_cast<double>(values.size());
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

// CPU of a process or thread over a stretch of wall time, in percent of one core.
struct CpuFigure {
    double percent = 0;
    double passesPerSecond = 0;
    double switchesPerSecond = 0; // voluntary context switches of the thread that runs the pass
};

// How long the system calls of the program and of the minimal Qt loop are counted, each in a run
// of its own apart from the rounds: strace slows every call it counts, so a traced run's CPU
// says nothing.
constexpr int TraceMs = 3000;

// The floor: the UI thread does nothing but sleep 1 ms at a time, outside any event loop.
CpuFigure MeasureFloor(int ms) {
    const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::milliseconds(ms);
    const long switchesStart = VoluntarySwitchesOfThisThread();
    long sleeps = 0;
    while (Clock::now() < end) {
        RealMilliSleep(1);
        ++sleeps;
    }
    const double wall = Seconds(Clock::now() - start);
    return {100.0 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart) / wall,
            static_cast<double>(sleeps) / wall,
            static_cast<double>(VoluntarySwitchesOfThisThread() - switchesStart) / wall};
}

// The minimal Qt program, run as a child process; it measures itself, start-up excluded.
// With widgets it runs the pass in a QApplication on the offscreen platform, as the window
// does: the difference to the plain one is the cost of the widget event loop itself.
// With `trace`, its system calls are counted for TraceMs once it has warmed up.
CpuFigure MeasureQtIdle(int ms, bool widgets, SyscallTrace::Counts* trace = nullptr) {
    const std::string program =
        (QCoreApplication::applicationDirPath() + "/talvenix-bench-qt-idle").toStdString();
    SyscallTrace tracer;
    const Clock::time_point start = Clock::now();
    bool traced = false;
    const auto whileRunning = [&](pid_t pid) {
        const auto since = Clock::now() - start;
        if (trace && !traced && since > std::chrono::milliseconds(500)) {
            traced = true;
            if (!tracer.Start(pid)) {
                trace = nullptr;
            }
        } else if (trace && traced && since > std::chrono::milliseconds(500 + TraceMs)) {
            *trace = tracer.Stop();
            trace = nullptr;
        }
    };
    const ChildRun run =
        RunChildProgram(program, {std::to_string(ms), widgets ? "widgets" : "core"}, whileRunning);
    double cpu = 0, wall = 0;
    long passes = 0, switches = 0;
    if (!run.Succeeded()) {
        std::fprintf(stderr, "%s did not run\n", program.c_str());
        return {};
    }
    if (std::sscanf(run.output.c_str(), "cpu_s=%lf wall_s=%lf passes=%ld vcsw=%ld", &cpu, &wall,
                    &passes, &switches) != 4 ||
        wall <= 0) {
        return {};
    }
    return {100.0 * cpu / wall, static_cast<double>(passes) / wall,
            static_cast<double>(switches) / wall};
}

double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The line check's own work on the UI thread, measured directly by the thread's CPU time: its
// taking in of every cycle, and every event delivered to its window or anything in it (the
// redraws with the findings worded, the tables and the trace set, the wiggle panel's looks, the
// layout and the painting they cause). UI thread only.
WorkTimer lineCheckOwnWork;
const QObject* lineCheckWindow = nullptr; // whose events count as the check's work

bool WithinLineCheckWindow(const QObject* receiver) {
    for (const QObject* o = receiver; o; o = o->parent()) {
        if (o == lineCheckWindow) {
            return true;
        }
    }
    return false;
}

// The application, with every event for the line check's window timed as the check's work.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (lineCheckWindow && WithinLineCheckWindow(receiver)) {
            const WorkTimer::Piece piece(lineCheckOwnWork);
            return QApplication::notify(receiver, event);
        }
        return QApplication::notify(receiver, event);
    }
};

// The line check as the program has it: it records every cycle the main window shows, and its
// window, when open, draws. Owned by the main window, so it goes when the window does.
class LineCheckBeside : public QObject {
public:
    LineCheckBeside(TForm1& form, bool open) : QObject(&form), window_(check_) {
        connect(&form, &TForm1::ValuesShown, this, [this](const ShownCycle& v) {
            const WorkTimer::Piece piece(lineCheckOwnWork);
            check_.Add(v);
        });
        lineCheckWindow = &window_;
        if (open) {
            window_.show();
        }
    }
    ~LineCheckBeside() override { lineCheckWindow = nullptr; }

private:
    LineCheck check_;
    LineCheckWindow window_;
};

// WebSocket viewers of the remote view, in a thread of their own with its own event loop, each
// taking every message as a browser's page does. They count what they get, and their thread's
// CPU is read so that it can be taken off the process's: it is the phones' work, not the
// program's.
class RemoteViewers : public QThread {
public:
    RemoteViewers(QUrl url, int count) : url_(std::move(url)), count_(count) {}
    ~RemoteViewers() override {
        quit();
        wait();
    }
    int Connected() const { return connected_.load(); }
    long Messages() const { return messages_.load(); }
    // The CPU this thread has used; 0 before it runs.
    double CpuSeconds() const {
        const int clock = clock_.load();
        return clock == 0 ? 0 : ::CpuSeconds(static_cast<clockid_t>(clock));
    }

protected:
    void run() override {
        clockid_t clock{};
        pthread_getcpuclockid(pthread_self(), &clock);
        clock_.store(static_cast<int>(clock));
        std::vector<std::unique_ptr<QWebSocket>> sockets;
        for (int i = 0; i < count_; ++i) {
            auto socket = std::make_unique<QWebSocket>();
            QObject::connect(socket.get(), &QWebSocket::connected, [this] { ++connected_; });
            QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                             [this](const QString&) { ++messages_; });
            socket->open(url_);
            sockets.push_back(std::move(socket));
        }
        exec();
    }

private:
    QUrl url_;
    int count_;
    std::atomic<int> clock_{0};
    std::atomic<int> connected_{0};
    std::atomic<long> messages_{0};
};

RemoteViewers* runningViewers = nullptr;

// Tracking programs asking the position server for the position every PositionPollMs, in a
// thread of their own with its own event loop; they count the answers, and their thread's CPU
// is taken off the process's like the viewers'.
class PositionPollers : public QThread {
public:
    PositionPollers(quint16 port, int count) : port_(port), count_(count) {}
    ~PositionPollers() override {
        quit();
        wait();
    }
    int Connected() const { return connected_.load(); }
    long Answers() const { return answers_.load(); }
    double CpuSeconds() const {
        const int clock = clock_.load();
        return clock == 0 ? 0 : ::CpuSeconds(static_cast<clockid_t>(clock));
    }

protected:
    void run() override {
        clockid_t clock{};
        pthread_getcpuclockid(pthread_self(), &clock);
        clock_.store(static_cast<int>(clock));
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < count_; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            QTcpSocket* s = socket.get();
            QObject::connect(s, &QTcpSocket::connected, [this] { ++connected_; });
            // Two lines a position; an error report is one line, and counts as half.
            QObject::connect(s, &QTcpSocket::readyRead,
                             [this, s] { answers_ += s->readAll().count('\n'); });
            s->connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
            sockets.push_back(std::move(socket));
        }
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&sockets] {
            for (auto& s : sockets) {
                if (s->state() == QAbstractSocket::ConnectedState) {
                    s->write("p\n");
                }
            }
        });
        poll.start(PositionPollMs);
        exec();
    }

private:
    quint16 port_;
    int count_;
    std::atomic<int> clock_{0};
    std::atomic<int> connected_{0};
    std::atomic<long> answers_{0}; // lines received
};

PositionPollers* runningPollers = nullptr;

// The CPU the remote viewers and the position server's clients have used, if they run; taken
// off the process's.
double ViewersCpuSeconds() {
    return (runningViewers ? runningViewers->CpuSeconds() : 0) +
           (runningPollers ? runningPollers->CpuSeconds() : 0);
}

// The remote view as the program has it (a scan session with its line check, the window's
// entry, the cycles, the line check's words and the wiggle test's state sent while the server
// runs), started on 127.0.0.1 with `viewers` connected and the wiggle test running. The session
// is handed each cycle the main window shows.
// Owned by the main window, so it goes when the window does.
class RemoteViewBeside : public QObject {
public:
    RemoteViewBeside(TForm1& form, int viewers)
        : QObject(&form), session_({.port = "simulated rig", .recording = std::nullopt}),
          host_(session_.Remote()), windows_(form) {
        connect(&form, &TForm1::ValuesShown, this,
                [this](const ShownCycle& v) { session_.HandOut(v); });
        AddRemoteView(windows_, session_);
        std::optional<ListeningAt> at;
        bool failed = false;
        const auto listening =
            connect(&host_, &RemoteHost::Listening, this, [&at](const ListeningAt& a) { at = a; });
        const auto startFailed =
            connect(&host_, &RemoteHost::StartFailed, this, [&failed] { failed = true; });
        host_.Start({QHostAddress(QHostAddress::LocalHost), 0});
        RunLoopUntil([&] { return at.has_value() || failed; });
        disconnect(listening);
        disconnect(startFailed);
        if (failed) {
            std::fprintf(stderr, "the remote view did not start on 127.0.0.1\n");
            std::exit(1);
        }
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/%2/socket")
                           .arg(at->port)
                           .arg(QString::fromLatin1(at->token)));
        viewers_ = std::make_unique<RemoteViewers>(url, viewers);
        viewers_->start();
        RunLoopUntil([&] { return host_.Viewers() == viewers; });
        runningViewers = viewers_.get();
        // As at the mast: the wiggle test runs, and its state goes to the viewers every cycle.
        session_.Check().StartWiggleTest();
    }
    ~RemoteViewBeside() override {
        runningViewers = nullptr;
        if (viewers_) {
            connected_ = viewers_->Connected();
            messages_ = viewers_->Messages();
        }
        viewers_.reset();
        host_.Stop();
    }

    // What the last one's viewers got, read as it went.
    static int LastConnected() { return connected_; }
    static long LastMessages() { return messages_; }

private:
    ScanSession session_;
    RemoteHost& host_;
    ExtraWindows windows_;
    std::unique_ptr<RemoteViewers> viewers_;
    static inline int connected_ = 0;
    static inline long messages_ = 0;
};

// The CPU time a thread of this process has taken, found by its name (Qt names a QThread's
// system thread after the object), in seconds; 0 when there is no such thread.
double ThreadCpuSeconds(const std::string& name) {
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed().toStdString() != name) {
            continue;
        }
        QFile schedstat(tasks.filePath(task + "/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            return schedstat.readAll().split(' ').value(0).toDouble() * 1e-9;
        }
    }
    return 0;
}

// The position server as the program has it (the window's entry, every shown cycle to its host,
// as the scan session hands it on), started on 127.0.0.1 with `clients` polling the position.
// Owned by the main window.
class PositionServerBeside : public QObject {
public:
    PositionServerBeside(TForm1& form, int clients) : QObject(&form), windows_(form) {
        connect(&form, &TForm1::ValuesShown, &host_,
                [this](const ShownCycle& v) { host_.Publish(v); });
        windows_.Add(std::make_unique<PositionServerWindow>(host_),
                     QString::fromUtf8(PositionServerMenuText), QKeySequence(),
                     ExtraWindows::AtStart::Hidden);
        quint16 port = 0;
        bool failed = false;
        const auto listening = connect(&host_, &PositionHost::Listening, this,
                                       [&port](const ListenSettings& at) { port = at.port; });
        const auto startFailed =
            connect(&host_, &PositionHost::StartFailed, this, [&failed] { failed = true; });
        host_.Start({QHostAddress(QHostAddress::LocalHost), 0});
        RunLoopUntil([&] { return port != 0 || failed; });
        disconnect(listening);
        disconnect(startFailed);
        if (failed) {
            std::fprintf(stderr, "the position server did not start on 127.0.0.1\n");
            std::exit(1);
        }
        pollers_ = std::make_unique<PositionPollers>(port, clients);
        pollers_->start();
        RunLoopUntil([&] { return host_.Clients() == clients; });
        runningPollers = pollers_.get();
    }
    ~PositionServerBeside() override {
        runningPollers = nullptr;
        if (pollers_) {
            connected_ = pollers_->Connected();
            answerLines_ = pollers_->Answers();
        }
        pollers_.reset();
        host_.Stop();
    }

    static int LastConnected() { return connected_; }
    static long LastAnswerLines() { return answerLines_; }

private:
    PositionHost host_;
    ExtraWindows windows_;
    std::unique_ptr<PositionPollers> pollers_;
    static inline int connected_ = 0;
    static inline long answerLines_ = 0;
};

// What the recordings of the "recording" configuration did, over all rounds.
struct RecordingTally {
    long shown = 0;    // cycles the main window showed while recording
    long readBack = 0; // rows read back from what was recorded
    double threadCpuSeconds = 0, wallSeconds = 0;
};
RecordingTally recordingTally;

// A recording to log files as the program will run one: the main window hands each cycle it
// shows to the recorder, which passes it to its own thread by queued signal. Owned by the main
// window; when it goes, what was recorded is read back and the recording thread's CPU noted.
class RecordingBeside : public QObject {
public:
    explicit RecordingBeside(TForm1& form)
        : QObject(&form), recorder_(std::make_unique<Recorder>(
                              Recorder::StandardSetup("talvenix-bench 1.1.0", "simulated rig"))) {
        connect(&form, &TForm1::ValuesShown, recorder_.get(), &Recorder::Record);
        connect(&form, &TForm1::ValuesShown, this, [] { ++recordingTally.shown; });
        recorder_->Start(folder_.path());
    }
    ~RecordingBeside() override {
        recordingTally.threadCpuSeconds += ThreadCpuSeconds("recording");
        recordingTally.wallSeconds += Seconds(Clock::now() - since_);
        recorder_.reset(); // writes what waits
        recordingTally.readBack +=
            static_cast<long>(ReadLogRows({folder_.path().toStdString()}).rows.size());
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<Recorder> recorder_;
    Clock::time_point since_ = Clock::now();
};

// The cycles a worker handed over: how many, how many of them waited for fresh status reads,
// and how many it gave up as stale between the first and the last (the gaps in their numbers).
// Counted on the worker's thread at each hand-over; read once the worker has ended.
struct CycleTally {
    long handedOver = 0;
    long late = 0;
    long spread = 0; // of the stale ones, those whose reads lay too far apart (the PC stalled)
    std::uint64_t first = 0, last = 0;

    void Add(const ShownCycle& v) {
        if (handedOver == 0) {
            first = v.Cycle;
        }
        last = v.Cycle;
        ++handedOver;
        late += v.FreshWaitMs > 0;
        spread = v.SpreadCycles;
    }
    long Stale() const {
        return handedOver == 0 ? 0 : static_cast<long>(last - first + 1) - handedOver;
    }
};

// What one measured configuration of the program opens besides the main window.
struct ProgramConfiguration {
    std::string name;      // shown in the table
    std::string keyPrefix; // put before each key of the BENCH line
    std::function<void(TForm1&)> prepare;
};

struct ProgramFigures {
    std::vector<double> periodsMs;
    double pollsPerSecond = 0;
    double cpuProcess = 0;
    double cpuUi = 0;
    double cpuWorker = 0;
    double cpuLineCheck = 0;         // the line check's own work on the UI thread
    double residentMb = 0;           // at the end of the measurement
    Clock::time_point firstPaint{};  // of the main window
    std::vector<double> latenciesMs; // line flip to the component's change event
    CycleTally cycles;               // every cycle handed over until the close
    // Queued calls the UI thread was handed while the cycles were measured (each wakes the
    // thread), per cycle; and the UI thread's voluntary context switches per second.
    double queuedPerCycle = 0;
    double uiSwitchesPerSecond = 0;
};

// Counts the queued calls delivered on the UI thread while it is counting. (Timer events are
// not counted: the benchmark's own loop checks its end every 10 ms.)
class UiEventTally : public QObject {
public:
    bool counting = false;
    long queued = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (counting && e->type() == QEvent::MetaCall) {
            ++queued;
        }
        return false;
    }
};

// Line-to-flag latency, after the close has ended the worker (the window and its poll are
// still there) so that only the test line moves: the multiplexer is held on "Az-LB" and the
// azimuth's lowest line flips at random moments. The latency is taken where the flag changes:
// the component's change event on the UI thread stamps the time. The flipping thread sleeps
// until that event has been seen, so it takes no CPU from the UI thread it measures.
std::vector<double> MeasureLatency(TForm1& form, SimulatedRig& rig, int samples) {
    rig.StopMotion();
    rig.SetAzimuth(0);
    (void)rig.OutWord(SimulatedRig::Base + 2, 0x0202); // the simulated rig's writes never fail
    // Let the poll take in the held group before the first flip.
    RunLoopUntil(
        [start = Clock::now()] { return Clock::now() - start > std::chrono::milliseconds(50); });

    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(samples));
    std::atomic<Clock::rep> flippedAt{0}; // 0 while no flip is waiting to be seen
    std::atomic<int> seen{0};
    form.LptComp1->SetOnReg1Change([&](TComponent*, std::uint8_t&) {
        const Clock::rep at = flippedAt.exchange(0);
        if (at != 0) {
            latencies.push_back(Seconds(Clock::now() - Clock::time_point(Clock::duration(at))) *
                                1000.0);
            seen.fetch_add(1);
            seen.notify_one();
        }
    });
    std::atomic<bool> flipsDone{false};
    std::thread flipper([&] {
        std::mt19937 random(1);
        bool low = false;
        for (int i = 0; i < samples; ++i) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(500, 3000)(random)));
            const int before = seen.load();
            low = !low;
            flippedAt.store(Clock::now().time_since_epoch().count());
            rig.SetAzimuth(low ? 1 : 0); // Gray of 1 puts pin 15 low, which sets Pin15
            seen.wait(before);
        }
        flipsDone = true;
    });
    RunLoopUntil([&] { return flipsDone.load(); });
    flipper.join();
    form.LptComp1->SetOnReg1Change(nullptr);
    (void)rig.OutWord(SimulatedRig::Base + 2, 0x0000);
    return latencies;
}

// The port unit's state is module-wide, as in the program, which makes one window per process;
// each window here starts from it as a fresh process would. Otherwise a new component's first
// reads could match the byte the window before last saw, and its flags (which change only with
// a changed byte) would stay as they started.
void StartPortUnitAfresh() {
    LptUnit::PortBase = 0;
    LptUnit::StatusNow = 0;
    LptUnit::StatusLast = 0;
}

// One configuration: a fresh window on a fresh rig, CyclesPerRound cycles measured after the
// first, then the close and the latency.
// With `trace`, the process's system calls are counted over the measured cycles.
ProgramFigures MeasureProgram(const ProgramConfiguration& configuration, int cycles,
                              SyscallTrace::Counts* trace = nullptr) {
    ProgramFigures figures;
    StartPortUnitAfresh();
    SimulatedRig rig;
    std::atomic<long> polls{0};
    ScanTiming timing;
    timing.idlePoll = [&](unsigned ms) {
        polls.fetch_add(1, std::memory_order_relaxed);
        RealMilliSleep(ms);
    };
    auto form = std::make_unique<TForm1>(rig, timing);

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
    } firstPaint(figures.firstPaint);
    form->installEventFilter(&firstPaint);
    rig.StartMotion();
    form->show();
    form->activateWindow();
    if (configuration.prepare) {
        configuration.prepare(*form);
    }

    // Cycle period: hand-over times on the worker thread, and its CPU clock.
    std::vector<Clock::time_point> handOvers;
    handOvers.reserve(static_cast<std::size_t>(cycles) + 2);
    std::atomic<int> seenCycles{0};
    clockid_t workerClock{};
    double workerCpuStart = 0, workerCpuEnd = 0;
    RunLoopUntil([&] { return !form->SerThread.isNull(); });
    QObject::connect(
        form->SerThread, &TSerThread::CycleFinished, form->SerThread,
        [&](const ShownCycle& shown) {
            figures.cycles.Add(shown);
            const int n = seenCycles.load();
            if (n == 0) {
                pthread_getcpuclockid(pthread_self(), &workerClock);
                workerCpuStart = CpuSeconds(workerClock);
            }
            if (n <= cycles) {
                handOvers.push_back(Clock::now());
            }
            if (n == cycles) {
                workerCpuEnd = CpuSeconds(workerClock);
            }
            seenCycles.store(n + 1);
        },
        Qt::DirectConnection);

    RunLoopUntil([&] { return seenCycles.load() >= 1; });
    SyscallTrace tracer;
    if (trace && !tracer.Start(getpid())) {
        trace = nullptr;
    }
    UiEventTally events;
    qApp->installEventFilter(&events);
    const int cyclesStart = seenCycles.load();
    const long switchesStart = VoluntarySwitchesOfThisThread();
    events.counting = true;
    const long pollsStart = polls.load();
    const double processCpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - ViewersCpuSeconds();
    const double uiCpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const std::chrono::nanoseconds lineCheckStart = lineCheckOwnWork.Spent();
    const Clock::time_point wallStart = Clock::now();
    RunLoopUntil([&] { return seenCycles.load() > cycles; });
    const double wall = Seconds(Clock::now() - wallStart);
    events.counting = false;
    qApp->removeEventFilter(&events);
    if (trace) {
        *trace = tracer.Stop();
    }
    figures.uiSwitchesPerSecond =
        static_cast<double>(VoluntarySwitchesOfThisThread() - switchesStart) / wall;
    figures.queuedPerCycle =
        static_cast<double>(events.queued) / std::max(1, seenCycles.load() - cyclesStart);
    figures.cpuLineCheck = 100.0 * Seconds(lineCheckOwnWork.Spent() - lineCheckStart) / wall;
    figures.cpuProcess =
        100.0 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - ViewersCpuSeconds() - processCpuStart) /
        wall;
    figures.cpuUi = 100.0 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiCpuStart) / wall;
    figures.pollsPerSecond = static_cast<double>(polls.load() - pollsStart) / wall;
    figures.residentMb = ResidentMb();
    form->close();

    for (std::size_t i = 1; i < handOvers.size(); ++i) {
        figures.periodsMs.push_back(Seconds(handOvers[i] - handOvers[i - 1]) * 1000.0);
    }
    figures.cpuWorker =
        100.0 * (workerCpuEnd - workerCpuStart) / Seconds(handOvers.back() - handOvers.front());
    figures.latenciesMs = MeasureLatency(*form, rig, LatencySamples);
    form.reset();
    return figures;
}

struct StallFigures {
    CycleTally cycles;
    long wrong = 0; // handed over with a position other than the one the rig latched
    int stalls = 0;
};

// The program on the simulated rig in its default motion while the UI thread is blocked for
// StallMs every StallEveryMs. Each cycle is compared, at its hand-over on the worker's thread,
// with the positions the rig latched for it (the next latch comes only with the next cycle).
StallFigures MeasureUnderStalls(int seconds) {
    StallFigures figures;
    StartPortUnitAfresh();
    SimulatedRig rig;
    auto form = std::make_unique<TForm1>(rig);
    rig.StartMotion();
    form->show();
    form->activateWindow();
    RunLoopUntil([&] { return !form->SerThread.isNull(); });
    QObject::connect(
        form->SerThread, &TSerThread::CycleFinished, form->SerThread,
        [&](const ShownCycle& shown) {
            figures.cycles.Add(shown);
            if (shown.AzBin != rig.LatchedAzimuth() || shown.ElBin != rig.LatchedElevation()) {
                ++figures.wrong;
            }
        },
        Qt::DirectConnection);
    QTimer stall;
    QObject::connect(&stall, &QTimer::timeout, &stall, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(StallMs));
        ++figures.stalls;
    });
    stall.start(StallEveryMs);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    RunLoopUntil([&] { return Clock::now() >= end; });
    stall.stop();
    form->close();
    form.reset();
    return figures;
}

// The configurations each round measures; the first is the program as it starts.
std::vector<ProgramConfiguration> Configurations() {
    return {
        {"main window", "", [](TForm1& form) { new LineCheckBeside(form, false); }},
        {"line check open", "linecheck_", [](TForm1& form) { new LineCheckBeside(form, true); }},
        {"8 remote viewers", "remote_",
         [](TForm1& form) { new RemoteViewBeside(form, RemoteViewerCount); }},
        {"recording", "recording_",
         [](TForm1& form) {
             new LineCheckBeside(form, false);
             new RecordingBeside(form);
         }},
        {"main window without the line check", "alone_", [](TForm1&) {}},
        {"8 position server clients", "position_server_",
         [](TForm1& form) {
             new LineCheckBeside(form, false);
             new PositionServerBeside(form, PositionClientCount);
         }},
    };
}

constexpr int HourOfCycles = 13334; // of 270 ms

// Cycle i of an hour of a rig turning and sweeping; `azJump` steps added to the azimuth.
ShownCycle HourCycle(int i, int azJump = 0) {
    const auto gray = [](int p) { return static_cast<unsigned>(p ^ (p >> 1)); };
    const int az = (i * 162 / 100 + azJump) % 360;
    const int phase = i * 54 / 100 % 180;
    const int el = phase <= 90 ? phase : 180 - phase;
    ShownCycle v;
    v.Groups.AzLB() = static_cast<std::uint16_t>(gray(az) & 0x1F);
    v.Groups.AzMB() = static_cast<std::uint16_t>(gray(az) & 0x3E0);
    v.Groups.ElLB() = static_cast<std::uint16_t>(gray(el) & 0x1F);
    v.Groups.ElHB() = static_cast<std::uint16_t>(gray(el) & 0x3E0);
    v.AzGray = static_cast<std::int32_t>(gray(az));
    v.ElGray = static_cast<std::int32_t>(gray(el));
    v.AzBin = az;
    v.ElBin = el;
    v.AzDegStr = std::to_string(az) + ".0";
    v.ElDegStr = std::to_string(el) + ".0";
    v.Modes = CodeModes{true, false, true, false};
    v.Settings = DecodeSettings{360, 360, 0, 0};
    v.CycleTime = Clock::time_point(std::chrono::milliseconds(270LL * i));
    v.Cycle = static_cast<std::uint64_t>(i + 1);
    return v;
}

// The option under which this program, started again by itself, measures the memory of a
// record of the given number of cycles and prints "rss_mb=<MB>".
constexpr const char* RecordMemoryOption = "--record-memory";

// `cycles` cycles of an hour in the line check's record, and its window open on them: the
// resident memory then.
double MeasureRecordMb(int cycles) {
    LineCheck check;
    for (int i = 0; i < cycles; ++i) {
        check.Add(HourCycle(i));
    }
    LineCheckWindow window(check);
    window.show();
    const Clock::time_point shown = Clock::now();
    RunLoopUntil([&] { return Clock::now() - shown > std::chrono::milliseconds(600); });
    return ResidentMb();
}

// The same, measured first in a fresh process (this program started again), so that nothing
// an earlier measurement left allocated counts; 0 when that process failed.
double FreshRecordMb(int cycles) {
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const ChildRun run = RunChildProgram(self, {RecordMemoryOption, std::to_string(cycles)});
    double mb = 0;
    if (!run.Succeeded() || std::sscanf(run.output.c_str(), "rss_mb=%lf", &mb) != 1) {
        std::fprintf(stderr, "the record's memory was not measured: %s\n", run.output.c_str());
        return 0;
    }
    return mb;
}

// The line check's memory with a full 60-minute record and with an empty one, its window open
// on each: the difference is the record's own share, the rest Qt's and the window's.
struct RecordMemory {
    double fullMb = 0;
    double emptyMb = 0;
};

RecordMemory MeasureRecordMemory() {
    return {FreshRecordMb(HourOfCycles), FreshRecordMb(0)};
}

struct LineCheckWork {
    double workMaxMs = 0;     // the check's longest piece of work on the UI thread
    double saveMs = 0;        // Save log of the whole record, from the press to the file
    double saveStartMs = 0;   // its longest piece of work on the UI thread, CPU
    double swapWorkMaxMs = 0; // the longest piece when a swap is found at minute 55
};

// Cycle i of an hour in which the azimuth stands until minute 55 and then turns, read through
// azimuth lines L3 and L6 swapped: the swap shows only once it turns, and the stretch read again
// with it undone is nearly the whole record.
ShownCycle SwapHourCycle(int i) {
    constexpr int turnFrom = 55 * 60 * 1000 / 270;
    ShownCycle v = HourCycle(i);
    const int az = i < turnFrom ? 10 : (10 + (i - turnFrom) * 162 / 100) % 360;
    unsigned word = static_cast<unsigned>(az ^ (az >> 1));
    if (((word >> 3) & 1u) != ((word >> 6) & 1u)) {
        word ^= (1u << 3) | (1u << 6);
    }
    v.Groups.AzLB() = static_cast<std::uint16_t>(word & 0x1F);
    v.Groups.AzMB() = static_cast<std::uint16_t>(word & 0x3E0);
    return v;
}

// The scripted sequence on a full 60-minute record, with a rough cycle at minute 59: the window
// opened, the jump threshold changed five times (each read again off the UI thread while cycles
// keep coming), Save log (the record copied a slice per turn of the event loop, written on its
// own thread), Reset. Then an hour in which a swap is found at minute 55.
LineCheckWork MeasureLineCheckWork() {
    LineCheck check;
    const int minute59 = 59 * 60 * 1000 / 270;
    int i = 0;
    for (; i < HourOfCycles; ++i) {
        check.Add(HourCycle(i, i == minute59 ? 180 : 0));
    }
    LineCheckWindow window(check);
    window.show();
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] { check.Add(HourCycle(i++)); });
    feed.start(270);
    for (const int divisor : {64, 16, 48, 24, 32}) {
        window.jumpDivisor()->setValue(divisor);
        RunLoopUntil([&] { return !window.rereading()->Running(); });
    }
    feed.stop();
    LineCheckWork work;
    QTemporaryDir dir;
    const Clock::time_point saveStart = Clock::now();
    window.SaveLogTo(dir.filePath(QStringLiteral("line-check.csv")));
    RunLoopUntil([&] { return !window.logSave()->Running(); });
    work.saveStartMs =
        std::chrono::duration<double, std::milli>(window.logSave()->LongestWork()).count();
    work.saveMs = std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count();
    window.ResetCheck();
    work.workMaxMs = std::chrono::duration<double, std::milli>(check.LongestWork()).count();

    LineCheck swapped;
    for (int k = 0; k < HourOfCycles; ++k) {
        swapped.Add(SwapHourCycle(k));
    }
    work.swapWorkMaxMs = std::chrono::duration<double, std::milli>(swapped.LongestWork()).count();
    work.workMaxMs = std::max({work.workMaxMs, work.saveStartMs, work.swapWorkMaxMs});
    return work;
}

// The system calls of the program (the main window, as the program runs it) and of the minimal
// Qt loop, each counted by strace in a run of its own: per second by kind, and the ratio of the
// totals.
template <typename Key> void PrintSyscallFigures(const ProgramConfiguration& program, Key& key) {
    SyscallTrace::Counts mine, reference;
    MeasureProgram(program, TraceMs / 270 + 2, &mine);
    MeasureQtIdle(TraceMs + 1500, false, &reference);
    if (mine.seconds <= 0 || reference.seconds <= 0) {
        PrintRow("system calls (strace)", "not counted: strace missing or may not attach", "");
        return;
    }
    std::vector<std::string> kinds;
    for (const auto* counts : {&mine, &reference}) {
        for (const auto& [kind, n] : counts->calls) {
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                kinds.push_back(kind);
            }
        }
    }
    std::sort(kinds.begin(), kinds.end(), [&](const std::string& a, const std::string& b) {
        return mine.PerSecond(a) + reference.PerSecond(a) >
               mine.PerSecond(b) + reference.PerSecond(b);
    });
    for (const std::string& kind : kinds) {
        PrintRow("system calls per second, " + kind + ": program / minimal Qt loop",
                 Fixed(mine.PerSecond(kind), 1) + " / " + Fixed(reference.PerSecond(kind), 1), "");
        key("", "syscalls_" + kind + "_per_s", mine.PerSecond(kind), 1);
        key("", "syscalls_qt_idle_" + kind + "_per_s", reference.PerSecond(kind), 1);
    }
    const double total = static_cast<double>(mine.Total()) / mine.seconds;
    const double referenceTotal = static_cast<double>(reference.Total()) / reference.seconds;
    PrintRow("system calls per second, all: program / minimal Qt loop",
             Fixed(total, 1) + " / " + Fixed(referenceTotal, 1), "");
    PrintRow("system calls per second, program / minimal Qt loop", Fixed(total / referenceTotal, 3),
             "<= 1.10");
    key("", "syscalls_per_s", total, 1);
    key("", "syscalls_qt_idle_per_s", referenceTotal, 1);
    key("", "syscalls_qt_idle_ratio", total / referenceTotal, 4);
}

struct Round {
    CpuFigure floor;
    CpuFigure qtIdle;
    CpuFigure qtWidgetsIdle;
    std::vector<ProgramFigures> programs; // one per configuration
};

// The line the benchmark ends with, for scripts: "BENCH name=value ...".
class BenchKeys {
public:
    void operator()(const std::string& prefix, const std::string& name, double value,
                    int decimals) {
        line_ += " " + prefix + name + "=" + Fixed(value, decimals);
    }
    const std::string& Line() const { return line_; }

private:
    std::string line_ = "BENCH";
};

// The line check's own figures alone, for working on the check.
void PrintLineCheckOnly() {
    const RecordMemory memory = MeasureRecordMemory();
    const LineCheckWork w = MeasureLineCheckWork();
    const std::vector<ProgramConfiguration> configurations = Configurations();
    std::vector<double> ownClosed, ownOpen;
    for (int r = 0; r < Rounds; ++r) {
        ownClosed.push_back(MeasureProgram(configurations[0], CyclesPerRound).cpuLineCheck);
        ownOpen.push_back(MeasureProgram(configurations[1], CyclesPerRound).cpuLineCheck);
    }
    std::printf("BENCH linecheck_full_record_rss_mb=%.2f linecheck_empty_record_rss_mb=%.2f "
                "linecheck_record_share_mb=%.2f linecheck_work_max_ms=%.3f "
                "linecheck_save_log_ms=%.2f linecheck_save_start_ms=%.3f "
                "linecheck_swap_work_max_ms=%.3f linecheck_own_cpu_pct_closed=%.3f "
                "linecheck_own_cpu_pct_open=%.3f\n",
                memory.fullMb, memory.emptyMb, memory.fullMb - memory.emptyMb, w.workMaxMs,
                w.saveMs, w.saveStartMs, w.swapWorkMaxMs, Median(ownClosed), Median(ownOpen));
}

// Every configuration of the program, then the references, in each round.
std::vector<Round> MeasureRounds(const std::vector<ProgramConfiguration>& configurations) {
    std::vector<Round> rounds;
    for (int r = 0; r < Rounds; ++r) {
        // The program first, so that the first round also gives the start-up time.
        Round round;
        for (const ProgramConfiguration& configuration : configurations) {
            round.programs.push_back(MeasureProgram(configuration, CyclesPerRound));
        }
        round.floor = MeasureFloor(ReferenceMs);
        round.qtIdle = MeasureQtIdle(ReferenceMs, false);
        round.qtWidgetsIdle = MeasureQtIdle(ReferenceMs, true);
        rounds.push_back(std::move(round));
    }
    return rounds;
}

// The references the program's CPU is set against: a bare loop of 1 ms sleeps and the minimal
// Qt loop, plain and in a widget application.
void PrintReferences(const std::vector<Round>& rounds, BenchKeys& key) {
    std::vector<double> floorPct, qtIdlePct, qtWidgetsPct, floorRate, qtIdleRate;
    for (const Round& round : rounds) {
        floorPct.push_back(round.floor.percent);
        qtIdlePct.push_back(round.qtIdle.percent);
        qtWidgetsPct.push_back(round.qtWidgetsIdle.percent);
        floorRate.push_back(round.floor.passesPerSecond);
        qtIdleRate.push_back(round.qtIdle.passesPerSecond);
    }

    PrintRow("floor: 1 ms sleep loop, CPU (% of a core)", Fixed(Median(floorPct), 3), "");
    PrintRow("floor: sleeps per second", Fixed(Median(floorRate), 0), "");
    PrintRow("minimal Qt idle loop, CPU (% of a core)", Fixed(Median(qtIdlePct), 3), "");
    PrintRow("minimal Qt idle loop, passes per second", Fixed(Median(qtIdleRate), 0), "");
    PrintRow("the same in a widget application, CPU (% of a core)", Fixed(Median(qtWidgetsPct), 3),
             "");
    key("", "cpu_floor_pct", Median(floorPct), 3);
    key("", "cpu_qt_idle_pct", Median(qtIdlePct), 3);
    key("", "cpu_qt_widgets_idle_pct", Median(qtWidgetsPct), 3);
    key("", "floor_sleeps_per_s", Median(floorRate), 1);
    key("", "qt_idle_passes_per_s", Median(qtIdleRate), 1);
}

void PrintProgramFigures(const std::vector<ProgramConfiguration>& configurations, std::size_t c,
                         const std::vector<Round>& rounds, BenchKeys& key) {
    const ProgramConfiguration& configuration = configurations[c];
    const std::string& p = configuration.keyPrefix;
    std::vector<double> periods, polls, cpu, cpuUi, cpuWorker, floorRatio, qtIdleRatio,
        qtWidgetsRatio, resident;
    std::vector<double> p50s, p99s, queued, switches, switchesRatio;
    for (const Round& round : rounds) {
        const ProgramFigures& f = round.programs[c];
        queued.push_back(f.queuedPerCycle);
        switches.push_back(f.uiSwitchesPerSecond);
        switchesRatio.push_back(round.qtIdle.switchesPerSecond > 0
                                    ? f.uiSwitchesPerSecond / round.qtIdle.switchesPerSecond
                                    : 0);
        periods.insert(periods.end(), f.periodsMs.begin(), f.periodsMs.end());
        polls.push_back(f.pollsPerSecond);
        cpu.push_back(f.cpuProcess);
        cpuUi.push_back(f.cpuUi);
        cpuWorker.push_back(f.cpuWorker);
        resident.push_back(f.residentMb);
        floorRatio.push_back(round.floor.percent > 0 ? f.cpuProcess / round.floor.percent : 0);
        qtIdleRatio.push_back(round.qtIdle.percent > 0 ? f.cpuProcess / round.qtIdle.percent : 0);
        qtWidgetsRatio.push_back(
            round.qtWidgetsIdle.percent > 0 ? f.cpuProcess / round.qtWidgetsIdle.percent : 0);
        p50s.push_back(Percentile(f.latenciesMs, 0.50));
        p99s.push_back(Percentile(f.latenciesMs, 0.99));
    }
    const double meanPeriod = Mean(periods);
    const double maxPeriod = *std::max_element(periods.begin(), periods.end());
    const std::string n = configuration.name + ": ";
    PrintRow(n + "cycle period mean (ms)", Fixed(meanPeriod, 2), "");
    PrintRow(n + "cycle period max (ms)", Fixed(maxPeriod, 2), "");
    PrintRow(n + "mean period / 270 ms", Fixed(meanPeriod / NominalPeriodMs, 4), "<= 1.005");
    PrintRow(n + "idle polls per second", Fixed(Median(polls), 0), ">= 850");
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        const std::string run = "run " + std::to_string(r + 1);
        PrintRow(n + "latency p50 / p99 (ms), " + run,
                 Fixed(p50s[r], 3) + " / " + Fixed(p99s[r], 3), "p99 <= 2");
    }
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        PrintRow(n + "CPU % / floor / Qt idle / widgets idle, round " + std::to_string(r + 1),
                 Fixed(cpu[r], 2) + " / " + Fixed(rounds[r].floor.percent, 2) + " / " +
                     Fixed(rounds[r].qtIdle.percent, 2) + " / " +
                     Fixed(rounds[r].qtWidgetsIdle.percent, 2),
                 "");
    }
    PrintRow(n + "CPU, whole process (% of a core)", Fixed(Median(cpu), 3), "");
    PrintRow(n + "CPU, UI thread / scan worker (%)",
             Fixed(Median(cpuUi), 3) + " / " + Fixed(Median(cpuWorker), 3), "");
    PrintRow(n + "CPU / floor", Fixed(Median(floorRatio), 3), "");
    PrintRow(n + "CPU / minimal Qt idle loop", Fixed(Median(qtIdleRatio), 3), "<= 1.15");
    PrintRow(n + "CPU / the same in a widget application", Fixed(Median(qtWidgetsRatio), 3), "");
    PrintRow(n + "resident memory at the end (MB)", Fixed(Median(resident), 1), "");
    PrintRow(n + "queued calls to the UI thread per cycle", Fixed(Median(queued), 2),
             c == 0 ? "<= 6" : "");
    PrintRow(n + "UI thread's voluntary context switches per second", Fixed(Median(switches), 1),
             "");
    PrintRow(n + "the same / minimal Qt idle loop's", Fixed(Median(switchesRatio), 3),
             c == 0 ? "<= 1.10" : "");

    key(p, "period_mean_ms", meanPeriod, 3);
    key(p, "period_max_ms", maxPeriod, 3);
    key(p, "period_ratio", meanPeriod / NominalPeriodMs, 5);
    key(p, "polls_per_s", Median(polls), 1);
    key(p, "latency_p50_ms", Median(p50s), 4);
    key(p, "latency_p99_ms", *std::max_element(p99s.begin(), p99s.end()), 4);
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        key(p, "latency_p50_ms_run" + std::to_string(r + 1), p50s[r], 4);
    }
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        key(p, "latency_p99_ms_run" + std::to_string(r + 1), p99s[r], 4);
    }
    key(p, "cpu_process_pct", Median(cpu), 3);
    key(p, "cpu_ui_pct", Median(cpuUi), 3);
    key(p, "cpu_worker_pct", Median(cpuWorker), 3);
    key(p, "cpu_floor_ratio", Median(floorRatio), 4);
    key(p, "cpu_qt_idle_ratio", Median(qtIdleRatio), 4);
    key(p, "cpu_qt_widgets_idle_ratio", Median(qtWidgetsRatio), 4);
    key(p, "rss_end_mb", Median(resident), 2);
    key(p, "queued_per_cycle", Median(queued), 2);
    key(p, "ui_switches_per_s", Median(switches), 1);
    key(p, "ui_switches_qt_idle_ratio", Median(switchesRatio), 4);
}

// The line check open against closed, and either against no check at all.
void PrintLineCheckCosts(const std::vector<Round>& rounds, BenchKeys& key) {
    std::vector<double> periodRatio, cpuMore;
    for (const Round& round : rounds) {
        const ProgramFigures& closed = round.programs[0];
        const ProgramFigures& open = round.programs[1];
        periodRatio.push_back(Mean(open.periodsMs) / Mean(closed.periodsMs));
        cpuMore.push_back(open.cpuProcess - closed.cpuProcess);
    }
    // The first round's main window ran before any line check window had been opened in this
    // process; later rounds carry what the open window left allocated.
    const double firstMb = rounds[0].programs[0].residentMb;
    PrintRow("main window, first round (line check closed): resident (MB)", Fixed(firstMb, 1),
             "<= 30");
    key("", "rss_first_round_mb", firstMb, 2);
    PrintRow("line check open / closed: mean period", Fixed(Median(periodRatio), 4), "");
    PrintRow("line check open - closed: CPU (% of a core)", Fixed(Median(cpuMore), 3), "<= 0.5");
    key("", "linecheck_period_vs_closed", Median(periodRatio), 5);
    key("", "linecheck_cpu_more_pct", Median(cpuMore), 3);
    // The check at work with its window closed, and open, against no check at all.
    std::vector<double> closedMore, openMore;
    for (const Round& round : rounds) {
        closedMore.push_back(round.programs[0].cpuProcess - round.programs[4].cpuProcess);
        openMore.push_back(round.programs[1].cpuProcess - round.programs[4].cpuProcess);
    }
    PrintRow("line check closed - none: CPU (% of a core)", Fixed(Median(closedMore), 3), "<= 0.5");
    PrintRow("line check open - none: CPU (% of a core)", Fixed(Median(openMore), 3), "<= 0.5");
    key("", "linecheck_cpu_more_pct_closed", Median(closedMore), 3);
    key("", "linecheck_cpu_more_pct_open", Median(openMore), 3);
    // The same, measured directly: the check's and its window's own work on the UI thread.
    std::vector<double> ownClosed, ownOpen;
    for (const Round& round : rounds) {
        ownClosed.push_back(round.programs[0].cpuLineCheck);
        ownOpen.push_back(round.programs[1].cpuLineCheck);
    }
    PrintRow("line check closed: its own work (% of a core)", Fixed(Median(ownClosed), 3),
             "<= 0.5");
    PrintRow("line check open: its own work (% of a core)", Fixed(Median(ownOpen), 3), "<= 0.5");
    key("", "linecheck_own_cpu_pct_closed", Median(ownClosed), 3);
    key("", "linecheck_own_cpu_pct_open", Median(ownOpen), 3);
}

// The remote view with its viewers, the position server with its clients and the recording,
// each against the main window alone, round by round.
void PrintServerAndRecordingCosts(const std::vector<Round>& rounds, BenchKeys& key) {
    // The remote view with its viewers against the main window alone, round by round.
    std::vector<double> remoteCpuMore;
    for (const Round& round : rounds) {
        remoteCpuMore.push_back(round.programs[2].cpuProcess - round.programs[0].cpuProcess);
    }
    PrintRow("remote view: viewers connected / messages they got (last round)",
             std::to_string(RemoteViewBeside::LastConnected()) + " / " +
                 std::to_string(RemoteViewBeside::LastMessages()),
             "8 / -");
    PrintRow("8 remote viewers - main window alone: CPU (% of a core)",
             Fixed(Median(remoteCpuMore), 3), "<= 1");
    key("", "remote_viewers", RemoteViewBeside::LastConnected(), 0);
    key("", "remote_cpu_more_pct", Median(remoteCpuMore), 3);

    // The position server with its clients against the main window, round by round.
    std::vector<double> positionCpuMore;
    for (const Round& round : rounds) {
        positionCpuMore.push_back(round.programs[5].cpuProcess - round.programs[0].cpuProcess);
    }
    PrintRow("position server: clients connected / answer lines they got (last round)",
             std::to_string(PositionServerBeside::LastConnected()) + " / " +
                 std::to_string(PositionServerBeside::LastAnswerLines()),
             "8 / -");
    PrintRow("8 position server clients - main window: CPU (% of a core)",
             Fixed(Median(positionCpuMore), 3), "");
    key("", "position_server_clients", PositionServerBeside::LastConnected(), 0);
    key("", "position_server_cpu_more_pct", Median(positionCpuMore), 3);

    // Recording against the main window alone, round by round.
    std::vector<double> recordingCpuMore;
    for (const Round& round : rounds) {
        recordingCpuMore.push_back(round.programs[3].cpuProcess - round.programs[0].cpuProcess);
    }
    PrintRow("recording - main window: CPU (% of a core)", Fixed(Median(recordingCpuMore), 3),
             "<= 0.3");
    const double recordingThreadPct =
        100.0 * recordingTally.threadCpuSeconds / std::max(recordingTally.wallSeconds, 1e-9);
    PrintRow("recording: its own thread's CPU (% of a core)", Fixed(recordingThreadPct, 3), "");
    PrintRow("recording: rows read back / cycles shown",
             std::to_string(recordingTally.readBack) + " / " + std::to_string(recordingTally.shown),
             "equal");
    key("", "recording_cpu_more_pct", Median(recordingCpuMore), 3);
    key("", "recording_thread_cpu_pct", recordingThreadPct, 3);
    key("", "recording_rows_read_back", static_cast<double>(recordingTally.readBack), 0);
    key("", "recording_cycles_shown", static_cast<double>(recordingTally.shown), 0);
}

// Cycles late, stale or read across a stall in all rounds, and under a UI thread blocked on
// purpose.
void PrintCycleCounts(const std::vector<Round>& rounds, BenchKeys& key) {
    long late = 0, stale = 0, spread = 0, handedOver = 0;
    for (const Round& round : rounds) {
        for (const ProgramFigures& f : round.programs) {
            late += f.cycles.late;
            stale += f.cycles.Stale();
            spread += f.cycles.spread;
            handedOver += f.cycles.handedOver;
        }
    }
    PrintRow("cycles handed over in all rounds", std::to_string(handedOver), "");
    PrintRow("late cycles (waited for fresh status reads)", std::to_string(late), "0 when idle");
    PrintRow("stale cycles (given up)", std::to_string(stale), "0 when idle");
    key("", "late_cycles", static_cast<double>(late), 0);
    PrintRow("of them read across a stall (spread over more than " +
                 std::to_string(ReadSpanLimit.count()) + " ms)",
             std::to_string(spread), "0 when idle");
    key("", "stale_cycles", static_cast<double>(stale), 0);
    key("", "spread_cycles", static_cast<double>(spread), 0);
    const StallFigures stalls = MeasureUnderStalls(StallRunSeconds);
    const std::string underStalls = "UI thread blocked " + std::to_string(StallMs) + " ms every " +
                                    std::to_string(StallEveryMs / 1000) + " s: ";
    PrintRow(underStalls + "blocks / cycles",
             std::to_string(stalls.stalls) + " / " + std::to_string(stalls.cycles.handedOver), "");
    PrintRow(underStalls + "late / stale",
             std::to_string(stalls.cycles.late) + " / " + std::to_string(stalls.cycles.Stale()),
             "");
    PrintRow(underStalls + "wrong cycles", std::to_string(stalls.wrong), "0");
    key("", "cycles_under_stalls", static_cast<double>(stalls.cycles.handedOver), 0);
    key("", "late_cycles_under_stalls", static_cast<double>(stalls.cycles.late), 0);
    key("", "stale_cycles_under_stalls", static_cast<double>(stalls.cycles.Stale()), 0);
    key("", "spread_cycles_under_stalls", static_cast<double>(stalls.cycles.spread), 0);
    key("", "wrong_cycles_under_stalls", static_cast<double>(stalls.wrong), 0);
}

void PrintMemoryAndLineCheckWork(double peakMb, double startupMs, BenchKeys& key) {
    PrintRow("peak resident memory (MB)", Fixed(peakMb, 1), "<= 30");
    PrintRow("main to window shown (ms)", Fixed(startupMs, 1), "");
    key("", "rss_mb", peakMb, 2);
    key("", "startup_ms", startupMs, 2);
    const RecordMemory memory = MeasureRecordMemory();
    PrintRow("line check, 60-minute record: resident memory (MB)", Fixed(memory.fullMb, 1),
             "<= 40");
    PrintRow("line check, empty record: resident memory (MB)", Fixed(memory.emptyMb, 1), "");
    PrintRow("line check, the 60-minute record's own share (MB)",
             Fixed(memory.fullMb - memory.emptyMb, 1), "");
    key("", "linecheck_full_record_rss_mb", memory.fullMb, 2);
    key("", "linecheck_empty_record_rss_mb", memory.emptyMb, 2);
    key("", "linecheck_record_share_mb", memory.fullMb - memory.emptyMb, 2);
    const LineCheckWork work = MeasureLineCheckWork();
    PrintRow("line check, 60-minute record: longest piece of its work on the UI thread (ms CPU)",
             Fixed(work.workMaxMs, 2), "<= 5");
    PrintRow("line check, 60-minute record: Save log (ms)", Fixed(work.saveMs, 1), "");
    key("", "linecheck_work_max_ms", work.workMaxMs, 3);
    key("", "linecheck_save_log_ms", work.saveMs, 2);
    key("", "linecheck_save_start_ms", work.saveStartMs, 3);
    key("", "linecheck_swap_work_max_ms", work.swapWorkMaxMs, 3);
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point mainStart = Clock::now();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    char* args[] = {argv[0], nullptr};
    BenchApplication app(appArgc, args);
    QApplication::setQuitOnLastWindowClosed(false);
    // The figures are read by people and scripts alike, always with "." (the application
    // object has just applied the user's locale, whose decimal point printf would use).
    std::setlocale(LC_NUMERIC, "C");
    if (argc == 3 && std::string(argv[1]) == RecordMemoryOption) {
        std::printf("rss_mb=%.3f\n", MeasureRecordMb(std::atoi(argv[2])));
        return 0;
    }
    if (std::getenv("TALVENIX_BENCH_LINECHECK_ONLY")) {
        PrintLineCheckOnly();
        return 0;
    }

    const std::vector<ProgramConfiguration> configurations = Configurations();
    const std::vector<Round> rounds = MeasureRounds(configurations);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double startupMs = Seconds(rounds[0].programs[0].firstPaint - mainStart) * 1000.0;

    std::printf("Timing on the simulated rig: %d rounds of %d cycles and %d latency samples, "
                "references %d ms each\n",
                Rounds, CyclesPerRound, LatencySamples, ReferenceMs);
    PrintHeader();
    BenchKeys key;
    PrintReferences(rounds, key);
    for (std::size_t c = 0; c < configurations.size(); ++c) {
        PrintProgramFigures(configurations, c, rounds, key);
    }
    PrintSyscallFigures(configurations[0], key);
    PrintLineCheckCosts(rounds, key);
    PrintServerAndRecordingCosts(rounds, key);
    PrintCycleCounts(rounds, key);
    PrintMemoryAndLineCheckWork(peakMb, startupMs, key);
    std::printf("%s\n", key.Line().c_str());
    return 0;
}
