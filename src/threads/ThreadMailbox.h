#pragma once

#include "MailboxRules.h"

#include <QObject>
#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The two wake-ups of a ThreadMailbox; signals cannot be declared in a template.
class MailSignals : public QObject {
    Q_OBJECT
signals:
    void WorkerHasMail();
    void HostHasMail();
};

// What the UI thread (the host's side) and a worker's thread have for each other. Each side only
// puts an item in or takes all out, under one mutex held for no longer than that; a put into an
// empty box emits a signal that carries nothing, which wakes the other side through a queued
// connection, so each side has at most one wake-up waiting and neither ever waits for the other.
// Only the host and its worker connect to it. Items come out in the order they went in.
//
// The box stays small whoever lags, by the rules of its item types (MailboxRules.h): a new item
// may replace one that waits, or be refused when as many of its kind wait as may; the put says
// whether it was taken. What goes in is copied whole first, so that nothing in the box shares
// data with what either thread keeps.
template <typename ToWorkerItem, typename ToHostItem> class ThreadMailbox : public MailSignals {
public:
    using ToWorker = ToWorkerItem;
    using ToHost = ToHostItem;

    // Any thread. False when the item was refused: its kind is full.
    bool PutForWorker(ToWorker item) {
        const Placed placed = Put(toWorker_, std::move(item));
        if (placed == Placed::IntoEmptyBox) {
            emit WorkerHasMail();
        }
        return placed != Placed::Refused;
    }
    bool PutForHost(ToHost item) {
        const Placed placed = Put(toHost_, std::move(item));
        if (placed == Placed::IntoEmptyBox) {
            emit HostHasMail();
        }
        return placed != Placed::Refused;
    }
    std::deque<ToWorker> TakeForWorker() { return Take(toWorker_); }
    std::deque<ToHost> TakeForHost() { return Take(toHost_); }

private:
    // Into an empty box: the other side is to be woken.
    enum class Placed { Refused, BesideOthers, IntoEmptyBox };

    template <typename Item> struct Waiting {
        std::deque<Item> items;
        // Of each kind that has a limit, how many wait, by the kind's number.
        std::vector<std::size_t> ofKind;
    };

    template <typename Item> Placed Put(Waiting<Item>& box, Item item) {
        using mailbox_rules::ReplaceWaiting;
        using mailbox_rules::WaitingLimit;
        MakeWhole(item);
        const std::lock_guard lock(mutex_);
        const bool wasEmpty = box.items.empty();
        // A replacement takes the place of one of the item's kind: the counts stay.
        if (!ReplaceWaiting(box.items, item)) {
            if (const std::optional<std::size_t> limit = WaitingLimit(item)) {
                const auto kind = static_cast<std::size_t>(item.kind);
                if (box.ofKind.size() <= kind) {
                    box.ofKind.resize(kind + 1, 0);
                }
                if (box.ofKind[kind] >= *limit) {
                    return Placed::Refused;
                }
                ++box.ofKind[kind];
            }
            box.items.push_back(std::move(item));
        }
        return wasEmpty ? Placed::IntoEmptyBox : Placed::BesideOthers;
    }
    template <typename Item> std::deque<Item> Take(Waiting<Item>& box) {
        const std::lock_guard lock(mutex_);
        std::fill(box.ofKind.begin(), box.ofKind.end(), 0);
        return std::exchange(box.items, {});
    }

    std::mutex mutex_;
    Waiting<ToWorker> toWorker_;
    Waiting<ToHost> toHost_;
};
