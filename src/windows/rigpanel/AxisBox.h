#pragma once

#include "SimulatedRig.h"

#include <QGroupBox>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSlider;
class QSpinBox;

// One axis of the simulated rig: its encoder (steps per turn, code, excess), where it stands
// and how it moves. Every control writes straight to the rig when the user changes it, and
// Refresh shows what the rig holds; the box keeps nothing of its own. UI thread.
class AxisBox : public QGroupBox {
public:
    AxisBox(SimulatedRig& rig, RigAxis axis, QWidget* parent);

    // Shows the rig's settings and position. Controls the user is editing are left alone, and
    // nothing shown is written back to the rig.
    void Refresh();

private:
    // The constructor's steps, in this order, which is also the controls' tab order.
    void CreateControls();
    void LayOut();
    void ConnectControls();
    void ChangeMotion(const std::function<void(AxisMotion&)>& change);

    SimulatedRig& rig_;
    RigAxis axis_;
    QSpinBox* stepsPerTurn_;
    QComboBox* code_;
    QSpinBox* excess_;
    QPushButton* symmetricExcess_;
    QSpinBox* position_;
    QSlider* positionSlider_;
    QComboBox* motion_;
    QDoubleSpinBox* speed_;
    QSpinBox* sweepFrom_;
    QSpinBox* sweepTo_;
};
