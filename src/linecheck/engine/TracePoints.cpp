/*
 * Turns the newest part of a record into points for one axis. A walk back from the newest cycle
 * finds where the span begins; a walk forward then decodes each cycle and compares it with the
 * point before.
 */
#include "TracePoints.h"

#include "CodeTable.h"

std::vector<TracePoint> TracePoints(const CycleRecord& record, bool elevation,
                                    std::chrono::seconds span, int jumpDivisor) {
    std::vector<TracePoint> points;
    if (record.Empty()) {
        return points;
    }
    const auto newest = record.Back().CycleTime;
    std::size_t first = record.Size();
    // A cycle exactly `span` old is still taken.
    while (first > 0 && newest - record[first - 1].CycleTime <= span) {
        --first;
    }
    bool havePrevious = false;
    AxisSetup previousSetup;
    std::int32_t previous = 0;
    for (std::size_t i = first; i < record.Size(); ++i) {
        const RecordedCycle& e = record[i];
        const AxisSetup setup = AxisSetupOf(elevation, e.Modes(), e.Settings);
        if (setup.code == AxisCode::None) {
            // The next point has no neighbour to jump from.
            havePrevious = false;
            continue;
        }
        TracePoint p;
        p.seconds = std::chrono::duration<double>(e.CycleTime - newest).count();
        const CycleEntry shown = record.ShownWithoutTexts(i);
        p.position = (elevation ? shown.ElBin : shown.AzBin) - setup.excess;
        const int modulus = ModulusOf(elevation, setup);
        // Positions under different setups do not compare, so a change of setup is no jump.
        p.jump = havePrevious && previousSetup == setup &&
                 IsJumpOf(ShortWayRound(previous, p.position, modulus), modulus, jumpDivisor);
        points.push_back(p);
        havePrevious = true;
        previousSetup = setup;
        previous = p.position;
    }
    return points;
}
