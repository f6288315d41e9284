#pragma once

#include <QHostAddress>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Of the addresses of connections, oldest first, the index of the oldest connection of the
// address that holds the most; on a tie, of the address that reached that count first. Nothing
// for an empty list.
std::ptrdiff_t OldestOfFullest(const std::vector<QHostAddress>& peersOldestFirst);

// A server's places for connections of one sort, shared by the addresses they come from, so that
// a server can see who holds how many: whoever holds many gives up its own first, and a client
// from another address is served. Holds the connections, oldest first, each with its address;
// owns none of them. Lives in the server's thread.
template <typename Connection> class ConnectionPlaces {
public:
    explicit ConnectionPlaces(int places) : places_(places) {}

    int Taken() const { return static_cast<int>(held_.size()); }
    bool Full() const { return Taken() >= places_; }
    int HeldBy(const QHostAddress& peer) const {
        return static_cast<int>(std::count_if(held_.begin(), held_.end(),
                                              [&](const Held& h) { return h.peer == peer; }));
    }
    std::vector<Connection*> Connections() const {
        std::vector<Connection*> all;
        for (const Held& h : held_) {
            all.push_back(h.connection);
        }
        return all;
    }

    void Take(Connection* connection, const QHostAddress& peer) {
        held_.push_back({connection, peer});
    }
    // Whether it held a place.
    bool Release(const Connection* connection) {
        return std::erase_if(held_, [&](const Held& h) { return h.connection == connection; }) > 0;
    }
    // Gives up every place; the connections, oldest first, are the caller's to close.
    std::vector<Connection*> ReleaseAll() {
        std::vector<Connection*> all = Connections();
        held_.clear();
        return all;
    }
    // Gives up the place of the oldest connection of the address that holds the most, and
    // returns that connection for the caller to close; nullptr when none is held.
    Connection* ReleaseOldestOfFullest() {
        std::vector<QHostAddress> peers;
        for (const Held& h : held_) {
            peers.push_back(h.peer);
        }
        const std::ptrdiff_t i = OldestOfFullest(peers);
        if (i < 0) {
            return nullptr;
        }
        Connection* c = held_[static_cast<std::size_t>(i)].connection;
        held_.erase(held_.begin() + i);
        return c;
    }
    // How many places the address that holds the most has.
    int MostHeld() const {
        std::vector<QHostAddress> peers;
        for (const Held& h : held_) {
            peers.push_back(h.peer);
        }
        const std::ptrdiff_t i = OldestOfFullest(peers);
        return i < 0 ? 0 : HeldBy(peers[static_cast<std::size_t>(i)]);
    }

private:
    struct Held {
        Connection* connection;
        QHostAddress peer;
    };
    int places_;
    std::vector<Held> held_;
};
