#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A loopback port nothing listens on now: the system's choice for a listener that closes at once.
inline quint16 FreeTcpPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
