#pragma once

#include <chrono>
#include <vector>

// What the wiggle test has found, as plain data: LineCheckWording makes the words. Lines are
// numbered in the order of the window's indicators (0..14 L0..L14, 15..24 L50..L59).

enum class WiggleState {
    Off,     // not started, or stopped: the counts of the last run stay
    Running, // the axes stand and every change counts
    Paused,  // an axis turns: changes do not count until it stands again
};

// Where the events point.
enum class WigglePattern {
    OneLine,    // one line alone: its wire from the encoder to the multiplexer, or the encoder
    OnePin,     // lines that share a PC pin across the groups: that wire from the multiplexer
    WholeGroup, // every line of a group at once: the multiplexer's select lines or its latch
};

struct WiggleSuspect {
    WigglePattern pattern = WigglePattern::OneLine;
    int group = -1;         // WholeGroup: index into WiringGroups
    int pin = 0;            // OnePin: the status pin
    std::vector<int> lines; // the lines whose events make the pattern, in indicator order
};

struct WiggleLineEvents {
    int line = 0;
    int events = 0;
    std::chrono::steady_clock::duration sinceLast{}; // since its last event
};

struct WiggleFindings {
    WiggleState state = WiggleState::Off;
    bool started = false;            // it ran at least once: the counts below are from that run
    bool moving[2] = {false, false}; // azimuth, elevation: which axis turns (Paused)
    int events = 0;
    std::chrono::steady_clock::duration elapsed{}; // since Start, up to Stop
    std::vector<WiggleLineEvents> lines;           // lines with events, in indicator order
    // Lines that stayed inactive (high) throughout: an open wire there changes nothing.
    std::vector<int> restingInactive;
    std::vector<WiggleSuspect> suspects; // empty while no event came
};
