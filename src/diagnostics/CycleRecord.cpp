#include "CycleRecord.h"

#include <utility>

void CycleRecord::Append(const TShownValues& shown) {
    Append(CycleEntry(shown));
}

void CycleRecord::Append(CycleEntry entry) {
    entry.serial = next_++;
    entries_.push_back(std::move(entry));
    while (entries_.size() > MaximumEntries ||
           (entries_.size() > 1 && entries_.back().CycleTime - entries_.front().CycleTime > Span)) {
        entries_.pop_front();
    }
}

const CycleEntry* CycleRecord::Find(std::uint64_t serial) const {
    if (serial < FirstSerial() || serial >= next_) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(serial - FirstSerial())];
}
