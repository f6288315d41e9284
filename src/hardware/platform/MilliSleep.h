#pragma once

#include <functional>

// A millisecond sleep. The port poll and the scan worker take it as a value so that tests can
// run them in virtual time.
using MilliSleep = std::function<void(unsigned ms)>;

// Blocks the calling thread for at least ms milliseconds.
void RealMilliSleep(unsigned ms);
