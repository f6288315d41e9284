#pragma once

#include <cstdint>
#include <string>

// What one 16-bit read returned: the word, or the errno of the call that failed (0 when it
// succeeded; the word is then meaningless).
struct [[nodiscard]] PortRead {
    std::uint16_t word = 0;
    int error = 0;
};

// The two x86 port instructions the parallel port needs, as one 16-bit operation each.
// A 16-bit access at address a reaches the byte registers at a (low byte) and a + 1 (high byte).
// Implementations are called from two threads at once: the UI thread reads the status register
// while the scan worker writes the control and data registers.
//
// An operation that fails says so: the read in PortRead::error, the write in its result, each
// as the errno of the call that failed (0 when it succeeded). Which operation failed is the one
// that returned it.
class IoPort {
public:
    virtual ~IoPort() = default;
    virtual PortRead InWord(std::uint16_t address) = 0;
    [[nodiscard]] virtual int OutWord(std::uint16_t address, std::uint16_t word) = 0;
    // The device behind the port, for messages: "/dev/parport0", "raw I/O ports", "the
    // simulated rig".
    virtual std::string Device() const = 0;
    // The same as a bare name, as a log's header names the port read: "/dev/parport0", "raw I/O
    // ports", "simulated rig".
    virtual std::string DeviceName() const = 0;
};
