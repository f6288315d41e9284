#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The policy every answer carries: the page may load only its own scripts, styles and images,
// and talk only to the server it came from (its WebSocket origin named as well, for browsers
// whose 'self' does not cover ws:). Nothing may frame it, and it has no forms.
QByteArray ContentSecurityPolicy(QByteArrayView socketOrigin);

// A whole answer, closing the connection after it: the status line, the body's type and
// length, the content security policy, "X-Content-Type-Options: nosniff", "Cache-Control:
// no-store", no referrer (the link carries the token) and any extra header lines given, each
// ending in CR LF. No header ever allows another origin to read it.
QByteArray ResponseBytes(int status, QByteArrayView contentType, QByteArrayView body,
                         QByteArrayView socketOrigin, QByteArrayView extraHeaders = {});

// The reason phrase of the statuses the server answers with.
QByteArrayView ReasonPhrase(int status);
