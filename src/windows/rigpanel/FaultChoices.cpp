/*
 * Builds the entries of the fault choosers and the texts that go with them. The two list functions
 * return plain fault values, with "no fault" first, and the text functions turn one such value
 * into words, so a chooser's row number is the position of its value in the list. Nothing is kept
 * between calls: each list is built anew, in the same order for the same rig lines.
 */
#include "FaultChoices.h"

std::vector<LineFault> LineFaultChoices(int indicator) {
    std::vector<LineFault> choices = {{LineFaultKind::None, -1},
                                      {LineFaultKind::StuckActive, -1},
                                      {LineFaultKind::StuckInactive, -1},
                                      {LineFaultKind::Floating, -1}};
    // The line itself is left out, as a swap with itself would change nothing. With 25 lines this
    // gives 4 + 24 = 28 entries.
    for (const RigLine& line : RigLines()) {
        if (line.indicator != indicator) {
            choices.push_back({LineFaultKind::Swapped, line.indicator});
        }
    }
    return choices;
}

namespace {

QString LineName(int indicator) {
    return QStringLiteral("L%1").arg(indicator);
}

} // namespace

QString LineFaultText(const LineFault& fault) {
    switch (fault.kind) {
    case LineFaultKind::None:
        return QStringLiteral("none");
    case LineFaultKind::StuckActive:
        return QStringLiteral("stuck active");
    case LineFaultKind::StuckInactive:
        return QStringLiteral("stuck inactive");
    case LineFaultKind::Floating:
        return QStringLiteral("floating");
    case LineFaultKind::Swapped:
        // The partner is read for a swap only; the other kinds carry -1 there.
        return QStringLiteral("swapped with ") + LineName(fault.partner);
    }
    return {};
}

QString LineFaultExplanation(const LineFault& fault) {
    switch (fault.kind) {
    case LineFaultKind::None:
        return QStringLiteral("The line follows its encoder.");
    case LineFaultKind::StuckActive:
        return QStringLiteral("Always electrically low: reads 0, whatever the encoder puts out.");
    case LineFaultKind::StuckInactive:
        return QStringLiteral("Always high: reads 1, whatever the encoder puts out.");
    case LineFaultKind::Floating:
        return QStringLiteral("Driven by nothing: a random level at every read.");
    case LineFaultKind::Swapped:
        return QStringLiteral("The wires of this line and %1 exchange places on the connector: "
                              "each shows the other's level.")
            .arg(LineName(fault.partner));
    }
    return {};
}

std::vector<MultiplexerFaults> SelectLineChoices() {
    std::vector<MultiplexerFaults> choices = {MultiplexerFaults{}};
    // Bit b stuck at level v lands at entry 1 + 2 * b + v: bit 2 stuck at 1 is entry 6, the last.
    for (int bit = 0; bit < 3; ++bit) {
        for (int level = 0; level < 2; ++level) {
            MultiplexerFaults faults;
            faults.brokenSelectBit = bit;
            faults.brokenSelectLevel = level;
            choices.push_back(faults);
        }
    }
    return choices;
}

QString SelectLineText(const MultiplexerFaults& faults) {
    // A negative bit means that no select line is broken, and the level is then not looked at.
    if (faults.brokenSelectBit < 0) {
        return QStringLiteral("all select lines work");
    }
    return QStringLiteral("select bit %1 stuck at %2")
        .arg(faults.brokenSelectBit)
        .arg(faults.brokenSelectLevel);
}
