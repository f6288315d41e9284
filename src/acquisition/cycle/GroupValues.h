#pragma once

#include "EncoderWiring.h"

#include <array>
#include <cstdint>

// The five group values of a cycle, as the scan reads them: each active line adds its
// power-of-two weight to its group's word (azimuth bits 0..14 in Az-LB, Az-MB and Az-HB,
// elevation bits 0..9 in El-LB and El-HB; WiringGroups says which). The one type for them
// wherever a cycle goes (the window, the line check's record, the logs, the page at the mast),
// copied whole. The classic code reads them by their classic names.
struct GroupValues {
    std::array<std::uint16_t, GroupCount> words{}; // in WiringGroups' order

    std::uint16_t& AzLB() { return words[0]; }
    std::uint16_t& AzMB() { return words[1]; }
    std::uint16_t& AzHB() { return words[2]; }
    std::uint16_t& ElLB() { return words[3]; }
    std::uint16_t& ElHB() { return words[4]; }
    std::uint16_t AzLB() const { return words[0]; }
    std::uint16_t AzMB() const { return words[1]; }
    std::uint16_t AzHB() const { return words[2]; }
    std::uint16_t ElLB() const { return words[3]; }
    std::uint16_t ElHB() const { return words[4]; }

    // An axis's groups summed: their bits do not overlap, so the word carries every line's level
    // (bit i: axis bit i active).
    std::uint16_t AzWord() const { return static_cast<std::uint16_t>(AzLB() + AzMB() + AzHB()); }
    std::uint16_t ElWord() const { return static_cast<std::uint16_t>(ElLB() + ElHB()); }
    std::uint16_t Word(bool elevation) const { return elevation ? ElWord() : AzWord(); }

    // The groups that carry two axis words.
    static GroupValues OfWords(std::uint16_t az, std::uint16_t el);

    bool operator==(const GroupValues&) const = default;
};

inline GroupValues GroupValues::OfWords(std::uint16_t az, std::uint16_t el) {
    GroupValues g;
    for (std::size_t i = 0; i < WiringGroups.size(); ++i) {
        unsigned mask = 0;
        for (const int bit : WiringGroups[i].axisBits) {
            mask |= 1u << bit;
        }
        g.words[i] = static_cast<std::uint16_t>((WiringGroups[i].elevation ? el : az) & mask);
    }
    return g;
}
