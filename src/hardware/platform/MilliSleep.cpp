#include "MilliSleep.h"

#include <chrono>
#include <thread>

void RealMilliSleep(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
