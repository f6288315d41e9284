#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>

// The server's side of the WebSocket framing: the frames it sends (never masked), and a reader
// of what a browser sends, which holds a client to the rules a server must enforce: every frame
// masked, no reserved bits or opcodes, control frames whole and at most 125 bytes, fragments in
// order, text in UTF-8, and a message at most maxMessageBytes however many frames carry it.

namespace WebSocketOpcode {
inline constexpr unsigned char Continuation = 0x0;
inline constexpr unsigned char Text = 0x1;
inline constexpr unsigned char Binary = 0x2;
inline constexpr unsigned char Close = 0x8;
inline constexpr unsigned char Ping = 0x9;
inline constexpr unsigned char Pong = 0xa;
} // namespace WebSocketOpcode

// The close codes the server sends.
namespace WebSocketClose {
inline constexpr quint16 Normal = 1000;
inline constexpr quint16 GoingAway = 1001;
inline constexpr quint16 ProtocolError = 1002;
inline constexpr quint16 InvalidText = 1007;
inline constexpr quint16 TooBig = 1009;
} // namespace WebSocketClose

// One whole, final frame with the payload as it is (a server's frames are not masked).
QByteArray ServerFrame(unsigned char opcode, QByteArrayView payload);
// A close frame carrying the code.
QByteArray CloseFrame(quint16 code);

// What a client's frame meant.
struct ClientEvent {
    enum class Kind {
        Fragment, // part of a message; nothing to do yet
        Text,     // a whole text message, in payload (UTF-8)
        Binary,   // a whole binary message
        Ping,
        Pong,
        Close,    // the client closes; code is what it sent (1005 when it sent none)
        Violation // the client broke the rules: close with code
    };
    Kind kind = Kind::Fragment;
    QByteArray payload;
    quint16 code = 0;
};

class ClientFrameReader {
public:
    explicit ClientFrameReader(std::size_t maxMessageBytes) : maxMessage_(maxMessageBytes) {}

    struct Step {
        qsizetype taken = 0; // bytes of the frame read; 0: a frame is not complete yet
        ClientEvent event;   // when taken > 0, or a violation (seen before the frame is whole)
    };
    // Reads the first frame in the bytes received and not yet taken. A violation is reported
    // as soon as the frame's head shows it, without waiting for its payload.
    Step Next(QByteArrayView received);

    // The most a frame can take: its head, mask and the largest payload allowed.
    qsizetype LargestFrame() const;

private:
    std::size_t maxMessage_;
    bool inMessage_ = false;
    unsigned char messageOpcode_ = 0;
    QByteArray message_;
};
