#include "CycleRecord.h"

#include <algorithm>

namespace {

std::array<char, 6> TextOf(const std::string& s) {
    std::array<char, 6> text{};
    std::copy_n(s.begin(), std::min<std::size_t>(s.size(), text.size() - 1), text.begin());
    return text;
}

} // namespace

CycleEntry EntryOf(const TShownValues& shown) {
    CycleEntry e;
    e.time = shown.CycleTime;
    e.cycle = shown.Cycle;
    e.AzLB = shown.AzLB;
    e.AzMB = shown.AzMB;
    e.AzHB = shown.AzHB;
    e.ElLB = shown.ElLB;
    e.ElHB = shown.ElHB;
    e.AzGray = shown.AzGray;
    e.ElGray = shown.ElGray;
    e.AzBin = shown.AzBin;
    e.ElBin = shown.ElBin;
    e.AzDegStr = TextOf(shown.AzDegStr);
    e.ElDegStr = TextOf(shown.ElDegStr);
    e.Modes = shown.Modes;
    e.Settings = shown.Settings;
    return e;
}

void CycleRecord::Append(const TShownValues& shown) {
    Append(EntryOf(shown));
}

void CycleRecord::Append(CycleEntry entry) {
    entry.serial = next_++;
    entries_.push_back(entry);
    while (entries_.size() > MaximumEntries ||
           (entries_.size() > 1 && entries_.back().time - entries_.front().time > Span)) {
        entries_.pop_front();
    }
}

const CycleEntry* CycleRecord::Find(std::uint64_t serial) const {
    if (serial < FirstSerial() || serial >= next_) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(serial - FirstSerial())];
}
