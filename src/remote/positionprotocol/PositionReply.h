#pragma once

#include "PositionState.h"

#include <string>
#include <string_view>

// The protocol's error numbers this server answers with (Hamlib's, sent as "RPRT n").
enum class ProtocolError {
    InvalidParameter = -1,     // not a command, or a get with arguments it does not take
    InvalidConfiguration = -2, // an axis has no angle: 0 pulses per turn, or no code chosen
    TimedOut = -5,             // no cycle came recently: the position is not known now
    NotAvailable = -11,        // a command this read-only server does not carry out
};

// What the start-up exchange announces. The limits are the widest the protocol's own manual
// gives for any rotator, so a client's check of a set_pos against them lets through every
// position a program would ask a real rotator for, and the request reaches this server, which
// refuses it as not available rather than leaving the client to call the angle invalid.
struct AnnouncedState {
    static constexpr int ProtocolVersion = 1;
    static constexpr int Model = 0; // no rotator model of the protocol's library: "none"
    static constexpr double MinAzimuth = -180.0;
    static constexpr double MaxAzimuth = 540.0;
    static constexpr double MinElevation = -20.0;
    static constexpr double MaxElevation = 210.0;
};

// The line get_info answers with.
inline constexpr std::string_view ServerInfo = "Talvenix-P Test encoder angles, read-only";

// What the server sends back for one line.
struct ProtocolReply {
    // The bytes to send: every line ends in "\n". Empty only for q, Q and \quit.
    std::string text;
    // The client asked to end the connection: close it once `text` is sent.
    bool close = false;
};

// The reply to one line a client sent (without its "\n"), with the position known now. Every
// line but q, Q and \quit gets an answer; nothing a client sends changes anything. In the
// default form and the extended form led by '+' every reply line is shorter than 64 bytes; in
// the one-line extended forms (led by ';', '|', ',' and other punctuation) the whole response is
// one line, and a dump_state's is longer.
ProtocolReply ReplyTo(std::string_view line, const PositionState& position);
