/*
 * Reads the running count afresh from procfs on each call; callers subtract two readings.
 */
#include "ThreadSwitches.h"

#include <cstdio>
#include <cstring>

long VoluntarySwitchesOfThisThread() {
    FILE* status = std::fopen("/proc/thread-self/status", "r");
    if (!status) {
        return 0;
    }
    long switches = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        // Matching starts at the line's first character, so nonvoluntary_ctxt_switches is passed
        // over.
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &switches) == 1) {
            break;
        }
    }
    std::fclose(status);
    return switches;
}
