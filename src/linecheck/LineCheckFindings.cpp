#include "LineCheckFindings.h"

bool IsFault(LineVerdict v) {
    switch (v) {
    case LineVerdict::StuckActive:
    case LineVerdict::StuckInactive:
    case LineVerdict::Floating:
    case LineVerdict::Erratic:
    case LineVerdict::Swapped:
    case LineVerdict::Irregular:
    case LineVerdict::Suspect:
        return true;
    default:
        return false;
    }
}
