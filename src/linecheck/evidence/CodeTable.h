#pragma once

#include "AxisSetup.h"

#include <cstdint>
#include <vector>

// Positions of a turn: the pulses, or with 0 pulses 2^lines (Gray) or what BCD digits on the
// axis's lines can count (8000 azimuth, 400 elevation).
int ModulusOf(bool elevation, const AxisSetup& setup);
// Position difference from -> to the short way round a turn of `modulus` positions, in
// (-modulus/2, modulus/2]: 359 -> 0 is one step on.
std::int32_t ShortWayRound(std::int32_t from, std::int32_t to, int modulus);
// A jump: a change of more than modulus / divisor positions between consecutive cycles.
bool IsJumpOf(std::int32_t step, int modulus, int divisor);

// One axis word read back as the window does.
struct DecodedWord {
    std::int32_t position = 0; // Gray: code value - excess; BCD: the digits summed
    int invalidDigits = 0;     // BCD digits of 10..15
    bool inRange = true;       // 0 <= position < pulses (always, with 0 pulses)
};

// Where the lines above one line keep one value, going round the positions of a turn: between
// two arcs the motion has crossed an edge of one of those lines.
struct LineArc {
    int first = 0;         // first position of the arc
    int length = 0;        // positions in it
    int changesInside = 0; // times the line itself changes between neighbouring positions inside
};

struct LineArcs {
    std::vector<LineArc> arcs;   // in order round the turn
    std::vector<int> arcOfUpper; // value of the lines above -> arc; -1 none, -2 more than one
    bool Passable() const { return arcs.size() >= 3; } // an arc's two neighbours are distinct
};

// The code words a healthy encoder of this axis and setup puts out at each position of a turn, and
// the decoding of any word the way the window decodes it (CycleDecoding.h). Built once per setup
// on the UI thread; read only after.
class CodeTable {
public:
    CodeTable(bool elevation, const AxisSetup& setup);

    bool Elevation() const { return elevation_; }
    const AxisSetup& Setup() const { return setup_; }
    int Lines() const { return lines_; }
    int Modulus() const { return modulus_; }
    // A line is used when some position of the turn sets it.
    bool Used(int bit) const { return (usedMask_ >> bit) & 1u; }
    std::uint16_t UsedMask() const { return usedMask_; }

    DecodedWord Decode(std::uint16_t word) const;
    std::uint16_t WordAt(int position) const;
    std::int32_t ShortWay(std::int32_t from, std::int32_t to) const {
        return ShortWayRound(from, to, modulus_);
    }
    bool IsJump(std::int32_t step, int divisor) const { return IsJumpOf(step, modulus_, divisor); }

    const LineArcs& Arcs(int bit) const { return arcs_[static_cast<std::size_t>(bit)]; }
    // The arc of a word's lines above `bit`, or -1 when that value is not one of a healthy turn
    // (or is so more than once).
    int ArcOf(int bit, std::uint16_t word) const;
    // Whether the line changes between two neighbouring positions of from..to (within the turn).
    bool ChangesWithin(int bit, int from, int to) const;
    // The position nearest to `from` (either way round) at which the line changes, or -1 when it
    // never changes in a turn.
    int NearestEdge(int bit, int from) const;

private:
    LineArcs BuildArcs(int bit) const;

    bool elevation_ = false;
    AxisSetup setup_;
    int lines_ = 0;
    int modulus_ = 1;
    std::uint16_t usedMask_ = 0;
    std::vector<std::uint16_t> words_; // by position
    std::vector<LineArcs> arcs_;       // by line
};
