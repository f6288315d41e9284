/*
 * Looks a command up by its one-character or long name in a fixed table that also says what the
 * server does with it. Both lookups share one linear search, which returns a copy of the first
 * matching row or nothing. Commands that are not served still have their rows, so that ReplyTo can
 * tell them from unknown names: "P" gets RPRT -11, an unknown name RPRT -1.
 */
#include "CommandTable.h"

#include <algorithm>
#include <iterator>

namespace {

// The commands of the protocol as Hamlib 4.5's rotctl lists them, with q, Q and \quit to end
// the connection and a rig client's \chk_vfo probe.
constexpr Command Commands[] = {
    {'p', "get_pos", CommandKind::GetPosition},
    {'_', "get_info", CommandKind::GetInfo},
    {'\0', "dump_state", CommandKind::DumpState},
    {'\0', "chk_vfo", CommandKind::CheckVfo},
    {'q', "quit", CommandKind::Quit},
    {'Q', "quit", CommandKind::Quit},
    {'P', "set_pos", CommandKind::NotAvailable},
    {'M', "move", CommandKind::NotAvailable},
    {'S', "stop", CommandKind::NotAvailable},
    {'K', "park", CommandKind::NotAvailable},
    {'R', "reset", CommandKind::NotAvailable},
    {'C', "set_conf", CommandKind::NotAvailable},
    {'V', "set_level", CommandKind::NotAvailable},
    {'U', "set_func", CommandKind::NotAvailable},
    {'X', "set_parm", CommandKind::NotAvailable},
    {'w', "send_cmd", CommandKind::NotAvailable},
    {'v', "get_level", CommandKind::NotAvailable},
    {'u', "get_func", CommandKind::NotAvailable},
    {'x', "get_parm", CommandKind::NotAvailable},
    {'s', "get_status", CommandKind::NotAvailable},
    {'1', "dump_caps", CommandKind::NotAvailable},
    {'L', "lonlat2loc", CommandKind::NotAvailable},
    {'l', "loc2lonlat", CommandKind::NotAvailable},
    {'D', "dms2dec", CommandKind::NotAvailable},
    {'d', "dec2dms", CommandKind::NotAvailable},
    {'E', "dmmm2dec", CommandKind::NotAvailable},
    {'e', "dec2dmmm", CommandKind::NotAvailable},
    {'B', "qrb", CommandKind::NotAvailable},
    {'A', "a_sp2a_lp", CommandKind::NotAvailable},
    {'a', "d_sp2d_lp", CommandKind::NotAvailable},
    {'\0', "pause", CommandKind::NotAvailable},
};

// The first matching row wins. That matters only for "quit", which has two rows; both have the
// same kind.
std::optional<Command> FindIf(auto matches) {
    const auto it = std::find_if(std::begin(Commands), std::end(Commands), matches);
    if (it == std::end(Commands)) {
        return std::nullopt;
    }
    return *it;
}

} // namespace

std::optional<Command> FindShortCommand(char name) {
    // Rows without a short name hold '\0' there, so without this check a NUL byte from a client
    // would match the first of them, dump_state.
    if (name == '\0') {
        return std::nullopt;
    }
    return FindIf([name](const Command& c) { return c.shortName == name; });
}

std::optional<Command> FindLongCommand(std::string_view name) {
    return FindIf([name](const Command& c) { return c.longName == name; });
}
