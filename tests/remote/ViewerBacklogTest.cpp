// A slow viewer's backlog: newest of each kind, bounded, in order.

#include "ViewerBacklog.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Drain(ViewerBacklog& b) {
    QStringList out;
    while (!b.Empty()) {
        const auto e = b.TakeOldest();
        out.append(e.kind + "=" + e.text);
    }
    return out;
}

TEST(ViewerBacklog, KeepsTheNewestOfEachKindInTheOrderTheyCame) {
    ViewerBacklog b;
    b.Put("hello", "h");
    b.Put("cycle", "c1");
    b.Put("wiggle", "w1");
    b.Put("cycle", "c2");
    b.Put("cycle", "c3");
    EXPECT_EQ(b.Characters(), 5u);
    EXPECT_EQ(b.Dropped(), 2u);
    EXPECT_EQ(Drain(b), QStringList({"hello=h", "wiggle=w1", "cycle=c3"}));
}

TEST(ViewerBacklog, NeverHoldsMoreThanItsKindsHoweverManyCome) {
    ViewerBacklog b(3);
    for (int i = 0; i < 10000; ++i) {
        b.Put(QString::number(i % 50), QString::number(i));
        ASSERT_LE(b.Size(), 3u);
    }
    EXPECT_EQ(b.Dropped(), 10000u - 3u);
    EXPECT_EQ(Drain(b), QStringList({"47=9997", "48=9998", "49=9999"}));
}

} // namespace
