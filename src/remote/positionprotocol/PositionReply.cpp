/*
 * Turns one line from a client and the position known now into the bytes to send back. ReplyTo
 * parses the line and settles unknown names and quit itself; for the rest, Run gives an Outcome
 * that holds the answer worded for both forms, or an error. Whether the line had a separator then
 * decides which form is written. No state is kept between calls.
 */
#include "PositionReply.h"

#include "ParsedCommand.h"
#include "ProtocolNumber.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t LineLimit = 64;

// What a command gives back: its values, or an error.
struct Outcome {
    std::vector<std::string> values;    // the default form's lines: each value alone
    std::vector<std::string> records;   // the extended form's: "Key: value", between its header
                                        // and its "RPRT 0"
    std::optional<ProtocolError> error; // nothing: success
};

// No error gives "RPRT 0", TimedOut gives "RPRT -5".
std::string Report(std::optional<ProtocolError> error) {
    return "RPRT " + std::to_string(error ? static_cast<int>(*error) : 0);
}

Outcome Failed(ProtocolError error) {
    Outcome o;
    o.error = error;
    return o;
}

Outcome Position(const PositionState& p) {
    // This check must come first: a state that is not recent has NaN angles by default, which the
    // next check would report as a configuration error.
    if (!p.recent) {
        return Failed(ProtocolError::TimedOut);
    }
    // One axis without an angle fails the whole reply, so a client never gets a single value where
    // it expects two.
    if (!std::isfinite(p.azimuth) || !std::isfinite(p.elevation)) {
        return Failed(ProtocolError::InvalidConfiguration);
    }
    const std::string az = ProtocolNumber(p.azimuth);
    const std::string el = ProtocolNumber(p.elevation);
    return {{az, el}, {"Azimuth: " + az, "Elevation: " + el}, std::nullopt};
}

Outcome Info() {
    const std::string info(ServerInfo);
    return {{info}, {"Info: " + info}, std::nullopt};
}

// Both lists carry the same values under different keys: "min_az=-180.000000" in the default form
// is "Minimum Azimuth: -180.000000" in the extended one. The default form sends no RPRT line on
// success, so "done" is what ends it there.
Outcome State() {
    using S = AnnouncedState;
    const std::string version = std::to_string(S::ProtocolVersion);
    const std::string model = std::to_string(S::Model);
    // The extended form's keys are those rotctld uses, its last two records included.
    return {{version, model, "min_az=" + ProtocolLimit(S::MinAzimuth),
             "max_az=" + ProtocolLimit(S::MaxAzimuth), "min_el=" + ProtocolLimit(S::MinElevation),
             "max_el=" + ProtocolLimit(S::MaxElevation), "south_zero=0", "rot_type=AzEl", "done"},
            {"rotctld Protocol Ver: " + version, "Rotor Model: " + model,
             "Minimum Azimuth: " + ProtocolLimit(S::MinAzimuth),
             "Maximum Azimuth: " + ProtocolLimit(S::MaxAzimuth),
             "Minimum Elevation: " + ProtocolLimit(S::MinElevation),
             "Maximum Elevation: " + ProtocolLimit(S::MaxElevation), "South Zero: 0",
             "rot_type=AzEl", "done"},
            std::nullopt};
}

Outcome VfoCheck() {
    return {{"0"}, {"ChkVFO: 0"}, std::nullopt};
}

Outcome Run(CommandKind kind, bool hasArguments, const PositionState& position) {
    // Checked before the arguments, so that "P 10 20" is refused as not available rather than for
    // its parameters.
    if (kind == CommandKind::NotAvailable) {
        return Failed(ProtocolError::NotAvailable);
    }
    // None of the commands served takes an argument: "p 1" gives RPRT -1.
    if (hasArguments) {
        return Failed(ProtocolError::InvalidParameter);
    }
    switch (kind) {
    case CommandKind::GetPosition:
        return Position(position);
    case CommandKind::GetInfo:
        return Info();
    case CommandKind::DumpState:
        return State();
    case CommandKind::CheckVfo:
        return VfoCheck();
    case CommandKind::Quit:         // answered by closing, before this
    case CommandKind::NotAvailable: // refused above
        break;
    }
    // ReplyTo and the first check above keep both kinds from getting here; this gives the function
    // a result on every path.
    return Failed(ProtocolError::NotAvailable);
}

bool Printable(std::string_view word) {
    for (const char c : word) {
        // The range leaves out the space and control characters. Bytes from 0x80 up fail too,
        // whether char is signed (then they are below '!') or not (then above '~').
        if (c < '!' || c > '~') {
            return false;
        }
    }
    return true;
}

// The extended form's first record: the long name and the arguments as received, or the long
// name alone when an argument is not printable ASCII or the record would not fit in a line.
std::string Header(const ParsedCommand& parsed) {
    // The long name is used even when the client sent the short one, so "+p" is headed "get_pos:".
    // The command must be set.
    std::string header(parsed.command->longName);
    header += ':';
    std::string echoed = header;
    for (const std::string_view argument : parsed.arguments) {
        if (!Printable(argument)) {
            return header;
        }
        echoed += ' ';
        echoed += argument;
        // Up to 63 characters are echoed, colon included and separator not counted; from 64 on the
        // arguments are dropped altogether rather than cut.
        if (echoed.size() >= LineLimit) {
            return header;
        }
    }
    return echoed;
}

std::string DefaultForm(const Outcome& o) {
    // Only a failure brings an RPRT line in this form; a success is the bare values.
    if (o.error) {
        return Report(o.error) + '\n';
    }
    std::string text;
    for (const std::string& value : o.values) {
        text += value;
        text += '\n';
    }
    return text;
}

std::string ExtendedForm(const ParsedCommand& parsed, const Outcome& o) {
    // The separator must be set. For ";p" at 10.5 and 20 degrees the reply is "get_pos:;Azimuth:
    // 10.5;Elevation: 20.0;RPRT 0" and a line end. An error leaves out the records but keeps the
    // header.
    const char separator = *parsed.separator;
    std::string text = Header(parsed);
    text += separator;
    if (!o.error) {
        for (const std::string& record : o.records) {
            text += record;
            text += separator;
        }
    }
    text += Report(o.error);
    text += '\n';
    return text;
}

} // namespace

ProtocolReply ReplyTo(std::string_view line, const PositionState& position) {
    const ParsedCommand parsed = ParseCommand(line);
    // Without a command there is no long name to head an extended reply, so the default form is
    // used even if the line had a separator.
    if (!parsed.command) {
        return {Report(ProtocolError::InvalidParameter) + '\n', false};
    }
    // Arguments after quit are not looked at, and the empty text means that the connection closes
    // without an answer.
    if (parsed.command->kind == CommandKind::Quit) {
        return {{}, true};
    }
    const Outcome outcome = Run(parsed.command->kind, !parsed.arguments.empty(), position);
    return {parsed.separator ? ExtendedForm(parsed, outcome) : DefaultForm(outcome), false};
}
