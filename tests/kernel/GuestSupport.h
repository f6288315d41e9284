#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Helpers for the checks that run inside the test guest booted by scripts/test-kernel, as root,
// against the kernel's real parallel-port drivers.

// Ends the process unless it runs inside that guest: the checks claim, rename and re-own
// parallel-port devices and load drivers, which must never happen on a developer's machine.
void RequireTestGuest(const char* program);

// A user of the guest. The guest has no user database; the ids are all the kernel needs.
struct Identity {
    const char* name;
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

inline constexpr gid_t LpGroup = 7; // owns /dev/parport* in the guest, as udev does on Debian
inline const Identity Root{"root", 0, 0, {0}};
inline const Identity LpMember{"an lp member", 1000, 1000, {1000, LpGroup}};
inline const Identity Outsider{"a user outside lp", 1001, 1001, {1001}};

// "exit N" or "killed by signal N" from a wait status.
std::string Outcome(int waitStatus);

// Runs body in a forked child that has become who. The child's failed expectations are printed
// where they happen and fail the current test through the child's exit status.
void CheckInChildAs(const Identity& who, const std::function<void()>& body);

struct Finished {
    std::string outcome; // as Outcome, or "timed out"
    std::string output;  // standard output and error together
};

// Runs a program as who with the given environment and collects what it printed. A program
// still running after timeoutSeconds is killed.
Finished RunAs(const Identity& who, const std::vector<std::string>& argv,
               const std::vector<std::string>& environment, int timeoutSeconds);

std::string ReadFile(const std::string& path);
// The first tab- or space-separated field of a file's text.
std::string FirstField(const std::string& text);
// A capability set from /proc/self/status ("CapEff", "CapPrm") as its hex text.
std::string OwnCapabilities(const char* set);

// An independent look at a port through ppdev, claimed for as long as it lives: what the driver
// reports, unaffected by the code under test.
class DriverView {
public:
    DriverView(const std::string& device, bool exclusive);
    ~DriverView();
    DriverView(const DriverView&) = delete;
    DriverView& operator=(const DriverView&) = delete;

    // "" once claimed, else the failed step and its errno name, e.g. "claim: ENXIO".
    const std::string& Failure() const { return failure_; }
    unsigned Data();
    unsigned Status();
    void WriteData(unsigned char value);

private:
    unsigned Read(unsigned long request);
    int fd_ = -1;
    std::string failure_;
};

// Sets a device's owner, group and mode for as long as it lives, then restores them.
class DeviceAccess {
public:
    DeviceAccess(const std::string& path, uid_t owner, gid_t group, mode_t mode);
    ~DeviceAccess();
    DeviceAccess(const DeviceAccess&) = delete;
    DeviceAccess& operator=(const DeviceAccess&) = delete;

private:
    std::string path_;
    uid_t owner_;
    gid_t group_;
    mode_t mode_;
};

// Moves a device file out of the way for as long as it lives: to the program the device is
// missing, while the driver behind it is still there.
class DeviceAside {
public:
    explicit DeviceAside(const std::string& path);
    ~DeviceAside();
    DeviceAside(const DeviceAside&) = delete;
    DeviceAside& operator=(const DeviceAside&) = delete;
    const std::string& AsidePath() const { return aside_; }

private:
    std::string path_;
    std::string aside_;
};
