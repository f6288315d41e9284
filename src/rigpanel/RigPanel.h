#pragma once

#include "SimulatedRig.h"

#include <QTimer>
#include <QWidget>

class AxisBox;
class FaultBox;

// The "Simulated rig" window: steers the simulated rig through its one interface. It holds no
// state of its own: every control writes to the rig when the user changes it, and a few times
// a second, while the window is shown, the controls are refreshed from the rig so that the
// positions follow the moving axes. Numbers show with ASCII digits whatever the locale.
// UI thread.
class RigPanel : public QWidget {
public:
    static constexpr const char* Title = "Simulated rig";
    // How often the shown window reads the rig back.
    static constexpr int RefreshMs = 200;

    explicit RigPanel(SimulatedRig& rig, QWidget* parent = nullptr);

    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AxisBox* azimuth_;
    AxisBox* elevation_;
    FaultBox* faults_;
    QTimer refresh_;
};
