/*
 * Decides which waiting items a newer one may replace in each direction, and passes the strings,
 * addresses and token of an item through Whole.
 */
#include "RemoteMailbox.h"

#include "WholeCopy.h"

#include <algorithm>
#include <utility>

void MakeWhole(RemoteToServer& item) {
    item.settings.address = Whole(item.settings.address);
    item.message.kind = Whole(item.message.kind);
    item.message.text = Whole(item.message.text);
}

void MakeWhole(RemoteToHost& item) {
    item.at.address = Whole(item.at.address);
    item.at.token = Whole(item.at.token);
    item.detail = Whole(item.detail);
}

// True means the message was moved into the waiting item, which keeps its place in the queue;
// false leaves item as it was.
bool ReplaceWaiting(std::deque<RemoteToServer>& waiting, RemoteToServer& item) {
    if (item.kind != RemoteToServer::Kind::Message) {
        return false;
    }
    // Back to the last start or stop: a message of the same kind there is replaced.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        // With a "cycle" message and then a Stop waiting, a new "cycle" must not move ahead of the
        // Stop.
        if (it->kind == RemoteToServer::Kind::Start || it->kind == RemoteToServer::Kind::Stop) {
            return false;
        }
        if (it->kind == RemoteToServer::Kind::Message && it->message.kind == item.message.kind) {
            it->message = std::move(item.message);
            return true;
        }
    }
    return false;
}

bool ReplaceWaiting(std::deque<RemoteToHost>& waiting, RemoteToHost& item) {
    using Kind = RemoteToHost::Kind;
    // Listening, StartFailed and Stopped are not in the list, as each marks a step of its own.
    return ReplaceSameKind(waiting, item, {Kind::Viewers, Kind::Action, Kind::Counts});
}
