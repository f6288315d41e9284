// Long runs in virtual time: the window's own fields and boxes, the port component and the
// scan cycle on a simulated rig that moves and switches codes at random.

#include "AngleText.h"
#include "Decode.h"
#include "FormFixture.h"
#include "GrayTables.h"
#include "ScanCycle.h"
#include "SerThread.h"
#include "SimulatedRig.h"
#include "VirtualClock.h"

#include <cstdlib>
#include <random>

namespace {

int SoakCycles() {
    const QByteArray value = qgetenv("TALVENIX_SOAK_CYCLES");
    return value.isEmpty() ? 100000 : value.toInt();
}

// Hands a cycle to the window directly, as the queued connections do on the UI thread.
class WindowSink : public ScanSink {
public:
    explicit WindowSink(TForm1& form) : form_(form) {}
    void GroupTaken(const TakenLines& lines) override { form_.SetGroupIndicators(lines); }
    void CycleDone(const ShownCycle& shown) override {
        last = shown;
        form_.WerteAnzeigen(shown);
    }
    ShownCycle last;

private:
    TForm1& form_;
};

struct Axis {
    const char* name;
    TCheckBox* gray;
    TCheckBox* bin;
    QLineEdit* pulses;
    QLineEdit* excess;
    void (TForm1::*pulsesExit)();
    void (TForm1::*excessExit)();
};

TEST(SoakTest, RandomMotionCodesAndEditsNeverDisturbAMatchingDecode) {
    ResetLptUnit();
    ResetRecord(EncValues);
    SimulatedRig rig;
    VirtualClock clock;
    TForm1 form(rig, ScanTiming{[](unsigned) {}, [](unsigned) {}, clock.Clock()});
    BuildGrayTables();
    WindowSink sink(form);
    const ScanContext context{*form.LptComp1,
                              EncValues,
                              ModeFlags,
                              GrayDecTab,
                              [&](unsigned ms) {
                                  clock.AdvanceMs(ms);
                                  bool done = true;
                                  form.LptComp1->DoIdle(nullptr, done);
                              },
                              sink,
                              clock.Clock()};
    const Axis axes[] = {
        {"azimuth", form.CheckBoxAzGray, form.CheckBoxAzBin, form.Edit1, form.Edit3,
         &TForm1::Edit1Exit, &TForm1::Edit3Exit},
        {"elevation", form.CheckBoxElGray, form.CheckBoxElBin, form.Edit2, form.Edit4,
         &TForm1::Edit2Exit, &TForm1::Edit4Exit},
    };
    const char* pulsesTexts[] = {"360", "1024", "0", "", "100", "12x", "65536", "7", "$168"};
    const char* excessTexts[] = {"0", "76", "", "5a", "400", "0x10", "99999999999"};

    std::mt19937 random(20261215);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    // Encoders with as many steps per turn as their code can carry, so every line is used.
    const auto setCode = [&](RigAxis axis, EncoderCode code) {
        rig.SetCode(axis, code);
        rig.SetStepsPerTurn(axis, MaxStepsPerTurn(axis, code));
    };
    setCode(RigAxis::Azimuth, EncoderCode::Gray);
    setCode(RigAxis::Elevation, EncoderCode::Gray);

    const int cycles = SoakCycles();
    int checkedMatches = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // The rig: motion anywhere its code can express, and now and then another code.
        for (RigAxis axis : {RigAxis::Azimuth, RigAxis::Elevation}) {
            if (chance(5)) {
                setCode(axis, chance(50) ? EncoderCode::Gray : EncoderCode::Bcd);
            }
        }
        rig.SetAzimuth(pick(rig.AzimuthCode() == EncoderCode::Gray ? 32768 : 8000));
        rig.SetElevation(pick(rig.ElevationCode() == EncoderCode::Gray ? 1024 : 400));
        // The window: boxes clicked and fields edited and left, valid or not.
        for (const Axis& axis : axes) {
            if (chance(3)) {
                TCheckBox* box = chance(50) ? axis.gray : axis.bin;
                box->setChecked(!box->isChecked());
            }
            if (chance(3)) {
                axis.pulses->setText(QString::fromLatin1(pulsesTexts[pick(9)]));
                (form.*axis.pulsesExit)();
            }
            if (chance(3)) {
                axis.excess->setText(QString::fromLatin1(excessTexts[pick(7)]));
                (form.*axis.excessExit)();
            }
        }
        const std::uint16_t pulses[] = {EncValues.AzPuls, EncValues.ElPuls};
        const std::uint16_t excess[] = {EncValues.AzExcess, EncValues.ElExcess};

        ScanCycle(context);

        const ShownCycle& shown = sink.last;
        const int position[] = {rig.LatchedAzimuth(), rig.LatchedElevation()};
        const EncoderCode rigCode[] = {rig.AzimuthCode(), rig.ElevationCode()};
        const std::int32_t bin[] = {shown.AzBin, shown.ElBin};
        const std::string text[] = {shown.AzDegStr.Str(), shown.ElDegStr.Str()};
        for (int a = 0; a < 2; ++a) {
            const bool grayMode = axes[a].gray->isChecked();
            const bool bcdMode = axes[a].bin->isChecked();
            ASSERT_FALSE(grayMode && bcdMode) << axes[a].name << " cycle " << cycle;
            const bool matches = (grayMode && rigCode[a] == EncoderCode::Gray) ||
                                 (bcdMode && rigCode[a] == EncoderCode::Bcd);
            if (!matches) {
                continue;
            }
            ++checkedMatches;
            ASSERT_EQ(bin[a], position[a]) << axes[a].name << " cycle " << cycle;
            const int usedExcess = grayMode ? excess[a] : 0;
            ASSERT_EQ(text[a], AngleText(AngleOf(pulses[a], position[a] - usedExcess)))
                << axes[a].name << " cycle " << cycle;
            // An undefined angle shows as such, and only on its own axis.
            ASSERT_EQ(text[a] == UndefinedAngleText, pulses[a] == 0)
                << axes[a].name << " cycle " << cycle;
        }
    }
    EXPECT_GT(checkedMatches, cycles / 4);
}

// Closes at a random moment of the cycle, over and over. After each close the last two writes
// are data 0 and control 0, and the worker began at most the one cycle it had already passed
// its stop test for.
class RandomCloses : public ::testing::Test {};

TEST_F(RandomCloses, EveryCloseEndsWithDataThenControlZeroAndNothingAfter) {
    using Write = RecordingPort::Write;
    std::mt19937 random(4711);
    for (int run = 0; run < 100; ++run) {
        ResetLptUnit();
        ResetRecord(EncValues);
        RecordingPort port;
        std::atomic<int> waits{0};
        ShortenedScanTime scanTime;
        TForm1 form(port, scanTime.Timing([&](unsigned) {
            ++waits;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const int closeAfter = std::uniform_int_distribution<int>(0, 17)(random);
        ASSERT_TRUE(RunEventLoopUntil([&] { return waits >= closeAfter; }, 10000));
        const std::size_t mark = port.Writes().size();
        QPointer<TSerThread> worker = form.SerThread;
        form.close();

        const auto writes = port.Writes();
        const std::vector<Write> after(writes.begin() + static_cast<long>(mark), writes.end());
        ASSERT_GE(after.size(), 2u) << "run " << run;
        EXPECT_EQ(after[after.size() - 2], (Write{0x378, 0x0000})) << "run " << run;
        EXPECT_EQ(after[after.size() - 1], (Write{0x37A, 0x0000})) << "run " << run;
        const auto opens = std::count(after.begin(), after.end(), Write{0x37A, 0x0303});
        EXPECT_LE(opens, 1) << "run " << run;
        if (after.size() > 2) { // a cycle was under way: it ran to its release select
            EXPECT_EQ(after[after.size() - 4], (Write{0x37A, 0x0505})) << "run " << run;
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(port.Writes().size(), writes.size()) << "run " << run;
        EXPECT_TRUE(worker.isNull()) << "run " << run;
    }
}

} // namespace
