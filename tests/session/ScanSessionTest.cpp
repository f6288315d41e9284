// The scan session hands each shown cycle out once, in its order: the display, the line check,
// then the recorder with the wiggle test's marks of this very cycle, the remote feed with the
// wiggle test as it stands with this cycle taken in, and the position server. A wiggle test
// started or stopped between two cycles is marked on exactly the next one.

#include "ScanSession.h"

#include "CaseNames.h"
#include "CycleDecoding.h"
#include "EventLoopWait.h"
#include "LogReader.h"
#include "LogSamples.h"
#include "RecordedCycles.h"
#include "SleepInhibition.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// The marks a failure shows, as the log's marks column would name them.
void PrintTo(const LogMarks& m, std::ostream* os) {
    *os << "{" << (m.wiggleStart ? " start" : "") << (m.wiggleStop ? " stop" : "")
        << (m.gap ? " gap" : "") << " }";
}

namespace {

// A cycle at rest with the azimuth in Gray code; `flipped` turns line L14 over, which the
// wiggle test counts as an event while it runs.
ShownCycle Cycle(std::uint64_t number, bool flipped) {
    ShownCycle v;
    v.Cycle = number;
    v.Modes = CodeModes{true, false, true, false};
    v.Settings = {360, 0, 360, 0};
    const std::uint16_t az = GrayCodeOf(123) ^ (flipped ? 1 << 14 : 0);
    const std::uint16_t el = GrayCodeOf(45);
    v.Groups.AzLB() = static_cast<std::uint16_t>(az & 0x1F);
    v.Groups.AzMB() = static_cast<std::uint16_t>(az & 0x3E0);
    v.Groups.AzHB() = static_cast<std::uint16_t>(az & 0x7C00);
    v.Groups.ElLB() = static_cast<std::uint16_t>(el & 0x1F);
    v.Groups.ElHB() = static_cast<std::uint16_t>(el & 0x3E0);
    DecodeAgain(v, v.Modes, v.Settings, true);
    v.CycleTime = std::chrono::steady_clock::now();
    return v;
}

// One call the session made: who took which cycle, and how many cycles the line check held then.
struct Call {
    std::string to;
    std::uint64_t cycle = 0;
    std::size_t checked = 0;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.to << "#" << c.cycle << " (check holds " << c.checked << ")";
}

// Outlets that note each call, with what the recorder and the remote feed were given.
class NotingOutlets : public CycleOutlets {
public:
    explicit NotingOutlets(std::vector<Call>& calls) : calls_(calls) {}
    void Watch(const LineCheck& check) { check_ = &check; }

    void Record(const ShownCycle& cycle, const LogMarks& marks) override {
        Note("record", cycle);
        recorded.push_back(marks);
    }
    void Feed(const ShownCycle& cycle, const WiggleTest& wiggle) override {
        Note("feed", cycle);
        fedEvents.push_back(wiggle.Events());
    }
    void Locate(const ShownCycle& cycle) override { Note("locate", cycle); }

    std::vector<LogMarks> recorded;
    std::vector<int> fedEvents;

private:
    void Note(const char* to, const ShownCycle& cycle) {
        calls_.push_back({to, cycle.Cycle, check_->Record().Size()});
    }
    std::vector<Call>& calls_;
    const LineCheck* check_ = nullptr;
};

// What happens between and as cycles come: 'a' a cycle at rest, 'b' the same with L14 turned
// over, 's' the wiggle test started, 'x' stopped.
struct Case {
    const char* name;
    const char* steps;
    std::vector<LogMarks> marks; // the recorder's, one per cycle
    std::vector<int> fedEvents;  // the wiggle test's events the remote feed saw, one per cycle
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name << " (" << c.steps << ")";
}

constexpr LogMarks None{};
constexpr LogMarks Start{.wiggleStart = true};
constexpr LogMarks Stop{.wiggleStop = true};
constexpr LogMarks StartAndStop{.wiggleStart = true, .wiggleStop = true};

const Case Cases[] = {
    {"NoWiggleTestMarksNothing", "aba", {None, None, None}, {0, 0, 0}},
    {"AStartMarksTheNextCycleOnly", "asaba", {None, Start, None, None}, {0, 0, 1, 2}},
    {"AStopMarksTheNextCycleOnly", "sabxaa", {Start, None, Stop, None}, {0, 1, 1, 1}},
    {"AStartAndStopBetweenTwoCyclesBothMarkTheNext",
     "asxaa",
     {None, StartAndStop, None},
     {0, 0, 0}},
    {"AStopWithNoTestRunningMarksNothing", "axa", {None, None}, {0, 0}},
    {"ARestartMarksAgain", "sasba", {Start, Start, None}, {0, 0, 1}},
};

class ScanSessionHandOut : public ::testing::TestWithParam<Case> {};

TEST_P(ScanSessionHandOut, InItsOrderWithThisCyclesMarks) {
    const Case& c = GetParam();
    std::vector<Call> calls;
    NotingOutlets outlets(calls);
    ScanSession session({.port = "test port", .recording = std::nullopt}, outlets);
    outlets.Watch(session.Check());
    session.SetDisplay([&](const ShownCycle& v) {
        calls.push_back({"display", v.Cycle, session.Check().Record().Size()});
    });

    std::vector<Call> expected;
    std::uint64_t number = 0;
    for (const char step : std::string(c.steps)) {
        switch (step) {
        case 's':
            session.Check().StartWiggleTest();
            break;
        case 'x':
            session.Check().StopWiggleTest();
            break;
        default:
            session.HandOut(Cycle(++number, step == 'b'));
            const std::size_t held = static_cast<std::size_t>(number);
            for (const char* to : {"display", "record", "feed", "locate"}) {
                expected.push_back({to, number, std::string(to) == "display" ? held - 1 : held});
            }
        }
    }
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(outlets.recorded, c.marks);
    EXPECT_EQ(outlets.fedEvents, c.fedEvents);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanSessionHandOut, ::testing::ValuesIn(Cases), CaseName());

// The program's outlets: the recorder writes each cycle with the marks the line check put on
// it, read back from the log files once the session has ended and synced them.
class StayAwake : public SleepInhibition {
public:
    void Acquire(const std::string&, Answer answer) override { answer(std::nullopt); }
    void Release() override {}
};

TEST(ScanSessionRecording, TheRecorderWritesEachCycleWithTheMarksTheLineCheckPutOnIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        RecordingWorker::Setup recording;
        recording.files = std::make_unique<PosixFileSystem>();
        recording.sleepInhibition = [] { return std::make_unique<StayAwake>(); };
        recording.program = "talvenix-test 1.1.0";
        recording.port = "test port";
        ScanSession session({.port = "test port", .recording = std::move(recording)});
        ASSERT_NE(session.Recording(), nullptr);
        bool writing = false;
        QObject::connect(session.Recording(), &Recorder::StatusChanged, session.Recording(),
                         [&writing] { writing = true; });
        session.Recording()->Start(dir.path());
        ASSERT_TRUE(RunEventLoopUntil([&] { return writing; }));
        session.HandOut(recorded::Cycle(1, std::chrono::steady_clock::now()));
        session.Check().StartWiggleTest();
        session.HandOut(recorded::Cycle(2, std::chrono::steady_clock::now()));
        session.HandOut(recorded::Cycle(3, std::chrono::steady_clock::now()));
        session.Check().StopWiggleTest();
        session.HandOut(recorded::Cycle(4, std::chrono::steady_clock::now()));
    }
    std::vector<std::string> files;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
        files.push_back(QDir(dir.path()).filePath(name).toStdString());
    }
    const LogReading read = ReadLogRows(files);
    ASSERT_FALSE(read.result.error) << ::testing::PrintToString(*read.result.error);
    ASSERT_EQ(read.rows.size(), 4u);
    const LogMarks expected[] = {None, Start, None, Stop};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.rows[i].marks.wiggleStart, expected[i].wiggleStart) << "row " << i;
        EXPECT_EQ(read.rows[i].marks.wiggleStop, expected[i].wiggleStop) << "row " << i;
    }
}

} // namespace
