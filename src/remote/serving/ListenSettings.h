#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QMetaType>

// Where a server is to listen.
struct ListenSettings {
    QHostAddress address;
    quint16 port = 0; // 0: any free port (tests)
};

// Why a server did not start.
enum class StartProblem { PortInUse, AddressNotAvailable, NotPermitted, Other };

// The problem a failed listen reports, as the user can act on it.
StartProblem ProblemOf(QAbstractSocket::SocketError error);

Q_DECLARE_METATYPE(ListenSettings)
Q_DECLARE_METATYPE(StartProblem)
