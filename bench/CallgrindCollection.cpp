#include "CallgrindCollection.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TALVENIX_HAVE_CALLGRIND 1
#else
#define TALVENIX_HAVE_CALLGRIND 0
#endif

namespace Callgrind {
namespace {

// As the bench starts callgrind: with collection off until the program turns it on.
bool collecting = false;

} // namespace

bool Running() {
#if TALVENIX_HAVE_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

void Collect(bool on) {
    if (on == collecting) {
        return;
    }
    collecting = on;
#if TALVENIX_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

bool Collecting() {
    return collecting;
}

void Dump(const char* name) {
#if TALVENIX_HAVE_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(name);
#else
    (void)name;
#endif
}

} // namespace Callgrind
