// A recording in virtual time on a file system in memory: when rows reach the file and the
// disk, when a new file starts and how it is named, and how a full disk or a failing file
// system ends it with what was written still readable.

#include "RecordingSession.h"

#include "FakeRecordingFiles.h"
#include "RecordedCycles.h"
#include "RecordingText.h"
#include "VirtualClock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

constexpr std::int64_t StartUtc = 1'797'303'600'000; // 2026-12-15T03:00:00.000Z
const std::string Folder = "/media/stick";

// Drives a RecordingSession by hand: no time passes unless a test advances clock, and no file is
// touched until ReadBack saves the fake's files to a real folder. Each appended cycle is kept in
// cycles, so that a test can work out the rows it expects and compare them with what the log
// reader finds.
class RecordingSessionTest : public ::testing::Test {
protected:
    // The functions capture this and read slept and utcNow at each call, so a test that changes
    // either one in mid-recording changes what the running session sees. The local offset is one
    // hour at whatever time it is asked for, matching the 3600 in the expected header.
    RecordingClock Clock() {
        RecordingClock c;
        c.steady = clock.Clock();
        c.slept = [this] { return slept; };
        c.utcMs = [this] { return utcNow; };
        c.localOffsetSeconds = [](std::int64_t) { return 3600; };
        return c;
    }

    // emplace destroys the previous session before it builds the next one, so a test that loops
    // over cases gets a fresh session each time, on the same files object.
    RecordingSession& Make(RecordingLimits limits = {}) {
        session.emplace(files, Clock(), limits);
        return *session;
    }

    // The ASSERT leaves only this helper when it fails; the test's body goes on after it.
    void StartIt(RecordingLimits limits = {}) {
        const auto stop = Make(limits).Start(Folder, "talvenix-test 1.1.0", "/dev/parport0");
        ASSERT_FALSE(stop) << RecordingStopText(*stop);
        // The clock is not advanced between Start and here, so this is the zero from which the
        // expected rows count their milliseconds.
        start = clock.Now();
    }

    // One cycle 270 ms after the last, appended; its stop, if it ended the recording.
    std::optional<RecordingStop> NextCycle() {
        clock.AdvanceMs(270);
        // Numbers begin at 1. The cycle is kept before Append is called, so cycles also holds the
        // one whose Append ended the recording and those after it; tests of an early end therefore
        // compare only the first rows.
        cycles.push_back(recorded::Cycle(++number, clock.Now()));
        return session->Append(cycles.back());
    }

    // What the folder holds, read back as the program will read it.
    LogReading ReadBack() {
        // The folder goes when this returns. The rows stay usable because LogReading carries them
        // itself.
        QTemporaryDir dir;
        files.SaveInto(dir.path());
        return ReadLogRows({dir.path().toStdString()});
    }

    VirtualClock clock;
    // About 123 s, and not zero, so that a session which took the total for the sleep during the
    // recording would put its first row two minutes late.
    std::chrono::nanoseconds slept{123'456'789'000}; // the PC slept before the recording too
    // Stands still unless a test moves it. A later file's name can therefore not come from reading
    // this again: it has to come from the start time plus what the other clocks say has passed.
    std::int64_t utcNow = StartUtc;
    FakeRecordingFiles files;
    // Declared after the clock, the sleep counter and the files, so that it is destroyed before
    // them.
    std::optional<RecordingSession> session;
    std::chrono::steady_clock::time_point start;
    std::vector<ShownCycle> cycles;
    std::uint64_t number = 0;
};

TEST_F(RecordingSessionTest, RowsReachTheFileWithinASecondAndTheDiskWithinTenSeconds) {
    StartIt();
    ASSERT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files[0].path, Folder + "/2026-12-15T03-00-00Z.csv");
    const std::string header = HeaderText(logsample::Header(StartUtc, 3600));
    EXPECT_EQ(files.files[0].bytes, header);
    EXPECT_EQ(files.files[0].synced, header.size()) << "the header is on the disk at once";
    // A new file's entry in its folder needs a sync of the folder besides the file's own, or a
    // power cut could lose the name of a file whose bytes are on the disk.
    EXPECT_EQ(files.folderSyncs, 1);

    // Every row appended 1.5 s ago must be in the file, every one 10 s ago on the disk: through
    // a stretch of cycles, one without (a failing port: only the recording's timer ticks, every
    // half second), and cycles again.
    std::string expected = header;
    // For each row, when it was appended and how long the file is once that row is in it. A file
    // of at least that length holds the whole row.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::size_t>> ends;
    // Has to be given each cycle once and in order, since a row's gap mark depends on the cycle
    // before it.
    CycleRows rows(start);
    const auto check = [&] {
        const auto now = clock.Now();
        for (const auto& [at, end] : ends) {
            // Half a second more than the flush interval: while no cycles come, the session can
            // act only on a tick, and ticks are 500 ms apart.
            if (now - at >= milliseconds(1500)) {
                ASSERT_GE(files.files[0].bytes.size(), end) << "a row a second old not written";
            }
            if (now - at >= milliseconds(10000)) {
                ASSERT_GE(files.files[0].synced, end) << "a row ten seconds old not synced";
            }
        }
    };
    const auto cycle = [&] {
        ASSERT_FALSE(NextCycle());
        AppendRow(expected, rows.Next(cycles.back()));
        ends.emplace_back(clock.Now(), expected.size());
        check();
    };
    // 100 cycles of 270 ms are 27 s, long enough for the ten-second sync to fall due more than
    // once.
    for (int i = 0; i < 100; ++i) {
        cycle();
    }
    // The next cycle is number 104 and comes 15.27 s after number 100. Its row, index 100, is the
    // one that has to carry the gap mark below.
    number += 3; // cycles given up as stale while the port failed
    for (int i = 0; i < 30; ++i) {
        clock.AdvanceMs(500);
        // No Append comes during these 15 s, so rows still waiting from the last cycles reach the
        // file and the disk through Tick alone.
        ASSERT_FALSE(session->Tick());
        check();
    }
    for (int i = 0; i < 100; ++i) {
        cycle();
    }
    // Rows are written a second's worth at a time, not one by one: 69 s, the header, the stop.
    EXPECT_LE(files.writes, 69 + 2);
    const RecordingStop stop = session->Stop();
    EXPECT_EQ(stop.end, RecordingEnd::Asked);
    // Compared byte for byte with text built from the cycles, so a row written twice, cut or out
    // of order would show here even if the reader put up with it.
    EXPECT_EQ(files.files[0].bytes, expected);
    EXPECT_EQ(files.files[0].synced, expected.size());
    EXPECT_FALSE(files.files[0].open);

    const LogReading back = ReadBack();
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    ASSERT_EQ(back.rows.size(), 200u);
    EXPECT_EQ(back.rows, recorded::Rows(cycles, start));
    EXPECT_TRUE(back.rows[100].marks.gap);
    EXPECT_EQ(std::count_if(back.rows.begin(), back.rows.end(),
                            [](const LogRow& r) { return r.marks.gap; }),
              1);
    // The time is 27 s of cycles, 15 s of ticks and 27 s of cycles: 69 s, said as 00:01:09.
    EXPECT_EQ(RecordingStopText(stop),
              "Recording stopped. What was recorded, 00:01:09 in 1 file (14 kB), is in "
              "/media/stick and stays readable.");
}

// A fault that shows once a night shows as a glitch the poll saw, or as a wiggle test's events:
// the recording must keep both, or the morning's reading has nothing to point at.
TEST_F(RecordingSessionTest, RowsKeepTheGlitchesThePollSawAndTheWiggleTestsStartAndStop) {
    StartIt();
    clock.AdvanceMs(270);
    cycles.push_back(recorded::Cycle(++number, clock.Now()));
    // Appended by hand and not through NextCycle, which passes no marks and leaves no chance to
    // set GlitchLines before the append.
    ASSERT_FALSE(session->Append(cycles.back(), {.wiggleStart = true}));
    clock.AdvanceMs(270);
    cycles.push_back(recorded::Cycle(++number, clock.Now()));
    // One bit for each line, so two glitches in one cycle share a mask: bits 7 and 22.
    cycles.back().GlitchLines = (1u << 7) | (1u << 22);
    ASSERT_FALSE(session->Append(cycles.back()));
    clock.AdvanceMs(270);
    cycles.push_back(recorded::Cycle(++number, clock.Now()));
    cycles.back().GlitchLines = 1u << 3;
    // Glitches come from two sources here, bit 3 in the cycle and bit 4 in the marks. The row has
    // to hold both, so neither may overwrite the other.
    ASSERT_FALSE(session->Append(cycles.back(), {.wiggleStop = true, .glitches = 1u << 4}));
    // The three rows span only 810 ms, less than a flush interval, so Stop has to write whatever
    // is still waiting.
    session->Stop();

    const LogReading back = ReadBack();
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    ASSERT_EQ(back.rows.size(), 3u);
    EXPECT_EQ(back.rows[0].marks, (LogMarks{.wiggleStart = true}));
    EXPECT_EQ(back.rows[1].marks, (LogMarks{.glitches = (1u << 7) | (1u << 22)}));
    EXPECT_EQ(back.rows[2].marks,
              (LogMarks{.wiggleStop = true, .glitches = (1u << 3) | (1u << 4)}));
}

TEST_F(RecordingSessionTest, ANewFileStartsEveryHourOrPastItsSizeNamedByItsStartInUtc) {
    struct Case {
        const char* name;
        RecordingLimits limits;
        int cycles;
        std::vector<std::string> names;
    };
    RecordingLimits small;
    small.fileBytes = 10'000;
    // An hour is 13,333.3 cycles of 270 ms, so 13,334 cycles just pass it; twice that and 100 more
    // run 27 s into the third file. With the small limit, 300 cycles are 81 s, and the third file
    // starts at 78 s.
    const Case cases[] = {
        {"every hour",
         {},
         2 * 13334 + 100,
         {"2026-12-15T03-00-00Z.csv", "2026-12-15T04-00-00Z.csv", "2026-12-15T05-00-00Z.csv"}},
        {"past the size",
         small,
         300,
         {"2026-12-15T03-00-00Z.csv", "2026-12-15T03-00-38Z.csv", "2026-12-15T03-01-18Z.csv"}},
    };
    for (const Case& c : cases) {
        // The clock and the cycle numbers run on from the case before. The names still begin at
        // 03:00:00, because Start takes its wall time from utcNow, which has not moved.
        files = FakeRecordingFiles{};
        cycles.clear();
        StartIt(c.limits);
        for (int i = 0; i < c.cycles; ++i) {
            ASSERT_FALSE(NextCycle()) << c.name;
        }
        session->Stop();
        ASSERT_GE(files.files.size(), c.names.size()) << c.name;
        for (std::size_t f = 0; f < c.names.size(); ++f) {
            EXPECT_EQ(files.files[f].path, Folder + "/" + c.names[f]) << c.name;
        }
        for (std::size_t f = 0; f < files.files.size(); ++f) {
            const FakeRecordingFiles::File& file = files.files[f];
            EXPECT_EQ(file.bytes.rfind("# talvenix-cycle-log 1\n", 0), 0u) << c.name;
            EXPECT_EQ(file.synced, file.bytes.size()) << c.name << ": synced before the next";
            EXPECT_FALSE(file.open) << c.name;
            // A file may pass its limit by less than 200 bytes: the change comes soon after the
            // limit is crossed, without cutting a row.
            EXPECT_LT(file.bytes.size(), c.limits.fileBytes + 200) << c.name;
            // Only files that ended by size have to have reached it. The last one ends at Stop,
            // whatever its length, and the hourly ones end by time.
            if (f + 1 < files.files.size() && c.limits.fileBytes == small.fileBytes) {
                EXPECT_GE(file.bytes.size(), c.limits.fileBytes) << c.name;
            }
        }
        EXPECT_EQ(files.folderSyncs, static_cast<int>(files.files.size())) << c.name;
        const LogReading back = ReadBack();
        ASSERT_FALSE(back.result.error) << c.name << ": " << LogErrorText(*back.result.error);
        // The rows of all files together equal those of one unbroken recording, so no row is lost
        // or doubled where one file gives way to the next.
        EXPECT_EQ(back.rows, recorded::Rows(cycles, start)) << c.name;
        EXPECT_EQ(back.result.files.size(), files.files.size()) << c.name;
        for (std::size_t f = 1; f < back.result.files.size(); ++f) {
            EXPECT_TRUE(back.result.files[f].continues) << c.name;
        }
    }
}

TEST_F(RecordingSessionTest, FileNamesKeepTheirOrderWhenTheWallClockJumpsOrANameIsTaken) {
    int taken = 0;
    files.Create(Folder + "/2026-12-15T03-00-00Z.csv", taken); // a recording of the same second
    RecordingLimits limits;
    limits.fileSpan = std::chrono::minutes(10);
    StartIt(limits);
    // The existing file is left alone and the new one takes a suffix. The names still sort by age,
    // since '.' comes before '_' in ASCII.
    EXPECT_EQ(files.files[1].path, Folder + "/2026-12-15T03-00-00Z_2.csv");
    EXPECT_LT(std::string("2026-12-15T03-00-00Z.csv"), std::string("2026-12-15T03-00-00Z_2.csv"));
    utcNow -= 2 * 3'600'000; // the wall clock set back two hours
    // 2300 cycles are 621 s, past the ten-minute span once. The change falls at 600.21 s, and the
    // name says 03:10:00, not the 01:10:00 the changed wall clock would give.
    for (int i = 0; i < 2300; ++i) {
        ASSERT_FALSE(NextCycle());
    }
    session->Stop();
    ASSERT_EQ(files.files.size(), 3u);
    EXPECT_EQ(files.files[2].path, Folder + "/2026-12-15T03-10-00Z.csv");
}

// The cycles' time stamps are on the monotonic clock, which stands still while the PC sleeps:
// the time slept is added, so the first row after a suspend is the sleep later and marks the
// gap, and the next file is named by the wall clock's time.
TEST_F(RecordingSessionTest, ASuspendShowsAsAGapAndTheFileNamesKeepToTheWallClock) {
    RecordingLimits limits;
    limits.fileSpan = std::chrono::minutes(10);
    StartIt(limits);
    for (int i = 0; i < 100; ++i) {
        ASSERT_FALSE(NextCycle());
    }
    const std::int64_t before = 100 * 270;
    // utcNow is left where it was, so the 42 minutes can reach the rows and the file name only
    // through slept.
    slept += std::chrono::minutes(42); // the monotonic clock stood still meanwhile
    for (int i = 0; i < 2300; ++i) {
        ASSERT_FALSE(NextCycle());
    }
    session->Stop();
    const LogReading back = ReadBack();
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    ASSERT_EQ(back.rows.size(), 2400u);
    EXPECT_EQ(back.rows[99].ms, before);
    // 27,000 + 270 + 2,520,000 = 2,547,270 ms: the sleep is added once, on top of the usual step
    // between cycles.
    EXPECT_EQ(back.rows[100].ms, before + 270 + 42 * 60'000);
    EXPECT_TRUE(back.rows[100].marks.gap);
    EXPECT_EQ(std::count_if(back.rows.begin(), back.rows.end(),
                            [](const LogRow& r) { return r.marks.gap; }),
              1);
    // 27 s, then 42 min asleep: the second file starts at 03:10 on the monotonic clock, which is
    // 03:52 by the wall clock.
    ASSERT_GE(files.files.size(), 2u);
    EXPECT_EQ(files.files[1].path, Folder + "/2026-12-15T03-52-00Z.csv");
}

// A file deleted while it is written to is noticed at the next flush: the recording ends and
// says so, rather than count rows that go nowhere.
TEST_F(RecordingSessionTest, AFileDeletedWhileItIsRecordedIntoEndsTheRecording) {
    StartIt();
    for (int i = 0; i < 50; ++i) {
        ASSERT_FALSE(NextCycle());
    }
    // On POSIX, writing to an open file goes on succeeding after its name is removed, so no write
    // error would tell the session; it has to look for itself.
    files.files[0].deleted = true;
    std::optional<RecordingStop> stop;
    int cyclesAfter = 0;
    while (!stop && cyclesAfter < 100) {
        stop = NextCycle();
        ++cyclesAfter;
    }
    ASSERT_TRUE(stop);
    // At most four cycles: 4 × 270 = 1080 ms is the first cycle past the one-second flush, and a
    // fifth would be at 1350 ms.
    EXPECT_LE(cyclesAfter * 270, 1000 + 270) << "within a flush";
    EXPECT_EQ(stop->end, RecordingEnd::Deleted);
    EXPECT_EQ(stop->path, Folder + "/2026-12-15T03-00-00Z.csv");
    EXPECT_FALSE(session->Recording());
    EXPECT_EQ(RecordingStopText(*stop),
              "Recording stopped: /media/stick/2026-12-15T03-00-00Z.csv was deleted while it was "
              "recorded into, and the rows it held with it.");
}

TEST(RecordingText, SizesAreSaidInKilobytesBelowAMegabyte) {
    // A part of a kilobyte counts as a whole one, so that a file with a single byte in it is not
    // said to be empty.
    EXPECT_EQ(SizeText(0), "0 kB");
    EXPECT_EQ(SizeText(1), "1 kB");
    EXPECT_EQ(SizeText(12 * 1024), "12 kB");
    EXPECT_EQ(SizeText(1024 * 1024 - 1), "1024 kB");
    EXPECT_EQ(SizeText(1024 * 1024), "1.0 MB");
    // Megabytes are 1024 × 1024 bytes: 12,900,000 / 1,048,576 is 12.30, where decimal ones would
    // give 12.9.
    EXPECT_EQ(SizeText(12'900'000), "12.3 MB");
    RecordingStatus status;
    status.folder = "/media/stick/rig";
    status.bytes = 12 * 1024;
    status.files = 1;
    status.recordedMs = 22'000;
    EXPECT_EQ(RecordingStatusText(status),
              "Recording to /media/stick/rig: 12 kB in 1 file, 00:00:22");
    status.diskSilentMs = 35'400;
    status.dropped = 1234;
    EXPECT_EQ(RecordingStatusText(status),
              "Recording to /media/stick/rig: 12 kB in 1 file, 00:00:22. The disk has not answered "
              "for 35 s; 1234 cycles could not be recorded (too many waited for the disk)");
}

TEST_F(RecordingSessionTest, ASmallDiskEndsTheRecordingBeforeItsFreeSpaceFallsBelowTheLimit) {
    RecordingLimits limits;
    limits.keepFree = 1024 * 1024;
    // Leaves 20,000 bytes for the header and the rows before the limit is reached.
    files.diskBytes = limits.keepFree + 20'000;
    StartIt(limits);
    std::optional<RecordingStop> stop;
    for (int i = 0; i < 10'000 && !stop; ++i) {
        stop = NextCycle();
    }
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->end, RecordingEnd::LowSpace);
    // The lowest free space at any moment, and not only at the end: the session has to ask before
    // it writes, not after.
    EXPECT_GE(files.leastFree, limits.keepFree);
    EXPECT_GE(files.diskBytes - files.Used(), limits.keepFree);
    // Ending far too early would also respect the limit, so the space left unused is bounded as
    // well.
    EXPECT_LT(files.diskBytes - files.Used(), limits.keepFree + 1000) << "stopped near the limit";
    EXPECT_FALSE(files.files[0].open);
    EXPECT_EQ(files.files[0].synced, files.files[0].bytes.size());
    // The free space is less than 1000 bytes above 1,048,576, so the division by 1024 gives 1024
    // kB.
    EXPECT_EQ(RecordingStopText(*stop),
              "Recording stopped: writing more would leave less than the 1.0 MB a recording keeps "
              "free on the disk of /media/stick (" +
                  std::to_string((files.diskBytes - files.Used()) / 1024) +
                  " kB free). What was recorded, 00:01:19 in 1 file (20 kB), is in "
                  "/media/stick and stays readable.");

    // What was written reads back: the rows up to the last flush, whole.
    const LogReading back = ReadBack();
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    EXPECT_TRUE(back.result.notes.empty());
    ASSERT_GT(back.rows.size(), 100u);
    const std::vector<LogRow> all = recorded::Rows(cycles, start);
    // Only a leading part of the cycles is expected: those still waiting when the limit was met
    // were never written.
    EXPECT_EQ(back.rows, std::vector<LogRow>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(
                                                                            back.rows.size())));

    // Nothing more is written once it has ended.
    const std::size_t used = files.Used();
    // The end is reported once, by the call that met it. Later calls return nothing, though the
    // recording is over.
    EXPECT_FALSE(NextCycle());
    clock.AdvanceMs(5000);
    EXPECT_FALSE(session->Tick());
    EXPECT_EQ(files.Used(), used);

    // Nor does one start on a disk already that full, nor leave a file there.
    files.diskBytes = files.Used() + limits.keepFree - 1;
    // The same session is started again after its end, not a new one, so an ended session has to
    // accept another Start.
    const auto refused = session->Start(Folder, "talvenix-test 1.1.0", "/dev/parport0");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->end, RecordingEnd::LowSpace);
    EXPECT_FALSE(refused->started);
    EXPECT_EQ(files.files.size(), 1u);
}

TEST_F(RecordingSessionTest, TheFreeSpaceLimitDecidesWhetherARecordingStartsWhateverItsSize) {
    struct Case {
        const char* name;
        std::uint64_t keepFree;
        std::uint64_t diskBytes;
        bool starts;
    };
    // All 64 bits set. Adding even a header's length to limits this large wraps round to a small
    // number, and a check written as such a sum would let a nearly full disk through.
    constexpr std::uint64_t Most = ~std::uint64_t{0};
    // The header counts as well: with exactly the limit free, writing it would go below, so the
    // start is refused. In the last case 1,048,576 bytes lie between the limit and the disk's
    // size, which is ample.
    const Case cases[] = {
        {"a disk with plenty free", 1024 * 1024, std::uint64_t{1} << 40, true},
        {"a disk with exactly the limit free, before the header", 1024 * 1024, 1024 * 1024, false},
        {"no limit", 0, std::uint64_t{1} << 40, true},
        {"a limit near the 64-bit maximum", Most - 100, std::uint64_t{1} << 40, false},
        {"the 64-bit maximum as the limit", Most, Most, false},
        {"a limit just below a disk of the 64-bit maximum", Most - (1u << 20), Most, true},
    };
    for (const Case& c : cases) {
        FakeRecordingFiles disk;
        disk.diskBytes = c.diskBytes;
        RecordingLimits limits;
        limits.keepFree = c.keepFree;
        RecordingSession recording(disk, Clock(), limits);
        const auto stop = recording.Start(Folder, "talvenix-test 1.1.0", "/dev/parport0");
        EXPECT_EQ(!stop, c.starts) << c.name;
        if (stop) {
            EXPECT_EQ(stop->end, RecordingEnd::LowSpace) << c.name;
            // The stop carries the limit, from which its text can say how much is kept free.
            EXPECT_EQ(stop->keepFree, c.keepFree) << c.name;
        }
    }
}

TEST_F(RecordingSessionTest, AFailingStepEndsTheRecordingNamingTheFileAndTheReason) {
    struct Case {
        const char* name;
        // Applied before Start or after 50 good cycles, depending on atStart, so that the same
        // fake can fail at any step.
        std::function<void(FakeRecordingFiles&)> fail;
        bool atStart;
        RecordingStep step;
        const char* text;
    };
    const std::string file = Folder + "/2026-12-15T03-00-00Z.csv";
    // Each text is searched for inside the whole message, so it can leave out parts that vary,
    // such as the time and size recorded.
    const Case cases[] = {
        {"no permission to create the file", [](FakeRecordingFiles& f) { f.createError = EACCES; },
         true, RecordingStep::Create,
         "Recording could not start: creating /media/stick/2026-12-15T03-00-00Z.csv failed: "
         "Permission denied (EACCES)."},
        {"the disk full in the middle of a write",
         [](FakeRecordingFiles& f) { f.writeFailsPast = f.Used() + 1234; }, false,
         RecordingStep::Write,
         "Recording stopped: writing to /media/stick/2026-12-15T03-00-00Z.csv failed: No space "
         "left on device (ENOSPC). What was recorded, "},
        {"the stick pulled out", [](FakeRecordingFiles& f) { f.writeError = EIO; }, false,
         RecordingStep::Write, "failed: Input/output error (EIO). What was recorded, "},
        {"the sync refused", [](FakeRecordingFiles& f) { f.syncError = EIO; }, false,
         RecordingStep::Sync,
         "Recording stopped: putting /media/stick/2026-12-15T03-00-00Z.csv on the disk failed: "
         "Input/output error (EIO)."},
        {"the free space unknown", [](FakeRecordingFiles& f) { f.freeSpaceError = EIO; }, false,
         RecordingStep::FreeSpace,
         "Recording stopped: asking for the free space of /media/stick failed: Input/output "
         "error (EIO)."},
    };
    for (const Case& c : cases) {
        files = FakeRecordingFiles{};
        cycles.clear();
        std::optional<RecordingStop> stop;
        if (c.atStart) {
            c.fail(files);
            // Calls Start directly, because StartIt asserts that the start succeeds.
            stop = Make().Start(Folder, "talvenix-test 1.1.0", "/dev/parport0");
        } else {
            StartIt();
            for (int i = 0; i < 50; ++i) {
                ASSERT_FALSE(NextCycle()) << c.name;
            }
            c.fail(files);
            // 100 cycles are 27 s, enough for a flush and also for the next sync, which can be up
            // to ten seconds away.
            for (int i = 0; i < 100 && !stop; ++i) {
                stop = NextCycle();
            }
        }
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(stop->end, RecordingEnd::FileError) << c.name;
        EXPECT_EQ(stop->step, c.step) << c.name;
        EXPECT_EQ(stop->started, !c.atStart) << c.name;
        // Free space is asked of the folder, so that failure names the folder; the other steps
        // name the file.
        EXPECT_EQ(stop->path, c.step == RecordingStep::FreeSpace ? Folder : file) << c.name;
        EXPECT_NE(RecordingStopText(*stop).find(c.text), std::string::npos)
            << c.name << ": " << RecordingStopText(*stop);
        EXPECT_FALSE(session->Recording()) << c.name;
        if (!c.atStart) {
            // What was written stays readable: whole rows, the rows of the last flushes.
            EXPECT_FALSE(files.files[0].open) << c.name;
            const LogReading back = ReadBack();
            ASSERT_FALSE(back.result.error) << c.name << ": " << LogErrorText(*back.result.error);
            // A torn last line would give a note. None is allowed even when the write broke off
            // after 1234 bytes, so no part of a row may stay in the file.
            EXPECT_TRUE(back.result.notes.empty()) << c.name;
            // Of the 50 cycles before the failure at most four can still be waiting, since the
            // fourth is already 1080 ms on and due for a flush: 50 − 4 = 46.
            EXPECT_GE(back.rows.size(), 46u) << c.name;
            const std::vector<LogRow> all = recorded::Rows(cycles, start);
            EXPECT_EQ(back.rows,
                      std::vector<LogRow>(
                          all.begin(), all.begin() + static_cast<std::ptrdiff_t>(back.rows.size())))
                << c.name;
        }
    }
}

} // namespace
