#pragma once

#include "IoPort.h"
#include "LinuxSystem.h"

// The parallel port through x86 port instructions, once the process holds an ioperm grant
// for the port's addresses. The instructions never fail: without the grant the kernel kills
// the process, and a port that nothing answers reads high.
class RawIoPort : public IoPort {
public:
    explicit RawIoPort(LinuxSystem& system) : system_(system) {}

    PortRead InWord(std::uint16_t address) override { return {system_.InW(address), 0}; }
    int OutWord(std::uint16_t address, std::uint16_t word) override {
        system_.OutW(address, word);
        return 0;
    }
    std::string Device() const override { return DeviceName(); }
    std::string DeviceName() const override { return "raw I/O ports"; }

private:
    LinuxSystem& system_;
};
