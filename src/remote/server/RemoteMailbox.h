#pragma once

#include "RemoteMessage.h"

#include <QObject>
#include <deque>
#include <mutex>

// What the UI thread and the server's thread have for each other. Each side only puts an item
// in or takes all out, under one mutex held for no longer than that; a put into an empty box
// emits a signal that carries nothing, which wakes the other side through a queued connection,
// so each side has at most one wake-up waiting. Only the host and the server connect to it. The
// boxes stay small whoever lags: a message replaces one of its kind that still waits (since the
// last start or stop), and a report of the viewers, an action or the counts replaces one of its
// sort that still waits. What goes in is copied whole: nothing in the box shares data with what
// either thread keeps.
class RemoteMailbox : public QObject {
    Q_OBJECT
public:
    struct ToServer {
        enum class Kind { Start, Stop, Message, CountsWanted };
        Kind kind = Kind::Message;
        ListenSettings settings; // Start
        RemoteMessage message;   // Message
    };
    struct ToHost {
        enum class Kind { Listening, StartFailed, Stopped, Viewers, Action, Counts };
        Kind kind = Kind::Stopped;
        ListeningAt at;                                     // Listening
        StartProblem problem = StartProblem::Other;         // StartFailed
        QString detail;                                     // StartFailed
        int viewers = 0;                                    // Viewers
        RemoteAction action = RemoteAction::StopWiggleTest; // Action
        ServerCounts counts;                                // Counts
    };

    // Any thread.
    void PutForServer(ToServer item);
    void PutForHost(ToHost item);
    std::deque<ToServer> TakeForServer();
    std::deque<ToHost> TakeForHost();

signals:
    void ServerHasMail();
    void HostHasMail();

private:
    bool Put(ToServer item);
    bool Put(ToHost item);

    std::mutex mutex_;
    std::deque<ToServer> toServer_;
    std::deque<ToHost> toHost_;
};
