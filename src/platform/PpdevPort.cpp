/*
 * Maps port-register reads and writes at a base address onto ppdev ioctls for one open descriptor,
 * which the destructor releases and closes.
 */
#include "PpdevPort.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

PpdevPort::PpdevPort(LinuxSystem& system, int fd, std::uint16_t legacyBase)
    : system_(system), fd_(fd), base_(legacyBase) {}

PpdevPort::~PpdevPort() {
    system_.Ioctl(fd_, PPRELEASE, nullptr);
    system_.Close(fd_);
}

std::uint16_t PpdevPort::InWord(std::uint16_t address) {
    if (address != base_ + 1) {
        return 0xFFFF; // only the status register is ever read
    }
    // Stays 0xFF if the ioctl does not fill it in; the high byte returned is zero.
    unsigned char status = 0xFF;
    system_.Ioctl(fd_, PPRSTATUS, &status);
    return status;
}

void PpdevPort::OutWord(std::uint16_t address, std::uint16_t word) {
    auto low = static_cast<unsigned char>(word & 0xFF);
    if (address == base_) {
        system_.Ioctl(fd_, PPWDATA, &low);
    } else if (address == base_ + 2) {
        system_.Ioctl(fd_, PPWCONTROL, &low);
    }
}
