/*
 * Parses the request line and headers of an HTTP request strictly, refusing what it does not
 * recognise rather than repairing it. ParseRequestHead looks for the blank line within the byte
 * limit, then cuts the text before it into lines, the first going to ParseRequestLine and the
 * others to ParseHeaderLine. Both fill the same RequestHead, whose Count and Header then search
 * the stored list. No state is kept between calls, so a caller with an incomplete head passes all
 * the bytes again once more have come.
 */
#include "RequestHead.h"

#include <QList>

namespace {

// The characters of a method or header name ("token" characters).
bool IsNameChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool IsName(QByteArrayView s) {
    if (s.isEmpty()) {
        return false;
    }
    for (char c : s) {
        if (!IsNameChar(c)) {
            return false;
        }
    }
    return true;
}

bool IsPrintableAscii(QByteArrayView s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Starts at 0x21, so a space is refused too.
        if (u < 0x21 || u > 0x7e) {
            return false;
        }
    }
    return true;
}

// A header value may hold spaces and tabs, and bytes above ASCII (opaque to us), but no other
// control character.
bool IsFieldValue(QByteArrayView s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) {
            return false;
        }
    }
    return true;
}

bool ParseRequestLine(QByteArrayView line, RequestHead& head) {
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype lastSpace = line.lastIndexOf(' ');
    // Method and target must both be non-empty. In "GET /a HTTP/1.1" the spaces are at 3 and 6,
    // which leaves "/a" as the target. With more than two spaces the extra ones fall into the
    // target, where IsPrintableAscii refuses them.
    if (firstSpace <= 0 || lastSpace <= firstSpace + 1) {
        return false;
    }
    const QByteArrayView method = line.first(firstSpace);
    const QByteArrayView target = line.sliced(firstSpace + 1, lastSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(lastSpace + 1);
    if (!IsName(method) || !IsPrintableAscii(target) || !target.startsWith('/')) {
        return false;
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        return false;
    }
    head.method = method.toByteArray();
    head.target = target.toByteArray();
    head.version = version.toByteArray();
    return true;
}

bool ParseHeaderLine(QByteArrayView line, RequestHead& head) {
    // Only the first colon divides the line, so "Host: rig.local:8270" keeps its port in the
    // value.
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
        return false;
    }
    const QByteArrayView name = line.first(colon);
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    // A name followed by a space, or a line that starts with one (a continuation), is refused.
    if (!IsName(name) || !IsFieldValue(value)) {
        return false;
    }
    // Lower case here is what lets Count and Header compare names exactly. Repeated headers are
    // all kept, so that a caller can notice them with Count.
    head.headers.emplace_back(name.toByteArray().toLower(), value.toByteArray());
    return true;
}

} // namespace

int RequestHead::Count(QByteArrayView name) const {
    int n = 0;
    for (const auto& [key, value] : headers) {
        if (key == name) {
            ++n;
        }
    }
    return n;
}

std::optional<QByteArray> RequestHead::Header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

HeadParse ParseRequestHead(QByteArrayView received, std::size_t maxBytes) {
    // Bytes past the limit are cut off before the search, so the result does not depend on how
    // much arrived at once.
    const QByteArrayView counted =
        received.first(std::min<qsizetype>(received.size(), static_cast<qsizetype>(maxBytes)));
    const qsizetype end = counted.indexOf("\r\n\r\n");
    HeadParse result;
    if (end < 0) {
        result.status = received.size() >= static_cast<qsizetype>(maxBytes)
                            ? HeadStatus::TooLarge
                            : HeadStatus::Incomplete;
        return result;
    }
    // Stands for every early return below; only the end of the loop changes it to Complete. After
    // a refusal the head may be partly filled.
    result.status = HeadStatus::Malformed;
    const QByteArrayView text = counted.first(end);
    qsizetype lineStart = 0;
    bool first = true;
    // With <=, an empty head still passes through once and is refused as an empty request line.
    // For "GET / HTTP/1.1", CR LF, "Host: a" (23 bytes) the lines start at 0 and 16; the next
    // start, 25, ends the loop.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf("\r\n", lineStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        const QByteArrayView line = text.sliced(lineStart, lineEnd - lineStart);
        // A bare CR or LF inside a line is refused: it would split the line differently for
        // different readers.
        if (line.contains('\r') || line.contains('\n')) {
            return result;
        }
        if (first ? !ParseRequestLine(line, result.head) : !ParseHeaderLine(line, result.head)) {
            return result;
        }
        first = false;
        lineStart = lineEnd + 2;
    }
    result.status = HeadStatus::Complete;
    // The 4 is the CR LF CR LF itself; bytes from headSize on are not part of the head.
    result.headSize = end + 4;
    return result;
}
