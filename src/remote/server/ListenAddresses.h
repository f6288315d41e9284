#pragma once

#include "NetworkAddresses.h"
#include "RemoteMessage.h"

#include <QByteArray>
#include <QString>

// The program's default port for the remote view.
inline constexpr quint16 DefaultRemotePort = 8270;

// The link a viewer opens: "http://192.168.1.20:8270/<token>/", IPv6 in brackets.
QString LinkOf(const ListeningAt& at);

// The WebSocket's source for the page's content security policy, "ws://192.168.1.20:8270",
// for browsers whose 'self' does not cover ws: yet. Empty for an IPv6 address: a policy's
// host may not be an IPv6 literal (browsers reject "ws://[fd00::2]:8270" and with it the
// whole entry), so there the page relies on 'self', which browsers of CSP Level 3 extend to
// ws: on the page's own host and port.
QByteArray SocketSourceOf(const ListeningAt& at);

// The page's origin, "http://192.168.1.20:8270" or "http://[fd00::2]:8270", as a browser names
// it in the Origin header of the page's WebSocket upgrade.
QByteArray PageOriginOf(const ListeningAt& at);
