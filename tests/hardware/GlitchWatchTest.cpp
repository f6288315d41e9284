// The glitch watch: the scan worker opens a window, the poll adds the reads that began inside
// it, and the worker gets back the status bits that were both high and low among them.

#include "PortOnVirtualClock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Read {
    int atMs; // when it begins, from the watch's start
    std::uint8_t status;
};

struct Case {
    const char* name;
    std::vector<Read> reads;
    std::uint8_t changed;
};

class GlitchWatchTest : public PortOnVirtualClock {
protected:
    // Opens a watch 10 ms from now and makes the reads, each at its time.
    std::uint8_t Watch(const std::vector<Read>& reads) {
        const auto start = clock.Now() + 10ms;
        comp.OpenWatch(MicrosNow() + 10'000);
        for (const Read& r : reads) {
            const auto at = start + std::chrono::milliseconds(r.atMs);
            if (at > clock.Now()) {
                clock.Advance(at - clock.Now());
            }
            port.SetStatus(r.status);
            comp.ReadReg1();
        }
        return comp.CloseWatch();
    }
};

TEST_F(GlitchWatchTest, SeesTheBitsThatChangedAmongTheReadsInItsWindow) {
    const Case cases[] = {
        {"steady lines", {{0, 0x87}, {1, 0x87}, {40, 0x87}}, 0},
        {"one read with Paper End low", {{0, 0xF8}, {5, 0xD8}, {6, 0xF8}}, 0x20},
        {"two lines in different reads", {{0, 0xF8}, {3, 0x78}, {9, 0xF0}}, 0x88},
        {"a change before the window is no glitch",
         {{-5, 0x00}, {-1, 0xF8}, {0, 0xF8}, {30, 0xF8}},
         0},
        {"a read just at the window's start counts", {{-1, 0xF8}, {0, 0x78}, {1, 0xF8}}, 0x80},
        {"no read in the window", {{-3, 0x00}, {-2, 0xF8}}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Watch(c.reads), c.changed) << c.name;
    }
}

TEST_F(GlitchWatchTest, AClosedWatchAddsNothingAndANewOneStartsClean) {
    EXPECT_EQ(Watch({{0, 0xF8}, {1, 0x00}}), 0xF8);
    // Reads while no watch is open are not kept for the next one.
    port.SetStatus(0x00);
    comp.ReadReg1();
    port.SetStatus(0xF8);
    comp.ReadReg1();
    EXPECT_EQ(comp.CloseWatch(), 0);
    EXPECT_EQ(Watch({{0, 0xF8}, {1, 0xF8}}), 0);
}

} // namespace
