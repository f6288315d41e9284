#pragma once

#include <cstddef>
#include <deque>
#include <optional>

// The rules by which a ThreadMailbox keeps its box small, given for each item type by functions
// found beside the type (in its namespace). An item has a `kind`, an enumeration.
//
//     void MakeWhole(Item& item);
// copies whatever of the item would share data with what the putting thread keeps (Qt's
// implicitly shared strings and addresses); every item type declares it, if only to say that
// its copies share nothing.
//
//     bool ReplaceWaiting(std::deque<Item>& waiting, Item& item);
// puts the item in place of one of its kind that waits and returns true, or returns false to
// have it added at the end.
//
//     std::optional<std::size_t> WaitingLimit(const Item& item);
// how many items of the item's kind may wait at once; a put beyond that is refused, and says
// so. Nothing: no limit.
//
// An item type that leaves out one of the last two has the rule below: nothing is replaced, no
// kind has a limit.
namespace mailbox_rules {

template <typename Item> bool ReplaceWaiting(std::deque<Item>& /*waiting*/, Item& /*item*/) {
    return false;
}

template <typename Item> std::optional<std::size_t> WaitingLimit(const Item& /*item*/) {
    return std::nullopt;
}

} // namespace mailbox_rules
