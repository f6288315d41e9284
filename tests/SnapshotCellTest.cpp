// The rig's snapshot cell under readers and writers on several threads at once (also run
// under ThreadSanitizer).

#include "SnapshotCell.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Two writers each count up 5000 times; every snapshot keeps its halves equal and its
// checksum right. A lost update would leave the count short, a torn read would show halves
// of two snapshots.
TEST(SnapshotCellTest, NoTornReadsAndNoLostUpdates) {
    struct Pair {
        long count = 0;
        long copy = 0;
        std::array<long, 16> filler{};
    };
    SnapshotCell<Pair, 3> cell(Pair{}); // few slots: each is reused often
    constexpr int PerWriter = 5000;

    std::atomic<bool> stop{false};
    std::atomic<long> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                const bool whole = cell.Read([](const Pair& p) {
                    for (long f : p.filler) {
                        if (f != p.count) {
                            return false;
                        }
                    }
                    return p.count == p.copy;
                });
                torn += whole ? 0 : 1;
            }
        });
    }
    const auto write = [&] {
        for (int i = 0; i < PerWriter; ++i) {
            cell.Update([](Pair& p) {
                ++p.count;
                p.copy = p.count;
                p.filler.fill(p.count);
            });
        }
    };
    std::thread first(write);
    std::thread second(write);
    first.join();
    second.join();
    stop = true;
    for (std::thread& t : readers) {
        t.join();
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(cell.Read([](const Pair& p) { return p.count; }), 2 * PerWriter);
}

} // namespace
