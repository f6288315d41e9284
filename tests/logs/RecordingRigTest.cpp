// A recording of the simulated rig, through the real scan cycle, port component and decoding in
// virtual time, written to real files as the program writes them and read back as the program
// reads them.

#include "LogSamples.h"
#include "RecordingSession.h"
#include "RecordingText.h"
#include "ScanHarness.h"
#include "SimulatedRig.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RecordingRigTest, ARigWithAStuckLineIsRecordedIntoHourFilesAndReadBackRowByRow) {
    ResetLptUnit();
    VirtualClock clock;
    SimulatedRig rig(clock.Clock());
    ScanHarness scan(rig, &clock);
    rig.SetLineFault(7, LineFault{LineFaultKind::StuckActive});
    rig.StartMotion();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PosixFileSystem files;
    RecordingClock recordingClock;
    recordingClock.steady = clock.Clock();
    recordingClock.utcMs = [] { return 1'797'303'600'000; };
    RecordingLimits limits;
    limits.fileSpan = std::chrono::minutes(1); // the hour, shortened
    RecordingSession session(files, recordingClock, limits);
    const auto start = clock.Now();
    // As the program names the port in its logs.
    const auto refused =
        session.Start(dir.path().toStdString(), "talvenix-test-sim 1.1.0", rig.DeviceName());
    ASSERT_FALSE(refused) << RecordingStopText(*refused);

    for (int i = 0; i < 700; ++i) {
        scan.RunCycle();
        ASSERT_FALSE(session.Append(scan.sink.cycles.back()));
        if (i == 400) {
            SetModes(scan.modes, false, true, true, false); // the azimuth's "Bin" ticked
        }
    }
    const RecordingStop stop = session.Stop();
    EXPECT_EQ(stop.end, RecordingEnd::Asked);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);

    const LogReading back = ReadLogRows({dir.path().toStdString()});
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    EXPECT_TRUE(back.result.notes.empty());
    ASSERT_EQ(back.result.files.size(), 4u);
    EXPECT_EQ(back.result.files[0].header.port, "simulated rig");
    EXPECT_EQ(back.result.files[3].header.program, "talvenix-test-sim 1.1.0");

    CycleRows rows(start);
    ASSERT_EQ(back.rows.size(), scan.sink.cycles.size());
    for (std::size_t i = 0; i < back.rows.size(); ++i) {
        ASSERT_EQ(back.rows[i], rows.Next(scan.sink.cycles[i])) << "cycle " << i;
        ASSERT_TRUE((back.rows[i].AzGray & 0x80) != 0 || back.rows[i].az.code == AxisCode::Bcd)
            << "L7 stuck active shows in every Gray word, cycle " << i;
    }
    EXPECT_EQ(back.rows[401].az.code, AxisCode::Bcd);
    EXPECT_EQ(back.rows.back().ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                       scan.sink.cycles.back().CycleTime - start)
                                       .count());
}

} // namespace
