#pragma once

#include "RemoteMessage.h"
#include "ThreadMailbox.h"

#include <deque>

// What the UI thread asks of the remote view's server.
struct RemoteToServer {
    enum class Kind { Start, Stop, Message, CountsWanted };
    Kind kind = Kind::Message;
    ListenSettings settings; // Start
    RemoteMessage message;   // Message
};

// What the remote view's server reports to the UI thread.
struct RemoteToHost {
    enum class Kind { Listening, StartFailed, Stopped, Viewers, Action, Counts };
    Kind kind = Kind::Stopped;
    ListeningAt at;                                     // Listening
    StartProblem problem = StartProblem::Other;         // StartFailed
    QString detail;                                     // StartFailed
    int viewers = 0;                                    // Viewers
    RemoteAction action = RemoteAction::StopWiggleTest; // Action
    ServerCounts counts;                                // Counts
};

// The box stays small whoever lags: a message replaces one of its kind that still waits (since
// the last start or stop), and a report of the viewers, an action or the counts replaces one of
// its sort that still waits.
bool ReplaceWaiting(std::deque<RemoteToServer>& waiting, RemoteToServer& item);
bool ReplaceWaiting(std::deque<RemoteToHost>& waiting, RemoteToHost& item);
void MakeWhole(RemoteToServer& item);
void MakeWhole(RemoteToHost& item);

// The remote view's mailbox between the UI thread and the server's thread.
using RemoteMailbox = ThreadMailbox<RemoteToServer, RemoteToHost>;
