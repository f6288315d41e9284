#pragma once

#include "RemoteMessage.h"

#include <QString>

// What the window says when the server did not start.
QString StartProblemText(StartProblem problem, const QHostAddress& address, quint16 port,
                         const QString& detail);
