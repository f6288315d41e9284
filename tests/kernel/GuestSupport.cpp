#include "GuestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <linux/ppdev.h>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The guest's init names the checks to run on the kernel command line; no other system boots
// with this word.
constexpr const char* GuestMarker = "talvenix_checks=";

// In a child, before it runs anything: becomes who, or ends.
void BecomeOrDie(const Identity& who) {
    if (who.uid == 0) {
        return;
    }
    if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setgid(who.gid) != 0 ||
        ::setuid(who.uid) != 0) {
        std::perror("cannot become the test user");
        ::_exit(127);
    }
}

std::string ErrnoName(int error) {
    const char* name = strerrorname_np(error);
    return name ? name : std::to_string(error);
}

} // namespace

void RequireTestGuest(const char* program) {
    if (ReadFile("/proc/cmdline").find(GuestMarker) == std::string::npos) {
        std::cerr << program
                  << ": runs only inside the test guest that scripts/test-kernel boots; it"
                     " claims and re-owns parallel-port devices and loads drivers.\n";
        std::exit(2);
    }
}

std::string Outcome(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return "exit " + std::to_string(WEXITSTATUS(waitStatus));
    }
    if (WIFSIGNALED(waitStatus)) {
        return "killed by signal " + std::to_string(WTERMSIG(waitStatus));
    }
    return "wait status " + std::to_string(waitStatus);
}

void CheckInChildAs(const Identity& who, const std::function<void()>& body) {
    std::cout.flush();
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        BecomeOrDie(who);
        body();
        std::cout.flush();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string outcome = Outcome(status);
    EXPECT_EQ(outcome, "exit 0") << "in the child running as " << who.name;
}

Finished RunAs(const Identity& who, const std::vector<std::string>& argv,
               const std::vector<std::string>& environment, int timeoutSeconds) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {"pipe failed", {}};
    }
    std::cout.flush();
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        BecomeOrDie(who);
        std::vector<char*> args, env;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        for (const std::string& e : environment) {
            env.push_back(const_cast<char*>(e.c_str()));
        }
        env.push_back(nullptr);
        ::execve(args[0], args.data(), env.data());
        std::perror(args[0]);
        ::_exit(127);
    }
    ::close(out[1]);
    Finished finished;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        finished.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    finished.outcome = timedOut ? "timed out" : Outcome(status);
    return finished;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FirstField(const std::string& text) {
    return text.substr(0, text.find_first_of("\t \n"));
}

std::string OwnCapabilities(const char* set) {
    std::istringstream status(ReadFile("/proc/self/status"));
    const std::string wanted = std::string(set) + ":";
    std::string key, value;
    while (status >> key >> value) {
        if (key == wanted) {
            return value;
        }
    }
    return "?";
}

DriverView::DriverView(const std::string& device, bool exclusive) {
    fd_ = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        failure_ = "open: " + ErrnoName(errno);
        return;
    }
    if (exclusive && ::ioctl(fd_, PPEXCL) != 0) {
        failure_ = "exclusive: " + ErrnoName(errno);
    } else if (::ioctl(fd_, PPCLAIM) != 0) {
        failure_ = "claim: " + ErrnoName(errno);
    }
    if (!failure_.empty()) {
        ::close(fd_);
        fd_ = -1;
    }
}

DriverView::~DriverView() {
    if (fd_ >= 0) {
        ::ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }
}

unsigned DriverView::Read(unsigned long request) {
    unsigned char value = 0;
    if (fd_ < 0 || ::ioctl(fd_, request, &value) != 0) {
        ADD_FAILURE() << "the driver view cannot read: " << (fd_ < 0 ? failure_ : ErrnoName(errno));
    }
    return value;
}

unsigned DriverView::Data() {
    return Read(PPRDATA);
}

unsigned DriverView::Status() {
    return Read(PPRSTATUS);
}

void DriverView::WriteData(unsigned char value) {
    if (fd_ < 0 || ::ioctl(fd_, PPWDATA, &value) != 0) {
        ADD_FAILURE() << "the driver view cannot write the data register";
    }
}

DeviceAccess::DeviceAccess(const std::string& path, uid_t owner, gid_t group, mode_t mode)
    : path_(path) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        ADD_FAILURE() << path << ": " << std::strerror(errno);
    }
    owner_ = before.st_uid;
    group_ = before.st_gid;
    mode_ = before.st_mode & 07777;
    if (::chown(path.c_str(), owner, group) != 0 || ::chmod(path.c_str(), mode) != 0) {
        ADD_FAILURE() << "cannot re-own " << path << ": " << std::strerror(errno);
    }
}

DeviceAccess::~DeviceAccess() {
    if (::chown(path_.c_str(), owner_, group_) != 0 || ::chmod(path_.c_str(), mode_) != 0) {
        ADD_FAILURE() << "cannot restore " << path_ << ": " << std::strerror(errno);
    }
}

DeviceAside::DeviceAside(const std::string& path) : path_(path), aside_(path + "-aside") {
    if (::rename(path_.c_str(), aside_.c_str()) != 0) {
        ADD_FAILURE() << "cannot move " << path_ << " aside: " << std::strerror(errno);
    }
}

DeviceAside::~DeviceAside() {
    if (::rename(aside_.c_str(), path_.c_str()) != 0) {
        ADD_FAILURE() << "cannot restore " << path_ << ": " << std::strerror(errno);
    }
}
