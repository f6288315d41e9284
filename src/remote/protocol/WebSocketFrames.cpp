/*
 * Writes WebSocket frames for the server's side and reads those of a client, following RFC 6455.
 * The reader gets the bytes received so far, starting at a frame, and Next takes at most one whole
 * frame from them; the step's taken count tells how far to move on. Between calls it keeps only
 * the message being put together from fragments: message_, its opcode and inMessage_. Broken rules
 * come back as a Violation event with the close code to use.
 */
#include "WebSocketFrames.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <utility>

namespace {

ClientFrameReader::Step Violation(quint16 code) {
    ClientFrameReader::Step step;
    step.event.kind = ClientEvent::Kind::Violation;
    step.event.code = code;
    return step;
}

bool IsUtf8(QByteArrayView bytes) {
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is not needed, but converting to QString is what runs the decoder and sets
    // its error state.
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

QByteArray ServerFrame(unsigned char opcode, QByteArrayView payload) {
    QByteArray frame;
    // 10 is the longest header without a mask: 2 bytes and an 8-byte length.
    frame.reserve(payload.size() + 10);
    // The top bit marks the frame as final: the server sends each message in one piece.
    frame += char(0x80 | opcode);
    const auto size = static_cast<quint64>(payload.size());
    // The length takes the shortest of three forms, high byte first: 125 is one byte, 300 becomes
    // 126, 0x01, 0x2c, and 65536 needs 127 and eight bytes.
    if (size < 126) {
        frame += char(size);
    } else if (size <= 0xffff) {
        frame += char(126);
        frame += char(size >> 8);
        frame += char(size & 0xff);
    } else {
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame += char((size >> shift) & 0xff);
        }
    }
    frame += payload;
    return frame;
}

QByteArray CloseFrame(quint16 code) {
    const char payload[2] = {char(code >> 8), char(code & 0xff)};
    return ServerFrame(WebSocketOpcode::Close, QByteArrayView(payload, 2));
}

qsizetype ClientFrameReader::LargestFrame() const {
    // 14 is the longest client header: 2 bytes, an 8-byte length and a 4-byte mask. Control frames
    // may carry 125 bytes however small the message limit is.
    return 14 + static_cast<qsizetype>(std::max<std::size_t>(maxMessage_, 125));
}

ClientFrameReader::Step ClientFrameReader::Next(QByteArrayView received) {
    using namespace WebSocketOpcode;
    if (received.size() < 2) {
        return {};
    }
    const auto b0 = static_cast<unsigned char>(received[0]);
    const auto b1 = static_cast<unsigned char>(received[1]);
    const bool final = (b0 & 0x80) != 0;
    const unsigned char opcode = b0 & 0x0f;
    const bool control = (opcode & 0x08) != 0;
    if ((b0 & 0x70) != 0) {
        return Violation(WebSocketClose::ProtocolError); // no extension was agreed
    }
    if (opcode != Continuation && opcode != Text && opcode != Binary && opcode != Close &&
        opcode != Ping && opcode != Pong) {
        return Violation(WebSocketClose::ProtocolError);
    }
    // A client must mask every frame it sends.
    if ((b1 & 0x80) == 0) {
        return Violation(WebSocketClose::ProtocolError);
    }
    const unsigned length7 = b1 & 0x7f;
    if (control && (!final || length7 > 125)) {
        return Violation(WebSocketClose::ProtocolError);
    }
    // Control frames are exempt: they may come between the fragments of a message and leave its
    // state alone.
    if (!control && (opcode == Continuation) != inMessage_) {
        // A continuation with no message begun, or a new message inside one.
        return Violation(WebSocketClose::ProtocolError);
    }
    qsizetype head = 2;
    quint64 length = length7;
    if (length7 == 126) {
        if (received.size() < 4) {
            // Too few bytes is no error: nothing has been changed yet, so the same bytes can be
            // read again once more have come.
            return {};
        }
        length = qFromBigEndian<quint16>(received.data() + 2);
        head = 4;
    } else if (length7 == 127) {
        if (received.size() < 10) {
            return {};
        }
        length = qFromBigEndian<quint64>(received.data() + 2);
        if ((length >> 63) != 0) {
            return Violation(WebSocketClose::ProtocolError);
        }
        head = 10;
    }
    // Judged from the announced length, before the payload is waited for, and together with the
    // fragments already held. Both numbers are below 2^63, so the unsigned sum cannot wrap.
    if (!control && static_cast<quint64>(message_.size()) + length > maxMessage_) {
        return Violation(WebSocketClose::TooBig);
    }
    const qsizetype whole = head + 4 + static_cast<qsizetype>(length);
    if (received.size() < whole) {
        return {};
    }
    const char* mask = received.data() + head;
    QByteArray payload = received.sliced(head + 4, static_cast<qsizetype>(length)).toByteArray();
    for (qsizetype i = 0; i < payload.size(); ++i) {
        // The four mask bytes repeat: payload byte 4 uses mask[0] again.
        payload[i] = char(payload[i] ^ mask[i % 4]);
    }

    Step step;
    step.taken = whole;
    if (control) {
        if (opcode == Close) {
            step.event.kind = ClientEvent::Kind::Close;
            // A close payload is empty or starts with a two-byte code; a single byte is neither.
            if (payload.size() == 1) {
                return Violation(WebSocketClose::ProtocolError);
            }
            // 1005 is the standard's value for a close that carried no code; it is never sent in a
            // frame.
            step.event.code =
                payload.size() >= 2 ? qFromBigEndian<quint16>(payload.constData()) : quint16(1005);
        } else {
            step.event.kind = opcode == Ping ? ClientEvent::Kind::Ping : ClientEvent::Kind::Pong;
        }
        // For a close, the payload still begins with the two bytes of the code.
        step.event.payload = std::move(payload);
        return step;
    }
    if (opcode != Continuation) {
        inMessage_ = true;
        // Remembered from the first frame, since continuations do not repeat the type.
        messageOpcode_ = opcode;
    }
    message_ += payload;
    if (!final) {
        return step; // a fragment
    }
    inMessage_ = false;
    // Empties message_ for the next message as it hands this one over.
    step.event.payload = std::exchange(message_, {});
    if (messageOpcode_ == Text) {
        // Checked on the whole message only, because a fragment may end in the middle of a
        // character.
        if (!IsUtf8(step.event.payload)) {
            return Violation(WebSocketClose::InvalidText);
        }
        step.event.kind = ClientEvent::Kind::Text;
    } else {
        step.event.kind = ClientEvent::Kind::Binary;
    }
    return step;
}
