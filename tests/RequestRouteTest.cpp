// Deciding on a request: the token, the methods, the body, the path, the upgrade and the
// viewers' places; the headers every answer carries; the token itself.

#include "RequestRoute.h"

#include "AccessToken.h"
#include "HttpResponse.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The mixed case matters: lowering it gives a different token, which the case "token in other
// case" relies on, and the escape case spells its first letter as %41.
const QByteArray Token = "AbCdEfGhIjKlMnOpQrStUv";

// Each body here differs from the others, so a test can tell from the body alone which entry was
// served. The refusal page stands apart from the files, as it is sent with a 503 in place of the
// page and not under a path of its own.
PageContent TestPage() {
    PageContent page;
    page.files[""] = {"text/html; charset=utf-8", "<html>the page</html>"};
    page.files["page.js"] = {"text/javascript; charset=utf-8", "let page;"};
    page.refusalPage = "<html>all places taken</html>";
    return page;
}

// Every context below holds a pointer to this object and not a copy, so it must outlive them all.
// At namespace scope it does.
const PageContent Page = TestPage();

// Builds a parsed request without going through a parser. The target is kept raw, so decoding
// escapes and cutting off the query are left to RouteRequest. Each header line is split at its
// first colon, the name lowered and the value trimmed: "Content-Length: 5" becomes
// "content-length" and "5". A line must contain a colon, since `first` may not be given the -1 of
// a failed search. Repeated headers stay separate entries, which the case "two lengths" needs.
RequestHead Head(QByteArray method, QByteArray target, QList<QByteArray> headers = {}) {
    RequestHead h;
    h.method = std::move(method);
    h.target = std::move(target);
    h.version = "HTTP/1.1";
    for (const QByteArray& line : headers) {
        const qsizetype colon = line.indexOf(':');
        h.headers.emplace_back(line.first(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    return h;
}

// A complete handshake that the broken cases spoil one header at a time. Connection holds a list
// of two values, so the good case passes only if Upgrade is found inside a list and not compared
// with the whole value.
const QList<QByteArray> Upgrade = {
    "Upgrade: websocket", "Connection: keep-alive, Upgrade",
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==", "Sec-WebSocket-Version: 13"};

// Gives the good handshake with one header replaced or, for a null value, left out. The name is
// matched in any case and together with its colon, so a name that merely begins another one does
// not remove that too. With "Sec-WebSocket-Version" and "8" the other three lines stay in order
// and "Sec-WebSocket-Version: 8" is added last.
QList<QByteArray> UpgradeWith(const QByteArray& name, const QByteArray& value) {
    QList<QByteArray> headers;
    for (const QByteArray& line : Upgrade) {
        if (!line.toLower().startsWith(name.toLower() + ':')) {
            headers.append(line);
        }
    }
    // Null and empty differ here: {} leaves the header out, while an empty string that is not null
    // would send it with an empty value.
    if (!value.isNull()) {
        headers.append(name + ": " + value);
    }
    return headers;
}

// One row of the table. `full` says that all viewers' places are taken. For status 101 the body is
// not looked at, as an upgrade has no answer to compare.
struct RouteCase {
    const char* name;
    RequestHead head;
    bool full;
    int status;
    QByteArray body; // expected body; null: none
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class RouteCases : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteCases, AnswersAsItMust) {
    const RouteCase& c = GetParam();
    const Route r = RouteRequest(c.head, {Token, &Page, c.full, "ws://127.0.0.1:8270"});
    EXPECT_EQ(r.status, c.status) << c.name;
    // An accepted upgrade is told by its kind alone; the checks below read a finished response,
    // which only an Answer is expected to have.
    if (c.status == 101) {
        EXPECT_EQ(r.kind, Route::Kind::Upgrade) << c.name;
        return;
    }
    ASSERT_EQ(r.kind, Route::Kind::Answer) << c.name;
    // The body starts four bytes after the start of the first empty line, past its two CRLF pairs.
    const qsizetype end = r.response.indexOf("\r\n\r\n");
    EXPECT_EQ(r.response.mid(end + 4), c.body.isNull() ? QByteArray("") : c.body) << c.name;
    // A bare answer must still declare its length of 0, and must name no type. The CRLF in front
    // of each name ties the match to the start of a header line.
    if (c.body.isNull()) {
        EXPECT_TRUE(r.response.contains("\r\nContent-Length: 0\r\n")) << c.name;
        EXPECT_FALSE(r.response.contains("\r\nContent-Type:")) << c.name;
    }
}

// Must stay below Token: objects at namespace scope in one file are initialised in the order they
// are defined, and this one copies Token's value.
const QByteArray T = "/" + Token;

// Some rows also fix which check wins when several apply. A PUT without the token gets 405, so the
// method is judged before the token. The overlong slash gets 400 although no valid token leads the
// path, so the decoding is judged before it too. Without the token a full server still answers 404
// and not 503, so nothing about the places shows. Two lengths are refused even when both are 0,
// while a single 0 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteCases,
    ::testing::Values(
        RouteCase{"page", Head("GET", T + "/"), false, 200, "<html>the page</html>"},
        RouteCase{"a file of the page", Head("GET", T + "/page.js"), false, 200, "let page;"},
        RouteCase{"a query is ignored", Head("GET", T + "/page.js?v=2"), false, 200, "let page;"},
        RouteCase{"token with escapes that decode to it", Head("GET", "/%41bCdEfGhIjKlMnOpQrStUv/"),
                  false, 200, "<html>the page</html>"},
        RouteCase{"upgrade", Head("GET", T + "/socket", Upgrade), false, 101, {}},
        // Without the current token: a bare 404, whatever is asked.
        RouteCase{"no token", Head("GET", "/"), false, 404, {}},
        RouteCase{"no token, a file", Head("GET", "/page.js"), false, 404, {}},
        RouteCase{"token without the slash after it", Head("GET", T), false, 404, {}},
        RouteCase{"wrong token of the same length",
                  Head("GET", "/AbCdEfGhIjKlMnOpQrStUw/"),
                  false,
                  404,
                  {}},
        RouteCase{"token in other case", Head("GET", "/" + Token.toLower() + "/"), false, 404, {}},
        RouteCase{"token cut short", Head("GET", T.chopped(1) + "/"), false, 404, {}},
        RouteCase{"token with a character more", Head("GET", T + "x/"), false, 404, {}},
        RouteCase{"token in the query", Head("GET", "/?t=" + Token), false, 404, {}},
        RouteCase{"upgrade without the token", Head("GET", "/socket", Upgrade), false, 404, {}},
        RouteCase{"upgrade with a wrong token", Head("GET", "/x/socket", Upgrade), false, 404, {}},
        RouteCase{"unknown file", Head("GET", T + "/secret"), false, 404, {}},
        RouteCase{"a path that climbs", Head("GET", T + "/../" + Token + "/"), false, 404, {}},
        // Other methods: 405, with or without the token.
        RouteCase{"POST", Head("POST", T + "/"), false, 405, {}},
        RouteCase{"HEAD", Head("HEAD", T + "/"), false, 405, {}},
        RouteCase{"PUT without token", Head("PUT", "/"), false, 405, {}},
        RouteCase{"OPTIONS", Head("OPTIONS", T + "/socket", Upgrade), false, 405, {}},
        RouteCase{"lower-case get", Head("get", T + "/"), false, 405, {}},
        // No body.
        RouteCase{"declared body", Head("GET", T + "/", {"Content-Length: 5"}), false, 413, {}},
        RouteCase{
            "chunked body", Head("GET", T + "/", {"Transfer-Encoding: chunked"}), false, 413, {}},
        RouteCase{"two lengths",
                  Head("GET", T + "/", {"Content-Length: 0", "Content-Length: 0"}),
                  false,
                  413,
                  {}},
        RouteCase{"empty body declared", Head("GET", T + "/", {"Content-Length: 0"}), false, 200,
                  "<html>the page</html>"},
        // Paths that are not UTF-8 once decoded.
        RouteCase{"escaped bytes that are not UTF-8", Head("GET", T + "/%FF%FE"), false, 400, {}},
        RouteCase{"escaped overlong slash", Head("GET", "/%C0%AF" + Token + "/"), false, 400, {}},
        // Broken upgrades.
        RouteCase{"upgrade on the page", Head("GET", T + "/", Upgrade), false, 400, {}},
        RouteCase{"socket without upgrade", Head("GET", T + "/socket"), false, 400, {}},
        RouteCase{"upgrade without key",
                  Head("GET", T + "/socket", UpgradeWith("Sec-WebSocket-Key", {})),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with a short key",
                  Head("GET", T + "/socket", UpgradeWith("Sec-WebSocket-Key", "c2hvcnQ=")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with a key that is not base64",
                  Head("GET", T + "/socket", UpgradeWith("Sec-WebSocket-Key", "!!!!")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade of version 8",
                  Head("GET", T + "/socket", UpgradeWith("Sec-WebSocket-Version", "8")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade to something else",
                  Head("GET", T + "/socket", UpgradeWith("Upgrade", "h2c")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade without Connection",
                  Head("GET", T + "/socket", UpgradeWith("Connection", {})),
                  false,
                  400,
                  {}},
        // All places taken: the page and the upgrade get the refusal page; files still come.
        RouteCase{"page when full", Head("GET", T + "/"), true, 503,
                  "<html>all places taken</html>"},
        RouteCase{"upgrade when full", Head("GET", T + "/socket", Upgrade), true, 503,
                  "<html>all places taken</html>"},
        RouteCase{"file when full", Head("GET", T + "/page.js"), true, 200, "let page;"},
        RouteCase{"no token when full", Head("GET", "/"), true, 404, {}}),
    [](const auto& row) {
        // GoogleTest takes only letters, digits and underscores in these names, and each must be
        // unique: "token cut short" becomes "token_cut_short". Two rows whose names differ only in
        // punctuation would therefore clash.
        std::string n = row.param.name;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return n;
    });

// Stopped means an empty token in the context. Put between its slashes, an empty token makes the
// prefix "//", so a plain comparison would serve the page for "//" and a file for "//page.js".
// Both must get 404.
TEST(RequestRoute, NothingIsServedWhileStopped) {
    for (const QByteArray& target : {QByteArray("/"), QByteArray("//"), QByteArray("//page.js")}) {
        EXPECT_EQ(RouteRequest(Head("GET", target), {{}, &Page, false, {}}).status, 404)
            << target.constData();
    }
}

TEST(RequestRoute, EveryAnswerCarriesTheSecurityHeadersAndNoCorsHeader) {
    const RouteContext context{Token, &Page, false, "ws://127.0.0.1:8270"};
    // The checks after the loop pick routes by index, 2 for the 405, 5 for the 408 and 6 for the
    // 431, so new entries belong at the end. The last three are made from a status alone, with no
    // request to route.
    const QList<Route> routes = {
        RouteRequest(Head("GET", T + "/"), context),
        RouteRequest(Head("GET", "/"), context),
        RouteRequest(Head("POST", "/"), context),
        RouteRequest(Head("GET", T + "/", {"Content-Length: 1"}), context),
        RouteRequest(Head("GET", T + "/socket", Upgrade), {Token, &Page, true, {}}),
        RefusalRoute(408, context),
        RefusalRoute(431, context),
        RefusalRoute(400, context),
    };
    for (const Route& r : routes) {
        // Keeps the CRLF that ends the last header and drops the empty line. Every header then
        // ends in CRLF, so the searches below work for the last one as well.
        const QByteArray head = r.response.first(r.response.indexOf("\r\n\r\n") + 2);
        SCOPED_TRACE(head.constData());
        EXPECT_TRUE(head.contains("\r\nContent-Security-Policy: default-src 'none'; "));
        EXPECT_TRUE(head.contains("\r\nX-Content-Type-Options: nosniff\r\n"));
        EXPECT_TRUE(head.contains("\r\nCache-Control: no-store\r\n"));
        EXPECT_TRUE(head.contains("\r\nConnection: close\r\n"));
        EXPECT_FALSE(head.toLower().contains("access-control-"));
    }
    EXPECT_TRUE(routes[2].response.contains("\r\nAllow: GET\r\n"));
    EXPECT_TRUE(routes[5].response.startsWith("HTTP/1.1 408 "));
    EXPECT_TRUE(routes[6].response.startsWith("HTTP/1.1 431 "));
}

TEST(RequestRoute, PolicyAllowsOnlyThePagesOwnResourcesAndItsSocket) {
    const QByteArray policy = ContentSecurityPolicy("ws://192.168.1.20:8270");
    EXPECT_EQ(policy, "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                      "connect-src 'self' ws://192.168.1.20:8270; base-uri 'none'; "
                      "form-action 'none'; frame-ancestors 'none'");
    // The comparison above already covers these two; they still fail if someone loosens the policy
    // and its expected text together.
    EXPECT_FALSE(policy.contains("unsafe"));
    EXPECT_FALSE(policy.contains('*'));
}

TEST(AccessToken, HasAtLeast128RandomBitsInUrlSafeCharacters) {
    QSet<QByteArray> seen;
    for (int i = 0; i < 200; ++i) {
        const QByteArray token = NewAccessToken();
        // With the abort flag a foreign character makes decoding fail; without it Qt would skip
        // the character and still report success. Sixteen bytes, or 128 bits, take 22 characters
        // without padding. Padding itself is refused by the character check below, as '=' is not
        // among those allowed.
        const auto decoded = QByteArray::fromBase64Encoding(
            token, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_EQ(decoded.decodingStatus, QByteArray::Base64DecodingStatus::Ok);
        EXPECT_GE(decoded.decoded.size() * 8, 128);
        for (char c : token) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
                << token.constData();
        }
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200);
}

// The near misses are a missing, an added and a changed character, the last also in case only. The
// one ending in a zero byte needs its length of 23 spelled out, and would pass if the two were
// compared as C strings.
TEST(AccessToken, OnlyTheWholeTokenMatches) {
    const QByteArray token = "AbCdEfGhIjKlMnOpQrStUv";
    EXPECT_TRUE(SameToken(token, "AbCdEfGhIjKlMnOpQrStUv"));
    for (const QByteArray& other :
         {QByteArray(""), QByteArray("A"), QByteArray("AbCdEfGhIjKlMnOpQrStU"),
          QByteArray("AbCdEfGhIjKlMnOpQrStUvX"), QByteArray("bbCdEfGhIjKlMnOpQrStUv"),
          QByteArray("AbCdEfGhIjKlMnOpQrStUV"), QByteArray("AbCdEfGhIjKlMnOpQrStUv\0", 23)}) {
        // Printed as hex, since the zero byte would not show in plain text.
        EXPECT_FALSE(SameToken(token, other)) << other.toHex().constData();
    }
    EXPECT_FALSE(SameToken("", "")) << "no token grants nothing";
}

} // namespace
