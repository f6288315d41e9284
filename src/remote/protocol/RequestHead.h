#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The request line and headers of an HTTP request, as far as the server reads them.
struct RequestHead {
    QByteArray method;  // "GET"
    QByteArray target;  // as sent, "/token/page.js"
    QByteArray version; // "HTTP/1.1"
    // Names in lower case, values without the spaces around them, in the order sent.
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    // How often a header of that (lower-case) name came.
    int Count(QByteArrayView name) const;
    // The value of the first header of that name.
    std::optional<QByteArray> Header(QByteArrayView name) const;
};

enum class HeadStatus {
    Incomplete, // the blank line after the headers has not come yet
    TooLarge,   // no blank line within the limit
    Malformed,
    Complete,
};

struct HeadParse {
    HeadStatus status = HeadStatus::Incomplete;
    RequestHead head;       // when Complete
    qsizetype headSize = 0; // bytes up to and including the blank line, when Complete
};

// Reads a request's head from the bytes received so far, of which only the first maxBytes
// count: a head must end within them. Lines end in CR LF. The target must be printable ASCII
// (browsers send anything else percent-encoded); header lines continued on the next line are
// refused, as HTTP/1.1 allows.
HeadParse ParseRequestHead(QByteArrayView received, std::size_t maxBytes);
