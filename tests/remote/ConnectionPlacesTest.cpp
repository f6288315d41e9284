// The places for connections shared by the addresses they come from: who gives up a place when
// room is needed, and what the position server's rule for a newcomer sees.

#include "ConnectionPlaces.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks which connection gives way when room is needed, first as a rule over a plain list of
// addresses, then through the places that hold the connections. The rule counts the places of each
// address, picks the fullest and answers the index of its oldest connection, or -1 for an empty
// list. The second test takes places up to the limit and releases them one by one, each step
// relying on the places the earlier ones left.
struct FullestRow {
    const char* name;
    std::vector<const char*> peersOldestFirst;
    std::ptrdiff_t oldestOfFullest;
};

TEST(ConnectionPlaces, TheOldestOfTheAddressThatHoldsTheMostGivesWay) {
    const FullestRow rows[] = {
        {"none held", {}, -1},
        {"one address", {"10.0.0.1", "10.0.0.1"}, 0},
        {"the fullest is not the oldest's",
         {"10.0.0.1", "10.0.0.2", "10.0.0.2", "10.0.0.1", "10.0.0.2"},
         1},
        {"a tie goes to the address that reached the count first",
         {"10.0.0.2", "10.0.0.1", "10.0.0.1", "10.0.0.2"},
         1},
        {"IPv6 and IPv4 are different addresses", {"::1", "127.0.0.1", "127.0.0.1"}, 1},
    };
    for (const FullestRow& row : rows) {
        std::vector<QHostAddress> peers;
        for (const char* p : row.peersOldestFirst) {
            peers.emplace_back(QString::fromLatin1(p));
        }
        EXPECT_EQ(OldestOfFullest(peers), row.oldestOfFullest) << row.name;
    }
}

TEST(ConnectionPlaces, CountsTheAddressesAndReleasesEachPlaceOnce) {
    // Only the addresses of these ints matter, as names for the connections.
    int connections[5] = {};
    ConnectionPlaces<int> places(4);
    const QHostAddress a(QStringLiteral("10.0.0.1"));
    const QHostAddress b(QStringLiteral("10.0.0.2"));
    places.Take(&connections[0], a);
    places.Take(&connections[1], b);
    places.Take(&connections[2], b);
    EXPECT_FALSE(places.Full());
    places.Take(&connections[3], a);
    EXPECT_TRUE(places.Full());
    EXPECT_EQ(places.HeldBy(a), 2);
    EXPECT_EQ(places.MostHeld(), 2);
    EXPECT_EQ(places.ReleaseOldestOfFullest(), &connections[1]) << "b reached 2 first";
    EXPECT_FALSE(places.Release(&connections[1])) << "given up already";
    EXPECT_TRUE(places.Release(&connections[0]));
    // What is left comes back in the order it was taken.
    EXPECT_EQ(places.ReleaseAll(), (std::vector<int*>{&connections[2], &connections[3]}));
    EXPECT_EQ(places.Taken(), 0);
    EXPECT_EQ(places.ReleaseOldestOfFullest(), nullptr);
}

} // namespace
