/*
 * Keeps the queue in order of last arrival: Put removes the waiting entry of the same kind and
 * appends the new one, so a kind appears at most once and a replaced message loses its earlier
 * turn.
 */
#include "ViewerBacklog.h"

#include <algorithm>

void ViewerBacklog::Put(const QString& kind, const QString& text) {
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.kind == kind; });
    if (same != entries_.end()) {
        entries_.erase(same);
        ++dropped_;
    }
    entries_.push_back({kind, text});
    while (entries_.size() > maxKinds_) {
        entries_.pop_front();
        ++dropped_;
    }
}

ViewerBacklog::Entry ViewerBacklog::TakeOldest() {
    // Needs a non-empty backlog, as front() of an empty deque is undefined; callers test Empty()
    // first.
    Entry e = std::move(entries_.front());
    entries_.pop_front();
    return e;
}

std::size_t ViewerBacklog::Characters() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) {
        n += static_cast<std::size_t>(e.text.size());
    }
    return n;
}
