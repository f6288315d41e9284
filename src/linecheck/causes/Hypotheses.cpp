/*
 * Reads the same cycles under many single-cause explanations at once and compares each with the
 * plain reading. The constructor lays out a path for each used line set free, each pair with a
 * used line, within an axis or across the two, and the other code of each axis. Feed advances them
 * by one cycle, and Gap marks missing cycles before the next. Explain changes nothing: it sets the
 * paths' counts against those of the plain reading, which the caller passes in, and returns ranked
 * causes.
 */
#include "Hypotheses.h"

#include <algorithm>

namespace {

std::unique_ptr<CodeTable> OtherCodeTable(const CodeTable* table) {
    if (!table) {
        return nullptr;
    }
    AxisSetup other = table->Setup();
    other.code = other.code == AxisCode::Gray ? AxisCode::Bcd : AxisCode::Gray;
    other.excess = 0; // not known for the other code
    return std::make_unique<CodeTable>(table->Elevation(), other);
}

std::uint16_t Exchange(std::uint16_t word, int a, int b) {
    const unsigned bitA = (word >> a) & 1u;
    const unsigned bitB = (word >> b) & 1u;
    if (bitA == bitB) {
        return word;
    }
    return static_cast<std::uint16_t>(word ^ ((1u << a) | (1u << b)));
}

} // namespace

HypothesisTests::HypothesisTests(const CodeTable* azimuthTable, const CodeTable* elevationTable,
                                 int jumpDivisor)
    : az_(azimuthTable), el_(elevationTable), divisor_(jumpDivisor),
      otherAz_(OtherCodeTable(azimuthTable)), otherEl_(OtherCodeTable(elevationTable)) {
    if (otherAz_) {
        otherAzPath_.emplace(divisor_);
    }
    if (otherEl_) {
        otherElPath_.emplace(divisor_);
    }
    for (const bool elevation : {false, true}) {
        const CodeTable* t = Table(elevation);
        if (!t) {
            continue;
        }
        for (int bit = 0; bit < t->Lines(); ++bit) {
            // Paths and line numbers are filled in step, so the same index in both belongs to one
            // line; Explain relies on that.
            if (t->Used(bit)) {
                (elevation ? freedEl_ : freedAz_).emplace_back(bit, divisor_);
                (elevation ? freedElBits_ : freedAzBits_).push_back(bit);
            }
        }
        for (int a = 0; a < t->Lines(); ++a) {
            for (int b = a + 1; b < t->Lines(); ++b) {
                if (t->Used(a) || t->Used(b)) {
                    swaps_.push_back(
                        SwapReading{{Hypothesis::Kind::Swap, elevation, a, b}, SwapPath(divisor_)});
                }
            }
        }
    }
    if (az_ || el_) {
        // An axis without a table still supplies 15 or 10 lines to pair with; then only pairs
        // whose line on the other axis is used are kept.
        const int azLines = az_ ? az_->Lines() : 15;
        const int elLines = el_ ? el_->Lines() : 10;
        for (int a = 0; a < azLines; ++a) {
            for (int b = 0; b < elLines; ++b) {
                const bool used = (az_ && az_->Used(a)) || (el_ && el_->Used(b));
                if (used) {
                    // The elevation flag is false for all of these, with a on azimuth and b on
                    // elevation, so it cannot tell which axis is asked about; Explain picks the
                    // side itself.
                    crossSwaps_.push_back(Reading{{Hypothesis::Kind::CrossSwap, false, a, b},
                                                  Trajectory(divisor_),
                                                  Trajectory(divisor_)});
                }
            }
        }
    }
}

void HypothesisTests::Feed(std::uint16_t azWord, std::uint16_t elWord) {
    if (otherAzPath_) {
        otherAzPath_->Feed(*otherAz_, otherAz_->Decode(azWord));
    }
    if (otherElPath_) {
        otherElPath_->Feed(*otherEl_, otherEl_->Decode(elWord));
    }
    for (FreedLinePath& f : freedAz_) {
        f.Feed(*az_, azWord);
    }
    for (FreedLinePath& f : freedEl_) {
        f.Feed(*el_, elWord);
    }
    const DecodedWord azRead = az_ ? az_->Decode(azWord) : DecodedWord{};
    const DecodedWord elRead = el_ ? el_->Decode(elWord) : DecodedWord{};
    for (SwapReading& r : swaps_) {
        const CodeTable& t = *Table(r.h.elevation);
        const std::uint16_t word = r.h.elevation ? elWord : azWord;
        const std::uint16_t exchanged = Exchange(word, r.h.a, r.h.b);
        const DecodedWord& asRead = r.h.elevation ? elRead : azRead;
        r.path.Feed(t, asRead, exchanged == word ? asRead : t.Decode(exchanged));
    }
    for (Reading& r : crossSwaps_) {
        const unsigned azBit = (azWord >> r.h.a) & 1u;
        const unsigned elBit = (elWord >> r.h.b) & 1u;
        // Both bits were taken before either word changes, so the levels really trade places: with
        // a = 2 and b = 0, azimuth 0b100 and elevation 0b000 become 0b000 and 0b001.
        const auto az = static_cast<std::uint16_t>((azWord & ~(1u << r.h.a)) | (elBit << r.h.a));
        const auto el = static_cast<std::uint16_t>((elWord & ~(1u << r.h.b)) | (azBit << r.h.b));
        if (az_) {
            r.az.Feed(*az_, az == azWord ? azRead : az_->Decode(az));
        }
        if (el_) {
            r.el.Feed(*el_, el == elWord ? elRead : el_->Decode(el));
        }
    }
}

// All paths must hear of the gap, or some would take the cycles on its two sides for neighbours
// and their counts could no longer be compared.
void HypothesisTests::Gap() {
    for (std::optional<Trajectory>* path : {&otherAzPath_, &otherElPath_}) {
        if (*path) {
            (*path)->Gap();
        }
    }
    for (auto* freed : {&freedAz_, &freedEl_}) {
        for (FreedLinePath& f : *freed) {
            f.Gap();
        }
    }
    for (SwapReading& r : swaps_) {
        r.path.Gap();
    }
    for (Reading& r : crossSwaps_) {
        r.az.Gap();
        r.el.Gap();
    }
}

// Settles the cases in order, each returning at once: no table, no bad cycle, no jump or invalid
// word, the wrong code. Candidates and reducing causes are gathered only when none of these
// applies.
Explanation HypothesisTests::Explain(bool elevation, const TrajectoryCounts& azimuth,
                                     const TrajectoryCounts& elevationCounts) const {
    Explanation result;
    const CodeTable* table = Table(elevation);
    const TrajectoryCounts& identity = elevation ? elevationCounts : azimuth;
    const TrajectoryCounts& otherIdentity = elevation ? azimuth : elevationCounts;
    if (!table) {
        return result;
    }
    if (identity.Bad() == 0) {
        // Nothing to explain, but a record that runs back within its blocks may be a swap of
        // low lines, which makes no jump.
        for (const SwapReading& r : swaps_) {
            if (r.h.elevation != elevation || r.path.Bad() > 0) {
                continue;
            }
            // With 12 reversals as read and 2 under a swap that switched once, 10 are taken back.
            // That must reach SmoothingReversals, 2 times SmoothingShare and 2 times
            // SmoothingPerSwitch, so each further switch has to earn its place.
            const int takenBack = identity.reversals - r.path.Reversals();
            if (takenBack >= SmoothingReversals &&
                takenBack >= SmoothingShare * r.path.Reversals() &&
                takenBack >= SmoothingPerSwitch * (r.path.Switches() + 1)) {
                result.smoothing.push_back(
                    {r.h, r.path.Reversals(), r.path.Switches(), r.path.Bad()});
            }
        }
        std::stable_sort(result.smoothing.begin(), result.smoothing.end(),
                         [](const Candidate& x, const Candidate& y) {
                             return x.unevenness + ReadingCost::SwitchWeight * x.switches <
                                    y.unevenness + ReadingCost::SwitchWeight * y.switches;
                         });
        return result;
    }
    if (identity.jumps + identity.invalidCycles == 0) {
        return result;
    }
    result.kind = Explanation::Kind::Open;
    const std::optional<Trajectory>& other = elevation ? otherElPath_ : otherAzPath_;
    // A path that was never fed has no bad cycles either, hence the test on cycles. Range is
    // disregarded because the excess of the other code is unknown, so a value out of range says
    // nothing against that code.
    if (identity.Bad() >= MinimumEvidence && other && other->Counts().cycles > 0 &&
        other->Counts().BadIgnoringRange() == 0) {
        result.kind = Explanation::Kind::WrongCode;
        return result;
    }

    const auto& freed = elevation ? freedEl_ : freedAz_;
    const auto& bits = elevation ? freedElBits_ : freedAzBits_;
    for (std::size_t i = 0; i < freed.size(); ++i) {
        const Hypothesis h{Hypothesis::Kind::FreedLine, elevation, bits[i], 0};
        // With 5 bad cycles as read, a freed line that leaves 0 goes into candidates and reducing,
        // one that leaves 3 into reducingLines and reducing, and one that leaves 5 nowhere.
        if (freed[i].Bad() == 0) {
            result.candidates.push_back({h, freed[i].Reversals(), 0, 0});
        } else if (freed[i].Bad() < identity.Bad()) {
            result.reducingLines.push_back(bits[i]);
        }
        if (freed[i].Bad() < identity.Bad()) {
            result.reducing.push_back({h, freed[i].Reversals(), 0, freed[i].Bad()});
        }
    }
    for (const SwapReading& r : swaps_) {
        if (r.h.elevation != elevation) {
            continue;
        }
        const Candidate c{r.h, r.path.Reversals(), r.path.Switches(), r.path.Bad()};
        if (c.bad == 0) {
            result.candidates.push_back(c);
        }
        if (c.bad < identity.Bad()) {
            result.reducing.push_back(c);
        }
    }
    const CodeTable* otherAxis = Table(!elevation);
    for (const Reading& r : crossSwaps_) {
        const TrajectoryCounts& mine = elevation ? r.el.Counts() : r.az.Counts();
        int unevenness = mine.reversals;
        if (otherAxis) {
            const TrajectoryCounts& theirs = elevation ? r.az.Counts() : r.el.Counts();
            if (theirs.Bad() > otherIdentity.Bad()) {
                continue; // it would spoil the other axis
            }
            // Only a worsening of the other axis counts: with 3 reversals here, 7 there against 5
            // as read gives 3 + 2 = 5, while 4 there gives 3.
            unevenness += std::max(0, theirs.reversals - otherIdentity.reversals);
        }
        const Candidate c{r.h, unevenness, 0, mine.Bad()};
        if (c.bad == 0) {
            result.candidates.push_back(c);
        }
        if (c.bad < identity.Bad()) {
            result.reducing.push_back(c);
        }
    }
    // All candidates have 0 bad cycles, so switches decide first. Full ties keep the order they
    // were added in: freed lines, swaps, cross swaps.
    std::stable_sort(result.candidates.begin(), result.candidates.end(),
                     [](const Candidate& x, const Candidate& y) {
                         return x.switches != y.switches ? x.switches < y.switches
                                                         : x.unevenness < y.unevenness;
                     });
    // A switch weighs as much as a bad cycle here: 2 bad with 1 switch comes before 4 bad with
    // none. CauseSearch::StartTrials ranks this list anew with the weights of ReadingCost, where
    // this order only breaks ties.
    std::stable_sort(result.reducing.begin(), result.reducing.end(),
                     [](const Candidate& x, const Candidate& y) {
                         return x.bad + x.switches != y.bad + y.switches
                                    ? x.bad + x.switches < y.bad + y.switches
                                    : x.unevenness < y.unevenness;
                     });
    return result;
}
