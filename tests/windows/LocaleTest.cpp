// The program's windows under a user's locale whose decimal point is not ".". CTest starts this
// executable once per locale with LC_ALL set, and the application object applies it when it is
// created, as it does for a user of the program. Every number a window shows must still be
// ASCII digits and ".": the angle text is single-byte.
//
// Each window is one row: a function that opens it on a still simulated rig, lets it show what
// the rig puts out, and returns the texts of its numbers with the texts they must be.

#include "EventLoopWait.h"
#include "Form1.h"
#include "LineCheck.h"
#include "LineCheckWindow.h"
#include "LptReset.h"
#include "PortErrorWindow.h"
#include "QtPrinters.h"
#include "RigPanel.h"
#include "ShortenedScanTime.h"
#include "SimulatedRig.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <string>
#include <vector>

namespace {

// The locales CTest runs this with, and the decimal point each one has.
struct UserLocale {
    const char* name;
    const char* decimalPoint;
};
constexpr UserLocale UserLocales[] = {
    {"ps_AF.UTF-8", "\xD9\xAB"}, // U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8
    {"de_DE.UTF-8", ","},
};

struct ShownNumber {
    std::string where;
    QString shown;
    QString expected;
};

struct WindowRow {
    const char* name;
    std::function<std::vector<ShownNumber>()> openAndRead;
};

// Replaces a field's text by typing, then moves the focus on with Tab, which leaves the field.
void TypeInto(QLineEdit* field, const char* text) {
    field->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
    QTest::keyClick(field, Qt::Key_Tab);
}

// The main window: azimuth at 1064 steps of 1024 per turn with an excess of 1072 steps, so
// (1064 - 1072) x 360 / 1024 = -2.8125 degrees, shown "-2.8"; elevation at 3 of 360, " 3.0".
// Azimuth's Gray word 1596 = 28 + 544 + 1024 has numbers of four digits, where a locale's
// digit grouping would show.
std::vector<ShownNumber> MainWindow() {
    ResetLptUnit();
    ResetRecord(EncValues);
    SimulatedRig rig;
    rig.SetStepsPerTurn(RigAxis::Azimuth, 32768); // an encoder that can stand at 1064
    rig.SetAzimuth(1064);
    rig.SetElevation(3);
    ShortenedScanTime scanTime;
    TForm1 form(rig, scanTime.Timing([](unsigned) { RealMilliSleep(5); }));
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    TypeInto(form.Edit1, "1024");
    TypeInto(form.Edit3, "1072");

    const QString deg(QChar(0x00B0));
    std::vector<ShownNumber> numbers = {
        {"Label3", {}, "-2.8" + deg},
        {"Label4", {}, " 3.0" + deg},
        {"LabelIc1", {}, "Az-LB=28"},
        {"LabelIc2", {}, "Az-MB=544"},
        {"LabelIc3", {}, "Az-HB=1024"},
        {"LabelGrayAz", {}, "AzGray=1596"},
        {"LabelBinAz", {}, "AzBin=1064"},
        {"LabelBinEl", {}, "ElBin=3"},
        {"Edit1", {}, "1024"},
        {"Edit3", {}, "1072"},
    };
    const auto read = [&] {
        bool all = true;
        for (ShownNumber& n : numbers) {
            QWidget* w = form.findChild<QWidget*>(QString::fromStdString(n.where));
            if (auto* label = qobject_cast<QLabel*>(w)) {
                n.shown = label->text();
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                n.shown = edit->text();
            }
            all = all && n.shown == n.expected;
        }
        return all;
    };
    RunEventLoopUntil(read);
    form.close();
    return numbers;
}

// The rig window: azimuth of 20000 steps per turn standing at 12345, whose symmetric excess is
// (32768 - 20000) / 2 = 6384; elevation of 1024 steps, stopped, with a sweep between 10 and
// 1000 at 2.5 steps per second set for its next start.
std::vector<ShownNumber> RigWindow() {
    SimulatedRig rig;
    rig.SetStepsPerTurn(RigAxis::Azimuth, 20000);
    rig.SetAzimuth(12345);
    rig.SetStepsPerTurn(RigAxis::Elevation, 1024);
    rig.SetMotion(RigAxis::Elevation, {MotionKind::Stopped, 2.5, 10, 1000});
    RigPanel panel(rig);
    panel.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    std::vector<ShownNumber> numbers = {
        {"AzStepsPerTurn", {}, "20000"},
        {"AzPosition", {}, "12345"},
        {"AzSymmetricExcess", {}, "Symmetric: 6384"},
        {"ElSpeed", {}, "2.5 steps/s"},
        {"ElSweepFrom", {}, "10"},
        {"ElSweepTo", {}, "1000"},
    };
    for (ShownNumber& n : numbers) {
        QWidget* w = panel.findChild<QWidget*>(QString::fromStdString(n.where));
        if (auto* box = qobject_cast<QAbstractSpinBox*>(w)) {
            n.shown = box->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            n.shown = button->text();
        }
    }
    return numbers;
}

// The line check window after three cycles of an azimuth at 1064, 1065 and 1065 (Gray 1596,
// 1597): L0 changed 0.27 s before the last cycle, shown "0.3 s"; the positions seen have four
// digits, where a locale's grouping would show.
std::vector<ShownNumber> LineCheckWindowNumbers() {
    LineCheck check;
    const auto start = std::chrono::steady_clock::time_point(std::chrono::seconds(100));
    for (int cycle = 0; cycle < 3; ++cycle) {
        ShownCycle v;
        v.Groups.AzLB() = cycle == 0 ? 28 : 29;
        v.Groups.AzMB() = 544;
        v.Groups.AzHB() = 1024;
        v.Modes = CodeModes{true, false, true, false};
        v.Settings = DecodeSettings{1024, 360, 0, 0};
        v.CycleTime = start + std::chrono::milliseconds(270 * cycle);
        v.Cycle = static_cast<std::uint64_t>(cycle + 1);
        check.Add(v);
    }
    LineCheckWindow window(check);
    window.show();
    const auto cell = [](QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    };
    return {
        {"line L0, since change", cell(window.lineTable(), 0, 6), "0.3 s"},
        {"line L0, changes", cell(window.lineTable(), 0, 5), "1"},
        {"line L7, pin", cell(window.lineTable(), 7, 3), "12"},
        {"Az positions seen", cell(window.axisTable(), 1, 0), "1064 .. 1065"},
        {"Az cycles", cell(window.axisTable(), 2, 0), "3"},
        {"jump threshold", window.jumpDivisor()->text(), "1/32"},
    };
}

// The "Port error" window counting 1234 failures since 14:03:12 local time: a count of four
// digits, where a locale's grouping would show, and a time of day.
std::vector<ShownNumber> PortErrorWindowNumbers() {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 15;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 12;
    local.tm_isdst = -1;
    PortFailureReport report;
    report.device = "/dev/parport0";
    report.failures.failing = true;
    report.failures.count = 1234;
    report.failures.last = {PortOperation::ReadStatus, 5};
    report.since = std::chrono::system_clock::from_time_t(std::mktime(&local));
    PortErrorWindow window;
    window.Update(report);
    window.show();
    return {{"count", window.findChild<QLabel*>(QStringLiteral("Count"))->text(),
             "1234 failed operations since 14:03:12."}};
}

const WindowRow Windows[] = {
    {"MainWindow", MainWindow},
    {"RigWindow", RigWindow},
    {"LineCheckWindow", LineCheckWindowNumbers},
    {"PortErrorWindow", PortErrorWindowNumbers},
};

class NumbersUnderTheUsersLocale : public ::testing::Test {
protected:
    // The test means something only where the locale is really in effect: a missing locale
    // fails here instead of passing under "C".
    void SetUp() override {
        const char* wanted = std::getenv("LC_ALL");
        ASSERT_NE(wanted, nullptr) << "start this test with LC_ALL set to one of its locales";
        const UserLocale* locale = nullptr;
        for (const UserLocale& l : UserLocales) {
            if (std::strcmp(l.name, wanted) == 0) {
                locale = &l;
            }
        }
        ASSERT_NE(locale, nullptr) << "no decimal point known for LC_ALL=" << wanted;
        const char* applied = std::setlocale(LC_NUMERIC, nullptr);
        ASSERT_STREQ(nl_langinfo(RADIXCHAR), locale->decimalPoint)
            << "LC_ALL=" << wanted << " is not in effect (LC_NUMERIC is "
            << (applied ? applied : "unknown")
            << "); is it installed? scripts/install-deps generates it";
    }
};

TEST_F(NumbersUnderTheUsersLocale, EveryWindowShowsAsciiDigitsAndAPoint) {
    for (const WindowRow& window : Windows) {
        for (const ShownNumber& n : window.openAndRead()) {
            EXPECT_EQ(n.shown, n.expected) << window.name << " " << n.where;
        }
    }
}

} // namespace
