// Reading a request's head within the limit: where it ends, what is too large, what is refused.

#include "RequestHead.h"

#include "CaseNames.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs byte strings through ParseRequestHead and checks what comes back. One parameterised test
// takes a table of inputs and compares the status alone; two plain tests then look at the parsed
// fields and at an end of head that lies past the limit. Every call passes Limit, and the inputs
// at the boundary are built from it, so those cases move along when it changes.
constexpr std::size_t Limit = 8192;

struct HeadCase {
    const char* name;
    std::string received;
    HeadStatus status;
};

// GoogleTest finds this overload by argument lookup, so it must stay in the namespace of HeadCase;
// without it a failing case would be printed as raw bytes of the struct.
void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestHeadCases : public ::testing::TestWithParam<HeadCase> {};

TEST_P(RequestHeadCases, ReachesItsStatus) {
    const HeadCase& c = GetParam();
    const QByteArray bytes = QByteArray::fromStdString(c.received);
    EXPECT_EQ(ParseRequestHead(bytes, Limit).status, c.status) << c.name;
}

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        r += s;
    }
    return r;
}

// A head that is exactly `total` bytes long, blank line included.
std::string HeadOfSize(std::size_t total) {
    // The fixed parts take 19 and 4 bytes, so a total of 8192 leaves 8169 filler bytes in the
    // value of X. A total below 23 would wrap the unsigned subtraction, so callers must ask for at
    // least that.
    const std::string start = "GET / HTTP/1.1\r\nX: ";
    const std::string end = "\r\n\r\n";
    return start + std::string(total - start.size() - end.size(), 'a') + end;
}

// The limit is inclusive: 8192 bytes with the blank line are Complete, 8193 are TooLarge. A head
// without its end is Incomplete only while more bytes could still finish it, so 8192 bytes of 'G'
// are already TooLarge.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestHeadCases,
    ::testing::Values(
        HeadCase{"plain GET", "GET /t/ HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::Complete},
        HeadCase{"HTTP/1.0 without headers", "GET / HTTP/1.0\r\n\r\n", HeadStatus::Complete},
        HeadCase{"another method is read, not judged", "DELETE /x HTTP/1.1\r\n\r\n",
                 HeadStatus::Complete},
        HeadCase{"nothing yet", "", HeadStatus::Incomplete},
        HeadCase{"headers not ended", "GET / HTTP/1.1\r\nHost: a\r\n", HeadStatus::Incomplete},
        HeadCase{"exactly the limit", HeadOfSize(Limit), HeadStatus::Complete},
        HeadCase{"one byte over the limit", HeadOfSize(Limit + 1), HeadStatus::TooLarge},
        HeadCase{"100 kB request line",
                 "GET /" + std::string(100 * 1024, 'a') + " HTTP/1.1\r\n\r\n",
                 HeadStatus::TooLarge},
        HeadCase{"10 000 headers", "GET / HTTP/1.1\r\n" + Repeat("X-A: b\r\n", 10000) + "\r\n",
                 HeadStatus::TooLarge},
        HeadCase{"limit reached without an end", std::string(Limit, 'G'), HeadStatus::TooLarge},
        HeadCase{"no version", "GET /\r\n\r\n", HeadStatus::Malformed},
        HeadCase{"unknown version", "GET / HTTP/2.0\r\n\r\n", HeadStatus::Malformed},
        HeadCase{"target not a path", "GET http://x/ HTTP/1.1\r\n\r\n", HeadStatus::Malformed},
        HeadCase{"raw byte above ASCII in the path", "GET /\xff\xfe HTTP/1.1\r\n\r\n",
                 HeadStatus::Malformed},
        HeadCase{"space in the path", "GET /a b HTTP/1.1\r\n\r\n", HeadStatus::Malformed},
        HeadCase{"header without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", HeadStatus::Malformed},
        HeadCase{"space before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n",
                 HeadStatus::Malformed},
        HeadCase{"continued header line", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n",
                 HeadStatus::Malformed},
        HeadCase{"bare LF inside a line", "GET / HTTP/1.1\r\nA: b\nB: c\r\n\r\n",
                 HeadStatus::Malformed},
        HeadCase{"control byte in a value", "GET / HTTP/1.1\r\nA: b\x01\r\n\r\n",
                 HeadStatus::Malformed},
        HeadCase{"empty line before the request", "\r\nGET / HTTP/1.1\r\n\r\n",
                 HeadStatus::Malformed}),
    CaseName());

TEST(RequestHead, KeepsTheFieldsWithLowerCaseNamesAndTrimmedValues) {
    const QByteArray bytes = "GET /tok/page.js?x=1 HTTP/1.1\r\nHost:  a.b \r\n"
                             "Sec-WebSocket-Key: k\r\nX-Twice: 1\r\nx-twice: 2\r\n\r\nrest";
    const HeadParse p = ParseRequestHead(bytes, Limit);
    // Stops the test here on any other status, since the fields below mean something only for a
    // complete head.
    ASSERT_EQ(p.status, HeadStatus::Complete);
    EXPECT_EQ(p.head.method, "GET");
    EXPECT_EQ(p.head.target, "/tok/page.js?x=1");
    EXPECT_EQ(p.head.version, "HTTP/1.1");
    EXPECT_EQ(p.head.Header("host"), QByteArray("a.b"));
    EXPECT_EQ(p.head.Header("sec-websocket-key"), QByteArray("k"));
    EXPECT_EQ(p.head.Count("x-twice"), 2);
    // Of a repeated header Header() gives the first value, while Count() tells that there were
    // two; the names match although they were sent in different case.
    EXPECT_EQ(p.head.Header("x-twice"), QByteArray("1"));
    EXPECT_FALSE(p.head.Header("missing").has_value());
    // The size includes the blank line, so it is also the offset of the first byte after the head,
    // here 92.
    EXPECT_EQ(p.headSize, bytes.indexOf("rest"));
}

TEST(RequestHead, BytesBeyondTheLimitNeverCount) {
    // The end of the head lies past the limit: the head is too large, whatever follows.
    const std::string late = "GET / HTTP/1.1\r\nX: " + std::string(Limit, 'a') + "\r\n\r\n";
    // The blank line starts at offset 19 + 8192 = 8211, wholly outside the limit, unlike the
    // table's case of one byte over, where only its last byte is.
    EXPECT_EQ(ParseRequestHead(QByteArray::fromStdString(late), Limit).status,
              HeadStatus::TooLarge);
}

} // namespace
