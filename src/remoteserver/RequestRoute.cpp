#include "RequestRoute.h"

#include "AccessToken.h"
#include "HttpResponse.h"

#include <QByteArrayList>
#include <QStringDecoder>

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
    const QByteArrayList items = value->split(',');
    for (const QByteArray& item : items) {
        if (item.trimmed().compare(word, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool IsWellFormedUpgrade(const RequestHead& head) {
    if (head.version != "HTTP/1.1" || head.Count("sec-websocket-key") != 1 ||
        head.Count("sec-websocket-version") != 1) {
        return false;
    }
    if (!ListsWord(head.Header("upgrade"), "websocket") ||
        !ListsWord(head.Header("connection"), "upgrade")) {
        return false;
    }
    if (*head.Header("sec-websocket-version") != "13") {
        return false;
    }
    const auto key = QByteArray::fromBase64Encoding(*head.Header("sec-websocket-key"),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    return key.decodingStatus == QByteArray::Base64DecodingStatus::Ok && key.decoded.size() == 16;
}

bool AsksForUpgrade(const RequestHead& head) {
    return head.Header("upgrade").has_value() || head.Count("sec-websocket-key") > 0;
}

bool DeclaresBody(const RequestHead& head) {
    if (head.Count("transfer-encoding") > 0) {
        return true;
    }
    const int lengths = head.Count("content-length");
    return lengths > 1 || (lengths == 1 && *head.Header("content-length") != "0");
}

// The path with its escapes decoded, if it is UTF-8.
std::optional<QString> DecodedPath(const QByteArray& target) {
    const qsizetype query = target.indexOf('?');
    const QByteArray path =
        QByteArray::fromPercentEncoding(query < 0 ? target : target.first(query));
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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
    const QString tokenPart = path->mid(1, slash < 0 ? -1 : slash - 1);
    if (slash < 0 || !SameToken(context.token, tokenPart.toUtf8()) || !context.page) {
        return Bare(404, context);
    }
    const QString name = path->mid(slash + 1);
    if (name == QLatin1String(SocketName)) {
        if (!IsWellFormedUpgrade(head)) {
            return Bare(400, context);
        }
        if (context.viewersFull) {
            return Answer(503, context, HtmlType, context.page->refusalPage);
        }
        return {Route::Kind::Upgrade, 101, {}};
    }
    if (AsksForUpgrade(head)) {
        return Bare(400, context);
    }
    const auto file = context.page->files.find(name);
    if (file == context.page->files.end()) {
        return Bare(404, context);
    }
    if (name.isEmpty() && context.viewersFull) {
        return Answer(503, context, HtmlType, context.page->refusalPage);
    }
    return Answer(200, context, file->second.contentType, file->second.body);
}
