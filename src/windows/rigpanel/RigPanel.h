#pragma once

#include "SimulatedRig.h"
#include "WindowForms.h"

#include <QTimer>
#include <QWidget>

class AxisBox;
class FaultBox;
class QScrollArea;
class QTabWidget;

// The "Simulated rig" window: steers the simulated rig through its one interface. It holds no
// state of its own: every control writes to the rig when the user changes it, and a few times
// a second, while the window is shown, the controls are refreshed from the rig so that the
// positions follow the moving axes. Numbers show with ASCII digits whatever the locale. Where
// the window is too small for its wide arrangement (both axes side by side above the wiring
// faults), it lays them out compactly: the axes one above the other in one tab, the wiring
// faults in another, each scrolling where the window is too low for it. UI thread.
class RigPanel : public QWidget, public WindowForms {
public:
    static constexpr const char* Title = "Simulated rig";
    // How often the shown window reads the rig back.
    static constexpr int RefreshMs = 200;

    enum class Arrangement { Wide, Compact };

    explicit RigPanel(SimulatedRig& rig, QWidget* parent = nullptr);

    void Refresh();

    // Wide, then compact, each at the size its contents ask for, down to their least.
    std::vector<WindowForm> Forms() override;
    Arrangement arrangement() const { return arrangement_; }
    // The compact arrangement's tabs.
    QTabWidget* tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange(Arrangement arrangement);

    AxisBox* azimuth_;
    AxisBox* elevation_;
    FaultBox* faults_;
    QWidget* wide_;
    QTabWidget* tabs_;
    QWidget* axesPage_;
    QScrollArea* faultsScroller_;
    Arrangement arrangement_ = Arrangement::Wide;
    WindowForm wideForm_;
    WindowForm compactForm_;
    QTimer refresh_;
};
