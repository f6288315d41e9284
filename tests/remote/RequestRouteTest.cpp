// Deciding on a request: the token, the methods, the body, the path, the upgrade and the
// viewers' places; the headers every answer carries; the token itself.

#include "RequestRoute.h"

#include "AccessToken.h"
#include "CaseNames.h"
#include "HttpResponse.h"
#include "ListenAddresses.h"
#include "TestPageContent.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Checks how a request becomes an answer. Head() builds a parsed request and Context() the
// server's state, RouteRequest turns the two into a Route, and the tests read its kind, status and
// raw response bytes. A table covers the single decisions; the tests after it cover the stopped
// server, the headers common to the answers, the content policy for different addresses, and the
// making and comparing of tokens. The constants here are shared by the cases and build on one
// another, so their order in the file matters.
const QByteArray Token = "AbCdEfGhIjKlMnOpQrStUv";

// Context() hands out a pointer to this object, so it has to outlive every context; at namespace
// scope it does.
const PageContent Page = TestPage();

// The context of a server listening at 127.0.0.1:8270.
RouteContext Context(const QByteArray& token = Token, bool full = false) {
    // The last two values are the source for the page's socket and the page's own origin. The
    // Origin cases of the table are measured against the second, so a change of port here has to
    // be made there too.
    return {token, &Page, full, "ws://127.0.0.1:8270", "http://127.0.0.1:8270"};
}

// Skips the parser, so it has to deliver what the parser would: header names in lower case and
// values without surrounding spaces.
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

// A handshake that is accepted as it stands; the broken ones are made from it by changing one
// header. The key belongs to the accept value expected in AnswersAsItMust, so the two can only
// change together. Connection holds a list on purpose: Upgrade has to be found among other
// entries.
const QList<QByteArray> Upgrade = {
    "Host: 127.0.0.1:8270", "Upgrade: websocket", "Connection: keep-alive, Upgrade",
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==", "Sec-WebSocket-Version: 13"};

// Gives the valid handshake with one header replaced, or removed when the value is null. An empty
// value is not null: {} for Host leaves the header out, while "" sends "Host: " with nothing after
// it, and the table has a case for each.
QList<QByteArray> UpgradeWith(const QByteArray& name, const QByteArray& value) {
    QList<QByteArray> headers;
    for (const QByteArray& line : Upgrade) {
        // The colon is part of the comparison, so a name matches only as a whole and never as the
        // beginning of a longer one.
        if (!line.toLower().startsWith(name.toLower() + ':')) {
            headers.append(line);
        }
    }
    if (!value.isNull()) {
        headers.append(name + ": " + value);
    }
    return headers;
}

// One request with the answer it must get. The status also chooses the checks: 101 is tested as an
// upgrade and its body is not looked at, any other status as a plain answer.
struct RouteCase {
    const char* name;
    RequestHead head;
    bool full;
    int status;
    QByteArray body; // expected body; null: none
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class RouteCases : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteCases, AnswersAsItMust) {
    const RouteCase& c = GetParam();
    const Route r = RouteRequest(c.head, Context(Token, c.full));
    EXPECT_EQ(r.status, c.status) << c.name;
    // An accepted upgrade has no Content-Length or page body to compare, so this branch checks the
    // handshake and returns before the checks for plain answers.
    if (c.status == 101) {
        EXPECT_EQ(r.kind, Route::Kind::Upgrade) << c.name;
        // The key's proof as RFC 6455 gives it for this key, and no CORS header.
        EXPECT_TRUE(r.response.startsWith("HTTP/1.1 101 Switching Protocols\r\n")) << c.name;
        EXPECT_TRUE(
            r.response.contains("\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"))
            << c.name;
        // Header names are case-insensitive, so the response is put in lower case first; the
        // common prefix covers the whole family of CORS headers.
        EXPECT_FALSE(r.response.toLower().contains("access-control-")) << c.name;
        return;
    }
    ASSERT_EQ(r.kind, Route::Kind::Answer) << c.name;
    const qsizetype end = r.response.indexOf("\r\n\r\n");
    // The body starts after the four bytes of the first blank line. A null expectation is compared
    // as an empty body, and the block below then also requires a stated length of 0 and no content
    // type.
    EXPECT_EQ(r.response.mid(end + 4), c.body.isNull() ? QByteArray("") : c.body) << c.name;
    if (c.body.isNull()) {
        EXPECT_TRUE(r.response.contains("\r\nContent-Length: 0\r\n")) << c.name;
        EXPECT_FALSE(r.response.contains("\r\nContent-Type:")) << c.name;
    }
}

// The path prefix without its closing slash, so that a case can add "/", a file or a wrong
// character; alone it is a case too, and gets 404.
const QByteArray T = "/" + Token;

// Cases that break two rules pin down which one wins. PUT without a token gets 405, so the method
// comes before the token; an overlong escape in front of the token gets 400 rather than 404; a
// foreign Origin gets 403 even when all places are taken, and a missing token 404 rather than 503.
// The token is compared after decoding, so "%41" counts as its 'A'. One Content-Length of 0 is
// accepted, but two are refused although both are 0.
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
        RouteCase{"upgrade to websocket and more",
                  Head("GET", T + "/socket", UpgradeWith("Upgrade", "websocket, foo")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade without Host",
                  Head("GET", T + "/socket", UpgradeWith("Host", {})),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with a Host with a space",
                  Head("GET", T + "/socket", UpgradeWith("Host", "a b")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with an unclosed IPv6 Host",
                  Head("GET", T + "/socket", UpgradeWith("Host", "[::1")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with an empty Host",
                  Head("GET", T + "/socket", UpgradeWith("Host", "")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with a Host whose port is not a number",
                  Head("GET", T + "/socket", UpgradeWith("Host", "127.0.0.1:80a")),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with two Hosts",
                  Head("GET", T + "/socket", Upgrade + QList<QByteArray>{"Host: other"}),
                  false,
                  400,
                  {}},
        RouteCase{"upgrade with an IPv6 Host",
                  Head("GET", T + "/socket", UpgradeWith("Host", "[::1]:8270")),
                  false,
                  101,
                  {}},
        RouteCase{"upgrade with a Host name",
                  Head("GET", T + "/socket", UpgradeWith("Host", "rig")),
                  false,
                  101,
                  {}},
        // The Origin: the page's own, or none (not a browser); any other is refused.
        RouteCase{"upgrade from the page's own origin",
                  Head("GET", T + "/socket",
                       Upgrade + QList<QByteArray>{"Origin: http://127.0.0.1:8270"}),
                  false,
                  101,
                  {}},
        RouteCase{
            "upgrade from another site's page",
            Head("GET", T + "/socket", Upgrade + QList<QByteArray>{"Origin: http://evil.example"}),
            false,
            403,
            {}},
        RouteCase{"upgrade from the same host on another port",
                  Head("GET", T + "/socket",
                       Upgrade + QList<QByteArray>{"Origin: http://127.0.0.1:8271"}),
                  false,
                  403,
                  {}},
        RouteCase{"upgrade from an opaque origin",
                  Head("GET", T + "/socket", Upgrade + QList<QByteArray>{"Origin: null"}),
                  false,
                  403,
                  {}},
        RouteCase{
            "upgrade from another site's page when full",
            Head("GET", T + "/socket", Upgrade + QList<QByteArray>{"Origin: http://evil.example"}),
            true,
            403,
            {}},
        // All places taken: the page and the upgrade get the refusal page; files still come.
        RouteCase{"page when full", Head("GET", T + "/"), true, 503,
                  "<html>all places taken</html>"},
        RouteCase{"upgrade when full", Head("GET", T + "/socket", Upgrade), true, 503,
                  "<html>all places taken</html>"},
        RouteCase{"file when full", Head("GET", T + "/page.js"), true, 200, "let page;"},
        RouteCase{"no token when full", Head("GET", "/"), true, 404, {}}),
    CaseName());

TEST(RequestRoute, NothingIsServedWhileStopped) {
    // With an empty token the usual prefix "/" + token + "/" shrinks to "//", so "//page.js" would
    // reach the file if an empty token were compared like any other. The stopped server must
    // answer 404 to that as well.
    for (const QByteArray& target : {QByteArray("/"), QByteArray("//"), QByteArray("//page.js")}) {
        EXPECT_EQ(RouteRequest(Head("GET", target), Context({})).status, 404) << target.constData();
    }
}

TEST(RequestRoute, EveryAnswerCarriesTheSecurityHeadersAndNoCorsHeader) {
    const RouteContext context = Context();
    // One route for each kind of answer: 200, 404, 405, 413, 503, 403 and the refusals 408, 431
    // and 400. The checks after the loop pick routes by index, so a new entry belongs at the end.
    const QList<Route> routes = {
        RouteRequest(Head("GET", T + "/"), context),
        RouteRequest(Head("GET", "/"), context),
        RouteRequest(Head("POST", "/"), context),
        RouteRequest(Head("GET", T + "/", {"Content-Length: 1"}), context),
        RouteRequest(Head("GET", T + "/socket", Upgrade), Context(Token, true)),
        RouteRequest(
            Head("GET", T + "/socket", Upgrade + QList<QByteArray>{"Origin: http://evil.example"}),
            context),
        RefusalRoute(408, context),
        RefusalRoute(431, context),
        RefusalRoute(400, context),
    };
    for (const Route& r : routes) {
        // Keeps the line break of the last header, since the patterns below look for "\r\n" on
        // both sides and would miss that header otherwise. The body is cut off, so its text cannot
        // influence the result.
        const QByteArray head = r.response.first(r.response.indexOf("\r\n\r\n") + 2);
        SCOPED_TRACE(head.constData());
        // Only the beginning of the policy is matched here; its full text is compared in the next
        // test.
        EXPECT_TRUE(head.contains("\r\nContent-Security-Policy: default-src 'none'; "));
        EXPECT_TRUE(head.contains("\r\nX-Content-Type-Options: nosniff\r\n"));
        EXPECT_TRUE(head.contains("\r\nCache-Control: no-store\r\n"));
        EXPECT_TRUE(head.contains("\r\nConnection: close\r\n"));
        EXPECT_FALSE(head.toLower().contains("access-control-"));
    }
    // A 405 has to name the methods that are allowed; index 2 is the POST.
    EXPECT_TRUE(routes[2].response.contains("\r\nAllow: GET\r\n"));
    EXPECT_TRUE(routes[5].response.startsWith("HTTP/1.1 403 "));
    EXPECT_TRUE(routes[6].response.startsWith("HTTP/1.1 408 "));
    EXPECT_TRUE(routes[7].response.startsWith("HTTP/1.1 431 "));
}

TEST(RequestRoute, PolicyAllowsOnlyThePagesOwnResourcesAndItsSocket) {
    const QByteArray policy = ContentSecurityPolicy("ws://192.168.1.20:8270");
    EXPECT_EQ(policy, "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                      "connect-src 'self' ws://192.168.1.20:8270; base-uri 'none'; "
                      "form-action 'none'; frame-ancestors 'none'");
    // Both follow from the exact text above, but they still hold the line when that text is
    // edited: no 'unsafe-inline' or 'unsafe-eval', and no wildcard source.
    EXPECT_FALSE(policy.contains("unsafe"));
    EXPECT_FALSE(policy.contains('*'));
}

// A policy's host may not be an IPv6 literal: there the page's socket is covered by 'self'
// alone, and no source a browser would reject (and drop with its whole entry) is written.
TEST(RequestRoute, TheSocketsPolicySourceAndThePagesOriginForEachAddress) {
    // What is expected for one listening address. An empty source means that none is written for
    // the socket, as for both IPv6 addresses.
    struct Case {
        const char* address;
        QByteArray source;
        QByteArray origin;
    };
    for (const Case& c :
         {Case{"127.0.0.1", "ws://127.0.0.1:8270", "http://127.0.0.1:8270"},
          Case{"192.168.1.20", "ws://192.168.1.20:8270", "http://192.168.1.20:8270"},
          Case{"::1", "", "http://[::1]:8270"}, Case{"fd00::2", "", "http://[fd00::2]:8270"}}) {
        const ListeningAt at{QHostAddress(QString::fromLatin1(c.address)), 8270, Token};
        EXPECT_EQ(SocketSourceOf(at), c.source) << c.address;
        EXPECT_EQ(PageOriginOf(at), c.origin) << c.address;
        const QByteArray policy = ContentSecurityPolicy(SocketSourceOf(at));
        EXPECT_FALSE(policy.contains('[')) << policy.constData();
        // Must hold with an empty source too: the directive stays and is not dropped along with
        // the address.
        EXPECT_TRUE(policy.contains("connect-src 'self'")) << policy.constData();
    }
}

TEST(AccessToken, HasAtLeast128RandomBitsInUrlSafeCharacters) {
    QSet<QByteArray> seen;
    for (int i = 0; i < 200; ++i) {
        const QByteArray token = NewAccessToken();
        // Without the abort flag Qt skips characters outside the alphabet and reports success, so
        // the status check below would prove nothing.
        const auto decoded = QByteArray::fromBase64Encoding(
            token, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_EQ(decoded.decodingStatus, QByteArray::Base64DecodingStatus::Ok);
        // Counts the decoded bytes, not the characters, as each character carries only 6 bits; 16
        // bytes are just enough.
        EXPECT_GE(decoded.decoded.size() * 8, 128);
        for (char c : token) {
            // The cast is needed because isalnum is undefined for negative char values. The check
            // also rules out '=' padding, which the decoder would accept.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
                << token.constData();
        }
        seen.insert(token);
    }
    // The set drops repeats, so 200 entries mean that no two tokens were equal; with 128 random
    // bits a chance repeat is practically impossible.
    EXPECT_EQ(seen.size(), 200);
}

TEST(AccessToken, OnlyTheWholeTokenMatches) {
    const QByteArray token = "AbCdEfGhIjKlMnOpQrStUv";
    EXPECT_TRUE(SameToken(token, "AbCdEfGhIjKlMnOpQrStUv"));
    // Near misses of the 22 characters: nothing, the first one alone, one too few, one too many, a
    // different first character, the last one in other case, and a NUL added. The last needs its
    // size of 23 given, as the constructor would otherwise stop at the NUL.
    for (const QByteArray& other :
         {QByteArray(""), QByteArray("A"), QByteArray("AbCdEfGhIjKlMnOpQrStU"),
          QByteArray("AbCdEfGhIjKlMnOpQrStUvX"), QByteArray("bbCdEfGhIjKlMnOpQrStUv"),
          QByteArray("AbCdEfGhIjKlMnOpQrStUV"), QByteArray("AbCdEfGhIjKlMnOpQrStUv\0", 23)}) {
        // Printed as hex because the added NUL would not show in plain text.
        EXPECT_FALSE(SameToken(token, other)) << other.toHex().constData();
    }
    // Two empty tokens are equal byte for byte and still must not match, which fits the stopped
    // server above, whose token is empty.
    EXPECT_FALSE(SameToken("", "")) << "no token grants nothing";
}

} // namespace
