#include "RealPortStartup.h"

#include "FakeLinuxSystem.h"
#include "FormFixture.h"
#include "PpdevPort.h"
#include "StartFailureMessage.h"

#include <map>
#include <sstream>
#include <sys/io.h>

namespace {

TEST(RealPortStartupTest, WithoutAnyAccessNothingRunsAndTheExitStatusIsOne) {
    FakeLinuxSystem sys;
    std::ostringstream err;
    bool ran = false;
    const int status = RunOnRealPort(sys, err, [&](IoPort&) {
        ran = true;
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(ran);
    EXPECT_NE(err.str().find("cannot reach parallel port 1"), std::string::npos) << err.str();
    EXPECT_EQ(sys.CallNames().back(), "ioperm"); // no privilege drop, no port instruction
}

// Started from the desktop's menu nobody reads standard error: with a display the same message
// goes to a window as well, shown only once the privileges are given up.
TEST(RealPortStartupTest, TheMessageWindowGetsTheSameTextWithoutPrivilegesOrNothing) {
    for (const int dropResult : {0, -EPERM}) {
        FakeLinuxSystem sys;
        sys.dropResult = dropResult;
        std::ostringstream err;
        std::vector<std::string> shown;
        std::string callBeforeWindow;
        const int status = RunOnRealPort(
            sys, err, [](IoPort&) { return 0; },
            [&](const std::string& text) {
                shown.push_back(text);
                callBeforeWindow = sys.CallNames().back();
            });
        EXPECT_EQ(status, 1) << dropResult;
        EXPECT_NE(err.str().find("cannot reach parallel port 1"), std::string::npos);
        if (dropResult == 0) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], err.str());
            EXPECT_EQ(callBeforeWindow, "drop");
        } else {
            EXPECT_TRUE(shown.empty()); // never a window with privileges
        }
    }
}

TEST(StartFailureMessageTest, AWindowOnlyWhereADisplayIsNamedAndQtDrawsOnIt) {
    struct Row {
        const char* what;
        std::map<std::string, std::string> environment;
        bool display;
    };
    const Row rows[] = {
        {"nothing set (as user nobody in the package check)", {}, false},
        {"X11", {{"DISPLAY", ":0"}}, true},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"empty DISPLAY", {{"DISPLAY", ""}}, false},
        {"X11 with the offscreen platform",
         {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}},
         false},
        {"Wayland with the xcb platform",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}},
         true},
    };
    for (const Row& row : rows) {
        const auto getenv = [&](const char* name) -> const char* {
            const auto it = row.environment.find(name);
            return it == row.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(HasDisplay(getenv), row.display) << row.what;
    }
}

// A process that may use port instructions (root, or CAP_SYS_RAWIO) still does not start on a
// port whose claim failed: it would fight the driver that holds it.
TEST(RealPortStartupTest, APortHeldByAnotherDriverIsNotTakenOverWithPortInstructions) {
    FakeLinuxSystem sys;
    sys.openResults["/dev/parport0"] = 6;
    sys.ioctlErrors[PPCLAIM] = ENXIO;
    sys.iopermResult = 0;
    std::ostringstream err;
    bool ran = false;
    EXPECT_EQ(RunOnRealPort(sys, err, [&](IoPort&) { return ran = true, 0; }), 1);
    EXPECT_FALSE(ran);
    const std::vector<std::string> expected = {"open /dev/parport0", "ioctl", "ioctl", "close"};
    EXPECT_EQ(sys.CallNames(), expected);
    EXPECT_NE(err.str().find("claim failed"), std::string::npos) << err.str();
}

TEST(RealPortStartupTest, PrivilegesAreDroppedAfterAccessAndBeforeTheProgramRuns) {
    for (bool viaPpdev : {true, false}) {
        FakeLinuxSystem sys;
        if (viaPpdev) {
            sys.openResults["/dev/parport0"] = 4;
        } else {
            sys.iopermResult = 0;
        }
        std::ostringstream err;
        std::vector<std::string> seenBeforeRun;
        const int status = RunOnRealPort(sys, err, [&](IoPort&) {
            seenBeforeRun = sys.CallNames();
            return 7;
        });
        EXPECT_EQ(status, 7);
        EXPECT_TRUE(err.str().empty());
        ASSERT_FALSE(seenBeforeRun.empty());
        EXPECT_EQ(seenBeforeRun.back(), "drop") << viaPpdev;
        if (viaPpdev) { // released and closed only after the program has finished
            const auto names = sys.CallNames();
            EXPECT_EQ(names.back(), "close");
        }
    }
}

TEST(RealPortStartupTest, FailingToDropPrivilegesRefusesToStart) {
    FakeLinuxSystem sys;
    sys.iopermResult = 0;
    sys.dropResult = -EPERM;
    std::ostringstream err;
    bool ran = false;
    EXPECT_EQ(RunOnRealPort(sys, err, [&](IoPort&) { return ran = true, 0; }), 1);
    EXPECT_FALSE(ran);
    EXPECT_NE(err.str().find("cannot give up the privileges"), std::string::npos) << err.str();
}

// The real ioperm, refused on machines without CAP_SYS_RAWIO or under lockdown: the
// program reports it instead of dying on its first port instruction. No device is opened.
class RealIoPermOnly : public FakeLinuxSystem {
public:
    int IoPerm(unsigned long from, unsigned long count) override {
        return LinuxSystem::IoPerm(from, count);
    }
};

TEST(RealPortStartupTest, RealRefusalOfRawPortsIsReportedNotACrash) {
    RealIoPermOnly sys;
    if (sys.IoPerm(0x378, 4) == 0) {
        ioperm(0x378, 4, 0);
        GTEST_SKIP() << "this machine grants raw port access";
    }
    std::ostringstream err;
    EXPECT_EQ(RunOnRealPort(sys, err, [](IoPort&) { return 0; }), 1);
    EXPECT_NE(err.str().find("ioperm failed"), std::string::npos) << err.str();
}

// The UI thread's poll and the scan worker both reach the port through the one device the
// start-up opened.
class WindowOnPpdev : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLptUnit();
        ResetRecord(EncValues);
        sys.openResults["/dev/parport0"] = 9;
    }
    FakeLinuxSystem sys;
};

TEST_F(WindowOnPpdev, PollAndWorkerShareTheOpenedDevice) {
    std::ostringstream err;
    const auto uiThread = std::this_thread::get_id();
    const int status = RunOnRealPort(sys, err, [&](IoPort& port) {
        ShortenedScanTime scanTime;
        TForm1 form(port, scanTime.Timing([](unsigned) { RealMilliSleep(1); }));
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_TRUE(RunEventLoopUntil([&] { return form.LabelIc1->text().startsWith("Az-LB"); }));
        form.close();
        return 0;
    });
    ASSERT_EQ(status, 0) << err.str();
    bool workerWrote = false, uiPolled = false;
    for (const auto& call : sys.Calls()) {
        if (call.what != "ioctl") {
            continue;
        }
        EXPECT_EQ(call.fd, 9);
        if (call.request == PPRSTATUS) {
            EXPECT_EQ(call.thread, uiThread);
            uiPolled = true;
        }
        if (call.request == PPWCONTROL && call.value == 3) {
            EXPECT_NE(call.thread, uiThread);
            workerWrote = true;
        }
    }
    EXPECT_TRUE(workerWrote);
    EXPECT_TRUE(uiPolled);

    // The close's data 0 and control 0, then the device is released and closed.
    const auto calls = sys.Calls();
    ASSERT_GE(calls.size(), 4u);
    const auto* last = &calls[calls.size() - 4];
    EXPECT_EQ(last[0].request, PPWDATA);
    EXPECT_EQ(last[0].value, 0u);
    EXPECT_EQ(last[1].request, PPWCONTROL);
    EXPECT_EQ(last[1].value, 0u);
    EXPECT_EQ(last[2].request, PPRELEASE);
    EXPECT_EQ(last[3].what, "close");
}

} // namespace
