#pragma once

#include "Component.h"
#include "IoPort.h"
#include "MilliSleep.h"

#include <atomic>
#include <cstdint>
#include <functional>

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

// The parallel port: writes the data and control registers, reads the status register, and
// keeps five flags that mirror the status lines. The poll runs in the UI thread's idle time
// (DoIdle); the scan worker only writes registers and reads the flags.
class TLptComp : public TComponent {
public:
    // Selects port 1 and installs DoIdle as the application's idle hook.
    TLptComp(QObject* owner, IoPort& io, MilliSleep sleep = RealMilliSleep);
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

    // One status read with change handling; -1 when no port is selected. UI thread.
    int ReadReg1();

    // Read by the scan worker while the UI thread's poll writes them. Each is True while its
    // line is electrically low, except Pin11: Busy is inverted by the port hardware, so Pin11
    // is True while its line is high.
    bool Pin10() const { return pin10_.load(std::memory_order_relaxed); }
    bool Pin11() const { return pin11_.load(std::memory_order_relaxed); }
    bool Pin12() const { return pin12_.load(std::memory_order_relaxed); }
    bool Pin13() const { return pin13_.load(std::memory_order_relaxed); }
    bool Pin15() const { return pin15_.load(std::memory_order_relaxed); }

    const TOnReg1Change& OnReg1Change() const { return onReg1Change_; }
    void SetOnReg1Change(TOnReg1Change handler) { onReg1Change_ = std::move(handler); }

    // The idle hook: one status read, done := Pause, then 1 ms of sleep. UI thread.
    void DoIdle(QObject* sender, bool& done);

    std::uint8_t PortIn(std::uint16_t port);
    void PortOut(std::uint16_t port, std::uint8_t value);

private:
    static bool PortSelected();
    void ReadStatusWithChangeHandling();

    IoPort& io_;
    MilliSleep sleep_;
    int lpt_ = 0;
    bool pause_ = false;
    std::atomic<bool> pin10_{false};
    std::atomic<bool> pin11_{false};
    std::atomic<bool> pin12_{false};
    std::atomic<bool> pin13_{false};
    std::atomic<bool> pin15_{false};
    TOnReg1Change onReg1Change_;
};
