/*
 * Builds a symptom from its kind and lines, leaving the rest at defaults, and sorts verdicts into
 * faults and others.
 */
#include "LineCheckFindings.h"

AxisSymptom AxisSymptom::Of(Kind kind, bool elevation, int bit, int other) {
    AxisSymptom s;
    s.kind = kind;
    s.elevation = elevation;
    s.bit = bit;
    s.other = other;
    return s;
}

bool IsFault(LineVerdict v) {
    switch (v) {
    case LineVerdict::StuckActive:
    case LineVerdict::StuckInactive:
    case LineVerdict::Floating:
    case LineVerdict::Erratic:
    case LineVerdict::Swapped:
    case LineVerdict::Irregular:
    case LineVerdict::Suspect:
    case LineVerdict::Intermittent:
        return true;
    // Repaired falls here: its fault is over, unlike Intermittent.
    default:
        return false;
    }
}
