#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The system calls the real parallel port access needs, behind one seam so that tests can
// drive every path and its errors without touching a real device or I/O port.
// Calls that fail return the negated errno.
class LinuxSystem {
public:
    virtual ~LinuxSystem() = default;

    virtual int Open(const std::string& path); // read-write; a file descriptor or -errno
    virtual int Ioctl(int fd, unsigned long request, void* argument);
    virtual void Close(int fd);
    virtual std::optional<std::string> ReadTextFile(const std::string& path);
    virtual std::vector<std::string> ListDirectory(const std::string& path);

    // Grants this process the I/O ports [from, from + count). The grant is per thread and is
    // shared with every thread the process creates afterwards, so it must be obtained before
    // the UI event loop and the scan worker exist.
    virtual int IoPerm(unsigned long from, unsigned long count);
    // One 16-bit port instruction each. Without a grant the kernel kills the process.
    virtual std::uint16_t InW(std::uint16_t port);
    virtual void OutW(std::uint16_t port, std::uint16_t word);

    // Returns a set-uid program to its real user and group, and clears every capability.
    virtual int DropPrivileges();
};
