/*
 * Gives the mailbox its rules for the position server's items: which strings go through Whole, and
 * which kinds may replace one still waiting. Starts, stops and their outcomes are not named as
 * replaceable.
 */
#include "PositionMailbox.h"

#include "WholeCopy.h"

#include <utility>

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
