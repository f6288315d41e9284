/*
 * Turns a listening address, port and token into the texts a browser deals with: link, socket
 * source and page origin.
 */
#include "ListenAddresses.h"

#include <QUrl>

namespace {

// Brackets keep the colons of an IPv6 address apart from the one before the port.
QString HostPart(const QHostAddress& address) {
    const QString text = address.toString();
    return address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + text + "]" : text;
}

} // namespace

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
    // No IPv6 address gets here, so HostPart adds no brackets.
    return QStringLiteral("ws://%1:%2").arg(HostPart(at.address)).arg(at.port).toLatin1();
}

QByteArray PageOriginOf(const ListeningAt& at) {
    return QStringLiteral("http://%1:%2").arg(HostPart(at.address)).arg(at.port).toLatin1();
}
