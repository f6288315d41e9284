// The real privilege drop, in a forked child that starts the way talvenix-test starts for a user:
// set-uid root, set-uid and set-gid root, or with the file capability cap_sys_rawio. Afterwards
// the real, effective and saved user and group ids are the user's and no capability is left, as
// the kernel reports them in /proc/self/status.

#include "LinuxSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Any ids other than root's; they need no entry in the user database.
constexpr uid_t User = 4321;
constexpr gid_t Group = 4322;
constexpr int CapSysRawio = 17;

int SetCapabilities(unsigned effectiveAndPermitted) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    data[0].effective = effectiveAndPermitted;
    data[0].permitted = effectiveAndPermitted;
    return static_cast<int>(::syscall(SYS_capset, &header, data));
}

// How the program was started, made from root in the child. Each returns 0 or -1 with errno.
int UserGroups(gid_t effectiveAndSaved) {
    if (::setgroups(1, &Group) != 0) {
        return -1;
    }
    return ::setresgid(Group, effectiveAndSaved, effectiveAndSaved);
}
int SetUidRoot() {
    return UserGroups(Group) == 0 ? ::setresuid(User, 0, 0) : -1;
}
int SetUidAndSetGidRoot() {
    return UserGroups(0) == 0 ? ::setresuid(User, 0, 0) : -1;
}
int FileCapabilityRawio() {
    // Keeps the permitted capabilities across the change to the user, as an exec of a file
    // with cap_sys_rawio+ep gives them.
    if (UserGroups(Group) != 0 || ::prctl(PR_SET_KEEPCAPS, 1) != 0 ||
        ::setresuid(User, User, User) != 0) {
        return -1;
    }
    return SetCapabilities(1u << CapSysRawio);
}

// Appends the child's /proc/self/status to out; only async-signal-safe calls.
void AppendStatus(char* out, std::size_t size, std::size_t& used) {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ssize_t n;
    while (used < size && (n = ::read(fd, out + used, size - used)) > 0) {
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

struct ChildReport {
    std::string setup;  // "ok", or the errno of the failed start
    std::string before; // /proc/self/status as started
    int dropResult = 0;
    std::string after; // /proc/self/status after the drop
};

ChildReport RunInChild(int (*start)()) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {};
    }
    if (pid == 0) {
        // The child: one thread, async-signal-safe calls only, a fixed buffer.
        static char report[32768];
        std::size_t used = 0;
        const int startResult = start();
        const int startErrno = errno;
        report[used++] = startResult == 0 ? 'S' : 'F';
        report[used++] = static_cast<char>(startErrno);
        AppendStatus(report, sizeof report / 2, used);
        report[used++] = '\x01';
        const int dropResult = startResult == 0 ? LinuxSystem().DropPrivileges() : 0;
        report[used++] = static_cast<char>(-dropResult);
        AppendStatus(report, sizeof report, used);
        for (std::size_t sent = 0; sent < used;) {
            const ssize_t n = ::write(pipeFds[1], report + sent, used - sent);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) {
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    ChildReport r;
    const auto mark = text.find('\x01', 2);
    if (text.size() < 2 || mark == std::string::npos || mark + 1 >= text.size()) {
        ADD_FAILURE() << "the child reported nothing";
        return r;
    }
    r.setup = text[0] == 'S' ? "ok" : std::strerror(static_cast<unsigned char>(text[1]));
    r.before = text.substr(2, mark - 2);
    r.dropResult = -static_cast<unsigned char>(text[mark + 1]);
    r.after = text.substr(mark + 2);
    return r;
}

// The value of one line of /proc/self/status, such as "Uid" -> "4321\t0\t0\t0".
std::string StatusLine(const std::string& status, const std::string& name) {
    const auto at = status.find("\n" + name + ":\t");
    if (at == std::string::npos) {
        return "(no " + name + " line)";
    }
    const auto begin = at + name.size() + 3;
    return status.substr(begin, status.find('\n', begin) - begin);
}

TEST(PrivilegeDropTest, LeavesTheUsersIdsAndNoCapability) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the real privilege drop is tested from a child started as root, and "
                        "this run is not root (effective uid "
                     << ::geteuid() << "); run the tests as root to include it";
    }
    struct Case {
        const char* start;
        int (*become)();
        const char* uidsBefore; // real, effective, saved, file system
        const char* gidsBefore;
    };
    const Case cases[] = {
        {"set-uid root", SetUidRoot, "4321\t0\t0\t0", "4322\t4322\t4322\t4322"},
        {"set-uid and set-gid root", SetUidAndSetGidRoot, "4321\t0\t0\t0", "4322\t0\t0\t0"},
        {"file capability cap_sys_rawio", FileCapabilityRawio, "4321\t4321\t4321\t4321",
         "4322\t4322\t4322\t4322"},
    };
    const std::string none = "0000000000000000";
    for (const Case& c : cases) {
        const ChildReport r = RunInChild(c.become);
        ASSERT_EQ(r.setup, "ok") << c.start << ": the child could not start that way as root";
        // The start really held privileges.
        EXPECT_EQ(StatusLine(r.before, "Uid"), c.uidsBefore) << c.start;
        EXPECT_EQ(StatusLine(r.before, "Gid"), c.gidsBefore) << c.start;
        EXPECT_NE(StatusLine(r.before, "CapEff"), none) << c.start;
        EXPECT_NE(StatusLine(r.before, "CapPrm"), none) << c.start;

        EXPECT_EQ(r.dropResult, 0) << c.start;
        EXPECT_EQ(StatusLine(r.after, "Uid"), "4321\t4321\t4321\t4321") << c.start;
        EXPECT_EQ(StatusLine(r.after, "Gid"), "4322\t4322\t4322\t4322") << c.start;
        for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) {
            EXPECT_EQ(StatusLine(r.after, set), none) << c.start << ": " << set;
        }
    }
}

} // namespace
