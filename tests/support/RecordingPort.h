#pragma once

#include "IoPort.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

// Status bytes with every input line high and with every one low (Busy is inverted: bit 7 reads
// 0 while pin 11 is high).
inline constexpr std::uint8_t StatusAllHigh = 0x7F;
inline constexpr std::uint8_t StatusAllLow = 0x87;

// A fake I/O port: logs every 16-bit output as (address, word) and answers reads of the
// status register from a script that sees the last control value written. Reads and writes
// can be made to fail on demand. Safe to drive from the worker and the UI thread at once.
class RecordingPort : public IoPort {
public:
    struct Write {
        std::uint16_t address;
        std::uint16_t word;
        bool operator==(const Write&) const = default;
    };
    // Status byte for a given control register value.
    using StatusScript = std::function<std::uint8_t(std::uint8_t control)>;

    void SetStatus(std::uint8_t status) {
        SetScript([status](std::uint8_t) { return status; });
    }
    void SetScript(StatusScript script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }
    // Every read fails with this errno from now on (0: reads work again); the next `times`
    // reads only, when times is given.
    void FailReads(int error, int times = -1) {
        std::lock_guard lock(mutex_);
        readError_ = error;
        readFailures_ = times;
    }
    // Every write fails with this errno from now on (0: writes work again). A failed write
    // reaches nothing and is not logged.
    void FailWrites(int error) {
        std::lock_guard lock(mutex_);
        writeError_ = error;
    }

    PortRead InWord(std::uint16_t address) override {
        std::lock_guard lock(mutex_);
        reads_.push_back(address);
        if (readError_ != 0 && readFailures_ != 0) {
            const int error = readError_;
            if (readFailures_ > 0 && --readFailures_ == 0) {
                readError_ = 0;
            }
            return {0, error};
        }
        // Low byte: the register at address; high byte: the one above (here, the control
        // register when the status register is read). The component must drop the high byte.
        return {static_cast<std::uint16_t>(script_(control_) | 0xAB00), 0};
    }
    int OutWord(std::uint16_t address, std::uint16_t word) override {
        std::lock_guard lock(mutex_);
        if (writeError_ != 0) {
            return writeError_;
        }
        writes_.push_back({address, word});
        if ((address & 0xFF) == 0x7A) {
            control_ = static_cast<std::uint8_t>(word & 0xFF);
        }
        return 0;
    }
    std::string Device() const override { return "the " + DeviceName(); }
    std::string DeviceName() const override { return "recording port"; }

    std::vector<Write> Writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    std::vector<std::uint16_t> Reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        writes_.clear();
        reads_.clear();
    }

private:
    mutable std::mutex mutex_;
    StatusScript script_ = [](std::uint8_t) -> std::uint8_t { return 0; };
    std::uint8_t control_ = 0;
    int readError_ = 0;
    int readFailures_ = -1;
    int writeError_ = 0;
    std::vector<Write> writes_;
    std::vector<std::uint16_t> reads_;
};

inline std::ostream& operator<<(std::ostream& os, const RecordingPort::Write& w) {
    return os << "(0x" << std::hex << w.address << ", 0x" << w.word << std::dec << ")";
}
