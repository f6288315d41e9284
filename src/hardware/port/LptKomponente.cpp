#include "LptKomponente.h"

#include "IdleHook.h"

namespace LptUnit {
std::uint16_t PortBase = 0;
std::uint8_t StatusNow = 0;
std::uint8_t StatusLast = 0;
} // namespace LptUnit

using namespace LptUnit;

namespace {

// The flags start False, which is what this byte decodes to: bits 3..6 high, Busy (bit 7)
// reading 1.
constexpr std::uint8_t AllFlagsFalse = 0xF8;

constexpr std::uint64_t Pack(std::uint8_t flagsByte, std::uint32_t sequence,
                             std::uint32_t startMicros) {
    return std::uint64_t{flagsByte} | std::uint64_t{sequence & StatusRead::SequenceMask} << 8 |
           std::uint64_t{startMicros} << 32;
}

constexpr StatusRead Unpack(std::uint64_t bits) {
    return StatusRead{static_cast<std::uint8_t>(bits & 0xFF),
                      static_cast<std::uint32_t>((bits >> 8) & StatusRead::SequenceMask),
                      static_cast<std::uint32_t>(bits >> 32)};
}

} // namespace

TLptComp::TLptComp(QObject* owner, IoPort& io, MilliSleep sleep, MonotonicClock clock)
    : TComponent(owner), io_(io), sleep_(std::move(sleep)), clock_(std::move(clock)),
      latestRead_(Pack(AllFlagsFalse, 0, 0)), flagsByte_(AllFlagsFalse) {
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
    const bool read = ReadStatusWithChangeHandling();
    const int result = read ? StatusNow : -1;
    sleep_(1);
    return result;
}

void TLptComp::DoIdle(QObject* /*sender*/, bool& done) {
    if (PortSelected()) {
        ReadStatusWithChangeHandling();
        done = pause_;
    }
    HandOnFailures();
    // The 1 ms bounds the poll to about a thousand reads a second and leaves the UI thread
    // free to serve messages between passes.
    sleep_(1);
}

// Every successful read is published with its start time, changed or not: the scan worker
// needs to know that a read began after its select, not only that the byte changed.
bool TLptComp::ReadStatusWithChangeHandling() {
    const std::uint32_t start = MicrosNow();
    const std::optional<std::uint8_t> status = PortIn(PortBase + StatusOffset);
    if (!status) {
        return false;
    }
    Watch(*status, start);
    StatusNow = *status;
    const bool changed = StatusNow != StatusLast;
    if (changed) {
        StatusLast = StatusNow;
        flagsByte_ = StatusNow;
    }
    Publish(flagsByte_, start);
    if (changed && onReg1Change_) {
        onReg1Change_(this, StatusNow);
    }
    return true;
}

void TLptComp::Publish(std::uint8_t flagsByte, std::uint32_t startMicros) {
    sequence_ = (sequence_ + 1) & StatusRead::SequenceMask;
    latestRead_.store(Pack(flagsByte, sequence_, startMicros), std::memory_order_release);
}

// UI thread, after each successful read: a handful of instructions, so the poll stays as fast
// as it is. The worker's writes are rare (twice a group), so the exchange rarely loops.
void TLptComp::Watch(std::uint8_t status, std::uint32_t startMicros) {
    const std::uint64_t from = watchFrom_.load();
    const std::uint64_t number = from >> 32;
    if ((number & 1u) == 0 ||
        static_cast<std::int32_t>(startMicros - static_cast<std::uint32_t>(from)) < 0) {
        return;
    }
    const std::uint64_t bits = status | std::uint64_t{static_cast<std::uint8_t>(~status)} << 8;
    std::uint64_t seen = watchSeen_.load();
    while ((seen >> 32) == number && (seen & bits) != bits &&
           !watchSeen_.compare_exchange_weak(seen, seen | bits)) {
    }
}

void TLptComp::OpenWatch(std::uint32_t fromMicros) {
    watchNumber_ += (watchNumber_ & 1u) == 0 ? 1 : 2;
    // The seen bits are reset before the window opens, so no read of it finds the old ones.
    watchSeen_.store(watchNumber_ << 32);
    watchFrom_.store(watchNumber_ << 32 | fromMicros);
}

std::uint8_t TLptComp::CloseWatch() {
    const std::uint64_t seen = watchSeen_.load();
    const std::uint64_t number = watchNumber_;
    if ((number & 1u) != 0) {
        ++watchNumber_;
        watchFrom_.store(watchNumber_ << 32);
    }
    if ((seen >> 32) != number || (number & 1u) == 0) {
        return 0;
    }
    return static_cast<std::uint8_t>(seen & (seen >> 8));
}

StatusRead TLptComp::LatestRead() const {
    return Unpack(latestRead_.load(std::memory_order_acquire));
}

ReadMark TLptComp::Mark() const {
    const std::uint32_t sequence = LatestRead().sequence;
    return {sequence, MicrosNow()};
}

std::uint32_t TLptComp::MicrosNow() const {
    const auto since = clock_().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

std::optional<std::uint8_t> TLptComp::PortIn(std::uint16_t port) {
    // A 16-bit read: the low byte is the register at port; the one at port + 1 is dropped.
    const PortRead read = io_.InWord(port);
    if (read.error != 0) {
        CountFailure(OperationAt(port, false), read.error);
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(read.word & 0xFF);
}

bool TLptComp::PortOut(std::uint16_t port, std::uint8_t value) {
    // A 16-bit write of value in both bytes: the register at port + 1 receives it as well
    // (the status address for the data register, base + 3 for the control register).
    if (const int error = io_.OutWord(port, static_cast<std::uint16_t>(value * 257)); error != 0) {
        CountFailure(OperationAt(port, true), error);
        return false;
    }
    return true;
}

PortOperation TLptComp::OperationAt(std::uint16_t port, bool write) const {
    const int offset = port - PortBase;
    if (write && offset == DataOffset) {
        return PortOperation::WriteData;
    }
    if (write && offset == ControlOffset) {
        return PortOperation::WriteControl;
    }
    if (!write && offset == StatusOffset) {
        return PortOperation::ReadStatus;
    }
    return PortOperation::Other;
}

// Any thread.
void TLptComp::CountFailure(PortOperation operation, int error) {
    const auto now = clock_();
    std::lock_guard lock(failuresMutex_);
    PortFailures& f = failures_;
    if (!f.failing) {
        f.failing = true;
        ++f.stretches;
        f.count = 0;
        f.operations = 0;
        f.since = now;
    }
    ++f.total;
    ++f.count;
    f.operations = static_cast<std::uint8_t>(f.operations | 1u << static_cast<unsigned>(operation));
    f.last = {operation, error};
    f.lastAt = now;
    failureTotal_.store(f.total);
}

void TLptComp::SetOnPortFailure(PortFailureHandler handler) {
    onPortFailure_ = std::move(handler);
    handedOn_ = {}; // the next pass hands on whatever failures there were
}

PortFailures TLptComp::Failures() const {
    std::lock_guard lock(failuresMutex_);
    return failures_;
}

// UI thread. Costs one atomic load while the port works.
void TLptComp::HandOnFailures() {
    if (failureTotal_.load(std::memory_order_relaxed) == handedOn_.total && !handedOn_.failing) {
        return;
    }
    const auto now = clock_();
    PortFailures f;
    {
        std::lock_guard lock(failuresMutex_);
        if (failures_.failing && now - failures_.lastAt >= PortFailures::RecoveryTime) {
            failures_.failing = false;
            failures_.endedAt = now;
        }
        f = failures_;
    }
    if (!onPortFailure_) {
        handedOn_ = f;
        return;
    }
    const bool changed = f.failing != handedOn_.failing || f.stretches != handedOn_.stretches ||
                         f.last.error != handedOn_.last.error ||
                         f.operations != handedOn_.operations;
    const bool counted = f.total != handedOn_.total && now - handedOnAt_ >= FailureCountInterval;
    if (!changed && !counted) {
        return;
    }
    handedOn_ = f;
    handedOnAt_ = now;
    onPortFailure_(f);
}
