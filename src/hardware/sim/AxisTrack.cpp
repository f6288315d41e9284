/*
 * Computes where a simulated axis stands at a given instant, without a running timer. A track
 * stores an anchor value and its time; a query adds the travel since then, wraps it and rounds
 * down to a step. For a sweep the anchor is a phase along the way up and back, which is folded
 * into a position. Changes copy the track and, where the motion or position is affected, set a new
 * anchor so that it carries on from there.
 */
#include "AxisTrack.h"

#include <algorithm>
#include <cmath>

namespace {

// Fast enough for any test of a rig, slow enough that a day's travel stays exact in a double.
constexpr double MaxSpeed = 100000.0;

struct Sweep {
    int low;
    int high;
    int Span() const { return high - low; }
    bool operator==(const Sweep&) const = default;
};

// Orders the bounds, so a sweep given as 20 to 10 equals one given as 10 to 20.
Sweep SweepOf(const AxisMotion& motion) {
    return {std::min(motion.sweepFrom, motion.sweepTo), std::max(motion.sweepFrom, motion.sweepTo)};
}

// Steps covered at the speed between two instants. Multiplying the whole nanoseconds first
// keeps whole-step results exact for speeds such as 6 or 2.5.
double Travel(double speed, AxisTrack::TimePoint from, AxisTrack::TimePoint to) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return speed * static_cast<double>(ns) / 1e9;
}

// fmod keeps the sign of the value, so a negative result is moved up by one modulus: -1.5 in a
// turn of 360 becomes 358.5.
double WrapContinuous(double value, double modulus) {
    double r = std::fmod(value, modulus);
    if (r < 0) {
        r += modulus;
    }
    return r < modulus ? r : 0.0; // a tiny negative remainder may round up to the modulus
}

int Wrap(long long value, int modulus) {
    const long long r = value % modulus;
    return static_cast<int>(r < 0 ? r + modulus : r);
}

int StepOf(double continuous, int limit) {
    return std::clamp(static_cast<int>(std::floor(continuous)), 0, limit - 1);
}

AxisMotion Clamped(AxisMotion motion, int steps) {
    // NaN and infinity become a standstill, because clamp would let NaN through into every later
    // position.
    motion.speed = std::isfinite(motion.speed) ? std::clamp(motion.speed, -MaxSpeed, MaxSpeed) : 0;
    motion.sweepFrom = std::clamp(motion.sweepFrom, 0, steps - 1);
    motion.sweepTo = std::clamp(motion.sweepTo, 0, steps - 1);
    return motion;
}

// The phase at which a sweep stands at a position (held within its bounds), going up or down.
double PhaseFor(int position, bool down, const Sweep& sweep) {
    // With bounds 10 and 20, position 13 is phase 3 going up and 2 * 10 - 3 = 17 going down. The
    // lower bound is phase 0 either way, as 20 would lie outside the range.
    const int offset = std::clamp(position, sweep.low, sweep.high) - sweep.low;
    if (!down || offset == 0) {
        return offset;
    }
    return 2 * sweep.Span() - offset;
}

} // namespace

AxisTrack::AxisTrack(RigAxis axis, const RigAxisSettings& settings, TimePoint now)
    : axis_(axis), settings_(settings), anchorTime_(now) {
    // The steps per turn must be settled first, because the sweep bounds are clamped against them.
    settings_.stepsPerTurn =
        std::clamp(settings.stepsPerTurn, 1, MaxStepsPerTurn(axis, settings.code));
    settings_.excess = std::clamp(settings.excess, 0, MaxExcess(axis));
    settings_.motion = Clamped(settings.motion, settings_.stepsPerTurn);
    anchor_ = settings_.motion.kind == MotionKind::Sweeping
                  ? PhaseFor(0, false, SweepOf(settings_.motion))
                  : 0.0;
}

double AxisTrack::Continuous(TimePoint now) const {
    const AxisMotion& m = settings_.motion;
    switch (m.kind) {
    case MotionKind::Stopped:
        return anchor_;
    case MotionKind::Turning:
        return WrapContinuous(anchor_ + Travel(m.speed, anchorTime_, now), settings_.stepsPerTurn);
    case MotionKind::Sweeping:
        // Equal bounds give a period of 0, which fmod would turn into NaN.
        if (const int period = 2 * SweepOf(m).Span(); period > 0) {
            return WrapContinuous(anchor_ + Travel(std::abs(m.speed), anchorTime_, now), period);
        }
        return 0.0;
    }
    return anchor_;
}

int AxisTrack::PositionAt(TimePoint now) const {
    const AxisMotion& m = settings_.motion;
    if (m.kind != MotionKind::Sweeping) {
        return StepOf(Continuous(now), settings_.stepsPerTurn);
    }
    const Sweep sweep = SweepOf(m);
    const int span = sweep.Span();
    if (span == 0) {
        return sweep.low;
    }
    const int phase = StepOf(Continuous(now), 2 * span);
    // Folds the way back onto the way up: with bounds 10 and 20, phase 3 gives 13, phase 10 gives
    // 20 and phase 17 gives 13 again.
    return sweep.low + (phase <= span ? phase : 2 * span - phase);
}

bool AxisTrack::GoingDown(TimePoint now) const {
    const AxisMotion& m = settings_.motion;
    if (m.kind == MotionKind::Turning) {
        return m.speed < 0;
    }
    if (m.kind == MotionKind::Sweeping) {
        const int span = SweepOf(m).Span();
        // The upper bound already counts as going down, since the next step leads away from it.
        return span > 0 && StepOf(Continuous(now), 2 * span) >= span;
    }
    return false;
}

std::uint16_t AxisTrack::OutputAt(int position) const {
    const int lines = EncoderLines(axis_);
    // The excess is applied to Gray only; a BCD axis keeps the setting but ignores it.
    if (settings_.code == EncoderCode::Gray) {
        return EncoderOutput(EncoderCode::Gray, position + settings_.excess, lines);
    }
    return EncoderOutput(EncoderCode::Bcd, position, lines);
}

AxisTrack AxisTrack::Placed(int position, bool down, TimePoint now) const {
    AxisTrack next = *this;
    const int wrapped = Wrap(position, settings_.stepsPerTurn);
    // The position is wrapped into the turn before a sweep clamps it to its bounds: with 360
    // steps, 365 becomes 5, then 10 if the sweep starts there.
    next.anchor_ = settings_.motion.kind == MotionKind::Sweeping
                       ? PhaseFor(wrapped, down, SweepOf(settings_.motion))
                       : wrapped;
    next.anchorTime_ = now;
    return next;
}

AxisTrack AxisTrack::WithPosition(int position, TimePoint now) const {
    return Placed(position, GoingDown(now), now);
}

AxisTrack AxisTrack::WithMotion(const AxisMotion& motion, TimePoint now) const {
    AxisTrack next = *this;
    next.settings_.motion = Clamped(motion, settings_.stepsPerTurn);
    next.anchorTime_ = now;
    const MotionKind was = settings_.motion.kind;
    // A sweep's anchor is a phase, not a position, so leaving a sweep has to go through
    // PositionAt, which drops the fraction of a step.
    if (next.settings_.motion.kind != MotionKind::Sweeping) {
        // The position carries over with its fraction of a step, so a change of speed
        // continues exactly from where the axis stands.
        next.anchor_ = was == MotionKind::Sweeping ? PositionAt(now) : Continuous(now);
        return next;
    }
    if (was == MotionKind::Sweeping &&
        SweepOf(settings_.motion) == SweepOf(next.settings_.motion)) {
        next.anchor_ = Continuous(now); // same sweep at another speed: same phase
        return next;
    }
    // Position and direction are taken from the old motion, then expressed as a phase of the new
    // sweep.
    next.anchor_ = PhaseFor(PositionAt(now), GoingDown(now), SweepOf(next.settings_.motion));
    return next;
}

AxisTrack AxisTrack::WithStepsPerTurn(int steps, TimePoint now) const {
    AxisTrack next = *this;
    next.settings_.stepsPerTurn = std::clamp(steps, 1, MaxStepsPerTurn(axis_, settings_.code));
    next.settings_.motion = Clamped(settings_.motion, next.settings_.stepsPerTurn);
    // Position and direction are read from this track under the old settings, then wrapped by the
    // new one: step 300 of 360 becomes 100 when the turn shrinks to 200.
    return next.Placed(PositionAt(now), GoingDown(now), now);
}

AxisTrack AxisTrack::WithCode(EncoderCode code, TimePoint now) const {
    AxisTrack next = *this;
    next.settings_.code = code;
    // Only a turn too long for the new code is cut and anchored again; otherwise the motion goes
    // on undisturbed.
    if (settings_.stepsPerTurn > MaxStepsPerTurn(axis_, code)) {
        return next.WithStepsPerTurn(MaxStepsPerTurn(axis_, code), now);
    }
    return next;
}

AxisTrack AxisTrack::WithExcess(int excess) const {
    AxisTrack next = *this;
    next.settings_.excess = std::clamp(excess, 0, MaxExcess(axis_));
    return next;
}
