#pragma once

#include "Component.h"
#include "IoPort.h"
#include "MilliSleep.h"
#include "MonotonicClock.h"
#include "PortFailures.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// State of the port unit, one copy shared by every component (the program has one).
// PortBase is set on the UI thread before the scan worker exists and never changes afterwards;
// StatusNow and StatusLast are touched only by whoever polls, which is the UI thread.
namespace LptUnit {
inline constexpr std::uint16_t Lpt1Base = 0x378;
inline constexpr std::uint16_t Lpt2Base = 0x278;
inline constexpr std::uint16_t DataOffset = 0;
inline constexpr std::uint16_t StatusOffset = 1;
inline constexpr std::uint16_t ControlOffset = 2;

extern std::uint16_t PortBase;  // 0 while no port is selected
extern std::uint8_t StatusNow;  // last byte read (a change handler may overwrite it)
extern std::uint8_t StatusLast; // the byte a change is detected against
} // namespace LptUnit

// Raised after the pin flags were recomputed for a changed status byte. Wert refers to
// LptUnit::StatusNow; a handler may replace it.
using TOnReg1Change = std::function<void(TComponent* sender, std::uint8_t& Wert)>;

// Raised on the UI thread, from the idle poll, when the port's failures changed: at once when a
// stretch of failure begins or ends and when the error changes, and at most every
// FailureCountInterval while only the count grows.
using PortFailureHandler = std::function<void(const PortFailures& failures)>;

// Where the reads stood when the scan worker wrote a select (see TLptComp::Mark).
struct ReadMark {
    std::uint32_t sequence = 0;
    std::uint32_t micros = 0;
};

// The latest successful status read, as the poll publishes it: the byte the pin flags were
// last recomputed from, the number of completed reads, and when this read began. The three
// travel together, so a reader never pairs one read's flags with another read's time.
struct StatusRead {
    static constexpr std::uint32_t SequenceMask = 0xFFFFFF; // the count wraps at 2^24

    std::uint8_t flagsByte = 0;
    std::uint32_t sequence = 0;    // modulo 2^24
    std::uint32_t startMicros = 0; // microseconds of the component's clock, modulo 2^32

    // Each is True while its line is electrically low, except Pin11: Busy is inverted by the
    // port hardware, so Pin11 is True while its line is high.
    bool Pin10() const { return (flagsByte & 0x40) == 0; } // nAck
    bool Pin11() const { return (flagsByte & 0x80) == 0; } // Busy
    bool Pin12() const { return (flagsByte & 0x20) == 0; } // Paper End
    bool Pin13() const { return (flagsByte & 0x10) == 0; } // Select
    bool Pin15() const { return (flagsByte & 0x08) == 0; } // nError

    // Whether this read completed after the mark was taken and began at least `after` later.
    // Both counts wrap; the differences are taken modulo their width, which is unambiguous for
    // the second or so a worker waits.
    bool BeganAfter(const ReadMark& mark, std::chrono::microseconds after) const {
        const std::uint32_t reads = (sequence - mark.sequence) & SequenceMask;
        const auto began = static_cast<std::int32_t>(startMicros - mark.micros);
        return reads != 0 && began >= after.count();
    }
};

// The parallel port: writes the data and control registers, reads the status register, and
// keeps five flags that mirror the status lines. The poll runs in the UI thread's idle time
// (DoIdle); the scan worker only writes registers and reads the flags.
//
// A port operation that fails changes no flag; the component counts it and keeps the failures
// as data (Failures), which the idle poll hands to OnPortFailure.
class TLptComp : public TComponent {
public:
    // How often a growing failure count is handed on while nothing else changes.
    static constexpr std::chrono::milliseconds FailureCountInterval{250};

    // Selects port 1 and installs DoIdle as the application's idle hook. The clock stamps each
    // status read's start; the scan worker must take its marks from the same component.
    TLptComp(QObject* owner, IoPort& io, MilliSleep sleep = RealMilliSleep,
             MonotonicClock clock = RealMonotonicClock);
    ~TLptComp() override;

    TLptComp(const TLptComp&) = delete;
    TLptComp& operator=(const TLptComp&) = delete;

    int Lpt() const { return lpt_; }
    void SetLpt(int n); // 1 or 2; anything else is ignored

    bool Pause() const { return pause_; }
    void SetPause(bool pause) { pause_ = pause; }

    // Called from the scan worker while it runs, from the UI thread otherwise.
    void SetWriteReg0(std::uint8_t value); // data register
    void SetWriteReg2(std::uint8_t value); // control register

    // One status read with change handling; -1 when no port is selected or the read failed.
    // UI thread.
    int ReadReg1();

    // Read by the scan worker while the UI thread's poll writes them; each reads the latest
    // published read.
    bool Pin10() const { return LatestRead().Pin10(); }
    bool Pin11() const { return LatestRead().Pin11(); }
    bool Pin12() const { return LatestRead().Pin12(); }
    bool Pin13() const { return LatestRead().Pin13(); }
    bool Pin15() const { return LatestRead().Pin15(); }

    // Any thread.
    StatusRead LatestRead() const;
    // The read count now, and the time now on the component's clock: taken by the scan worker
    // right after it wrote a select, so that it can tell a read that began after it.
    ReadMark Mark() const;
    // The glitch watch: the scan worker opens it once a group's lines have settled and closes
    // it when it has taken them; meanwhile the UI thread's poll adds every read that began at
    // or after `fromMicros` (the component's clock, as in ReadMark). Close gives the status
    // bits that were both high and low among those reads: a line that changed within the
    // window. Scan worker only; one watch at a time.
    void OpenWatch(std::uint32_t fromMicros);
    std::uint8_t CloseWatch();

    // Failed port operations since the program started.
    std::uint64_t FailureTotal() const { return failureTotal_.load(); }
    PortFailures Failures() const;

    const TOnReg1Change& OnReg1Change() const { return onReg1Change_; }
    void SetOnReg1Change(TOnReg1Change handler) { onReg1Change_ = std::move(handler); }
    // UI thread. The next idle pass hands on the failures so far, if there were any.
    void SetOnPortFailure(PortFailureHandler handler);

    // The idle hook: one status read, done := Pause, the failures handed on when they changed,
    // then 1 ms of sleep. UI thread.
    void DoIdle(QObject* sender, bool& done);

    // One port read or write; a failure is counted and gives no value (false for a write).
    std::optional<std::uint8_t> PortIn(std::uint16_t port);
    bool PortOut(std::uint16_t port, std::uint8_t value);

private:
    static bool PortSelected();
    bool ReadStatusWithChangeHandling();
    void Publish(std::uint8_t flagsByte, std::uint32_t startMicros);
    void Watch(std::uint8_t status, std::uint32_t startMicros);
    std::uint32_t MicrosNow() const;
    PortOperation OperationAt(std::uint16_t port, bool write) const;
    void CountFailure(PortOperation operation, int error);
    void HandOnFailures();

    IoPort& io_;
    MilliSleep sleep_;
    MonotonicClock clock_;
    int lpt_ = 0;
    bool pause_ = false;

    // The latest read, packed: flags byte in bits 0..7, sequence in 8..31, start in 32..63.
    // Written by the UI thread only.
    std::atomic<std::uint64_t> latestRead_;
    std::uint8_t flagsByte_;     // UI thread: the byte the flags were last recomputed from
    std::uint32_t sequence_ = 0; // UI thread

    // The glitch watch. Both words carry the watch's number in bits 32..63, odd while it is
    // open, so that a poll that read the window of one watch never adds to the next. watchFrom_
    // holds the window's start in bits 0..31; watchSeen_ the status bits seen high in 0..7 and
    // seen low in 8..15. The worker writes watchFrom_ and resets watchSeen_; the poll only ORs
    // into watchSeen_, by compare-exchange, and only while its number matches.
    std::atomic<std::uint64_t> watchFrom_{0};
    std::atomic<std::uint64_t> watchSeen_{0};
    std::uint64_t watchNumber_ = 0; // scan worker

    TOnReg1Change onReg1Change_;

    // Failures come from both threads; the record changes as a whole under its mutex, which
    // only a failing operation and the idle poll's hand-on take.
    std::atomic<std::uint64_t> failureTotal_{0};
    mutable std::mutex failuresMutex_;
    PortFailures failures_;
    // UI thread: what was last handed on, and when.
    PortFailureHandler onPortFailure_;
    PortFailures handedOn_;
    std::chrono::steady_clock::time_point handedOnAt_{};
};
