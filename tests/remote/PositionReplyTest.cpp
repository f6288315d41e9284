// The protocol's replies, command by command, in the default and the extended forms, with a
// position known, a stale one and axes without an angle; refused and unknown commands; the
// bound on reply lines.

#include "PositionReply.h"

#include "CommandTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the exact text answered to a client's line for a given position. Most tests are tables of
// line, position and reply run through ExpectReplies, which also requires that the connection
// stays open; the quitting commands have a test of their own. The last test leaves exact texts
// aside and cuts each reply into lines to check their length and their ending.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

PositionState Known(double azimuth, double elevation) {
    return {azimuth, elevation, true};
}

const PositionState Pointing = Known(123.456789, -5.125);
// The angles are real ones, so a reply that ignored the age would show them instead of an error.
const PositionState Stale{123.456789, -5.125, false};
// All defaults, as before the first cycle; the replies below show that this counts as not recent.
const PositionState NeverACycle{};
const PositionState AzimuthWithoutPulses = Known(NaN, -5.125);
const PositionState ElevationWithoutPulses = Known(123.456789, NaN);

const std::string Info = std::string(ServerInfo);

// Cuts a reply at its newlines, which are not part of the lines returned. Text after the last
// newline is reported as a failure and left out of the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "10.0\n0.0\n" the newlines are found at 4 and 8, so start ends at 9, the size of the
    // text; any other end means an unfinished line.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the reply ends within a line: " << text;
    return lines;
}

struct ReplyCase {
    const char* name;
    std::string line;
    PositionState position;
    std::string reply;
};

// Not for quitting commands, since each case must leave close false.
void ExpectReplies(const std::vector<ReplyCase>& cases) {
    for (const ReplyCase& c : cases) {
        const ProtocolReply reply = ReplyTo(c.line, c.position);
        EXPECT_EQ(reply.text, c.reply) << c.name << ": " << c.line;
        EXPECT_FALSE(reply.close) << c.name;
    }
}

TEST(PositionReplyTest, Position) {
    // '+' puts a header with the long name first, labels the values and ends with RPRT 0. The
    // marks ';', '|' and ',' give the same parts with that mark between them and one newline at
    // the end. The default form has the bare values and no RPRT line unless there is an error. An
    // argument too many gives -1, after the header in the extended form.
    ExpectReplies({
        {"short", "p", Pointing, "123.456789\n-5.125\n"},
        {"long", "\\get_pos", Pointing, "123.456789\n-5.125\n"},
        {"carriage return before the line end", "p\r", Pointing, "123.456789\n-5.125\n"},
        {"spaces and tabs around", " \t p \t", Pointing, "123.456789\n-5.125\n"},
        {"whole degrees keep a decimal", "p", Known(10, 0), "10.0\n0.0\n"},
        {"a step of 360/2400 degrees as the double it is", "p", Known(360.0 / 2400, 90),
         "0.15\n90.0\n"},
        {"extended, short", "+p", Pointing,
         "get_pos:\nAzimuth: 123.456789\nElevation: -5.125\nRPRT 0\n"},
        {"extended, long", "+\\get_pos", Pointing,
         "get_pos:\nAzimuth: 123.456789\nElevation: -5.125\nRPRT 0\n"},
        {"one line, ';'", ";p", Pointing,
         "get_pos:;Azimuth: 123.456789;Elevation: -5.125;RPRT 0\n"},
        {"one line, '|'", "|\\get_pos", Pointing,
         "get_pos:|Azimuth: 123.456789|Elevation: -5.125|RPRT 0\n"},
        {"one line, ','", ",p", Pointing,
         "get_pos:,Azimuth: 123.456789,Elevation: -5.125,RPRT 0\n"},
        {"an argument it does not take", "p 1", Pointing, "RPRT -1\n"},
        {"an argument it does not take, extended", "+\\get_pos 1", Pointing,
         "get_pos: 1\nRPRT -1\n"},
    });
}

TEST(PositionReplyTest, APositionNotKnownNowIsAnErrorNeverANumber) {
    // Age is judged before the angles: with both angles undefined and the cycle stale the answer
    // is -5, not -2. One axis without a finite angle is enough to refuse both, so a client is not
    // given half a position. The extended header still comes first.
    ExpectReplies({
        {"no cycle for 2 s", "p", Stale, "RPRT -5\n"},
        {"no cycle yet", "\\get_pos", NeverACycle, "RPRT -5\n"},
        {"no cycle for 2 s, extended", "+p", Stale, "get_pos:\nRPRT -5\n"},
        {"no cycle for 2 s, one line", ";p", Stale, "get_pos:;RPRT -5\n"},
        {"azimuth with 0 pulses", "p", AzimuthWithoutPulses, "RPRT -2\n"},
        {"elevation with 0 pulses", "\\get_pos", ElevationWithoutPulses, "RPRT -2\n"},
        {"an axis with 0 pulses, extended", "+p", AzimuthWithoutPulses, "get_pos:\nRPRT -2\n"},
        {"both, stale first", "p", PositionState{NaN, NaN, false}, "RPRT -5\n"},
        {"an infinite angle", "p", Known(std::numeric_limits<double>::infinity(), 0), "RPRT -2\n"},
    });
}

TEST(PositionReplyTest, StartUpExchangeInfoAndProbes) {
    // The default form of the limits. The extended form labels most of these lines differently but
    // keeps rot_type=AzEl and done as they are, then adds RPRT 0.
    const std::string state = "1\n0\nmin_az=-180.000000\nmax_az=540.000000\nmin_el=-20.000000\n"
                              "max_el=210.000000\nsouth_zero=0\nrot_type=AzEl\ndone\n";
    // None of these replies depends on the position, so they must work before the first cycle,
    // when "p" is still refused. That lets a client complete its start-up exchange at any time.
    ExpectReplies({
        {"dump_state", "\\dump_state", Pointing, state},
        {"dump_state with no position", "\\dump_state", NeverACycle, state},
        {"dump_state, extended", "+\\dump_state", Pointing,
         "dump_state:\nrotctld Protocol Ver: 1\nRotor Model: 0\nMinimum Azimuth: -180.000000\n"
         "Maximum Azimuth: 540.000000\nMinimum Elevation: -20.000000\n"
         "Maximum Elevation: 210.000000\nSouth Zero: 0\nrot_type=AzEl\ndone\nRPRT 0\n"},
        {"dump_state has no short form", "dump_state", Pointing, "RPRT -1\n"},
        {"info, short", "_", Pointing, Info + "\n"},
        {"info, long", "\\get_info", Stale, Info + "\n"},
        {"info, extended", "+_", Pointing, "get_info:\nInfo: " + Info + "\nRPRT 0\n"},
        {"info, one line", ";\\get_info", Pointing, "get_info:;Info: " + Info + ";RPRT 0\n"},
        {"VFO probe", "\\chk_vfo", Pointing, "0\n"},
        {"VFO probe, extended", "+\\chk_vfo", Pointing, "chk_vfo:\nChkVFO: 0\nRPRT 0\n"},
        {"VFO probe with an argument", "\\chk_vfo 1", Pointing, "RPRT -1\n"},
    });
}

TEST(PositionReplyTest, InfoNamesTheToolAndSaysItOnlyReads) {
    EXPECT_NE(Info.find("Talvenix"), std::string::npos);
    EXPECT_NE(Info.find("read-only"), std::string::npos);
}

TEST(PositionReplyTest, QuitClosesWithoutAReply) {
    // Even with an extended mark there is no header and no RPRT 0, and a carriage return before
    // the line end does not hide the command.
    for (const char* line : {"q", "Q", "\\quit", "+q", "+\\quit", "q\r", ";Q"}) {
        const ProtocolReply reply = ReplyTo(line, Pointing);
        EXPECT_TRUE(reply.close) << line;
        EXPECT_EQ(reply.text, "") << line;
    }
}

// Every command that would move, stop, park, reset, configure or send to a rotator, and the
// protocol's gets and calculations this server does not offer: in every form, with and without
// arguments, whatever the position.
TEST(PositionReplyTest, EveryOtherCommandOfTheProtocolIsNotAvailable) {
    // Short name, then long name. The long one is also what the extended header shows when the
    // short one was sent: "+P 10 10" is answered with "set_pos: 10 10" and then the error.
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"P", "set_pos"},    {"M", "move"},       {"S", "stop"},      {"K", "park"},
        {"R", "reset"},      {"C", "set_conf"},   {"V", "set_level"}, {"U", "set_func"},
        {"X", "set_parm"},   {"w", "send_cmd"},   {"v", "get_level"}, {"u", "get_func"},
        {"x", "get_parm"},   {"s", "get_status"}, {"1", "dump_caps"}, {"L", "lonlat2loc"},
        {"l", "loc2lonlat"}, {"D", "dms2dec"},    {"d", "dec2dms"},   {"E", "dmmm2dec"},
        {"e", "dec2dmmm"},   {"B", "qrb"},        {"A", "a_sp2a_lp"}, {"a", "d_sp2d_lp"},
        {"", "pause"},
    };
    for (const auto& [shortName, longName] : commands) {
        // Each form with the arguments the extended header echoes.
        std::vector<std::pair<std::string, std::string>> forms = {
            {"\\" + longName, ""}, {"\\" + longName + " 10 10", " 10 10"}};
        // A command without a short name is tried by its long name alone; an empty form would be
        // an empty line, which is answered with -1 and not -11.
        if (!shortName.empty()) {
            forms.push_back({shortName, ""});
            forms.push_back({shortName + " 10 10", " 10 10"});
        }
        // The stale position shows that the refusal comes before any look at the position: -11,
        // not -5.
        for (const PositionState& position : {Pointing, Stale}) {
            for (const auto& [form, echoed] : forms) {
                EXPECT_EQ(ReplyTo(form, position).text, "RPRT -11\n") << form;
                EXPECT_EQ(ReplyTo("+" + form, position).text,
                          longName + ":" + echoed + "\nRPRT -11\n")
                    << "+" << form;
            }
        }
    }
    // The arguments are not judged, so "P" without angles is refused with -11 like a complete one.
    // When they cannot be echoed, because a byte is not printable or the header line would grow
    // too long, the header keeps the name alone and the code stays the same.
    ExpectReplies({
        {"set position, extended", "+P 10 10", Pointing, "set_pos: 10 10\nRPRT -11\n"},
        {"set position, one line", ";\\set_pos 1 2.5", Pointing, "set_pos: 1 2.5;RPRT -11\n"},
        {"stop, extended", "+S", Pointing, "stop:\nRPRT -11\n"},
        {"move with a keyword", "M LEFT 50", Pointing, "RPRT -11\n"},
        {"a set position without its angles", "P", Pointing, "RPRT -11\n"},
        {"an argument that is not printable is not echoed", "+P 10 \x01", Pointing,
         "set_pos:\nRPRT -11\n"},
        {"arguments too long to echo in a line", "+P " + std::string(80, '9'), Pointing,
         "set_pos:\nRPRT -11\n"},
    });
}

TEST(PositionReplyTest, WhatIsNoCommandIsInvalid) {
    // An unknown command gets no header even in the extended form, unlike a known one with a wrong
    // argument, because there is no long name to show. Names must match whole and in their case,
    // and a short name must be followed by a blank or the end. The two cases with a NUL give their
    // length so that the bytes after it are sent too.
    ExpectReplies({
        {"an empty line", "", Pointing, "RPRT -1\n"},
        {"blanks", " \t\r", Pointing, "RPRT -1\n"},
        {"an unknown short name", "z", Pointing, "RPRT -1\n"},
        {"an unknown long name", "\\foo", Pointing, "RPRT -1\n"},
        {"a long name in capitals", "\\GET_POS", Pointing, "RPRT -1\n"},
        {"a long name with more", "\\get_posx", Pointing, "RPRT -1\n"},
        {"two short names", "pp", Pointing, "RPRT -1\n"},
        {"a short name run into its argument", "P10 10", Pointing, "RPRT -1\n"},
        {"a backslash alone", "\\", Pointing, "RPRT -1\n"},
        {"a comment", "# p", Pointing, "RPRT -1\n"},
        {"help", "?", Pointing, "RPRT -1\n"},
        {"a rig's command", "f", Pointing, "RPRT -1\n"},
        {"a rig's long command", "\\get_freq", Pointing, "RPRT -1\n"},
        {"the extended mark alone", "+", Pointing, "RPRT -1\n"},
        {"the extended mark and a blank", "+ p", Pointing, "RPRT -1\n"},
        {"an unknown command, extended", "+\\foo", Pointing, "RPRT -1\n"},
        {"an unknown command, one line", ";z", Pointing, "RPRT -1\n"},
        {"binary", std::string("\x00\xff\x1b[2J", 6), Pointing, "RPRT -1\n"},
        {"a command after a NUL", std::string("\x00p", 2), Pointing, "RPRT -1\n"},
    });
}

// The client reads reply lines into a 64-byte buffer. Every command in its default and '+'
// forms, with the largest and the least angles any decoding gives and values none gives, with
// the longest line a server passes on and with garbage: every line is shorter than 64 bytes and
// every reply ends its last line.
TEST(PositionReplyTest, EveryReplyLineIsShorterThan64Bytes) {
    std::vector<std::string> commands = {
        "p", "\\get_pos", "_", "\\get_info", "\\dump_state", "\\chk_vfo", "\\foo", "", "P 1 2"};
    // These three are 1020, 1024 and 1010 bytes long. The two set commands tempt the extended
    // header to echo far more than a line can hold, and the middle one is no command at all.
    commands.push_back("P " + std::string(1018, '7'));
    commands.push_back(std::string(1024, '\x80'));
    commands.push_back("\\set_pos " + std::string(500, '1') + " " + std::string(500, '2'));
    // The angles are chosen for the length of their text, not for sense: many digits before the
    // point, many after it, and exponents at both ends of what a double can hold.
    const std::vector<PositionState> positions = {
        Known(-360.0 * 65535, 360.0 * 32767),         // pulses 1, the extreme positions
        Known(360.0 / 65535, -360.0 / 65535 * 65535), // the finest step, the largest excess
        Known(360.0 / 65535 * 32767, 360.0 / 7 * 3),  // the longest digits
        Known(-1e300, 1e-300),                        // no decoding gives these
        Known(-std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()),
        Stale,
        AzimuthWithoutPulses,
    };
    // Twelve commands, two leads and seven positions make 168 replies.
    for (const std::string& command : commands) {
        for (const char* lead : {"", "+"}) {
            for (const PositionState& position : positions) {
                const std::string text = ReplyTo(lead + command, position).text;
                // Without this an empty reply would pass, as it has no lines to measure.
                ASSERT_FALSE(text.empty()) << lead << command;
                // Lines also fails the test when the reply stops before a newline, so both rules
                // are checked in this loop.
                for (const std::string& line : Lines(text)) {
                    // The command is cut to 40 bytes to keep the message readable, as some run to
                    // a thousand.
                    EXPECT_LT(line.size(), 64u) << lead << command.substr(0, 40) << ": " << line;
                }
            }
        }
    }
}

} // namespace
