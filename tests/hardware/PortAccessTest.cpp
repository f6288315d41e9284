/*
 * Finds, opens and uses a parallel port on a fake Linux system that answers from set tables and
 * logs the calls made to it. The tests follow the path of opening: a port number becomes a device
 * path, the device is opened and claimed through ppdev, and raw I/O ports are tried only when the
 * device could not be opened. What failed on the way is collected and turned into one message for
 * the user. Each case makes its own fake, so set errors and logged calls never carry over to the
 * next.
 */
#include "PortAccess.h"

#include "FakeLinuxSystem.h"
#include "PpdevPort.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const std::string Proc = "/proc/sys/dev/parport";

// The base-addr files hold decimal numbers: 888 is 0x378, the base of port 1, and 632 is 0x278,
// the base of port 2. The kernel's numbering need not follow the port numbers, so the address
// decides first.
TEST(FindParportDeviceTest, PicksTheParportAtTheLegacyBaseElseTheNumberedDevice) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> baseAddrs; // parportN -> base-addr text
        int lpt;
        const char* device;
    };
    // With 632 at parport0 and 888 at parport1, port 1 gives /dev/parport1. When no address
    // matches, the device number is the port number minus one, so port 2 without any parport gives
    // /dev/parport1. Text that is no number, a negative number and one too large all count as no
    // match, and what follows the first number is ignored.
    const Case cases[] = {
        {"port 1 second",
         {{"parport0", "632\t1656\n"}, {"parport1", "888\t1912\n"}},
         1,
         "/dev/parport1"},
        {"port 2 first",
         {{"parport0", "632\t1656\n"}, {"parport1", "888\t1912\n"}},
         2,
         "/dev/parport0"},
        {"no parports known", {}, 1, "/dev/parport0"},
        {"no parports known, port 2", {}, 2, "/dev/parport1"},
        {"malformed file", {{"parport0", "garbage\n"}, {"parport1", ""}}, 1, "/dev/parport0"},
        {"blanks and a plus before the number",
         {{"parport0", "632\n"}, {"parport1", " \t+888\t1912\n"}},
         1,
         "/dev/parport1"},
        {"negative or too large",
         {{"parport1", "-888\n"}, {"parport2", "99999999999999999999\n"}},
         1,
         "/dev/parport0"},
        {"PCIe card elsewhere", {{"parport0", "53264\t53256\n"}}, 1, "/dev/parport0"},
        {"PCIe card plus legacy",
         {{"parport0", "53264\n"}, {"parport3", "888\n"}},
         1,
         "/dev/parport3"},
    };
    for (const Case& c : cases) {
        FakeLinuxSystem sys;
        // A reference into the fake's own map, so the names pushed here fill the folder itself.
        // The cases without parports still get a folder, with only "default" in it.
        auto& names = sys.folders[Proc];
        names.push_back("default"); // the proc folder holds settings that are no port
        for (const auto& [name, text] : c.baseAddrs) {
            names.push_back(name);
            // "default" gets no such file, so the search also has to pass over a name whose base
            // address cannot be read.
            sys.files[Proc + "/" + name + "/base-addr"] = text;
        }
        EXPECT_EQ(FindParportDevice(sys, c.lpt), c.device) << c.name;
    }
}

// Which register each of the component's 16-bit operations reaches through ppdev.
TEST(PpdevPortTest, WordOperationsMapOntoTheThreeRegisters) {
    FakeLinuxSystem sys;
    // Differs from the 0x87 that other tests here read without setting a status, so the byte must
    // come from this field.
    sys.status = 0x5A;
    {
        // The port takes over a descriptor that is already open, here 7. The inner block destroys
        // it before the calls are fetched, so that the release and the close are in the log.
        PpdevPort port(sys, 7, 0x378, "/dev/parport0");
        // The word carries the value in both bytes, but ppdev takes a single one: 0x0505 arrives
        // as 0x05.
        EXPECT_EQ(port.OutWord(0x378, 0x0505), 0);
        EXPECT_EQ(port.OutWord(0x37A, 0x0707), 0);
        // A write that has no counterpart in ppdev is dropped and still returns 0, so the
        // component does not count it as a failure.
        EXPECT_EQ(port.OutWord(0x379, 0x0303), 0); // the status register cannot be written
        EXPECT_EQ(port.OutWord(0x37B, 0x0101), 0); // base + 3 is not reachable through ppdev
        EXPECT_EQ(port.InWord(0x379).word, 0x005A);
        EXPECT_EQ(port.InWord(0x378).word, 0xFFFF); // nothing else is ever read
        EXPECT_EQ(port.Device(), "/dev/parport0");
    }
    struct Expected {
        unsigned long request;
        unsigned value;
    };
    // Of the six word operations above only three cause an ioctl; the fourth request, PPRELEASE,
    // comes from the destructor.
    const Expected expected[] = {
        {PPWDATA, 0x05}, {PPWCONTROL, 0x07}, {PPRSTATUS, 0}, {PPRELEASE, 0}};
    const auto calls = sys.Calls();
    // Four ioctls and one close. The exact number also shows that 0x379, 0x37B and the read of
    // 0x378 caused no call. It is an assertion because the code below indexes up to 4.
    ASSERT_EQ(calls.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].what, "ioctl") << i;
        EXPECT_EQ(calls[i].fd, 7) << i;
        EXPECT_EQ(calls[i].request, expected[i].request) << i;
        // PPRSTATUS hands a byte back instead of taking one, so there is no argument to compare.
        if (expected[i].request != PPRSTATUS) {
            EXPECT_EQ(calls[i].value, expected[i].value) << i;
        }
    }
    // The port is released before its descriptor is closed.
    EXPECT_EQ(calls[4].what, "close");
    EXPECT_EQ(calls[4].fd, 7);
}

// A card removed or a driver unloaded makes ppdev's ioctls fail: each operation returns the
// errno of its own ioctl, and a failed status read gives no byte.
TEST(PpdevPortTest, AFailingIoctlIsReturnedAsItsErrno) {
    struct Case {
        unsigned long failing;
        int error;
        int read, data, control; // what InWord(status), OutWord(data), OutWord(control) return
    };
    // One request fails in each row and the other two operations must still return 0: an error
    // belongs to its own operation and does not stick to the port.
    const Case cases[] = {
        {PPRSTATUS, ENODEV, ENODEV, 0, 0},
        {PPWDATA, EIO, 0, EIO, 0},
        {PPWCONTROL, ENXIO, 0, 0, ENXIO},
    };
    for (const Case& c : cases) {
        FakeLinuxSystem sys;
        sys.ioctlErrors[c.failing] = c.error;
        PpdevPort port(sys, 7, 0x378, "/dev/parport0");
        const PortRead read = port.InWord(0x379);
        EXPECT_EQ(read.error, c.read) << c.failing;
        // The word means something only without an error, so it is not compared after a failed
        // read.
        if (read.error == 0) {
            EXPECT_EQ(read.word, 0x87) << c.failing;
        }
        EXPECT_EQ(port.OutWord(0x378, 0), c.data) << c.failing;
        EXPECT_EQ(port.OutWord(0x37A, 0), c.control) << c.failing;
    }
}

TEST(OpenParallelPortTest, PpdevIsOpenedExclusiveAndClaimed) {
    FakeLinuxSystem sys;
    // A result of zero or more is the descriptor that open returns; a negative one is the negated
    // errno.
    sys.openResults["/dev/parport0"] = 5;
    PortAccess access = OpenParallelPort(sys, 1);
    ASSERT_NE(access.port, nullptr);
    EXPECT_EQ(access.method, "ppdev /dev/parport0");
    EXPECT_EQ(access.port->Device(), "/dev/parport0");
    EXPECT_EQ(access.port->DeviceName(), "/dev/parport0");
    EXPECT_TRUE(access.failures.empty());
    const auto calls = sys.Calls();
    ASSERT_EQ(calls.size(), 3u);
    // PPEXCL has to come before PPCLAIM, because ppdev refuses to make a port exclusive once it is
    // claimed.
    EXPECT_EQ(calls[1].request, PPEXCL);
    EXPECT_EQ(calls[2].request, PPCLAIM);
    EXPECT_EQ(sys.CallNames().size(), 3u); // no ioperm once ppdev works
}

TEST(OpenParallelPortTest, RawPortsAreTheFallbackForBothLegacyRanges) {
    FakeLinuxSystem sys;
    // Zero means that ioperm grants the ports. No open result is set in this test, and the device
    // then does not open, which leads to the fallback.
    sys.iopermResult = 0;
    PortAccess access = OpenParallelPort(sys, 1);
    ASSERT_NE(access.port, nullptr);
    EXPECT_EQ(access.method, "raw I/O ports");
    EXPECT_EQ(access.port->DeviceName(), "raw I/O ports");
    EXPECT_EQ(access.port->OutWord(0x37A, 0x0303), 0);
    EXPECT_EQ(access.port->InWord(0x379).word, 0x87);
    const auto calls = sys.Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].what, "ioperm");
    EXPECT_EQ(calls[1].request, 0x378u);
    // The length of the range: four ports from 0x378 reach up to 0x37B. The range at 0x278 is
    // requested as well, although port 1 was asked for.
    EXPECT_EQ(calls[1].value, 4u);
    EXPECT_EQ(calls[2].request, 0x278u);
    EXPECT_EQ(calls[3].what, "out");
    EXPECT_EQ(calls[3].request, 0x37Au);
    // Raw access puts the whole word out at once, where ppdev gets one byte of it.
    EXPECT_EQ(calls[3].value, 0x0303u);
    EXPECT_EQ(calls[4].what, "in");
    // For "in" the log keeps the port number in value; for "out" it is in request, and value holds
    // the word.
    EXPECT_EQ(calls[4].value, 0x379u);
}

TEST(OpenParallelPortTest, EachFailureIsReportedWithItsFix) {
    const std::string Lockdown = "/sys/kernel/security/lockdown";
    struct Case {
        const char* name;
        int openResult;
        unsigned long failingIoctl;
        int ioctlError;
        int iopermResult;
        const char* lockdownText; // nullptr: securityfs not mounted
        bool rawTried;
        std::vector<std::string> mentions;
        std::vector<std::string> absent;
    };
    // Whether the open succeeded decides if raw ports are tried. The rows with a negative open
    // result go on to ioperm; those that get descriptor 3 and then fail at PPCLAIM or PPEXCL stop
    // there. The advice follows the cause: a locked down kernel gets no setcap hint, since that
    // right would not help.
    const Case cases[] = {
        {"not in group lp",
         -EACCES,
         0,
         0,
         -EPERM,
         "[none] integrity confidentiality\n",
         true,
         {"ppdev /dev/parport0: open failed", "EACCES", "usermod -aG lp", "0x378-0x37B",
          "ioperm failed: Operation not permitted (EPERM)\n", "setcap cap_sys_rawio+ep", "lockdown",
          "tried because the ppdev device could not be opened"},
         {"not tried", "modprobe -r lp", "locked down"}},
        {"no ppdev driver",
         -ENOENT,
         0,
         0,
         -EPERM,
         nullptr,
         true,
         {"ENOENT", "modprobe ppdev", "tried because"},
         {"usermod"}},
        // Even with the right to use port instructions, they are not used while a driver
        // holds the port.
        {"another program or the printer driver holds the port",
         3,
         PPCLAIM,
         ENXIO,
         0,
         nullptr,
         false,
         {"claim failed", "ENXIO", "another talvenix-test", "modprobe -r lp",
          "Raw port instructions were not tried"},
         {"ioperm", "setcap", "usermod", "tried because"}},
        {"port busy",
         3,
         PPEXCL,
         EBUSY,
         0,
         nullptr,
         false,
         {"exclusive failed", "EBUSY", "modprobe -r lp", "not tried"},
         {"ioperm"}},
        {"kernel locked down",
         -ENOENT,
         0,
         0,
         -EPERM,
         "none [integrity] confidentiality\n",
         true,
         {"ioperm failed: Operation not permitted (EPERM): the kernel is locked down (integrity)",
          "refuses raw port access whatever the rights", "modprobe ppdev"},
         {"setcap"}},
    };
    for (const Case& c : cases) {
        FakeLinuxSystem sys;
        sys.openResults["/dev/parport0"] = c.openResult;
        // Zero stands for no failing ioctl, as in the rows where the open itself fails.
        if (c.failingIoctl) {
            sys.ioctlErrors[c.failingIoctl] = c.ioctlError;
        }
        sys.iopermResult = c.iopermResult;
        if (c.lockdownText) {
            sys.files[Lockdown] = c.lockdownText;
        }
        PortAccess access = OpenParallelPort(sys, 1);
        EXPECT_EQ(access.port, nullptr) << c.name;
        const auto names = sys.CallNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "ioperm") > 0, c.rawTried) << c.name;
        // A descriptor that was opened must be closed again even though no port is returned, and
        // nothing may be called after that.
        if (c.openResult >= 0) {
            EXPECT_EQ(names.back(), "close") << c.name;
        }
        const std::string message = PortAccessFailureMessage(1, access.failures);
        EXPECT_NE(message.find("parallel port 1 (I/O 0x378)"), std::string::npos) << message;
        for (const std::string& m : c.mentions) {
            EXPECT_NE(message.find(m), std::string::npos) << c.name << ": " << m << "\n" << message;
        }
        for (const std::string& a : c.absent) {
            EXPECT_EQ(message.find(a), std::string::npos) << c.name << ": " << a << "\n" << message;
        }
    }
}

TEST(KernelLockdownTest, TheBracketedModeIsTheOneInForce) {
    struct Case {
        const char* text; // nullptr: the file cannot be read
        const char* mode;
    };
    // "[none]" gives the empty string, just as an unreadable file, an empty one or a bracket that
    // is never opened does. An empty result therefore means that no lockdown is known.
    const Case cases[] = {
        {"none [integrity] confidentiality\n", "integrity"},
        {"none integrity [confidentiality]\n", "confidentiality"},
        {"[none] integrity confidentiality\n", ""},
        {nullptr, ""},
        {"", ""},
        {"integrity]\n", ""},
    };
    for (const Case& c : cases) {
        FakeLinuxSystem sys;
        if (c.text) {
            sys.files["/sys/kernel/security/lockdown"] = c.text;
        }
        // A null char pointer must not be streamed, so the case without a file prints a
        // substitute.
        EXPECT_EQ(KernelLockdown(sys), c.mode) << (c.text ? c.text : "(no file)");
    }
}

} // namespace
