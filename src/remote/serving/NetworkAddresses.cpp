/*
 * Filters network interfaces, then their addresses, into separate IPv4 and IPv6 lists that are
 * joined at the end, so IPv4 comes first whatever the order of the interfaces.
 */
#include "NetworkAddresses.h"

QList<NetworkAddress> AddressesToOffer(const QList<QNetworkInterface>& interfaces) {
    QList<NetworkAddress> v4, v6;
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        // An interface must be both up and running: one that is enabled but has no network
        // resources allocated is skipped.
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress& a = entry.ip();
            if (a.isLoopback() || a.isNull()) {
                continue;
            }
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                v4.append({a, nic.humanReadableName()});
            } else if (a.protocol() == QAbstractSocket::IPv6Protocol && !a.isLinkLocal()) {
                // The scope is cleared on a copy, so the address's text carries no "%zone" suffix;
                // link-local addresses, which need one, were excluded above.
                QHostAddress plain(a);
                plain.setScopeId(QString());
                v6.append({plain, nic.humanReadableName()});
            }
        }
    }
    return v4 + v6;
}

QList<NetworkAddress> NetworkAddressesOfThisPc() {
    return AddressesToOffer(QNetworkInterface::allInterfaces());
}
