#include "LptKomponente.h"

#include "IdleHook.h"

namespace LptUnit {
std::uint16_t PortBase = 0;
std::uint8_t StatusNow = 0;
std::uint8_t StatusLast = 0;
} // namespace LptUnit

using namespace LptUnit;

TLptComp::TLptComp(QObject* owner, IoPort& io, MilliSleep sleep)
    : TComponent(owner), io_(io), sleep_(std::move(sleep)) {
    SetLpt(1);
    IdleHook::Set(this, [this](QObject* sender, bool& done) { DoIdle(sender, done); });
}

TLptComp::~TLptComp() {
    IdleHook::ClearIfOwnedBy(this);
}

void TLptComp::SetLpt(int n) {
    if (n == 1) {
        PortBase = Lpt1Base;
    } else if (n == 2) {
        PortBase = Lpt2Base;
    } else {
        return;
    }
    lpt_ = n;
}

void TLptComp::SetWriteReg0(std::uint8_t value) {
    PortOut(PortBase + DataOffset, value);
}

void TLptComp::SetWriteReg2(std::uint8_t value) {
    PortOut(PortBase + ControlOffset, value);
}

bool TLptComp::PortSelected() {
    return PortBase == Lpt1Base || PortBase == Lpt2Base;
}

int TLptComp::ReadReg1() {
    if (!PortSelected()) {
        sleep_(1);
        return -1;
    }
    ReadStatusWithChangeHandling();
    const int result = StatusNow;
    sleep_(1);
    return result;
}

void TLptComp::DoIdle(QObject* /*sender*/, bool& done) {
    if (PortSelected()) {
        ReadStatusWithChangeHandling();
        done = pause_;
    }
    // The 1 ms bounds the poll to about a thousand reads a second and leaves the UI thread
    // free to serve messages between passes.
    sleep_(1);
}

void TLptComp::ReadStatusWithChangeHandling() {
    StatusNow = PortIn(PortBase + StatusOffset);
    if (StatusNow == StatusLast) {
        return;
    }
    StatusLast = StatusNow;
    const std::uint8_t s = StatusNow;
    pin10_.store((s & 0x40) == 0, std::memory_order_relaxed); // nAck
    pin11_.store((s & 0x80) == 0, std::memory_order_relaxed); // Busy, inverted by the hardware
    pin12_.store((s & 0x20) == 0, std::memory_order_relaxed); // Paper End
    pin13_.store((s & 0x10) == 0, std::memory_order_relaxed); // Select
    pin15_.store((s & 0x08) == 0, std::memory_order_relaxed); // nError
    if (onReg1Change_) {
        onReg1Change_(this, StatusNow);
    }
}

std::uint8_t TLptComp::PortIn(std::uint16_t port) {
    // A 16-bit read: the low byte is the register at port; the one at port + 1 is dropped.
    return static_cast<std::uint8_t>(io_.InWord(port) & 0xFF);
}

void TLptComp::PortOut(std::uint16_t port, std::uint8_t value) {
    // A 16-bit write of value in both bytes: the register at port + 1 receives it as well
    // (the status address for the data register, base + 3 for the control register).
    io_.OutWord(port, static_cast<std::uint16_t>(value * 257));
}
