#pragma once

#include "IoPort.h"
#include "LinuxSystem.h"

#include <string>

// The parallel port through the kernel's ppdev driver (/dev/parportN), claimed exclusively.
// Works for any card at any base address and under kernel lockdown. The component's 16-bit
// operations map onto the three registers at the legacy base it thinks in:
//   word written to base      -> data register (PPWDATA), low byte
//   word written to base + 2  -> control register (PPWCONTROL), low byte
//   word read from base + 1   -> status register (PPRSTATUS) in the low byte, raw
// The high byte of a written word would reach the register above (status, or base + 3); ppdev
// offers no way to write those, and neither is an output the program relies on.
// A failing ioctl (the card removed, the driver unloaded) is returned as its errno.
class PpdevPort : public IoPort {
public:
    // Takes over fd, which is open, exclusive and claimed; releases and closes it when done.
    // device is the path it was opened from.
    PpdevPort(LinuxSystem& system, int fd, std::uint16_t legacyBase, std::string device);
    ~PpdevPort() override;

    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    PortRead InWord(std::uint16_t address) override;
    int OutWord(std::uint16_t address, std::uint16_t word) override;
    std::string Device() const override { return device_; }
    std::string DeviceName() const override { return device_; }

private:
    LinuxSystem& system_;
    int fd_;
    std::uint16_t base_;
    std::string device_;
};
