/*
 * Builds the HTTP answer that turns a request into a WebSocket, with the accept value worked out
 * from the client's key.
 */
#include "WebSocketHandshake.h"

#include <QCryptographicHash>

QByteArray WebSocketAcceptKey(QByteArrayView clientKey) {
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(clientKey);
    // The key is hashed as the text received, not decoded from base64 first.
    sha1.addData(QByteArrayView("258EAFA5-E914-47DA-95CA-C5AB0DC85B11"));
    return sha1.result().toBase64();
}

QByteArray SwitchingProtocolsResponse(QByteArrayView clientKey) {
    return "HTTP/1.1 101 Switching Protocols\r\n"
           "Upgrade: websocket\r\n"
           "Connection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " +
           WebSocketAcceptKey(clientKey) + "\r\n\r\n";
}
