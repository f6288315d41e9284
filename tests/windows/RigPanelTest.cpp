// The "Simulated rig" window on its own, offscreen: its controls steer the rig, it shows what
// the rig holds without writing anything back, and it lays itself out for the space it gets.

#include "RigPanel.h"

#include "ControlsInSight.h"
#include "FaultChoices.h"
#include "QtPrinters.h"
#include "VirtualClock.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(FaultChoicesTest, EachLineOffersTheFourFaultsAndASwapWithEveryOtherLine) {
    const std::vector<LineFault> choices = LineFaultChoices(7);
    ASSERT_EQ(choices.size(), 28u);
    const std::pair<std::size_t, const char*> rows[] = {
        {0, "none"},
        {1, "stuck active"},
        {2, "stuck inactive"},
        {3, "floating"},
        {4, "swapped with L0"},
        {10, "swapped with L6"},
        {11, "swapped with L8"},
        {18, "swapped with L50"},
        {27, "swapped with L59"},
    };
    for (const auto& [index, text] : rows) {
        EXPECT_EQ(LineFaultText(choices[index]), text) << index;
    }
    EXPECT_EQ(ChoiceIndex(choices, LineFault{LineFaultKind::Swapped, 8}), 11);
    EXPECT_EQ(ChoiceIndex(choices, LineFault{LineFaultKind::Swapped, 7}), -1);
    EXPECT_EQ(SelectLineText(SelectLineChoices()[4]), "select bit 1 stuck at 1");
}

class RigPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }

    template <typename W> W* Find(const char* name) {
        auto* w = panel.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Types a value into a spin box and confirms it with Return, as a user does.
    static void Type(QAbstractSpinBox* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(text));
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Opens a chooser's list and clicks an entry.
    static void Choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_EQ(box->currentText(), text);
    }

    static bool MarkedFaulty(const QLabel* line) {
        return line->font().bold() &&
               line->palette().color(QPalette::WindowText) == QColor(0xC0, 0x00, 0x00);
    }

    VirtualClock clock;
    SimulatedRig rig{clock.Clock()};
    RigPanel panel{rig};
};

TEST_F(RigPanelTest, TitleAndAsciiNumbers) {
    EXPECT_EQ(panel.windowTitle(), "Simulated rig");
    EXPECT_EQ(panel.locale().name(), "C");
    EXPECT_EQ(Find<QSpinBox>("AzStepsPerTurn")->locale().name(), "C");
}

// Under a locale with other digits the panel still shows ASCII digits and ".".
TEST(RigPanelLocaleTest, NumbersShowInAsciiWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    {
        SimulatedRig rig;
        rig.StartMotion();
        RigPanel panel(rig);
        EXPECT_EQ(panel.findChild<QSpinBox*>("AzStepsPerTurn")->text(), "360");
        EXPECT_EQ(panel.findChild<QDoubleSpinBox*>("AzSpeed")->text(), "6.0 steps/s");
        EXPECT_EQ(panel.findChild<QPushButton*>("ElSymmetricExcess")->text(), "Symmetric: 76");
    }
    QLocale::setDefault(before);
}

TEST_F(RigPanelTest, AxisControlsSetTheRig) {
    const auto az = RigAxis::Azimuth;
    const auto el = RigAxis::Elevation;
    Type(Find<QSpinBox>("AzStepsPerTurn"), "1000");
    EXPECT_EQ(rig.Settings(az).stepsPerTurn, 1000);
    EXPECT_EQ(Find<QPushButton>("AzSymmetricExcess")->text(), "Symmetric: 12");
    QTest::mouseClick(Find<QPushButton>("AzSymmetricExcess"), Qt::LeftButton);
    EXPECT_EQ(rig.Settings(az).excess, 12);

    Type(Find<QSpinBox>("AzPosition"), "987");
    EXPECT_EQ(rig.Position(az), 987);
    EXPECT_EQ(Find<QSlider>("AzPositionSlider")->value(), 987);

    Choose(Find<QComboBox>("ElMotion"), QStringLiteral("turning"));
    Type(Find<QDoubleSpinBox>("ElSpeed"), "-2.5");
    EXPECT_EQ(rig.Settings(el).motion.kind, MotionKind::Turning);
    EXPECT_EQ(rig.Settings(el).motion.speed, -2.5);

    // BCD on the elevation's 10 lines carries 400 steps at most.
    Type(Find<QSpinBox>("ElStepsPerTurn"), "1024");
    EXPECT_EQ(rig.Settings(el).stepsPerTurn, 1024);
    Choose(Find<QComboBox>("ElCode"), QStringLiteral("BCD"));
    EXPECT_EQ(rig.Settings(el).code, EncoderCode::Bcd);
    EXPECT_EQ(rig.Settings(el).stepsPerTurn, 400);
    EXPECT_EQ(Find<QSpinBox>("ElStepsPerTurn")->value(), 400);
    EXPECT_EQ(Find<QSpinBox>("ElStepsPerTurn")->maximum(), 400);
    EXPECT_FALSE(Find<QSpinBox>("ElExcess")->isEnabled());
}

TEST_F(RigPanelTest, FaultChoosersSetTheRigAndMarkTheirLines) {
    Choose(Find<QComboBox>("FaultL7"), QStringLiteral("stuck active"));
    EXPECT_EQ(rig.Faults().Line(7), (LineFault{LineFaultKind::StuckActive, -1}));
    EXPECT_TRUE(MarkedFaulty(Find<QLabel>("LineL7")));
    EXPECT_FALSE(MarkedFaulty(Find<QLabel>("LineL8")));

    // A swap takes both lines, and the partner's chooser says so.
    Choose(Find<QComboBox>("FaultL1"), QStringLiteral("swapped with L50"));
    EXPECT_EQ(rig.Faults().Line(50), (LineFault{LineFaultKind::Swapped, 1}));
    EXPECT_EQ(Find<QComboBox>("FaultL50")->currentText(), "swapped with L1");
    EXPECT_TRUE(MarkedFaulty(Find<QLabel>("LineL50")));

    QTest::mouseClick(Find<QCheckBox>("Unplugged"), Qt::LeftButton);
    Choose(Find<QComboBox>("SelectLine"), QStringLiteral("select bit 2 stuck at 0"));
    QTest::mouseClick(Find<QCheckBox>("LatchBroken"), Qt::LeftButton);
    EXPECT_EQ(rig.Faults().multiplexer, (MultiplexerFaults{true, 2, 0, true}));
    QTest::mouseClick(Find<QCheckBox>("PortReadsFail"), Qt::LeftButton);
    EXPECT_TRUE(rig.Faults().portReadsFail);

    QTest::mouseClick(Find<QPushButton>("ClearFaults"), Qt::LeftButton);
    EXPECT_EQ(rig.Faults(), RigFaults{});
    for (const char* line : {"LineL7", "LineL1", "LineL50"}) {
        EXPECT_FALSE(MarkedFaulty(Find<QLabel>(line))) << line;
    }
    EXPECT_EQ(Find<QComboBox>("FaultL50")->currentText(), "none");
    EXPECT_FALSE(Find<QCheckBox>("Unplugged")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("PortReadsFail")->isChecked());
    EXPECT_EQ(Find<QComboBox>("SelectLine")->currentText(), "all select lines work");
}

// The panel keeps nothing: what is set on the rig from elsewhere shows, and the moving
// position is followed without being written back (a write would restart the motion from the
// whole step shown, losing the half step the axis has gone beyond it).
TEST_F(RigPanelTest, FollowsTheRigWithoutWritingBack) {
    rig.SetMotion(RigAxis::Azimuth, {MotionKind::Turning, 0.5, 0, 0});
    clock.Advance(1500ms); // 0.75
    panel.Refresh();
    EXPECT_EQ(Find<QSpinBox>("AzPosition")->value(), 0);
    clock.Advance(500ms); // 1.0
    panel.Refresh();
    EXPECT_EQ(Find<QSpinBox>("AzPosition")->value(), 1);
    EXPECT_EQ(Find<QSlider>("AzPositionSlider")->value(), 1);
    EXPECT_EQ(Find<QComboBox>("AzMotion")->currentText(), "turning");

    rig.SetLineFault(55, {LineFaultKind::Floating, -1});
    rig.SetMultiplexerFaults({false, 0, 1, false});
    rig.SetStepsPerTurn(RigAxis::Elevation, 1024);
    panel.Refresh();
    EXPECT_EQ(Find<QComboBox>("FaultL55")->currentText(), "floating");
    EXPECT_TRUE(MarkedFaulty(Find<QLabel>("LineL55")));
    EXPECT_EQ(Find<QComboBox>("SelectLine")->currentText(), "select bit 0 stuck at 1");
    EXPECT_EQ(Find<QSpinBox>("ElStepsPerTurn")->value(), 1024);
    EXPECT_EQ(Find<QSpinBox>("ElPosition")->maximum(), 1023);
}

TEST_F(RigPanelTest, TypingIsNotOverwrittenByTheRefresh) {
    auto* steps = Find<QSpinBox>("AzStepsPerTurn");
    steps->setFocus();
    steps->selectAll();
    QTest::keyClicks(steps, QStringLiteral("12"));
    panel.Refresh();
    EXPECT_EQ(steps->cleanText(), "12");
    EXPECT_EQ(rig.Settings(RigAxis::Azimuth).stepsPerTurn, 360);
    QTest::keyClick(steps, Qt::Key_Return);
    EXPECT_EQ(rig.Settings(RigAxis::Azimuth).stepsPerTurn, 12);
}

// The panel's motion controls show values up to a refresh old. A script's change made between
// two refreshes survives the user's edit of another part of the motion.
TEST_F(RigPanelTest, AMotionEditKeepsWhatAScriptSetSinceTheLastRefresh) {
    const auto el = RigAxis::Elevation;
    rig.SetMotion(el, {MotionKind::Sweeping, 2.0, 0, 90});
    panel.Refresh();

    rig.SetMotion(el, {MotionKind::Sweeping, 7.0, 10, 90});
    Type(Find<QSpinBox>("ElSweepTo"), "80");
    EXPECT_EQ(rig.Settings(el).motion, (AxisMotion{MotionKind::Sweeping, 7.0, 10, 80}));

    rig.SetMotion(el, {MotionKind::Sweeping, 3.0, 20, 50});
    Choose(Find<QComboBox>("ElMotion"), QStringLiteral("turning"));
    EXPECT_EQ(rig.Settings(el).motion, (AxisMotion{MotionKind::Turning, 3.0, 20, 50}));
}

TEST_F(RigPanelTest, TheShownWindowRefreshesItselfAndTheHiddenOneDoesNot) {
    rig.SetMotion(RigAxis::Elevation, {MotionKind::Turning, 1.0, 0, 0});
    clock.Advance(5s);
    auto* position = Find<QSpinBox>("ElPosition");
    EXPECT_TRUE(QTest::qWaitFor([&] { return position->value() == 5; }, 5000));
    panel.hide();
    clock.Advance(5s);
    QTest::qWait(3 * RigPanel::RefreshMs);
    EXPECT_EQ(position->value(), 5);
}

} // namespace

namespace {

// Wide where it has the room: both axes side by side above the wiring faults. Compact beside the
// classic main window on a 1280 x 720 screen with a panel (430 x 688 right of it, less a frame
// of 8 x 32): the axes in one tab, the faults in another, every control whole; lower still,
// the tabs scroll.
TEST_F(RigPanelTest, OnASmallScreenItsAxesAndFaultsAreTabsThatFitBesideTheMainWindow) {
    const std::vector<WindowForm> forms = panel.Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_LE(forms[1].preferred.width(), 430 - 8);
    EXPECT_LE(forms[1].preferred.height(), 688 - 32);
    EXPECT_EQ(panel.minimumSize(), forms[1].minimum);
    struct Row {
        const char* name;
        QSize size;
        RigPanel::Arrangement arrangement;
        bool whole;
    };
    const Row rows[] = {
        {"wide", forms[0].preferred, RigPanel::Arrangement::Wide, true},
        {"compact", forms[1].preferred, RigPanel::Arrangement::Compact, true},
        {"wide again", forms[0].preferred + QSize(40, 40), RigPanel::Arrangement::Wide, true},
        {"compact and low",
         {forms[1].preferred.width(), 400},
         RigPanel::Arrangement::Compact,
         false},
    };
    for (const Row& row : rows) {
        panel.resize(row.size);
        QTest::qWait(50);
        EXPECT_EQ(panel.arrangement(), row.arrangement) << row.name;
        EXPECT_EQ(panel.tabs()->isVisible(), row.arrangement == RigPanel::Arrangement::Compact)
            << row.name;
        const QRect shown(panel.mapToGlobal(QPoint(0, 0)), panel.size());
        QSet<const QWidget*> seen;
        const QStringList cut = CutControls(panel, shown, &seen);
        EXPECT_EQ(cut.isEmpty(), row.whole) << row.name << ": " << cut.join(", ").toStdString();
        // The 25 lines' choosers, and the axes' and the multiplexer's controls: all reachable.
        EXPECT_EQ(seen.size(), 50) << row.name;
    }
}

} // namespace
