#include "ListenAddresses.h"

#include <QUrl>

namespace {

QString HostPart(const QHostAddress& address) {
    const QString text = address.toString();
    return address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + text + "]" : text;
}

} // namespace

QList<NetworkAddress> AddressesForViewers(const QList<QNetworkInterface>& interfaces) {
    QList<NetworkAddress> v4, v6;
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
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
                QHostAddress plain(a);
                plain.setScopeId(QString());
                v6.append({plain, nic.humanReadableName()});
            }
        }
    }
    return v4 + v6;
}

QList<NetworkAddress> NetworkAddressesOfThisPc() {
    return AddressesForViewers(QNetworkInterface::allInterfaces());
}

QString LinkOf(const ListeningAt& at) {
    return QStringLiteral("http://%1:%2/%3/")
        .arg(HostPart(at.address))
        .arg(at.port)
        .arg(QString::fromLatin1(at.token));
}

QByteArray SocketSourceOf(const ListeningAt& at) {
    if (at.address.protocol() == QAbstractSocket::IPv6Protocol) {
        return {};
    }
    return QStringLiteral("ws://%1:%2").arg(HostPart(at.address)).arg(at.port).toLatin1();
}

QByteArray PageOriginOf(const ListeningAt& at) {
    return QStringLiteral("http://%1:%2").arg(HostPart(at.address)).arg(at.port).toLatin1();
}
