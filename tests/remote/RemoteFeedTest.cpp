// The messages the remote view's page is sent: the lines, a cycle's angles, codes and levels,
// the line check's words and the wiggle test's state.

#include "FeedMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Parses a message and checks on the way that the "type" in its text equals the kind it is
// labelled with, so every test that goes through here covers that rule. The checks don't stop the
// test: text that fails to parse comes back as an empty object, and the callers' lookups then give
// empty strings and zeros.
QJsonObject Json(const RemoteMessage& m) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(m.text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << m.text.toStdString();
    EXPECT_EQ(doc.object().value("type").toString(), m.kind);
    return doc.object();
}

// index is the place in the message's array, while bit counts within the axis and starts again at
// elevation: L54 is index 19 but bit 4. The bit does not restart per group, so L5, the lowest of
// Az-MB, is bit 5 on pin 15.
struct LineRow {
    int index;
    const char* name;
    const char* axis;
    int bit;
    const char* group;
    int pin;
};

// The wiring as the rig's connector is documented: per group, pins 11, 10, 12, 13, 15 carry
// the group's bits from the highest down.
TEST(RemoteFeed, HelloNamesTheLinesInIndicatorOrderWithGroupsAndPins) {
    const RemoteMessage hello = HelloMessage();
    EXPECT_EQ(hello.kind, "hello");
    EXPECT_TRUE(hello.keep);
    const QJsonArray lines = Json(hello).value("lines").toArray();
    // The rows below index up to 24, so a shorter array has to end the test here.
    ASSERT_EQ(lines.size(), 25);
    const LineRow rows[] = {
        {0, "L0", "Az", 0, "Az-LB", 15},    {4, "L4", "Az", 4, "Az-LB", 11},
        {1, "L1", "Az", 1, "Az-LB", 13},    {5, "L5", "Az", 5, "Az-MB", 15},
        {9, "L9", "Az", 9, "Az-MB", 11},    {12, "L12", "Az", 12, "Az-HB", 12},
        {14, "L14", "Az", 14, "Az-HB", 11}, {15, "L50", "El", 0, "El-LB", 15},
        {18, "L53", "El", 3, "El-LB", 10},  {19, "L54", "El", 4, "El-LB", 11},
        {20, "L55", "El", 5, "El-HB", 15},  {24, "L59", "El", 9, "El-HB", 11},
    };
    for (const LineRow& r : rows) {
        const QJsonObject line = lines[r.index].toObject();
        SCOPED_TRACE(r.name);
        EXPECT_EQ(line.value("name").toString(), r.name);
        EXPECT_EQ(line.value("axis").toString(), r.axis);
        EXPECT_EQ(line.value("bit").toInt(), r.bit);
        EXPECT_EQ(line.value("group").toString(), r.group);
        EXPECT_EQ(line.value("pin").toInt(), r.pin);
    }
}

// A cycle whose two axes differ in everything shown. The elevation has a Gray word although it is
// read in BCD, so a test can tell that the mode, not a missing value, keeps it out of the message.
ShownCycle Cycle() {
    ShownCycle c;
    c.AzDegStr = " 12.3";
    c.ElDegStr = "---.-";
    c.AzBin = 123;
    c.ElBin = 45;
    c.AzGray = 198;
    c.ElGray = 77;
    c.Modes = {true, false, false, true}; // azimuth Gray, elevation BCD
    return c;
}

// Each group's word keeps its bits at their place in the axis, not shifted down to zero: 1024 in
// azHB is bit 10, so L10 and the eleventh character. Elevation follows after fifteen characters:
// 512 in elHB is bit 9, L59, the last one.
struct LevelCase {
    const char* name;
    std::uint16_t azLB, azMB, azHB, elLB, elHB;
    const char* levels; // L0..L14, L50..L59; "0" active
};

TEST(RemoteFeed, CycleLevelsAreTheIndicatorsActiveLinesShowingZero) {
    const LevelCase cases[] = {
        {"none active", 0, 0, 0, 0, 0, "1111111111111111111111111"},
        {"lowest of each group", 1, 32, 1024, 1, 32, "0111101111011110111101111"},
        {"highest azimuth, highest elevation", 0, 0, 16384, 0, 512, "1111111111111101111111110"},
        {"all active", 31, 992, 31744, 31, 992, "0000000000000000000000000"},
    };
    for (const LevelCase& c : cases) {
        ShownCycle v = Cycle();
        v.Groups.AzLB() = c.azLB;
        v.Groups.AzMB() = c.azMB;
        v.Groups.AzHB() = c.azHB;
        v.Groups.ElLB() = c.elLB;
        v.Groups.ElHB() = c.elHB;
        EXPECT_EQ(Json(CycleMessage(v)).value("levels").toString(), c.levels) << c.name;
    }
}

TEST(RemoteFeed, CycleShowsAnglesPositionsAndCodesAsTheWindowDoes) {
    const RemoteMessage m = CycleMessage(Cycle());
    EXPECT_EQ(m.kind, "cycle");
    // Unlike the hello, check and wiggle messages, a cycle is not marked to be kept.
    EXPECT_FALSE(m.keep);
    const QJsonObject json = Json(m);
    const QJsonObject az = json.value("az").toObject();
    const QJsonObject el = json.value("el").toObject();
    // The angle's text goes out as it stands, leading blank or dashes included, with the degree
    // sign added.
    EXPECT_EQ(az.value("angle").toString(), QString(" 12.3") + QChar(0x00B0));
    EXPECT_EQ(el.value("angle").toString(), QString("---.-") + QChar(0x00B0));
    EXPECT_EQ(az.value("position").toInt(), 123);
    EXPECT_EQ(el.value("position").toInt(), 45);
    EXPECT_EQ(az.value("code").toString(), "Gray");
    EXPECT_EQ(el.value("code").toString(), "BCD");
    EXPECT_EQ(az.value("gray").toInt(), 198);
    EXPECT_FALSE(el.contains("gray")) << "the Gray word is shown only while read in Gray";

    // With no mode set for either axis the code is the word "none", not an empty string.
    ShownCycle none = Cycle();
    none.Modes = {};
    EXPECT_EQ(Json(CycleMessage(none)).value("az").toObject().value("code").toString(), "none");
}

TEST(RemoteFeed, CheckCarriesTheProgramsWordsInLineOrder) {
    LineCheckFindings findings;
    findings.cycles = 40;
    findings.anyActive = true;
    for (std::size_t i = 0; i < findings.lines.size(); ++i) {
        findings.lines[i].line = LineAt(static_cast<int>(i));
        // One line differs from the rest, so a list that is shifted or reversed shows up at index
        // 5.
        findings.lines[i].verdict = i == 5 ? LineVerdict::StuckInactive : LineVerdict::Fine;
    }
    AxisSymptom stuck;
    stuck.kind = AxisSymptom::Kind::Stuck;
    stuck.bit = 5;
    // The two fives are unrelated: the bit names line L5, and this count becomes the "5 times"
    // said of its neighbour L4.
    stuck.neighbourChanges = 5;
    // Neither axis is waiting any more and only azimuth has a symptom, so the verdict is that one
    // sentence.
    findings.axes[0].waiting = findings.axes[1].waiting = false;
    findings.axes[0].symptoms = {stuck};
    const RemoteMessage m = CheckMessageOf(findings);
    EXPECT_EQ(m.kind, "check");
    EXPECT_TRUE(m.keep);
    const QJsonObject json = Json(m);
    EXPECT_EQ(json.value("verdict").toString().toStdString(),
              "Az line L5 (Az-MB, pin 15) stuck inactive: it never changed while L4 changed 5 "
              "times.");
    const QJsonArray lines = json.value("lines").toArray();
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[5].toString(), "stuck inactive");
    EXPECT_EQ(lines[4].toString(), "fine");
}

TEST(RemoteFeed, WiggleCarriesTheProgramsCountsAndWords) {
    WiggleView w;
    w.state = WiggleView::State::Paused;
    w.note = "paused: no cycles";
    w.events = 12;
    w.elapsedSeconds = 83.5;
    // Each entry is a line's index, its count and the seconds since. Index 16 is the second
    // elevation line, 16 - 15 = 1, so L51. Index 25 is one past the last line, 24.
    w.lines = {{7, 9, 4.25}, {16, 3, std::nullopt}, {25, 1, 0.0}};
    w.advice = "L7 \u2192 check the Az-MB connector";
    const RemoteMessage m = WiggleMessage(w);
    EXPECT_EQ(m.kind, "wiggle");
    EXPECT_TRUE(m.keep);
    const QJsonObject json = Json(m);
    EXPECT_EQ(json.value("state").toString(), "paused");
    EXPECT_EQ(json.value("note").toString(), "paused: no cycles");
    EXPECT_EQ(json.value("events").toInt(), 12);
    EXPECT_DOUBLE_EQ(json.value("elapsed").toDouble(), 83.5);
    EXPECT_EQ(json.value("advice").toString(),
              QString::fromUtf8("L7 \u2192 check the Az-MB connector"));
    const QJsonArray lines = json.value("lines").toArray();
    ASSERT_EQ(lines.size(), 2) << "an index outside the 25 lines is left out";
    EXPECT_EQ(lines[0].toObject().value("name").toString(), "L7");
    EXPECT_EQ(lines[0].toObject().value("count").toInt(), 9);
    EXPECT_DOUBLE_EQ(lines[0].toObject().value("since").toDouble(), 4.25);
    EXPECT_EQ(lines[1].toObject().value("name").toString(), "L51");
    // The key itself must be absent: reading a missing value as a number gives 0, which would look
    // like a real time of zero seconds.
    EXPECT_FALSE(lines[1].toObject().contains("since"));

    // Paused was checked above; only the state changes here, the rest of the view is reused.
    for (auto [state, name] : {std::pair{WiggleView::State::Off, "off"},
                               std::pair{WiggleView::State::Running, "running"}}) {
        w.state = state;
        EXPECT_EQ(Json(WiggleMessage(w)).value("state").toString(), name);
    }
}

} // namespace
