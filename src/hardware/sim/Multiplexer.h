#pragma once

#include "RigFaults.h"

#include <cstdint>

// The line multiplexer between the port's control register and the encoders, as plain
// functions of what it sees: the sim's rig keeps the state.

// Latches both encoders' outputs so that all groups of a cycle come from one instant.
inline constexpr std::uint8_t LatchSelect = 3;
// Releases the latch: the lines follow the encoders again.
inline constexpr std::uint8_t ReleaseSelect = 5;

// The select value the multiplexer sees while the control register holds control: a broken
// select line holds its bit at one level.
std::uint8_t SeenSelect(std::uint8_t control, const MultiplexerFaults& faults);

// The index into MultiplexerGroups of the group a seen select value routes, or -1 for none.
int RoutedGroup(std::uint8_t seenSelect);

// The status register with the given group routed (-1: none) while the encoders put out
// outputs (bit n for line n of RigLines, 1 where the encoder drives the line low), through the
// line faults. A floating line takes bit n of noise as its level. Unplugged, every line is high.
//
// Group bit k (k = 0..4) is on the status line of bit 3 + k: pin 15, 13, 12, 10, 11. The
// status bit follows the line level, except Busy (pin 11, bit 7), which the port hardware
// inverts. Bits 0..2 are not connected and read 1.
std::uint8_t StatusOf(int routedGroup, std::uint32_t outputs, const RigFaults& faults,
                      std::uint64_t noise);

// Whether reading the group needs noise: one of its lines floats.
bool GroupFloats(int routedGroup, const RigFaults& faults);
