#pragma once

#include <cstdint>

// The two x86 port instructions the parallel port needs, as one 16-bit operation each.
// A 16-bit access at address a reaches the byte registers at a (low byte) and a + 1 (high byte).
// Implementations are called from two threads at once: the UI thread reads the status register
// while the scan worker writes the control and data registers.
class IoPort {
public:
    virtual ~IoPort() = default;
    virtual std::uint16_t InWord(std::uint16_t address) = 0;
    virtual void OutWord(std::uint16_t address, std::uint16_t word) = 0;
};
