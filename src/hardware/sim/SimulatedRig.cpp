/*
 * Answers port words as two encoders behind a multiplexer would, while other threads change the
 * axes and faults. A write passes through WriteRegister to WriteControl, which notes the select
 * and its instant and may take or release the latch. A read passes through ReadRegister to
 * StatusByte, which computes the lines from the latch or from the axis tracks at the current
 * instant. Setters go through Update or take mutex_ themselves; the data register and the noise
 * counter are atomics outside it. The mutex is not recursive, so code that holds it may call only
 * helpers that do not lock, such as StatusFor.
 */
#include "SimulatedRig.h"

#include "Multiplexer.h"

#include <cerrno>

namespace {

// The position in State::axes. StartMotion, StatusFor and WriteControl use 0 and 1 directly and
// rely on this order.
std::size_t IndexOf(RigAxis axis) {
    return axis == RigAxis::Azimuth ? 0 : 1;
}

RigAxisSettings DefaultAzimuth() {
    RigAxisSettings s;
    s.stepsPerTurn = SimulatedRig::DefaultStepsPerTurn;
    s.motion = {MotionKind::Stopped, 6.0, 0, SimulatedRig::DefaultStepsPerTurn - 1};
    return s;
}

RigAxisSettings DefaultElevation() {
    RigAxisSettings s;
    s.stepsPerTurn = SimulatedRig::DefaultStepsPerTurn;
    s.motion = {MotionKind::Stopped, 2.0, 0, 90};
    return s;
}

// splitmix64: a counter stepped by the golden-ratio increment, then mixed.
constexpr std::uint64_t NoiseIncrement = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

// clock_ is declared before state_ and so is initialised first, which lets InitialState be given a
// reading of it. The noise starts from the clock too: a clock that begins at a fixed instant
// repeats the same floating levels until SeedFloating is called.
SimulatedRig::SimulatedRig(MonotonicClock clock)
    : clock_(std::move(clock)), state_(InitialState(clock_())) {
    noise_.store(static_cast<std::uint64_t>(clock_().time_since_epoch().count()));
}

SimulatedRig::~SimulatedRig() = default;

SimulatedRig::State SimulatedRig::InitialState(AxisTrack::TimePoint now) {
    State state;
    state.axes = {AxisTrack(RigAxis::Azimuth, DefaultAzimuth(), now),
                  AxisTrack(RigAxis::Elevation, DefaultElevation(), now)};
    return state;
}

// The change sees the instant it is made at: a new motion starts from where the axis stands
// then. The clock is read under the lock, so changes apply in the order of their instants.
template <typename Change> void SimulatedRig::Update(Change change) {
    const std::lock_guard lock(mutex_);
    // The change runs with the lock held, so it must not call a public method of the rig that
    // locks again.
    change(state_, clock_());
}

void SimulatedRig::SetStepsPerTurn(RigAxis axis, int steps) {
    Update([&](State& s, AxisTrack::TimePoint now) {
        AxisTrack& track = s.axes[IndexOf(axis)];
        track = track.WithStepsPerTurn(steps, now);
    });
}

void SimulatedRig::SetCode(RigAxis axis, EncoderCode code) {
    Update([&](State& s, AxisTrack::TimePoint now) {
        AxisTrack& track = s.axes[IndexOf(axis)];
        track = track.WithCode(code, now);
    });
}

void SimulatedRig::SetExcess(RigAxis axis, int excess) {
    Update([&](State& s, AxisTrack::TimePoint) {
        AxisTrack& track = s.axes[IndexOf(axis)];
        track = track.WithExcess(excess);
    });
}

void SimulatedRig::SetPosition(RigAxis axis, int position) {
    Update([&](State& s, AxisTrack::TimePoint now) {
        AxisTrack& track = s.axes[IndexOf(axis)];
        track = track.WithPosition(position, now);
    });
}

void SimulatedRig::SetMotion(RigAxis axis, const AxisMotion& motion) {
    Update([&](State& s, AxisTrack::TimePoint now) {
        AxisTrack& track = s.axes[IndexOf(axis)];
        track = track.WithMotion(motion, now);
    });
}

void SimulatedRig::ChangeMotion(RigAxis axis, const std::function<void(AxisMotion&)>& change) {
    Update([&](State& s, AxisTrack::TimePoint now) {
        AxisTrack& track = s.axes[IndexOf(axis)];
        AxisMotion motion = track.Settings().motion;
        // The change edits a copy, under the lock: if it throws, the axis keeps its old motion,
        // and if it calls back into a locking method of the rig, it deadlocks.
        change(motion);
        track = track.WithMotion(motion, now);
    });
}

RigAxisSettings SimulatedRig::Settings(RigAxis axis) const {
    const std::lock_guard lock(mutex_);
    return state_.axes[IndexOf(axis)].Settings();
}

int SimulatedRig::Position(RigAxis axis) const {
    const std::lock_guard lock(mutex_);
    // The clock is read after the lock is taken, so the instant is not earlier than the one the
    // last Update gave the track.
    return state_.axes[IndexOf(axis)].PositionAt(clock_());
}

void SimulatedRig::StartMotion() {
    Update([](State& s, AxisTrack::TimePoint now) {
        AxisTrack& az = s.axes[0];
        // Azimuth keeps its sweep limits and only changes kind and speed; elevation below gets a
        // whole new motion, limits included.
        AxisMotion turning = az.Settings().motion;
        turning.kind = MotionKind::Turning;
        turning.speed = 6.0;
        az = az.WithMotion(turning, now);
        AxisTrack& el = s.axes[1];
        el = el.WithMotion({MotionKind::Sweeping, 2.0, 0, 90}, now);
    });
}

void SimulatedRig::StopMotion() {
    Update([](State& s, AxisTrack::TimePoint now) {
        for (AxisTrack& track : s.axes) {
            AxisMotion stopped = track.Settings().motion;
            stopped.kind = MotionKind::Stopped;
            track = track.WithMotion(stopped, now);
        }
    });
}

bool SimulatedRig::SetLineFault(int indicator, LineFault fault) {
    // An empty table tests the arguments. Whether a fault is accepted depends only on the line
    // numbers, not on faults already set, so the call on the real table succeeds as well and its
    // result needs no check.
    RigFaults probe;
    if (!SetLineFaultIn(probe, indicator, fault)) {
        return false;
    }
    Update([&](State& s, AxisTrack::TimePoint) { SetLineFaultIn(s.faults, indicator, fault); });
    return true;
}

void SimulatedRig::SetMultiplexerFaults(const MultiplexerFaults& faults) {
    // Normalizing before storing keeps the bit number within -1..2, which SeenSelect needs for its
    // shift.
    const MultiplexerFaults normalized = Normalized(faults);
    Update([&](State& s, AxisTrack::TimePoint) { s.faults.multiplexer = normalized; });
}

void SimulatedRig::SetPortReadsFail(bool fail) {
    Update([&](State& s, AxisTrack::TimePoint) { s.faults.portReadsFail = fail; });
}

void SimulatedRig::ClearFaults() {
    // The latch is not part of the faults: outputs held at this moment stay held until a release
    // is seen.
    Update([](State& s, AxisTrack::TimePoint) { s.faults = RigFaults{}; });
}

RigFaults SimulatedRig::Faults() const {
    const std::lock_guard lock(mutex_);
    return state_.faults;
}

void SimulatedRig::SeedFloating(std::uint64_t seed) {
    noise_.store(seed);
}

std::uint64_t SimulatedRig::NextNoise() const {
    // fetch_add returns the old counter, so the increment is added again to mix the stepped value.
    // Concurrent callers get different counter values; relaxed order is enough because no other
    // data depends on the counter.
    return Mix(noise_.fetch_add(NoiseIncrement, std::memory_order_relaxed) + NoiseIncrement);
}

int SimulatedRig::LatchedAzimuth() const {
    const std::lock_guard lock(mutex_);
    // Keeps its value after a release, and is 0 before the first latch.
    return latch_.azimuth;
}

int SimulatedRig::LatchedElevation() const {
    const std::lock_guard lock(mutex_);
    return latch_.elevation;
}

std::uint8_t SimulatedRig::ControlRegister() const {
    const std::lock_guard lock(mutex_);
    return latch_.control;
}

void SimulatedRig::SetSelectSettle(std::chrono::microseconds settle) {
    const std::lock_guard lock(mutex_);
    selectSettle_ = settle;
}

// Runs on the UI thread about once a millisecond: one uncontended lock, no allocation.
std::uint8_t SimulatedRig::StatusByte() const {
    const std::lock_guard lock(mutex_);
    // One instant serves both StatusFor calls, so the old and the new group show the axes at the
    // same moment.
    const auto now = clock_();
    const std::uint8_t routed = StatusFor(latch_.control, now);
    const auto since = now - latch_.written;
    // With a settle time of 10 microseconds, a read at 3 shows the old group, one at 7 the mix,
    // and one from 10 on the new group.
    if (selectSettle_.count() == 0 || since >= selectSettle_) {
        return routed;
    }
    // Only the select is the previous one. The latch is taken as it stands now, so a latch just
    // written already holds the lines of the group still showing.
    const std::uint8_t before = StatusFor(latch_.previousControl, now);
    if (since < selectSettle_ / 2) {
        return before;
    }
    // Group lines 0, 2, 4 are status bits 3, 5, 7; lines 1, 3 bits 4, 6.
    constexpr std::uint8_t NewLines = 0xA8;
    // With 0x7F routed and 0x87 before, this gives 0x28 | 0x07 = 0x2F.
    return static_cast<std::uint8_t>((routed & NewLines) | (before & ~NewLines));
}

std::uint8_t SimulatedRig::StatusFor(std::uint8_t control, AxisTrack::TimePoint now) const {
    const RigFaults& faults = state_.faults;
    const int group = RoutedGroup(SeenSelect(control, faults.multiplexer));
    if (group < 0 || faults.multiplexer.unplugged) {
        return StatusOf(-1, 0, faults, 0);
    }
    std::uint32_t outputs = 0;
    // The held words were encoded when the latch was taken, so a later change of code, excess or
    // position does not show until the release. A broken latch reads the live axes even if the
    // latch was taken earlier.
    if (latch_.latched && !faults.multiplexer.latchBroken) {
        outputs = latch_.azimuthWord | std::uint32_t{latch_.elevationWord} << 15;
    } else {
        const AxisTrack& az = state_.axes[0];
        const AxisTrack& el = state_.axes[1];
        const std::uint32_t azimuth = az.OutputAt(az.PositionAt(now));
        const std::uint32_t elevation = el.OutputAt(el.PositionAt(now));
        // Azimuth fills bits 0..14 and elevation bits 15..24, the order of RigLines that StatusOf
        // indexes by.
        outputs = azimuth | elevation << 15;
    }
    // Drawing only for a group with a floating line keeps a seeded sequence independent of reads
    // of other groups.
    const std::uint64_t noise = GroupFloats(group, faults) ? NextNoise() : 0;
    return StatusOf(group, outputs, faults, noise);
}

// The multiplexer applies its rules to the select value it sees, which a broken select line
// may have changed: it may latch where the port wrote no 3, or never release. Unplugged, it
// sees nothing at all. Scan worker (any thread in the tests).
void SimulatedRig::WriteControl(std::uint8_t value) {
    const std::lock_guard lock(mutex_);
    // Must come before control is overwritten. The previous value counts as the old group even if
    // it had not settled itself.
    latch_.previousControl = latch_.control;
    latch_.written = clock_();
    latch_.control = value;
    const MultiplexerFaults& mux = state_.faults.multiplexer;
    // The register has already taken the value and reads it back, but the latch stays as it was.
    if (mux.unplugged) {
        return;
    }
    const std::uint8_t seen = SeenSelect(value, mux);
    if (seen == LatchSelect && !mux.latchBroken) {
        // A single instant for both axes is what makes the latched pair belong together. A second
        // latch without a release in between takes fresh positions.
        const auto now = clock_();
        const AxisTrack& az = state_.axes[0];
        const AxisTrack& el = state_.axes[1];
        const int azimuth = az.PositionAt(now);
        const int elevation = el.PositionAt(now);
        latch_.latched = true;
        latch_.azimuth = static_cast<std::uint16_t>(azimuth);
        latch_.elevation = static_cast<std::uint16_t>(elevation);
        latch_.azimuthWord = az.OutputAt(azimuth);
        latch_.elevationWord = el.OutputAt(elevation);
    } else if (seen == ReleaseSelect) {
        latch_.latched = false;
    }
}

std::uint8_t SimulatedRig::ReadRegister(std::uint16_t address) const {
    switch (address) {
    case Base:
        return data_.load();
    case Base + 1:
        return StatusByte();
    case Base + 2:
        return ControlRegister();
    default:
        return 0xFF; // nothing answers: the bus floats high
    }
}

void SimulatedRig::WriteRegister(std::uint16_t address, std::uint8_t value) {
    if (address == Base) {
        data_.store(value);
    } else if (address == Base + 2) {
        WriteControl(value);
    }
    // The status register is read-only; base + 3 is not decoded.
}

PortRead SimulatedRig::InWord(std::uint16_t address) {
    {
        // The lock ends with this block, because ReadRegister locks again for the status and
        // control registers.
        const std::lock_guard lock(mutex_);
        if (state_.faults.portReadsFail) {
            return {0, EIO};
        }
    }
    const auto high = static_cast<std::uint16_t>(address + 1);
    // The lower address lands in the low byte: a read at 0x378 has data low and status high, one
    // at 0x379 status low and control high. Each byte is read under its own lock, so a control
    // write may fall between the two.
    return {static_cast<std::uint16_t>(ReadRegister(address) | (ReadRegister(high) << 8)), 0};
}

int SimulatedRig::OutWord(std::uint16_t address, std::uint16_t word) {
    // The low byte goes out first. At 0x379 the word 0x0300 drops its low byte on the read-only
    // status register and writes 3 to the control register.
    WriteRegister(address, static_cast<std::uint8_t>(word & 0xFF));
    WriteRegister(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8));
    return 0;
}
