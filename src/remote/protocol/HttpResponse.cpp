/*
 * Builds complete HTTP/1.1 answers as one byte string, with the same protective headers whatever
 * the status. ResponseBytes joins status line, headers and body, and takes the reason phrase and
 * the content security policy from the other two functions.
 */
#include "HttpResponse.h"

QByteArray ContentSecurityPolicy(QByteArrayView socketOrigin) {
    QByteArray policy = "default-src 'none'; script-src 'self'; style-src 'self'; "
                        "img-src 'self'; connect-src 'self'";
    // The origin is appended straight after connect-src 'self' and so extends that directive;
    // connect-src must stay last in the text above.
    if (!socketOrigin.isEmpty()) {
        policy += ' ';
        policy += socketOrigin;
    }
    policy += "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    return policy;
}

QByteArrayView ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        // A status not listed still gets a complete status line.
        return "Error";
    }
}

QByteArray ResponseBytes(int status, QByteArrayView contentType, QByteArrayView body,
                         QByteArrayView socketOrigin, QByteArrayView extraHeaders) {
    QByteArray r;
    // 512 is only an estimate for the headers; longer ones make the array grow.
    r.reserve(512 + body.size());
    r += "HTTP/1.1 " + QByteArray::number(status) + ' ';
    r += ReasonPhrase(status);
    r += "\r\n";
    if (!contentType.isEmpty()) {
        r += "Content-Type: ";
        r += contentType;
        r += "\r\n";
    }
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    r += "Content-Security-Policy: " + ContentSecurityPolicy(socketOrigin) + "\r\n";
    r += "X-Content-Type-Options: nosniff\r\n";
    r += "Cache-Control: no-store\r\n";
    r += "Referrer-Policy: no-referrer\r\n";
    // Inserted unchanged: a line without its CR LF would run into the Connection header.
    r += extraHeaders;
    r += "Connection: close\r\n\r\n";
    r += body;
    return r;
}
