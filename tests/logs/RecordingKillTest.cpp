// A recording whose process is killed outright: what it wrote opens, and at most the last
// 10 s are missing (the rows reach the file once a second, so in practice about one second).

#include "LogSamples.h"
#include "RecordedCycles.h"
#include "RecordingSession.h"

#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The child: records a cycle every 5 ms, on real clocks and real files, until it is killed.
// It runs nothing of Qt's and starts no thread, so that it is safe after fork().
[[noreturn]] void RecordUntilKilled(const std::string& folder) {
    PosixFileSystem files;
    RecordingSession session(files, RecordingClock{}, RecordingLimits{});
    if (session.Start(folder, "talvenix-test 1.1.0", "/dev/parport0")) {
        _exit(2);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::uint64_t n = 1; std::chrono::steady_clock::now() < end; ++n) {
        if (session.Append(recorded::Cycle(n, std::chrono::steady_clock::now()))) {
            _exit(3);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _exit(4);
}

TEST(RecordingKillTest, AWriterKilledOutrightLeavesALogThatOpensWithAtMostTenSecondsMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordUntilKilled(folder);
    }
    // Kill it once it has recorded for 2.5 s, and then some way into the next second's rows.
    LogReading seen;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        seen = ReadLogRows({folder});
        if (!seen.rows.empty() && seen.rows.back().ms >= 2500) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(37));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::int64_t killedAtUtc = RecordingClock::SystemUtcMs();
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);

    const LogReading after = ReadLogRows({folder});
    ASSERT_FALSE(after.result.error) << LogErrorText(*after.result.error);
    ASSERT_FALSE(after.rows.empty());
    ASSERT_EQ(after.result.files.size(), 1u);
    for (const LogNote& note : after.result.notes) {
        EXPECT_EQ(note.kind, LogNoteKind::TornLastLine) << LogNoteText(note);
    }
    const std::int64_t recordedMs = killedAtUtc - after.result.files[0].header.startUtcMs;
    const std::int64_t missingMs = recordedMs - after.rows.back().ms;
    EXPECT_GE(recordedMs, 2500);
    EXPECT_LE(missingMs, 10'000);
    EXPECT_GE(after.rows.size(), seen.rows.size());
    for (std::size_t i = 1; i < after.rows.size(); ++i) {
        ASSERT_FALSE(after.rows[i].marks.gap) << "row " << i;
        ASSERT_GE(after.rows[i].ms, after.rows[i - 1].ms) << "row " << i;
    }
    RecordProperty("missing_ms", std::to_string(missingMs));
}

} // namespace
