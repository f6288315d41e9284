#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

// One address of this PC that another device on the local network may reach it at.
struct NetworkAddress {
    QHostAddress address;
    QString interfaceName; // "eth0", "wlan0"
};

// The addresses worth offering from a list of interfaces: those of interfaces that are up and
// not the loopback, IPv4 first; IPv6 only where it needs no zone (link-local addresses would
// need the other device to name its own interface).
QList<NetworkAddress> AddressesToOffer(const QList<QNetworkInterface>& interfaces);

// The same for this PC's interfaces now.
QList<NetworkAddress> NetworkAddressesOfThisPc();
