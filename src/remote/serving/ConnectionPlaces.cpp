/*
 * Counts connections per address in one pass, then finds the first entry of the address with the
 * highest count.
 */
#include "ConnectionPlaces.h"

#include <map>

std::ptrdiff_t OldestOfFullest(const std::vector<QHostAddress>& peersOldestFirst) {
    std::map<QString, int> held;
    int most = 0;
    QString fullest;
    for (const QHostAddress& peer : peersOldestFirst) {
        const QString key = peer.toString();
        const int n = ++held[key];
        // Strictly greater, so a tie keeps the earlier leader: for A, B, B, A, B reaches 2 first
        // and the result is 1.
        if (n > most) {
            most = n;
            fullest = key;
        }
    }
    const auto oldest =
        std::find_if(peersOldestFirst.begin(), peersOldestFirst.end(),
                     [&](const QHostAddress& peer) { return peer.toString() == fullest; });
    return oldest == peersOldestFirst.end() ? -1 : oldest - peersOldestFirst.begin();
}
