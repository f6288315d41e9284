/*
 * Decides what each HTTP request gets: a file of the page, the WebSocket upgrade or a refusal.
 * RouteRequest runs its checks in a fixed order, method, body, path and token first, so a request
 * without the token learns nothing about which names exist. Only then does it look at the name and
 * at whether places are free. It changes nothing itself: everything it needs comes in the
 * RouteContext, and the caller acts on the Route returned.
 */
#include "RequestRoute.h"

#include "AccessToken.h"
#include "HttpResponse.h"
#include "WebSocketHandshake.h"

#include <QByteArrayList>
#include <QStringDecoder>
#include <cctype>

namespace {

constexpr char HtmlType[] = "text/html; charset=utf-8";

Route Answer(int status, const RouteContext& context, QByteArrayView type = {},
             QByteArrayView body = {}, QByteArrayView extraHeaders = {}) {
    return {Route::Kind::Answer, status,
            ResponseBytes(status, type, body, context.socketOrigin, extraHeaders)};
}

Route Bare(int status, const RouteContext& context) {
    return Answer(status, context);
}

// Whether a comma-separated header value lists the word, in any case.
bool ListsWord(const std::optional<QByteArray>& value, QByteArrayView word) {
    if (!value) {
        return false;
    }
    // "keep-alive, Upgrade" splits into "keep-alive" and " Upgrade"; trimming and ignoring case
    // make the second one match "upgrade".
    const QByteArrayList items = value->split(',');
    for (const QByteArray& item : items) {
        if (item.trimmed().compare(word, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool IsPortText(QByteArrayView port) {
    // Five digits at most keep toInt far from overflow; the range check below then refuses values
    // such as 70000.
    if (port.isEmpty() || port.size() > 5) {
        return false;
    }
    for (char c : port) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return port.toInt() <= 65535;
}

// "192.168.1.20:8270", "[fd00::2]:8270", "rig.local": a host name or IPv4 address, or an IPv6
// address in brackets, and an optional port.
bool IsHostHeader(QByteArrayView host) {
    qsizetype portColon = -1;
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        // Covers a missing bracket (-1) and anything shorter than two characters inside: "[::]"
        // has its bracket at 3 and passes this test.
        if (close < 3) {
            return false;
        }
        for (char c : host.sliced(1, close - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                return false;
            }
        }
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':') {
                return false;
            }
            portColon = close + 1;
        }
    } else {
        // An IPv6 address without brackets fails here: "fd00::2" splits into the name "fd00" and
        // the port ":2", which is not a number.
        portColon = host.indexOf(':');
        const QByteArrayView name = portColon < 0 ? host : host.first(portColon);
        if (name.isEmpty()) {
            return false;
        }
        for (char c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)) &&
                !QByteArrayView("-._~%!$&'()*+,;=").contains(c)) {
                return false;
            }
        }
    }
    // A colon must be followed by a port, so "rig.local:" is refused.
    return portColon < 0 || IsPortText(host.sliced(portColon + 1));
}

bool IsWellFormedUpgrade(const RequestHead& head) {
    // These counts come first because the code below dereferences Header without asking whether
    // there is a value. They also refuse repeated headers, of which Header would show only the
    // first.
    if (head.version != "HTTP/1.1" || head.Count("sec-websocket-key") != 1 ||
        head.Count("sec-websocket-version") != 1 || head.Count("host") != 1 ||
        head.Count("upgrade") != 1) {
        return false;
    }
    if (!IsHostHeader(*head.Header("host"))) {
        return false;
    }
    // Exactly the one protocol: a list that offers others besides is not an upgrade we make.
    if (head.Header("upgrade")->compare("websocket", Qt::CaseInsensitive) != 0 ||
        !ListsWord(head.Header("connection"), "upgrade")) {
        return false;
    }
    if (*head.Header("sec-websocket-version") != "13") {
        return false;
    }
    const auto key = QByteArray::fromBase64Encoding(*head.Header("sec-websocket-key"),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // The key must decode to exactly 16 bytes, as the WebSocket standard demands.
    return key.decodingStatus == QByteArray::Base64DecodingStatus::Ok && key.decoded.size() == 16;
}

bool AsksForUpgrade(const RequestHead& head) {
    // Either header is enough, so that a half-formed upgrade is not answered as an ordinary file
    // request.
    return head.Header("upgrade").has_value() || head.Count("sec-websocket-key") > 0;
}

bool DeclaresBody(const RequestHead& head) {
    if (head.Count("transfer-encoding") > 0) {
        return true;
    }
    const int lengths = head.Count("content-length");
    // Only a single length written exactly "0" counts as no body; two lengths are refused even if
    // both are 0.
    return lengths > 1 || (lengths == 1 && *head.Header("content-length") != "0");
}

// The path with its escapes decoded, if it is UTF-8.
std::optional<QString> DecodedPath(const QByteArray& target) {
    // The query is cut off before decoding, so an escaped question mark (%3F) stays part of the
    // path.
    const qsizetype query = target.indexOf('?');
    const QByteArray path =
        QByteArray::fromPercentEncoding(query < 0 ? target : target.first(query));
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work on conversion to QString, so hasError has an answer only after
    // this line. Being stateless, it also reports a sequence cut off at the end.
    QString decoded = toUtf16(path);
    if (toUtf16.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace

Route RefusalRoute(int status, const RouteContext& context) {
    return Bare(status, context);
}

Route RouteRequest(const RequestHead& head, const RouteContext& context) {
    if (head.method != "GET") {
        return Answer(405, context, {}, {}, "Allow: GET\r\n");
    }
    if (DeclaresBody(head)) {
        return Bare(413, context);
    }
    const std::optional<QString> path = DecodedPath(head.target);
    if (!path) {
        return Bare(400, context);
    }
    // "/<token>/<name>": the token is compared whole, the name after it looked up.
    const qsizetype slash = path->indexOf('/', 1);
    // For "/abc/page.js" the second slash is at 4: the token part is the 3 characters "abc", and
    // the name starts at 5. "/abc" alone has no second slash and gets 404; the page itself is
    // "/abc/", with an empty name.
    const QString tokenPart = path->mid(1, slash < 0 ? -1 : slash - 1);
    // SameToken refuses an empty token, so while the context has none every path ends here.
    if (slash < 0 || !SameToken(context.token, tokenPart.toUtf8()) || !context.page) {
        return Bare(404, context);
    }
    const QString name = path->mid(slash + 1);
    if (name == QLatin1String(SocketName)) {
        if (!IsWellFormedUpgrade(head)) {
            return Bare(400, context);
        }
        // A browser names the page that opens the socket: another site's page, even one that
        // has the link, gets no viewer.
        const std::optional<QByteArray> origin = head.Header("origin");
        // A request without an Origin passes, since clients other than browsers need not send one.
        if (origin && origin->compare(context.pageOrigin, Qt::CaseInsensitive) != 0) {
            return Bare(403, context);
        }
        if (context.viewersFull) {
            return Answer(503, context, HtmlType, context.page->refusalPage);
        }
        return {Route::Kind::Upgrade, 101,
                SwitchingProtocolsResponse(*head.Header("sec-websocket-key"))};
    }
    // Tested before the lookup, so an upgrade to any name but the socket's gets 400 whether or not
    // the file exists.
    if (AsksForUpgrade(head)) {
        return Bare(400, context);
    }
    const auto file = context.page->files.find(name);
    if (file == context.page->files.end()) {
        return Bare(404, context);
    }
    // Only the page itself is held back when places run out; its other files are still served, so
    // a page already let in can finish loading.
    if (name.isEmpty() && context.viewersFull) {
        return Answer(503, context, HtmlType, context.page->refusalPage);
    }
    return Answer(200, context, file->second.contentType, file->second.body);
}
