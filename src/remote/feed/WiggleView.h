#pragma once

#include <optional>
#include <string>
#include <vector>

// The wiggle test as the page shows it; the program counts, the page only shows. Texts are
// worded by the program.
struct WiggleView {
    enum class State { Off, Running, Paused };
    struct Line {
        int index = 0;   // in the order of the window's indicators (0..24)
        int changes = 0; // since the test started
        std::optional<double> secondsSinceChange;
    };

    State state = State::Off;
    std::string note; // why it is paused, say
    int events = 0;   // changes of any line since the test started
    double elapsedSeconds = 0;
    std::vector<Line> lines; // those that changed, in the order to show them
    std::string advice;      // what the result means, once there is one
};
