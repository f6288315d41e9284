#pragma once

#include "IoPort.h"
#include "LinuxSystem.h"

// The parallel port through x86 port instructions, once the process holds an ioperm grant
// for the port's addresses.
class RawIoPort : public IoPort {
public:
    explicit RawIoPort(LinuxSystem& system) : system_(system) {}

    std::uint16_t InWord(std::uint16_t address) override { return system_.InW(address); }
    void OutWord(std::uint16_t address, std::uint16_t word) override {
        system_.OutW(address, word);
    }

private:
    LinuxSystem& system_;
};
