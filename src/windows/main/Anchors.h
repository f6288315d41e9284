#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

// Keeps controls at their design-time geometry relative to their parent's edges. A control
// anchored right keeps its distance to the parent's right edge; a stretched one keeps both its
// left and right distances. Parents must be added before their children.
class Anchors {
public:
    enum class Kind { Right, Stretch };

    // Records the control's and its parent's current (design-time) geometry.
    void Add(QWidget* control, Kind kind);
    // Moves and stretches the controls for their parents' current widths.
    void Apply() const;

private:
    struct Entry {
        QWidget* control;
        Kind kind;
        QRect design;
        int parentDesignWidth;
    };
    std::vector<Entry> entries_;
};
