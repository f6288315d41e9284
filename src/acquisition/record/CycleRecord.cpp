#include "CycleRecord.h"

#include "CycleDecoding.h"

#include <algorithm>

static_assert(sizeof(RecordedCycle) == 40, "the record holds an hour of these");

RecordedCycle::RecordedCycle(const CycleEntry& e)
    : CycleTime(e.CycleTime), Cycle(e.Cycle), GlitchLines(e.GlitchLines), Groups(e.Groups),
      Settings(e.Settings) {
    flags_ = static_cast<std::uint8_t>(
        (e.Modes.AzGray ? AzGrayFlag : 0) | (e.Modes.AzBin ? AzBinFlag : 0) |
        (e.Modes.ElGray ? ElGrayFlag : 0) | (e.Modes.ElBin ? ElBinFlag : 0) |
        (e.wiggleStart ? WiggleStartFlag : 0) | (e.wiggleStop ? WiggleStopFlag : 0));
}

CodeModes RecordedCycle::Modes() const {
    return {(flags_ & AzGrayFlag) != 0, (flags_ & AzBinFlag) != 0, (flags_ & ElGrayFlag) != 0,
            (flags_ & ElBinFlag) != 0};
}

void CycleRecord::Append(const ShownCycle& shown) {
    Append(CycleEntry(shown));
}

void CycleRecord::Append(const CycleEntry& entry) {
    RecordedCycle kept(entry);
    KeepWhatDoesNotDecode(kept, entry);
    entries_.push_back(kept);
    ++next_;
    while (entries_.size() > MaximumEntries ||
           (entries_.size() > 1 && entries_.back().CycleTime - entries_.front().CycleTime > Span)) {
        entries_.pop_front();
    }
    // An axis's kept values stay while an entry may still need them: the newest ones from the
    // first entry's serial or before.
    for (std::deque<KeptAxis>& axis : kept_) {
        while (axis.size() > 1 && axis[1].serial <= FirstSerial()) {
            axis.pop_front();
        }
    }
}

// Runs once per cycle appended: the cycle is decoded again as the scan decoded it, and an axis
// whose values that does not give back keeps its shown values beside the record, once for a
// run of entries that show the same.
void CycleRecord::KeepWhatDoesNotDecode(RecordedCycle& kept, const CycleEntry& shown) {
    // The scan's groups never add up beyond the Gray table; a cycle from elsewhere may.
    const bool decodable = shown.Groups.AzLB() + shown.Groups.AzMB() + shown.Groups.AzHB() <
                               GrayCodeCount &&
                           shown.Groups.ElLB() + shown.Groups.ElHB() < GrayCodeCount;
    CycleValues again = shown;
    if (decodable) {
        DecodeAgain(again, shown.Modes, shown.Settings, true);
    }
    for (const bool elevation : {false, true}) {
        const KeptAxis as = elevation ? KeptAxis{next_, shown.ElGray, shown.ElBin, shown.ElDegStr}
                                      : KeptAxis{next_, shown.AzGray, shown.AzBin, shown.AzDegStr};
        const KeptAxis decoded = elevation
                                     ? KeptAxis{next_, again.ElGray, again.ElBin, again.ElDegStr}
                                     : KeptAxis{next_, again.AzGray, again.AzBin, again.AzDegStr};
        if (decodable && as == decoded) {
            continue;
        }
        kept.flags_ |= RecordedCycle::KeptFlag(elevation);
        std::deque<KeptAxis>& axis = kept_[static_cast<std::size_t>(elevation)];
        if (axis.empty() || !(axis.back() == as)) {
            axis.push_back(as);
        }
    }
}

const CycleRecord::KeptAxis& CycleRecord::KeptFor(bool elevation, std::uint64_t serial) const {
    const std::deque<KeptAxis>& axis = kept_[static_cast<std::size_t>(elevation)];
    // The last kept values from that serial or before.
    const auto after =
        std::upper_bound(axis.begin(), axis.end(), serial,
                         [](std::uint64_t s, const KeptAxis& k) { return s < k.serial; });
    return *(after - 1);
}

CycleEntry CycleRecord::ShownAt(std::size_t i, bool texts) const {
    const RecordedCycle& r = entries_[i];
    CycleEntry e;
    e.Groups = r.Groups;
    e.Cycle = r.Cycle;
    e.GlitchLines = r.GlitchLines;
    e.Modes = r.Modes();
    e.Settings = r.Settings;
    e.CycleTime = r.CycleTime;
    e.serial = FirstSerial() + i;
    e.wiggleStart = r.WiggleStart();
    e.wiggleStop = r.WiggleStop();
    const bool azKept = (r.flags_ & RecordedCycle::AzKeptFlag) != 0;
    const bool elKept = (r.flags_ & RecordedCycle::ElKeptFlag) != 0;
    if (!azKept || !elKept) {
        DecodeAgain(e, e.Modes, e.Settings, texts);
    }
    for (const bool elevation : {false, true}) {
        if (!(elevation ? elKept : azKept)) {
            continue;
        }
        const KeptAxis& k = KeptFor(elevation, e.serial);
        (elevation ? e.ElGray : e.AzGray) = k.gray;
        (elevation ? e.ElBin : e.AzBin) = k.bin;
        if (texts) {
            (elevation ? e.ElDegStr : e.AzDegStr) = k.text;
        }
    }
    return e;
}

const RecordedCycle* CycleRecord::Find(std::uint64_t serial) const {
    if (serial < FirstSerial() || serial >= next_) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(serial - FirstSerial())];
}
