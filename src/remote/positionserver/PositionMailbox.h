#pragma once

#include "CycleValues.h"
#include "ListenSettings.h"
#include "ThreadMailbox.h"

#include <QByteArray>
#include <QString>
#include <deque>

// What the UI thread asks of the position server.
struct PositionToServer {
    enum class Kind { Start, Stop, Cycle };
    Kind kind = Kind::Cycle;
    ListenSettings settings; // Start
    ShownCycle shown{};    // Cycle
};

// What the position server reports to the UI thread.
struct PositionToHost {
    enum class Kind { Listening, StartFailed, Stopped, Clients, Command };
    Kind kind = Kind::Stopped;
    ListenSettings at;                          // Listening
    StartProblem problem = StartProblem::Other; // StartFailed
    QString detail;                             // StartFailed
    int clients = 0;                            // Clients
    QByteArray command;                         // Command
};

// The box stays small whoever lags: a cycle replaces the cycle that still waits, so the server
// finds only the newest; a count of clients or a command received replaces one of its sort that
// still waits, so a client sending a hundred lines a second costs the UI thread one report.
bool ReplaceWaiting(std::deque<PositionToServer>& waiting, PositionToServer& item);
bool ReplaceWaiting(std::deque<PositionToHost>& waiting, PositionToHost& item);
void MakeWhole(PositionToServer& item);
void MakeWhole(PositionToHost& item);

// The position server's mailbox between the UI thread and the server's thread.
using PositionMailbox = ThreadMailbox<PositionToServer, PositionToHost>;
