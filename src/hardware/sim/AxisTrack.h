#pragma once

#include "EncoderOutput.h"

#include <chrono>
#include <cstdint>

enum class MotionKind { Stopped, Turning, Sweeping };

// How an axis moves. Speeds are in steps per second.
struct AxisMotion {
    MotionKind kind = MotionKind::Stopped;
    // Turning: signed, positive towards higher positions. Sweeping: its magnitude is used; the
    // sweep keeps the direction it is going in, and a new sweep sets out the way the axis was
    // moving (upwards from a standstill).
    double speed = 0.0;
    // Sweeping: the two positions it turns back at, in either order.
    int sweepFrom = 0;
    int sweepTo = 0;
    bool operator==(const AxisMotion&) const = default;
};

// What can be set on one axis: its encoder and its motion.
struct RigAxisSettings {
    int stepsPerTurn = 360; // 1 .. MaxStepsPerTurn(axis, code)
    EncoderCode code = EncoderCode::Gray;
    int excess = 0; // 0 .. MaxExcess(axis); a Gray encoder puts out the code of position + excess
    AxisMotion motion;
    bool operator==(const RigAxisSettings&) const = default;
};

// One axis of the rig as a value: its settings, and where it stands from one instant on.
// Positions run from 0 to steps per turn - 1 and wrap around a turn: a position set beyond
// them is taken modulo the steps per turn. Sweep bounds are held within them; a sweeping axis
// placed outside its bounds starts from the nearer one.
//
// Every change returns a new track that continues from where this one stands at the instant
// of the change. Between changes the motion is continuous; the position is the step the axis
// has reached. A sweep holds each position, the bounds included, for one step's time.
class AxisTrack {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Standing at 0 (at the lower bound when sweeping); settings out of range are held in it.
    AxisTrack(RigAxis axis, const RigAxisSettings& settings, TimePoint now);

    RigAxis Axis() const { return axis_; }
    const RigAxisSettings& Settings() const { return settings_; }

    int PositionAt(TimePoint now) const;
    // The word the encoder puts out standing at a position.
    std::uint16_t OutputAt(int position) const;

    AxisTrack WithPosition(int position, TimePoint now) const;
    AxisTrack WithMotion(const AxisMotion& motion, TimePoint now) const;
    // Also holds the position and the sweep bounds within the new steps per turn.
    AxisTrack WithStepsPerTurn(int steps, TimePoint now) const;
    // In BCD the steps per turn are cut to what the lines can carry.
    AxisTrack WithCode(EncoderCode code, TimePoint now) const;
    AxisTrack WithExcess(int excess) const;

private:
    double Continuous(TimePoint now) const; // the position, or a sweep's phase
    bool GoingDown(TimePoint now) const;
    AxisTrack Placed(int position, bool down, TimePoint now) const;

    RigAxis axis_;
    RigAxisSettings settings_;
    // Stopped or turning: the position at anchorTime_, in [0, steps per turn). Sweeping: the
    // phase at anchorTime_, in [0, 2 x span): 0..span goes up from the lower bound, the rest
    // comes back down.
    double anchor_ = 0.0;
    TimePoint anchorTime_;
};
