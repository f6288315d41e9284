// The check's timer of its own work: the longest piece, and the sum of all pieces that the
// bench reads as the check's CPU, with a piece inside another counted once.

#include "WorkTimer.h"

#include <gtest/gtest.h>

namespace {

// Takes a little CPU time of this thread, so that a piece has something to time.
void Busy() {
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < 200000; ++i) {
        sum = sum + i;
    }
}

TEST(WorkTimer, APieceInsideAnotherCountsOnceInTheSum) {
    WorkTimer timer;
    {
        const WorkTimer::Piece outer(timer);
        Busy();
        {
            const WorkTimer::Piece inner(timer);
            Busy();
        }
        Busy();
    }
    // The outer piece holds the inner one: it is the longest, and the sum is it alone.
    EXPECT_GT(timer.Longest().count(), 0);
    EXPECT_EQ(timer.Spent(), timer.Longest());
}

TEST(WorkTimer, PiecesOneAfterAnotherAddUp) {
    WorkTimer timer;
    for (int i = 0; i < 3; ++i) {
        const WorkTimer::Piece piece(timer);
        Busy();
    }
    EXPECT_GT(timer.Spent(), timer.Longest());
    EXPECT_LE(timer.Spent(), 3 * timer.Longest());
}

} // namespace
