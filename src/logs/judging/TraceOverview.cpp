/*
 * Builds a bounded trace of one axis's positions and marks jumps and gaps on it. Add compares each
 * cycle with the one before it, and only then does Keep decide whether the point is stored, so
 * thinning does not change what counts as a jump. Marks of points left out wait in the pending
 * flags for the next stored point.
 */
#include "TraceOverview.h"

void TraceOverview::Add(const ShownCycle& cycle, double seconds, bool gap) {
    last_ = seconds;
    const AxisSetup setup = AxisSetupOf(elevation_, cycle.Modes, cycle.Settings);
    if (gap) {
        havePrevious_ = false;
        pendingGap_ = true;
    }
    if (setup.code == AxisCode::None) {
        // An axis without a code has no position: the trace breaks here, and the next stored point
        // carries the gap mark.
        havePrevious_ = false;
        pendingGap_ = true;
        return;
    }
    OverviewPoint p;
    p.seconds = seconds;
    p.position = (elevation_ ? cycle.ElBin : cycle.AzBin) - setup.excess;
    const int modulus = ModulusOf(elevation_, setup);
    // Positions are compared only under an equal setup, since a changed code or excess could look
    // like a jump.
    p.jump = havePrevious_ && previousSetup_ == setup &&
             IsJumpOf(ShortWayRound(previous_, p.position, modulus), modulus, divisor_);
    if (p.jump && !firstJump_) {
        firstJump_ = seconds;
    }
    havePrevious_ = true;
    previousSetup_ = setup;
    previous_ = p.position;
    Keep(p);
}

void TraceOverview::Keep(const OverviewPoint& point) {
    OverviewPoint p = point;
    p.jump = p.jump || pendingJump_;
    p.gapBefore = p.gapBefore || pendingGap_;
    ++sinceKept_;
    // With a stride of 4, three points are passed over and the fourth is stored. The very first is
    // stored at once.
    if (sinceKept_ < stride_ && !points_.empty()) {
        pendingJump_ = p.jump;
        pendingGap_ = p.gapBefore;
        return;
    }
    pendingJump_ = false;
    pendingGap_ = false;
    sinceKept_ = 0;
    points_.push_back(p);
    if (points_.size() < MaximumPoints) {
        return;
    }
    // Full: keep every second point, and from now on every second cycle more. A jump or gap
    // mark of a point left out goes to the point after it.
    std::vector<OverviewPoint> halved;
    halved.reserve(MaximumPoints / 2 + 1);
    bool jump = false, gapBefore = false;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        OverviewPoint q = points_[i];
        q.jump = q.jump || jump;
        q.gapBefore = q.gapBefore || gapBefore;
        // The last point stays as well, so no mark is left over after the loop: of 4096 points,
        // the 2048 at even indices and number 4095 remain, 2049 in all.
        if (i % 2 == 0 || i + 1 == points_.size()) {
            halved.push_back(q);
            jump = gapBefore = false;
        } else {
            jump = q.jump;
            gapBefore = q.gapBefore;
        }
    }
    points_ = std::move(halved);
    stride_ *= 2;
}
