#include "RemoteMailbox.h"

#include <algorithm>
#include <utility>

namespace {

// Qt's strings and addresses share their data between copies and count the sharers in an
// atomic that Qt's own library also changes; a copy that crosses threads is made whole, so
// that nothing of it is shared between the two threads at all.
QString Whole(const QString& s) {
    return QString(s.constData(), s.size());
}

QByteArray Whole(const QByteArray& b) {
    return QByteArray(b.constData(), b.size());
}

QHostAddress Whole(const QHostAddress& a) {
    return a.isNull() ? QHostAddress() : QHostAddress(a.toString());
}

} // namespace

bool RemoteMailbox::Put(ToServer item) {
    item.settings.address = Whole(item.settings.address);
    item.message.kind = Whole(item.message.kind);
    item.message.text = Whole(item.message.text);
    const std::lock_guard lock(mutex_);
    const bool wasEmpty = toServer_.empty();
    if (item.kind == ToServer::Kind::Message) {
        // Back to the last start or stop: a message of the same kind there is replaced.
        for (auto it = toServer_.rbegin(); it != toServer_.rend(); ++it) {
            if (it->kind == ToServer::Kind::Start || it->kind == ToServer::Kind::Stop) {
                break;
            }
            if (it->kind == ToServer::Kind::Message && it->message.kind == item.message.kind) {
                it->message = std::move(item.message);
                return wasEmpty;
            }
        }
    }
    toServer_.push_back(std::move(item));
    return wasEmpty;
}

bool RemoteMailbox::Put(ToHost item) {
    item.at.address = Whole(item.at.address);
    item.at.token = Whole(item.at.token);
    item.detail = Whole(item.detail);
    const std::lock_guard lock(mutex_);
    const bool wasEmpty = toHost_.empty();
    const bool replaces = item.kind == ToHost::Kind::Viewers || item.kind == ToHost::Kind::Action ||
                          item.kind == ToHost::Kind::Counts;
    if (replaces) {
        const auto same = std::find_if(toHost_.begin(), toHost_.end(),
                                       [&](const ToHost& h) { return h.kind == item.kind; });
        if (same != toHost_.end()) {
            *same = std::move(item);
            return wasEmpty;
        }
    }
    toHost_.push_back(std::move(item));
    return wasEmpty;
}

void RemoteMailbox::PutForServer(ToServer item) {
    if (Put(std::move(item))) {
        emit ServerHasMail();
    }
}

void RemoteMailbox::PutForHost(ToHost item) {
    if (Put(std::move(item))) {
        emit HostHasMail();
    }
}

std::deque<RemoteMailbox::ToServer> RemoteMailbox::TakeForServer() {
    const std::lock_guard lock(mutex_);
    return std::exchange(toServer_, {});
}

std::deque<RemoteMailbox::ToHost> RemoteMailbox::TakeForHost() {
    const std::lock_guard lock(mutex_);
    return std::exchange(toHost_, {});
}
