#include "SettingCheck.h"

#include "EncoderLines.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How far a turnover's length may be off: the step at the turnover itself is not seen, and a
// steady motion's steps differ by one from cycle to cycle.
constexpr int TurnSlack = 2;

} // namespace

int CapacityOf(bool elevation, const AxisSetup& setup) {
    if (setup.code == AxisCode::Bcd) {
        return elevation ? ElevationBcdCapacity : AzimuthBcdCapacity;
    }
    return 1 << LinesOfAxis(elevation);
}

void TurnOverWatch::Feed(const DecodedWord& d) {
    if (cycles_++ == 0 || afterGap_) {
        afterGap_ = false;
        last_ = d.position;
        lastMotion_ = 0;
        pendingTurn_.reset();
        pendingCrossing_.reset();
        return;
    }
    const std::int32_t raw = d.position - last_;
    const bool jump = table_.IsJump(table_.ShortWay(last_, d.position), divisor_);
    const bool over =
        2 * std::abs(raw) > table_.Modulus() || (jump && 4 * std::abs(raw) > table_.Modulus());
    if (jump || over) {
        // A jump while one waits for the motion to go on: neither is a turnover.
        if (pendingTurn_) {
            ++jumpsElsewhere_;
            pendingTurn_.reset();
        }
        if (over && lastMotion_ != 0 && !reversed_ && (raw > 0) != (lastMotion_ > 0)) {
            // Forward, the last step before the turnover and the first after it lie on either
            // side of the step that was not seen: the turn is the change back plus one motion
            // step.
            pendingTurn_ = std::abs(raw - lastMotion_);
        } else {
            ++jumpsElsewhere_;
        }
        NoteCrossing(last_, d.position);
    } else if (raw != 0) {
        const int way = raw > 0 ? 1 : -1;
        if (pendingTurn_) {
            // A turnover goes on the way it came; a stuck line's fold turns back after its jump.
            if ((lastMotion_ > 0) == (way > 0)) {
                CountTurnover(*pendingTurn_);
            } else {
                ++jumpsElsewhere_;
            }
            pendingTurn_.reset();
        }
        if (pendingCrossing_) {
            notCrossing_ = notCrossing_ || pendingCrossing_->way != way;
            if (!notCrossing_) {
                CountCrossing(*pendingCrossing_);
            }
            pendingCrossing_.reset();
        }
        reversed_ = reversed_ || (lastMotion_ != 0 && (raw > 0) != (lastMotion_ > 0));
        lastMotion_ = raw;
        direction_ = way;
    }
    last_ = d.position;
}

void TurnOverWatch::CountTurnover(std::int32_t turn) {
    if (turnovers_ == 0) {
        shortest_ = longest_ = turn;
    } else {
        shortest_ = std::min(shortest_, turn);
        longest_ = std::max(longest_, turn);
    }
    ++turnovers_;
    reversed_ = false;
}

// Upwards through the wrap the reading drops from its upper end to its lower; downwards it
// rises. Before any motion was seen, the change itself tells the way. It counts once the motion
// goes on the same way.
void TurnOverWatch::NoteCrossing(std::int32_t from, std::int32_t to) {
    const int way = to < from ? 1 : -1;
    if (pendingCrossing_ || (direction_ != 0 && direction_ != way)) {
        notCrossing_ = true;
        pendingCrossing_.reset();
        return;
    }
    Crossing c;
    c.way = way;
    c.upper = std::max(from, to);
    c.lower = std::min(from, to);
    c.endToEnd = c.lower == 0 && std::abs(lastMotion_) == 1 && direction_ == way;
    pendingCrossing_ = c;
    direction_ = way;
}

void TurnOverWatch::CountCrossing(const Crossing& c) {
    const bool first = !crossedUp_ && !crossedDown_;
    widest_ = first ? c.lower - c.upper : std::max(widest_, c.lower - c.upper);
    (c.way > 0 ? crossedUp_ : crossedDown_) = true;
    if (c.endToEnd) {
        exactTop_ = std::max(exactTop_, c.upper);
    }
}

std::optional<SettingMistake> TurnOverWatch::FromCrossings(const TrajectoryCounts& path) const {
    if (!crossedUp_ || !crossedDown_ || notCrossing_ || path.lowest != 0 ||
        exactTop_ != path.highest) {
        return std::nullopt;
    }
    const int turn = path.highest + 1;
    // Taken round that turn, the widest crossing is a motion step, not a jump.
    if (IsJumpOf(turn + widest_, turn, divisor_) ||
        std::abs(turn - table_.Modulus()) <= TurnSlack) {
        return std::nullopt;
    }
    SettingMistake m;
    m.kind = SettingMistake::Kind::TurnLength;
    m.pulses = table_.Setup().pulses;
    m.capacity = CapacityOf(table_.Elevation(), table_.Setup());
    m.turn = turn;
    m.fromSweep = true;
    return m;
}

std::optional<SettingMistake> TurnOverWatch::Mistake(const TrajectoryCounts& path) const {
    const AxisSetup& setup = table_.Setup();
    SettingMistake m;
    m.pulses = setup.pulses;
    m.capacity = CapacityOf(table_.Elevation(), setup);
    if (setup.pulses > m.capacity) {
        m.kind = SettingMistake::Kind::PulsesBeyondLines;
        return m;
    }
    if (path.invalidCycles > 0) {
        return std::nullopt;
    }
    if (turnovers_ == 0 || jumpsElsewhere_ > 0 || longest_ - shortest_ > TurnSlack) {
        return FromCrossings(path);
    }
    // The turn is exactly the positions seen once both ends were read; otherwise the
    // turnovers' estimate.
    const int seen = path.highest - path.lowest + 1;
    const int estimate = (shortest_ + longest_) / 2;
    const bool exact = std::abs(seen - estimate) <= TurnSlack;
    m.turn = exact ? seen : estimate;
    const int first = exact ? path.lowest : 0;
    // A healthy reading can show neither positions outside its pulses nor a turnover far from
    // them.
    const bool wrongTurn = std::abs(estimate - table_.Modulus()) > TurnSlack;
    if (path.outOfRange == 0 && !wrongTurn) {
        return std::nullopt;
    }
    if (setup.code == AxisCode::Gray && exact && first != 0) {
        m.kind = SettingMistake::Kind::Excess;
        m.excess = setup.excess + first;
        return m;
    }
    if (m.turn == table_.Modulus()) {
        return std::nullopt;
    }
    m.kind = SettingMistake::Kind::TurnLength;
    return m;
}
