#pragma once

#include "RigLines.h"
#include "SimulatedRig.h"

#include <QGroupBox>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The rig's wiring faults: a chooser for each of the 25 encoder lines, laid out as the
// multiplexer routes them (a column per line group, a row per status pin), the multiplexer's
// own faults, a port whose reads fail, and "Clear all faults". Lines with a fault are shown in bold
// red. Every control writes straight to the rig; Refresh shows what the rig holds. UI thread.
class FaultBox : public QGroupBox {
public:
    FaultBox(SimulatedRig& rig, QWidget* parent);

    void Refresh();
    // Compact: two line groups side by side, the next two below them, the multiplexer's faults
    // in rows; else all five groups side by side and the multiplexer's faults in one row.
    void SetCompact(bool compact);

private:
    // Blocks of line groups the compact layout stacks, each with its own pin labels.
    static constexpr int CompactBlocks = 3;
    static constexpr int GroupsPerCompactBlock = 2;

    // The constructor's steps, in this order, which is also the controls' tab order.
    void CreateGroupAndPinLabels();
    void CreateLineChoosers();
    void CreateMultiplexerControls();
    void ConnectMultiplexerControls();
    void SetMultiplexerFromControls();

    SimulatedRig& rig_;
    bool compact_ = true;
    std::array<QLabel*, 5> groupNames_{};
    std::array<std::array<QLabel*, 5>, CompactBlocks> pinNames_{};
    std::array<QLabel*, RigLineCount> lineNames_{};
    std::array<QComboBox*, RigLineCount> lineFaults_{};
    QCheckBox* unplugged_;
    QComboBox* selectLine_;
    QCheckBox* latchBroken_;
    QCheckBox* portReadsFail_;
    QPushButton* clearAll_;
};
