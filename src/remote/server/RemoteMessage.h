#pragma once

#include "ListenSettings.h"

#include <QHostAddress>
#include <QMetaType>
#include <QString>
#include <cstddef>

// A message for every viewer. Messages of one kind each carry the whole of what they show, so a
// newer one replaces an older one that a slow viewer has not taken yet. A kept message is also
// sent to every viewer as it connects, so that a page that reconnects is right at once.
struct RemoteMessage {
    QString kind; // "hello", "cycle", ...
    QString text; // what goes out, as it goes out
    bool keep = false;
};

// The one thing a viewer can ask of the program.
enum class RemoteAction { StartWiggleTest, StopWiggleTest };

// Where it listens, and the token a link needs for this start.
struct ListeningAt {
    QHostAddress address;
    quint16 port = 0;
    QByteArray token;
};

// What the server holds now; for tests and diagnosis.
struct ServerCounts {
    int viewers = 0;
    int waitingRequests = 0;
    std::size_t waitingClosedForRoom = 0; // waiting connections closed for a newer one, since start
    qint64 largestViewerWaitingBytes = 0; // written to a socket or in a backlog, not yet sent
    std::size_t droppedMessages = 0;      // replaced or dropped for slow viewers, since start
};

Q_DECLARE_METATYPE(RemoteMessage)
Q_DECLARE_METATYPE(RemoteAction)
Q_DECLARE_METATYPE(ListeningAt)
Q_DECLARE_METATYPE(ServerCounts)
