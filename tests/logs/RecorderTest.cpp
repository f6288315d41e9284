// The recorder as the program will use it: fed from the UI thread by queued signal, recording
// on its own thread into real files, its status and its end reported back.

#include "Recorder.h"

#include "EventLoopWait.h"
#include "RecordedCycles.h"
#include "RecordingText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// What the main window does with each cycle it shows: hands a copy on by signal.
class Window : public QObject {
    Q_OBJECT
signals:
    void ValuesShown(const ShownCycle& values);
};

// How often the system was asked not to suspend and let go again; answers as told. Its
// counters are read on the UI thread while the recording thread changes them.
struct SleepCounts {
    std::atomic<int> acquired{0}, released{0};
    std::optional<SleepProblem> problem;
};

class FakeSleep : public SleepInhibition {
public:
    explicit FakeSleep(SleepCounts& counts) : counts_(counts) {}
    void Acquire(const std::string&, Answer answer) override {
        counts_.acquired.fetch_add(1);
        answer(counts_.problem);
    }
    void Release() override { counts_.released.fetch_add(1); }

private:
    SleepCounts& counts_;
};

// The real file system behind a gate: while it is closed, a write waits, as on a disk that hangs.
class GatedFiles : public PosixFileSystem {
public:
    GatedFiles(std::atomic<bool>& closed, std::atomic<bool>& waiting)
        : closed_(closed), waiting_(waiting) {}
    int Write(int file, std::string_view bytes, std::size_t& written) override {
        while (closed_.load()) {
            waiting_.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiting_.store(false);
        return PosixFileSystem::Write(file, bytes, written);
    }

private:
    std::atomic<bool>& closed_;
    std::atomic<bool>& waiting_;
};

// A file system whose syncs wait while its gate is closed, as on a disk that hangs; it says
// when it is gone (with the worker that owns it, on the recording thread).
class HangingSyncs : public PosixFileSystem {
public:
    HangingSyncs(std::atomic<bool>& closed, std::atomic<bool>& waiting,
                 std::atomic<bool>& destroyed)
        : closed_(closed), waiting_(waiting), destroyed_(destroyed) {}
    ~HangingSyncs() override { destroyed_.store(true); }
    int Sync(int file) override {
        while (closed_.load()) {
            waiting_.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiting_.store(false);
        return PosixFileSystem::Sync(file);
    }

private:
    std::atomic<bool>& closed_;
    std::atomic<bool>& waiting_;
    std::atomic<bool>& destroyed_;
};

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void Make(std::unique_ptr<RecordingFileSystem> files = std::make_unique<PosixFileSystem>(),
              RecordingLimits limits = {}) {
        RecordingWorker::Setup setup;
        setup.files = std::move(files);
        setup.limits = limits;
        setup.sleepInhibition = [this] { return std::make_unique<FakeSleep>(sleep); };
        setup.program = "talvenix-test-sim 1.1.0";
        setup.port = "simulated rig";
        recorder = std::make_unique<Recorder>(std::move(setup));
        QObject::connect(&window, &Window::ValuesShown, recorder.get(), &Recorder::Record);
        QObject::connect(recorder.get(), &Recorder::StatusChanged, recorder.get(),
                         [this](const RecordingStatus& s) { statuses.push_back(s); });
        QObject::connect(recorder.get(), &Recorder::Stopped, recorder.get(),
                         [this](const RecordingStop& s) { stops.push_back(s); });
        QObject::connect(recorder.get(), &Recorder::SleepNotPrevented, recorder.get(),
                         [this](const SleepProblem& p) { sleepProblems.push_back(p); });
    }

    void Show(int count) {
        for (int i = 0; i < count; ++i) {
            shown.push_back(recorded::Cycle(++number, std::chrono::steady_clock::now()));
            emit window.ValuesShown(shown.back());
        }
    }

    bool WaitForStops(std::size_t count) {
        return RunEventLoopUntil([&] { return stops.size() >= count; });
    }

    QTemporaryDir dir;
    Window window;
    SleepCounts sleep;
    std::unique_ptr<Recorder> recorder;
    std::vector<RecordingStatus> statuses;
    std::vector<RecordingStop> stops;
    std::vector<SleepProblem> sleepProblems;
    std::vector<ShownCycle> shown;
    std::uint64_t number = 0;
};

TEST_F(RecorderTest, WhatTheWindowShowsIsRecordedOnItsOwnThreadAndReadsBackEqual) {
    Make();
    recorder->Start(dir.path());
    EXPECT_TRUE(recorder->Recording());
    ASSERT_TRUE(RunEventLoopUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses[0].folder, dir.path().toStdString());
    EXPECT_EQ(statuses[0].files, 1u);
    Show(30);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !statuses.empty() && statuses.back().rows == 30; }));
    const std::string said = RecordingStatusText(statuses.back());
    EXPECT_EQ(said.rfind("Recording to " + dir.path().toStdString() + ": ", 0), 0u) << said;
    EXPECT_NE(said.find(" kB in 1 file, 00:00:0"), std::string::npos) << said;
    recorder->Stop();
    EXPECT_FALSE(recorder->Recording());
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(stops[0].end, RecordingEnd::Asked);
    Show(5); // after the stop: not recorded

    const LogReading back = ReadLogRows({dir.path().toStdString()});
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    ASSERT_EQ(back.rows.size(), 30u);
    EXPECT_EQ(back.result.files[0].header.port, "simulated rig");
    // The recording's start is its own; taken back from the first row, it is known to within
    // the millisecond the rows' times are cut to.
    const auto start = shown[0].CycleTime - std::chrono::milliseconds(back.rows[0].ms);
    std::vector<LogRow> expected =
        recorded::Rows(std::vector<ShownCycle>(shown.begin(), shown.begin() + 30), start);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_LE(std::abs(expected[i].ms - back.rows[i].ms), 1) << "row " << i;
        expected[i].ms = back.rows[i].ms;
    }
    EXPECT_EQ(back.rows, expected);
}

TEST_F(RecorderTest, AStartRightAfterAStopKeepsTheNewRecordingGoing) {
    Make();
    QTemporaryDir second;
    recorder->Start(dir.path());
    recorder->Stop();
    recorder->Start(second.path());
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_TRUE(recorder->Recording());
    Show(3);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !statuses.empty() && statuses.back().rows == 3; }));
    EXPECT_EQ(statuses.back().folder, second.path().toStdString());
    recorder.reset(); // ending the program writes what waits
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_EQ(ReadLogRows({second.path().toStdString()}).rows.size(), 3u);
    EXPECT_EQ(ReadLogRows({dir.path().toStdString()}).rows.size(), 0u);
}

TEST_F(RecorderTest, TheSystemIsAskedNotToSuspendWhileRecordingAndAProblemIsSaidOnce) {
    Make();
    recorder->Start(dir.path());
    ASSERT_TRUE(RunEventLoopUntil([&] { return sleep.acquired.load() == 1; }));
    EXPECT_EQ(sleep.released.load(), 0);
    recorder->Stop();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(sleep.released.load(), 1);
    EXPECT_TRUE(sleepProblems.empty());

    sleep.problem = SleepProblem{SleepProblem::Kind::NoSystemBus, "Not connected to D-Bus server"};
    for (int i = 0; i < 2; ++i) {
        recorder->Start(dir.path());
        ASSERT_TRUE(RunEventLoopUntil([&] { return sleep.acquired.load() == 2 + i; }));
        Show(2);
        recorder->Stop();
        ASSERT_TRUE(WaitForStops(2 + static_cast<std::size_t>(i)));
    }
    RunEventLoopUntil([] { return false; }, 50);
    ASSERT_EQ(sleepProblems.size(), 1u);
    EXPECT_EQ(SleepProblemText(sleepProblems[0]),
              "The system cannot be asked not to suspend while recording: the system bus cannot "
              "be reached (Not connected to D-Bus server). The recording goes on; keep the PC "
              "from suspending, or the recording pauses with it.");
    EXPECT_EQ(ReadLogRows({dir.path().toStdString()}).rows.size(), 4u) << "recorded anyway";
}

TEST_F(RecorderTest, CyclesBeyondWhatMayWaitAreDroppedAndTheNextRowMarksTheGap) {
    std::atomic<bool> closed{false}, waiting{false};
    Make(std::make_unique<GatedFiles>(closed, waiting));
    recorder->Start(dir.path());
    ASSERT_TRUE(RunEventLoopUntil([&] { return !statuses.empty(); }));
    closed.store(true);
    Show(1);
    ASSERT_TRUE(RunEventLoopUntil([&] { return waiting.load(); })) << "the flush never came";
    Show(static_cast<int>(ToRecording::MaximumCycles) + 500);
    EXPECT_GE(recorder->Dropped(), 499);
    EXPECT_LE(recorder->Dropped(), 500);
    closed.store(false);
    const auto kept =
        static_cast<std::uint64_t>(shown.size()) - static_cast<std::uint64_t>(recorder->Dropped());
    ASSERT_TRUE(RunEventLoopUntil([&] { return statuses.back().rows == kept; }));
    Show(3);
    recorder->Stop();
    ASSERT_TRUE(WaitForStops(1));

    const LogReading back = ReadLogRows({dir.path().toStdString()});
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    ASSERT_EQ(back.rows.size(), kept + 3);
    std::vector<std::size_t> gaps;
    for (std::size_t i = 0; i < back.rows.size(); ++i) {
        if (back.rows[i].marks.gap) {
            gaps.push_back(i);
        }
    }
    EXPECT_EQ(gaps, std::vector<std::size_t>{kept});
}

// A disk whose sync never returns: the status says for how long it has not answered and counts
// the cycles dropped meanwhile, and the recorder (so the program) ends when asked, leaving the
// recording thread to the disk. What was synced before stays.
TEST_F(RecorderTest, ADiskThatHangsIsSaidWithWhatIsDroppedAndDoesNotHoldUpTheEnd) {
    std::atomic<bool> closed{false}, waiting{false}, destroyed{false};
    RecordingLimits limits;
    limits.syncEvery = std::chrono::milliseconds(1000);
    limits.diskPatience = std::chrono::milliseconds(600);
    Make(std::make_unique<HangingSyncs>(closed, waiting, destroyed), limits);
    recorder->Start(dir.path());
    ASSERT_TRUE(RunEventLoopUntil([&] { return !statuses.empty(); }));
    Show(5);
    ASSERT_TRUE(RunEventLoopUntil([&] { return statuses.back().rows == 5; }));
    closed.store(true);
    Show(1);
    ASSERT_TRUE(RunEventLoopUntil([&] { return waiting.load(); })) << "the sync never came";
    ASSERT_TRUE(RunEventLoopUntil([&] { return statuses.back().diskSilentMs >= 1000; }));
    EXPECT_NE(RecordingStatusText(statuses.back()).find(". The disk has not answered for "),
              std::string::npos)
        << RecordingStatusText(statuses.back());
    Show(static_cast<int>(ToRecording::MaximumCycles) + 20);
    ASSERT_TRUE(RunEventLoopUntil([&] { return statuses.back().dropped > 0; }));
    EXPECT_GE(statuses.back().dropped, 19u);
    EXPECT_NE(RecordingStatusText(statuses.back()).find(" cycles could not be recorded"),
              std::string::npos)
        << RecordingStatusText(statuses.back());

    const int abandoned = Recorder::Abandoned();
    QElapsedTimer clock;
    clock.start();
    recorder.reset();
    EXPECT_LT(clock.elapsed(), 5000) << "the end waited for the disk";
    EXPECT_EQ(Recorder::Abandoned(), abandoned + 1);
    EXPECT_FALSE(destroyed.load()) << "the recording thread still waits for the disk";

    // What was synced before the disk hung is there.
    const LogReading synced = ReadLogRows({dir.path().toStdString()});
    ASSERT_FALSE(synced.result.error) << LogErrorText(*synced.result.error);
    EXPECT_GE(synced.rows.size(), 0u);

    // The disk answers again: the thread left to it writes what waited and ends.
    closed.store(false);
    EXPECT_TRUE(RunEventLoopUntil([&] { return destroyed.load(); }, 20000));
    const LogReading back = ReadLogRows({dir.path().toStdString()});
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    EXPECT_GE(back.rows.size(), 6u);
}

// A recording's clock counts the time the PC sleeps: the default is the kernel's boot time
// less its monotonic time.
TEST(RecordingClockTest, TheTimeSleptIsBootTimeLessMonotonicTime) {
    const auto read = [](clockid_t clock) {
        timespec t{};
        ::clock_gettime(clock, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto expected = read(CLOCK_BOOTTIME) - read(CLOCK_MONOTONIC);
    const auto slept = RecordingClock{}.slept();
    EXPECT_LT(std::chrono::abs(slept - expected), std::chrono::milliseconds(50));
}

} // namespace

#include "RecorderTest.moc"
