#pragma once

#include "ListenSettings.h"

#include <QByteArray>
#include <QString>

// The words of the "Position server" window, all in one place.

// Where tracking programs reach the server, once it listens.
QString ListeningText(const ListenSettings& at, bool localNetwork);

// Why it did not start, as the user can act on it.
QString PositionStartProblemText(StartProblem problem, const ListenSettings& asked,
                                 const QString& detail);

// Who may read, for the choice of where to listen.
QString WhoMayReadText(bool localNetwork);

// A line a client sent, shown as text: printable ASCII as it is, any other byte as \xNN, cut
// after MaxShownCommand characters with an ellipsis.
inline constexpr int MaxShownCommand = 40;
QString ShownCommand(const QByteArray& line);
