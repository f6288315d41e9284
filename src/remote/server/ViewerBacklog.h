#pragma once

#include <QString>
#include <cstddef>
#include <deque>

// The messages waiting for one viewer whose socket is full, oldest first. It never grows with
// the viewer's delay: a message replaces the one of its kind that still waits (each carries
// the whole of what it shows), and past maxKinds kinds the oldest is dropped.
class ViewerBacklog {
public:
    struct Entry {
        QString kind;
        QString text;
    };

    explicit ViewerBacklog(std::size_t maxKinds = 8) : maxKinds_(maxKinds) {}

    void Put(const QString& kind, const QString& text);
    Entry TakeOldest();

    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }
    // Characters of text waiting.
    std::size_t Characters() const;
    // Messages replaced or dropped before they could be sent.
    std::size_t Dropped() const { return dropped_; }

private:
    std::size_t maxKinds_;
    std::deque<Entry> entries_;
    std::size_t dropped_ = 0;
};
