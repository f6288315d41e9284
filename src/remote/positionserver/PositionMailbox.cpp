#include "PositionMailbox.h"

#include "WholeCopy.h"

#include <algorithm>
#include <utility>

namespace {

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

} // namespace

void MakeWhole(PositionToServer& item) {
    item.settings.address = Whole(item.settings.address);
}

void MakeWhole(PositionToHost& item) {
    item.at.address = Whole(item.at.address);
    item.detail = Whole(item.detail);
    item.command = Whole(item.command);
}

bool ReplaceWaiting(std::deque<PositionToServer>& waiting, PositionToServer& item) {
    return ReplaceSameKind(waiting, item, {PositionToServer::Kind::Cycle});
}

bool ReplaceWaiting(std::deque<PositionToHost>& waiting, PositionToHost& item) {
    return ReplaceSameKind(waiting, item,
                           {PositionToHost::Kind::Clients, PositionToHost::Kind::Command});
}
