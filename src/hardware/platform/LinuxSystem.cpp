#include "LinuxSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TALVENIX_HAS_PORT_IO 1
#endif

int LinuxSystem::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
}

int LinuxSystem::Ioctl(int fd, unsigned long request, void* argument) {
    return ::ioctl(fd, request, argument) == 0 ? 0 : -errno;
}

void LinuxSystem::Close(int fd) {
    ::close(fd);
}

std::optional<std::string> LinuxSystem::ReadTextFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LinuxSystem::ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

int LinuxSystem::IoPerm(unsigned long from, unsigned long count) {
#ifdef TALVENIX_HAS_PORT_IO
    return ::ioperm(from, count, 1) == 0 ? 0 : -errno;
#else
    (void)from;
    (void)count;
    return -ENOSYS;
#endif
}

std::uint16_t LinuxSystem::InW(std::uint16_t port) {
#ifdef TALVENIX_HAS_PORT_IO
    return ::inw(port);
#else
    (void)port;
    return 0xFFFF;
#endif
}

void LinuxSystem::OutW(std::uint16_t port, std::uint16_t word) {
#ifdef TALVENIX_HAS_PORT_IO
    ::outw(word, port); // glibc takes the value first
#else
    (void)port;
    (void)word;
#endif
}

int LinuxSystem::DropPrivileges() {
    if (::getegid() != ::getgid() && ::setgid(::getgid()) != 0) {
        return -errno;
    }
    if (::geteuid() != ::getuid() && ::setuid(::getuid()) != 0) {
        return -errno;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, none) != 0) {
        return -errno;
    }
    return 0;
}
