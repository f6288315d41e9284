#include "PpdevPort.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

PpdevPort::PpdevPort(LinuxSystem& system, int fd, std::uint16_t legacyBase, std::string device)
    : system_(system), fd_(fd), base_(legacyBase), device_(std::move(device)) {}

PpdevPort::~PpdevPort() {
    // Nothing is left to tell when the release fails: closing the device releases a claimed
    // port as well.
    system_.Ioctl(fd_, PPRELEASE, nullptr);
    system_.Close(fd_);
}

PortRead PpdevPort::InWord(std::uint16_t address) {
    if (address != base_ + 1) {
        return {0xFFFF, 0}; // only the status register is ever read
    }
    unsigned char status = 0xFF;
    if (const int result = system_.Ioctl(fd_, PPRSTATUS, &status); result < 0) {
        return {0, -result};
    }
    return {status, 0};
}

int PpdevPort::OutWord(std::uint16_t address, std::uint16_t word) {
    auto low = static_cast<unsigned char>(word & 0xFF);
    int result = 0;
    if (address == base_) {
        result = system_.Ioctl(fd_, PPWDATA, &low);
    } else if (address == base_ + 2) {
        result = system_.Ioctl(fd_, PPWCONTROL, &low);
    }
    return result < 0 ? -result : 0;
}
