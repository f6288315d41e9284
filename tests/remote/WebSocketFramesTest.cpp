// The WebSocket's frames as the server reads a browser's and writes its own: a table of what a
// client may send and what it may not, with the close code each breach gets.

#include "WebSocketFrames.h"

#include "CaseNames.h"
#include "WebSocketHandshake.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// A client's frame: masked unless told, the length in the form the size needs.
QByteArray Frame(unsigned char firstByte, const QByteArray& payload, bool masked = true) {
    QByteArray f;
    f += char(firstByte);
    const char maskBit = masked ? char(0x80) : char(0);
    if (payload.size() < 126) {
        f += char(maskBit | payload.size());
    } else {
        f += char(maskBit | 126);
        f += char(payload.size() >> 8);
        f += char(payload.size() & 0xff);
    }
    if (!masked) {
        return f + payload;
    }
    const QByteArray mask = "\x37\xfa\x21\x3d";
    f += mask;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        f += char(payload[i] ^ mask[i % 4]);
    }
    return f;
}

struct FramesCase {
    const char* name;
    QList<QByteArray> frames;
    ClientEvent::Kind last; // the event of the last frame read
    quint16 code;           // its close code (a violation's, or a close's)
    QByteArray payload;     // of the last event, when a message
};

void PrintTo(const FramesCase& c, std::ostream* os) {
    *os << c.name;
}

class ClientFrames : public ::testing::TestWithParam<FramesCase> {};

// The frames are read one after another from one stream, however it is cut: whole, or a byte
// at a time.
TEST_P(ClientFrames, ReadAsTheRulesSay) {
    const FramesCase& c = GetParam();
    QByteArray stream;
    for (const QByteArray& f : c.frames) {
        stream += f;
    }
    for (bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "a byte at a time" : "whole");
        ClientFrameReader reader(256);
        ClientEvent last;
        qsizetype offered = byteByByte ? 1 : stream.size();
        qsizetype at = 0;
        while (at < stream.size()) {
            const ClientFrameReader::Step step = reader.Next(
                QByteArrayView(stream).sliced(at, std::min(offered, stream.size() - at)));
            if (step.event.kind == ClientEvent::Kind::Violation) {
                last = step.event;
                break;
            }
            if (step.taken == 0) {
                ASSERT_LT(at + offered, stream.size() + 1) << "waits for bytes that never come";
                ++offered;
                continue;
            }
            at += step.taken;
            offered = byteByByte ? 1 : stream.size() - at;
            last = step.event;
        }
        EXPECT_EQ(last.kind, c.last);
        EXPECT_EQ(last.code, c.code);
        if (!c.payload.isNull()) {
            EXPECT_EQ(last.payload, c.payload);
        }
    }
}

using K = ClientEvent::Kind;
const QByteArray Action = R"({"action":"start"})";

INSTANTIATE_TEST_SUITE_P(
    Table, ClientFrames,
    ::testing::Values(
        FramesCase{"a text message", {Frame(0x81, Action)}, K::Text, 0, Action},
        FramesCase{"a text message in three fragments",
                   {Frame(0x01, Action.first(5)), Frame(0x00, Action.sliced(5, 5)),
                    Frame(0x80, Action.sliced(10))},
                   K::Text, 0, Action},
        FramesCase{"a ping between fragments",
                   {Frame(0x01, Action.first(5)), Frame(0x89, "hi"), Frame(0x80, Action.sliced(5))},
                   K::Text, 0, Action},
        FramesCase{"a ping", {Frame(0x89, "hello")}, K::Ping, 0, "hello"},
        FramesCase{"a pong", {Frame(0x8a, "")}, K::Pong, 0, ""},
        FramesCase{"a binary message", {Frame(0x82, "\x01\x02")}, K::Binary, 0, "\x01\x02"},
        FramesCase{"a close with its code", {Frame(0x88, "\x03\xe8")}, K::Close, 1000, {}},
        FramesCase{"a close without a code", {Frame(0x88, "")}, K::Close, 1005, {}},
        FramesCase{"a message of exactly the limit", {Frame(0x81, QByteArray(256, 'a'))}, K::Text,
                   0, QByteArray(256, 'a')},
        // Breaches of the rules: 1002.
        FramesCase{"a frame not masked", {Frame(0x81, Action, false)}, K::Violation, 1002, {}},
        FramesCase{"a ping not masked", {Frame(0x89, "x", false)}, K::Violation, 1002, {}},
        FramesCase{"a masked frame, then one not masked",
                   {Frame(0x81, Action), Frame(0x81, Action, false)}, K::Violation, 1002, {}},
        FramesCase{"a reserved bit", {Frame(0xc1, Action)}, K::Violation, 1002, {}},
        FramesCase{"a reserved opcode", {Frame(0x83, Action)}, K::Violation, 1002, {}},
        FramesCase{"a reserved control opcode", {Frame(0x8b, "")}, K::Violation, 1002, {}},
        FramesCase{"a fragmented ping", {Frame(0x09, "x")}, K::Violation, 1002, {}},
        FramesCase{"a ping of 126 bytes", {Frame(0x89, QByteArray(126, 'p'))}, K::Violation,
                   1002, {}},
        FramesCase{"a continuation with no message begun", {Frame(0x80, "x")}, K::Violation,
                   1002, {}},
        FramesCase{"a new message inside one",
                   {Frame(0x01, "ab"), Frame(0x81, "cd")}, K::Violation, 1002, {}},
        FramesCase{"a close of one byte", {Frame(0x88, "\x03")}, K::Violation, 1002, {}},
        // Too large, in one frame or in many small ones: 1009.
        FramesCase{"one byte over the limit", {Frame(0x81, QByteArray(257, 'a'))}, K::Violation,
                   1009, {}},
        FramesCase{"a declared length of 2^40", {QByteArray("\x81\xff\x00\x00\x01\x00\x00\x00\x00\x00", 10)},
                   K::Violation, 1009, {}},
        FramesCase{"twenty fragments of 20 bytes",
                   [] {
                       QList<QByteArray> f{Frame(0x01, QByteArray(20, 'a'))};
                       for (int i = 0; i < 18; ++i) {
                           f.append(Frame(0x00, QByteArray(20, 'a')));
                       }
                       f.append(Frame(0x80, QByteArray(20, 'a')));
                       return f;
                   }(),
                   K::Violation, 1009, {}},
        // Text that is not UTF-8: 1007.
        FramesCase{"text that is not UTF-8", {Frame(0x81, "\xc3\x28")}, K::Violation, 1007, {}}),
    CaseName());

TEST(ServerFrames, AreNeverMaskedAndCarryTheirLengthInTheShortestForm) {
    EXPECT_EQ(ServerFrame(WebSocketOpcode::Text, "hi"), QByteArray("\x81\x02hi"));
    const QByteArray mid = ServerFrame(WebSocketOpcode::Text, QByteArray(300, 'a'));
    EXPECT_EQ(mid.first(4), QByteArray("\x81\x7e\x01\x2c", 4));
    EXPECT_EQ(mid.size(), 304);
    const QByteArray big = ServerFrame(WebSocketOpcode::Text, QByteArray(70000, 'a'));
    EXPECT_EQ(big.first(10), QByteArray("\x81\x7f\x00\x00\x00\x00\x00\x01\x11\x70", 10));
    EXPECT_EQ(CloseFrame(1002), QByteArray("\x88\x02\x03\xea", 4));
}

TEST(WebSocketHandshake, TheAcceptKeyIsTheOneOfRfc6455) {
    EXPECT_EQ(WebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    const QByteArray answer = SwitchingProtocolsResponse("dGhlIHNhbXBsZSBub25jZQ==");
    EXPECT_EQ(answer, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="
                      "\r\n\r\n");
}

} // namespace
