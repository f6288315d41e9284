#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <optional>
#include <utility>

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

// A ReplaceWaiting for kinds where only the latest counts: an item of one of `kinds` takes the
// place of the waiting item of its kind, if one waits; any other item is added at the end.
template <typename Item, typename Kind>
bool ReplaceSameKind(std::deque<Item>& waiting, Item& item, std::initializer_list<Kind> kinds) {
    if (std::find(kinds.begin(), kinds.end(), item.kind) == kinds.end()) {
        return false;
    }
    const auto same = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const Item& w) { return w.kind == item.kind; });
    if (same == waiting.end()) {
        return false;
    }
    *same = std::move(item);
    return true;
}
