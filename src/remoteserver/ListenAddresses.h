#pragma once

#include "RemoteMessage.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

// The program's default port for the remote view.
inline constexpr quint16 DefaultRemotePort = 8270;

// One address of this PC a phone on the local network may reach it at.
struct NetworkAddress {
    QHostAddress address;
    QString interfaceName; // "eth0", "wlan0"
};

// The addresses worth offering from a list of interfaces: those of interfaces that are up and
// not the loopback, IPv4 first; IPv6 only where it needs no zone (link-local addresses would
// need the phone to name its own interface).
QList<NetworkAddress> AddressesForViewers(const QList<QNetworkInterface>& interfaces);

// The same for this PC's interfaces now.
QList<NetworkAddress> NetworkAddressesOfThisPc();

// The link a viewer opens: "http://192.168.1.20:8270/<token>/", IPv6 in brackets.
QString LinkOf(const ListeningAt& at);

// The page's WebSocket origin, "ws://192.168.1.20:8270".
QByteArray SocketOriginOf(const ListeningAt& at);
