// Where our windows open, from the screen's free area, the main window's frame and our other
// windows shown, for a window's forms (sizes without the frame). The main window stands at its
// classic place, 402, 193, with 438 x 228 inside a frame of 1 pixel and a title bar of 20
// (440 x 249 outside), as under Openbox.

#include "WindowPlacement.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr QMargins Frame(1, 20, 1, 1);
const QRect MainFrame(402, 193, 440, 249); // right edge 841, bottom edge 441

// The simulated rig's panel: its wide form, and its compact form for a small screen.
const std::vector<WindowForm> RigPanel{{{764, 436}, {764, 436}}, {{400, 600}, {380, 560}}};
// The line check: three parts side by side, or as tabs.
const std::vector<WindowForm> LineCheck{{{1440, 720}, {1150, 500}}, {{560, 720}, {380, 560}}};
// The remote view: one form.
const std::vector<WindowForm> RemoteView{{{375, 446}, {300, 400}}};
// The rig panel whose compact form scrolls where it is low.
const std::vector<WindowForm> ScrollingRigPanel{{{764, 436}, {764, 436}}, {{400, 600}, {380, 200}}};

TEST(PlaceBesideMainWindowTest, BesideTheMainWindowOnTheSideWithRoom) {
    struct Row {
        const char* name;
        QRect free;
        std::vector<QRect> open;
        const std::vector<WindowForm>& forms;
        QRect frame;
        std::size_t form;
    };
    const Row rows[] = {
        {"1920 x 1080: the rig panel right of it, top edges level",
         {0, 0, 1920, 1080},
         {},
         RigPanel,
         {850, 193, 766, 457},
         0},
        {"1366 x 768: the compact rig panel right of it, up as far as its height needs",
         {0, 0, 1366, 768},
         {},
         RigPanel,
         {850, 147, 402, 621},
         1},
        {"1366 x 768: the line check as tabs, as wide as the right side allows",
         {0, 0, 1366, 768},
         {},
         LineCheck,
         {850, 27, 516, 741},
         1},
        {"1366 x 768 with the rig panel right of it: the line check left of it",
         {0, 0, 1366, 768},
         {{850, 147, 402, 621}},
         LineCheck,
         {0, 27, 394, 741},
         1},
        {"1366 x 768 with a panel at the bottom: within the free area",
         {0, 0, 1366, 738},
         {},
         LineCheck,
         {850, 0, 516, 738},
         1},
        {"1920 x 1080: the line check's three parts below it, as tall as the room there",
         {0, 0, 1920, 1080},
         {},
         LineCheck,
         {402, 450, 1442, 630},
         0},
        {"2560 x 1440: the line check right of it at its preferred size",
         {0, 0, 2560, 1440},
         {},
         LineCheck,
         {850, 193, 1442, 741},
         0},
        {"1280 x 720: the remote view right of it",
         {0, 0, 1280, 720},
         {},
         RemoteView,
         {850, 193, 377, 467},
         0},
        {"1280 x 720 with the line check right of it: the remote view left of it",
         {0, 0, 1280, 720},
         {{850, 0, 430, 720}},
         RemoteView,
         {17, 193, 377, 467},
         0},
        {"1366 x 768 with windows left and right of it: the rig panel whole over one of them, "
         "not squeezed below it",
         {0, 0, 1366, 736},
         {{0, 0, 394, 736}, {850, 193, 377, 467}},
         ScrollingRigPanel,
         {850, 115, 402, 621},
         1},
        {"everything taken: the remote view right of it, over the other window",
         {0, 0, 1280, 720},
         {{850, 0, 430, 720}, {0, 0, 394, 720}},
         RemoteView,
         {850, 193, 377, 467},
         0},
        {"640 x 480: no side has room, so it covers as little of the main window as it can",
         {0, 0, 640, 480},
         {},
         LineCheck,
         {0, 0, 562, 581},
         1},
    };
    for (const Row& row : rows) {
        const Placement p =
            PlaceBesideMainWindow({row.free, MainFrame, row.open}, row.forms, Frame);
        EXPECT_EQ(p.frame, row.frame) << row.name;
        EXPECT_EQ(p.form, row.form) << row.name;
        if (row.free.width() >= 1280) {
            EXPECT_TRUE(row.free.contains(p.frame)) << row.name;
            EXPECT_FALSE(p.frame.intersects(MainFrame)) << row.name;
        }
    }
}

// A second screen left of the first: the same places, moved with the screen.
TEST(PlaceBesideMainWindowTest, OnAScreenThatDoesNotStartAtTheOrigin) {
    const QPoint offset(-1366, 0);
    const Placement p = PlaceBesideMainWindow(
        {QRect(offset, QSize(1366, 768)), MainFrame.translated(offset), {}}, LineCheck, Frame);
    EXPECT_EQ(p.frame, QRect(850, 27, 516, 741).translated(offset));
    EXPECT_EQ(p.form, 1u);
}

TEST(KeepOnScreenTest, WhereTheUserLeftItAsFarAsTheScreenAllows) {
    const QSize minimum(382, 581);
    struct Row {
        const char* name;
        QRect left;
        QRect free;
        QRect frame;
    };
    const Row rows[] = {
        {"on the screen: as left", {100, 50, 500, 600}, {0, 0, 1366, 768}, {100, 50, 500, 600}},
        {"beyond the right edge of a screen grown smaller: moved back",
         {1500, 100, 500, 600},
         {0, 0, 1366, 768},
         {866, 100, 500, 600}},
        {"above and left of the screen: moved down and right",
         {-40, -10, 500, 600},
         {0, 0, 1366, 768},
         {0, 0, 500, 600}},
        {"beyond a panel at the bottom: moved up",
         {100, 300, 500, 600},
         {0, 0, 1366, 738},
         {100, 138, 500, 600}},
        {"larger than the screen: shrunk to it",
         {200, 100, 1600, 900},
         {0, 0, 1280, 720},
         {0, 0, 1280, 720}},
        {"a screen smaller than its minimum: the minimum, at the top left",
         {200, 200, 500, 500},
         {0, 0, 400, 300},
         {0, 0, 400, 581}},
        {"on a screen left of the first",
         {-1500, 100, 400, 600},
         {-1366, 0, 1366, 768},
         {-1366, 100, 400, 600}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(KeepOnScreen(row.left, row.free, minimum), row.frame) << row.name;
    }
}

} // namespace
