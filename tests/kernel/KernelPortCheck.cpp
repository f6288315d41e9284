// The port layer against the kernel's real parallel-port drivers (parport, parport_pc, ppdev),
// inside the test guest that scripts/test-kernel boots under QEMU. Each suite is one boot of
// the guest: TwoPorts with QEMU's ports at 0x378 and 0x278, Lockdown the same under
// lockdown=integrity, NoPort without any parallel port. Runs as root; each check takes the
// identity it needs in a child process.

#include "DriverObservingSystem.h"
#include "GrayTables.h"
#include "GuestSupport.h"
#include "LptKomponente.h"
#include "PortAccess.h"
#include "RealPortStartup.h"
#include "ScanCycle.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <linux/ppdev.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/klog.h>
#include <sys/stat.h>

namespace {

// QEMU lists the port created first (0x378) second, so port 1 is parport1 here: a program that
// took parport0 for port 1 would drive the port at 0x278.
const std::string Lpt1Device = "/dev/parport1";
const std::string TalvenixTest = "/opt/talvenix/bin/talvenix-test";
const std::string WindowCheck = "/opt/talvenix/bin/kernel_window_check";
const std::string PrinterDriver = "/lib/modules/talvenix/lp.ko";
const std::vector<std::string> ProgramEnvironment = {"PATH=/bin", "HOME=/tmp",
                                                     "QT_QPA_PLATFORM=offscreen"};
// Generous: the guest's CPU is emulated, and a hang must fail rather than stall the boot.
constexpr int ProgramTimeoutSeconds = 60;

void ResetPortUnit() {
    LptUnit::PortBase = 0;
    LptUnit::StatusNow = 0;
    LptUnit::StatusLast = 0;
}

struct Pins {
    bool pin10, pin11, pin12, pin13, pin15;
    bool operator==(const Pins&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pins& p) {
    return os << "Pin10=" << p.pin10 << " Pin11=" << p.pin11 << " Pin12=" << p.pin12
              << " Pin13=" << p.pin13 << " Pin15=" << p.pin15;
}

Pins PinsOf(const TLptComp& c) {
    return {c.Pin10(), c.Pin11(), c.Pin12(), c.Pin13(), c.Pin15()};
}

class IgnoringSink : public ScanSink {
public:
    void GroupTaken(const TakenLines&) override {}
    void CycleDone(const ShownCycle&) override {}
};

std::string KernelLog() {
    const int size = ::klogctl(10 /* SYSLOG_ACTION_SIZE_BUFFER */, nullptr, 0);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0u, '\0');
    const int read = ::klogctl(3 /* SYSLOG_ACTION_READ_ALL */, text.data(), size);
    text.resize(read > 0 ? static_cast<std::size_t>(read) : 0u);
    return text;
}

// Runs talvenix-test itself, prints what it said, and checks that it refused to start.
void ExpectRefusal(const Identity& who, const std::vector<std::string>& mentions,
                   const std::vector<std::string>& absent = {}) {
    const Finished run = RunAs(who, {TalvenixTest}, ProgramEnvironment, ProgramTimeoutSeconds);
    std::cout << "  talvenix-test as " << who.name << ": " << run.outcome << "\n" << run.output;
    EXPECT_EQ(run.outcome, "exit 1") << who.name;
    for (const std::string& m : mentions) {
        EXPECT_NE(run.output.find(m), std::string::npos) << who.name << ": missing " << m;
    }
    for (const std::string& a : absent) {
        EXPECT_EQ(run.output.find(a), std::string::npos) << who.name << ": unexpected " << a;
    }
}

// --- QEMU's ports at 0x378 (parport1) and 0x278 (parport0) ---------------------------------

TEST(TwoPorts, ThePortAt0x378IsFoundThoughItIsNotParport0) {
    EXPECT_EQ(FirstField(ReadFile("/proc/sys/dev/parport/parport0/base-addr")), "632");
    EXPECT_EQ(FirstField(ReadFile("/proc/sys/dev/parport/parport1/base-addr")), "888");
    LinuxSystem system;
    EXPECT_EQ(FindParportDevice(system, 1), "/dev/parport1");
    EXPECT_EQ(FindParportDevice(system, 2), "/dev/parport0");
}

TEST(TwoPorts, AnLpMemberClaimsThePortExclusively) {
    CheckInChildAs(LpMember, [] {
        EXPECT_EQ(OwnCapabilities("CapEff"), "0000000000000000");
        LinuxSystem system;
        PortAccess access = OpenParallelPort(system, 1);
        ASSERT_NE(access.port, nullptr) << PortAccessFailureMessage(1, access.failures);
        EXPECT_EQ(access.method, "ppdev /dev/parport1");
        // Nobody else gets the port while it is held.
        DriverView other(Lpt1Device, false);
        EXPECT_EQ(other.Failure(), "claim: ENXIO");
    });
}

// What the driver holds after each of the scan cycle's register writes: the select value in
// the control register and 0 in the data register, for the latch, the five groups and the
// release, in the cycle's own order.
TEST(TwoPorts, TheScanCycleWritesReachTheDriverInTheirOrder) {
    CheckInChildAs(LpMember, [] {
        DriverObservingSystem system;
        PortAccess access = OpenParallelPort(system, 1);
        ASSERT_NE(access.port, nullptr) << PortAccessFailureMessage(1, access.failures);
        ResetPortUnit();
        TLptComp comp(nullptr, *access.port, [](unsigned) {});
        comp.SetWriteReg0(0xA5); // so that the cycle's first data write shows
        system.Clear();

        BuildGrayTables();
        IgnoringSink sink;
        ScanCycle({comp, EncValues, ModeFlags, GrayDecTab, [](unsigned) {}, sink});

        const std::vector<DriverEvent> expected = {
            {PPWCONTROL, 3, 3, 0xA5}, {PPWDATA, 0, 3, 0}, // latch
            {PPWCONTROL, 2, 2, 0},    {PPWDATA, 0, 2, 0}, // Az-LB
            {PPWCONTROL, 1, 1, 0},    {PPWDATA, 0, 1, 0}, // Az-MB
            {PPWCONTROL, 0, 0, 0},    {PPWDATA, 0, 0, 0}, // Az-HB
            {PPWCONTROL, 7, 7, 0},    {PPWDATA, 0, 7, 0}, // El-LB
            {PPWCONTROL, 6, 6, 0},    {PPWDATA, 0, 6, 0}, // El-HB
            {PPWCONTROL, 5, 5, 0},    {PPWDATA, 0, 5, 0}, // release
        };
        EXPECT_EQ(system.Writes(), expected);
    });
}

// QEMU's port drives its status lines only from the guest's own control writes: INIT low
// resets them to 0xD8; a strobe with Select-In and INIT high takes Busy low (and sends the data
// byte to the port's file on the host); once the strobe is off, each read moves nAck and Busy
// on. The component must read the driver's byte and turn it into the five pin flags.
TEST(TwoPorts, TheStatusReadThroughTheComponentIsTheDriversByte) {
    CheckInChildAs(LpMember, [] {
        DriverObservingSystem system;
        PortAccess access = OpenParallelPort(system, 1);
        ASSERT_NE(access.port, nullptr) << PortAccessFailureMessage(1, access.failures);
        ResetPortUnit();
        TLptComp comp(nullptr, *access.port, [](unsigned) {});
        comp.SetWriteReg0(0x5A); // the byte the strobe sends out
        struct Step {
            int control; // written before the read; -1: none
            unsigned status;
            Pins pins;
        };
        const Step steps[] = {
            {0x00, 0xD8, {false, false, true, false, false}},
            {0x0D, 0x58, {false, true, true, false, false}},
            {0x0C, 0x58, {false, true, true, false, false}},
            {-1, 0x18, {true, true, true, false, false}},
            {-1, 0xD8, {false, false, true, false, false}},
        };
        for (const Step& s : steps) {
            if (s.control >= 0) {
                comp.SetWriteReg2(static_cast<std::uint8_t>(s.control));
            }
            system.Clear();
            const int read = comp.ReadReg1();
            const auto events = system.Events();
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].request, PPRSTATUS);
            EXPECT_EQ(read, static_cast<int>(events[0].value));
            EXPECT_EQ(events[0].value, s.status) << "after control " << s.control;
            EXPECT_EQ(PinsOf(comp), s.pins) << "status " << s.status;
        }
    });
}

TEST(TwoPorts, AfterTheComponentIsGoneTheDeviceIsReleased) {
    CheckInChildAs(LpMember, [] {
        {
            LinuxSystem system;
            PortAccess access = OpenParallelPort(system, 1);
            ASSERT_NE(access.port, nullptr);
            ResetPortUnit();
            TLptComp comp(nullptr, *access.port, [](unsigned) {});
            comp.SetWriteReg2(0);
            comp.ReadReg1();
        }
        DriverView fresh(Lpt1Device, true);
        EXPECT_EQ(fresh.Failure(), "");
    });
    // ppdev releases a port whose user closed it while still claiming it, and says so (its
    // debug output is switched on when the guest loads it). No check may leave that to it.
    const std::string log = KernelLog();
    EXPECT_EQ(log.find("released pardevice because user-space forgot"), std::string::npos)
        << log.substr(log.find("ppdev: user-space parallel port driver"));
}

TEST(TwoPorts, AUserOutsideLpIsRefused) {
    ExpectRefusal(Outsider, {"ppdev /dev/parport1: open failed: Permission denied (EACCES)",
                             "ioperm failed: Operation not permitted (EPERM)",
                             "were tried because the ppdev device could not be opened",
                             "usermod -aG lp", "setcap cap_sys_rawio+ep"});
}

TEST(TwoPorts, AnInaccessibleDeviceIsRefused) {
    DeviceAccess rootOnly(Lpt1Device, 0, 0, 0600);
    ExpectRefusal(LpMember, {"ppdev /dev/parport1: open failed: Permission denied (EACCES)",
                             "ioperm failed: Operation not permitted (EPERM)"});
}

// The claim fails with ENXIO whether another program or the printer driver holds the port.
// Not even root falls back to port instructions then: they would fight the holder.
TEST(TwoPorts, APortHeldByAnotherIsRefusedWithoutPortInstructions) {
    const std::vector<std::string> mentions = {
        "ppdev /dev/parport1: claim failed: No such device or address (ENXIO)",
        "Raw port instructions were not tried", "another talvenix-test", "modprobe -r lp"};
    {
        DriverView holder(Lpt1Device, true);
        ASSERT_EQ(holder.Failure(), "");
        for (const Identity& who : {LpMember, Root}) {
            ExpectRefusal(who, mentions, {"ioperm"});
        }
    }
    const Finished load = RunAs(Root, {"/bin/insmod", PrinterDriver}, {}, 30);
    ASSERT_EQ(load.outcome, "exit 0") << load.output;
    for (const Identity& who : {LpMember, Root}) {
        ExpectRefusal(who, mentions, {"ioperm"});
    }
    const Finished unload = RunAs(Root, {"/bin/rmmod", "lp"}, {}, 30);
    EXPECT_EQ(unload.outcome, "exit 0") << unload.output;
}

// Root without a usable ppdev device: the grant for the port instructions, the 16-bit
// instructions themselves as the driver sees them, and the drop of every privilege before the
// program runs, with the grant still working after it.
TEST(TwoPorts, PortInstructionsReachThePortAsRootAndPrivilegesAreDropped) {
    DeviceAside aside(Lpt1Device);
    CheckInChildAs(Root, [&] {
        DriverView view(aside.AsidePath(), false);
        ASSERT_EQ(view.Failure(), "");
        view.WriteData(0x00);
        EXPECT_NE(OwnCapabilities("CapEff"), "0000000000000000");
        LinuxSystem system;
        std::ostringstream err;
        bool ran = false;
        const int status = RunOnRealPort(system, err, [&](IoPort& port) {
            ran = true;
            EXPECT_EQ(OwnCapabilities("CapEff"), "0000000000000000");
            EXPECT_EQ(OwnCapabilities("CapPrm"), "0000000000000000");
            EXPECT_EQ(system.IoPerm(0x378, 4), -EPERM); // no new grants now

            ResetPortUnit();
            TLptComp comp(nullptr, port, [](unsigned) {});
            comp.SetWriteReg2(0); // INIT low: QEMU's status lines back to 0xD8
            comp.SetWriteReg0(0xA5);
            EXPECT_EQ(view.Data(), 0xA5u);
            // Low byte to the data register, high byte to the status register, which
            // ignores it: a swapped word or swapped port and value would not arrive.
            EXPECT_EQ(port.OutWord(0x378, 0x0096), 0);
            EXPECT_EQ(view.Data(), 0x96u);
            EXPECT_EQ(view.Status(), 0xD8u);
            EXPECT_EQ(comp.ReadReg1(), 0xD8);
            EXPECT_EQ(PinsOf(comp), (Pins{false, false, true, false, false}));
            return 0;
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(status, 0) << err.str();
    });
}

// The program itself on the real port: it runs, and closing its window writes data 0 and then
// control 0 and releases the device.
TEST(TwoPorts, TheProgramRunsAndItsCloseWritesDataThenControlZero) {
    const Finished run = RunAs(LpMember, {WindowCheck}, ProgramEnvironment, ProgramTimeoutSeconds);
    std::cout << run.output;
    EXPECT_EQ(run.outcome, "exit 0");
    const std::string seen = "scan cycles seen: ";
    int cycles = 0;
    if (const auto at = run.output.find(seen); at != std::string::npos) {
        std::istringstream(run.output.substr(at + seen.size())) >> cycles;
    }
    EXPECT_GE(cycles, 3);
    // The last cycle's release select, then the close.
    EXPECT_NE(run.output.find("last calls on the device:\n"
                              "  PPWCONTROL 0x05 -> control 0x05 data 0x00\n"
                              "  PPWDATA 0x00 -> control 0x05 data 0x00\n"
                              "  PPWDATA 0x00 -> control 0x05 data 0x00\n"
                              "  PPWCONTROL 0x00 -> control 0x00 data 0x00\n"
                              "  PPRELEASE\n"),
              std::string::npos);
}

// --- the same ports under lockdown=integrity -----------------------------------------------

TEST(Lockdown, TheKernelIsLockedDownForIntegrity) {
    EXPECT_EQ(ReadFile("/sys/kernel/security/lockdown"), "none [integrity] confidentiality\n");
    LinuxSystem system;
    EXPECT_EQ(KernelLockdown(system), "integrity");
}

TEST(Lockdown, RootIsRefusedPortInstructions) {
    CheckInChildAs(Root, [] {
        EXPECT_NE(OwnCapabilities("CapEff"), "0000000000000000");
        LinuxSystem system;
        EXPECT_EQ(system.IoPerm(0x378, 4), -EPERM);
    });
}

TEST(Lockdown, TheProgramNamesTheLockdown) {
    DeviceAside aside(Lpt1Device);
    ExpectRefusal(Root,
                  {"ppdev /dev/parport1: open failed: No such file or directory (ENOENT)",
                   "raw I/O ports 0x378-0x37B: ioperm failed: Operation not permitted"
                   " (EPERM): the kernel is locked down (integrity)",
                   "refuses raw port access whatever the rights. Use ppdev instead."},
                  {"setcap"});
}

TEST(Lockdown, PpdevStillServesAnLpMember) {
    CheckInChildAs(LpMember, [] {
        LinuxSystem system;
        PortAccess access = OpenParallelPort(system, 1);
        EXPECT_EQ(access.method, "ppdev /dev/parport1")
            << PortAccessFailureMessage(1, access.failures);
    });
}

// --- no parallel port at all -----------------------------------------------------------------

TEST(NoPort, TheDriversAreLoadedButThereIsNoPort) {
    EXPECT_NE(ReadFile("/proc/devices").find(" ppdev\n"), std::string::npos);
    LinuxSystem system;
    for (const std::string& name : system.ListDirectory("/proc/sys/dev/parport")) {
        EXPECT_EQ(name.rfind("parport", 0), std::string::npos) << name;
    }
    struct stat device {};
    EXPECT_NE(::stat("/dev/parport0", &device), 0);
}

TEST(NoPort, TheProgramRefusesWithoutAPort) {
    ExpectRefusal(LpMember, {"ppdev /dev/parport0: open failed: No such file or directory (ENOENT)",
                             "ioperm failed: Operation not permitted (EPERM)",
                             "were tried because the ppdev device could not be opened",
                             "modprobe ppdev", "setcap cap_sys_rawio+ep"});
}

} // namespace

int main(int argc, char** argv) {
    RequireTestGuest(argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
