#pragma once

#include "PageContent.h"
#include "RequestHead.h"

#include <QByteArray>

// What the server knows when it decides on a request.
struct RouteContext {
    QByteArray token; // this start's; empty while stopped
    const PageContent* page = nullptr;
    bool viewersFull = false; // every viewer's place is taken
    QByteArray socketOrigin;  // "ws://192.168.1.20:8270", for the content security policy
    QByteArray pageOrigin;    // "http://192.168.1.20:8270", the only origin that may upgrade
};

// What to do with a request: answer it with the bytes given and close, or answer it (101) and
// make a viewer of the connection.
struct Route {
    enum class Kind { Answer, Upgrade };
    Kind kind = Kind::Answer;
    int status = 0;      // of the answer
    QByteArray response; // the whole answer
};

// The name of the WebSocket after the token: "/<token>/socket".
inline constexpr char SocketName[] = "socket";

// Decides on a complete request head. Only GET is served (anything else: 405, token or not);
// a request that declares a body is refused (413); a path that is not UTF-8 once its escapes
// are decoded is refused (400). Every path starts with the token, "/<token>/<file>", and
// without the current token the answer is a bare 404. With it, the page's files are served,
// "/<token>/socket" is the WebSocket upgrade: a malformed one (no Host or a malformed one, an
// Upgrade header that is not exactly "websocket", a wrong version or key) gets 400, one whose
// Origin is present and not the page's own 403, and while all viewers' places are taken the
// page and the upgrade get the refusal page (503).
Route RouteRequest(const RequestHead& head, const RouteContext& context);

// The answer to a request that did not come in time (408), was too large (431) or malformed
// (400); the same headers as every answer.
Route RefusalRoute(int status, const RouteContext& context);
