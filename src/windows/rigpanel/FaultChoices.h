#pragma once

#include "RigFaults.h"

#include <QString>
#include <vector>

// What a line's fault chooser offers: no fault, stuck active, stuck inactive, floating, and a
// swap with each of the 24 other lines in indicator order.
std::vector<LineFault> LineFaultChoices(int indicator);

// The chooser's short text for a fault, and a sentence saying what it does.
QString LineFaultText(const LineFault& fault);
QString LineFaultExplanation(const LineFault& fault);

// What the multiplexer's select-line chooser offers: every line working, then bit 0, 1, 2
// stuck at 0 and at 1.
std::vector<MultiplexerFaults> SelectLineChoices();
QString SelectLineText(const MultiplexerFaults& faults);

// The entry of choices that equals value, or -1.
template <typename T> int ChoiceIndex(const std::vector<T>& choices, const T& value) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
