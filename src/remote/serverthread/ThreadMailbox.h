#pragma once

#include <QObject>
#include <deque>
#include <mutex>
#include <utility>

// The two wake-ups of a ThreadMailbox; signals cannot be declared in a template.
class MailSignals : public QObject {
    Q_OBJECT
signals:
    void ServerHasMail();
    void HostHasMail();
};

// What the UI thread and a server's thread have for each other. Each side only puts an item in
// or takes all out, under one mutex held for no longer than that; a put into an empty box emits
// a signal that carries nothing, which wakes the other side through a queued connection, so each
// side has at most one wake-up waiting and neither ever waits for the other. Only the host and
// its server connect to it.
//
// The box stays small whoever lags: each item type says which waiting item a new one replaces,
// with a function found beside the type,
//     bool ReplaceWaiting(std::deque<Item>& waiting, Item& item);
// which puts the item in place of one that waits and returns true, or returns false to have it
// added at the end. What goes in is copied whole first, by
//     void MakeWhole(Item& item);
// so that nothing in the box shares data with what either thread keeps.
template <typename ToServerItem, typename ToHostItem> class ThreadMailbox : public MailSignals {
public:
    using ToServer = ToServerItem;
    using ToHost = ToHostItem;

    // Any thread.
    void PutForServer(ToServer item) {
        if (Put(toServer_, std::move(item))) {
            emit ServerHasMail();
        }
    }
    void PutForHost(ToHost item) {
        if (Put(toHost_, std::move(item))) {
            emit HostHasMail();
        }
    }
    std::deque<ToServer> TakeForServer() { return Take(toServer_); }
    std::deque<ToHost> TakeForHost() { return Take(toHost_); }

private:
    // Whether the box was empty, so that the other side is to be woken.
    template <typename Item> bool Put(std::deque<Item>& box, Item item) {
        MakeWhole(item);
        const std::lock_guard lock(mutex_);
        const bool wasEmpty = box.empty();
        if (!ReplaceWaiting(box, item)) {
            box.push_back(std::move(item));
        }
        return wasEmpty;
    }
    template <typename Item> std::deque<Item> Take(std::deque<Item>& box) {
        const std::lock_guard lock(mutex_);
        return std::exchange(box, {});
    }

    std::mutex mutex_;
    std::deque<ToServer> toServer_;
    std::deque<ToHost> toHost_;
};
