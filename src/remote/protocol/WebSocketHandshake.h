#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The answer that accepts a WebSocket upgrade with the client's key: 101, the key's proof, and
// nothing else (no CORS header: only the page's own origin may open a viewer, which the
// request's check has made sure of).
QByteArray SwitchingProtocolsResponse(QByteArrayView clientKey);

// The proof of the client's key, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=" for "dGhlIHNhbXBsZSBub25jZQ==".
QByteArray WebSocketAcceptKey(QByteArrayView clientKey);
