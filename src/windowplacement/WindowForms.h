#pragma once

#include <QSize>
#include <vector>

// One arrangement a window can take: the size it would like and the least it needs, both of
// its contents (without the window manager's frame).
struct WindowForm {
    QSize preferred;
    QSize minimum;
};

// A window that lays its parts out for the space it gets offers its arrangements, the roomiest
// first; it takes the first whose minimum its size holds. A window without this has one form:
// its size hint and its minimum size hint. UI thread.
class WindowForms {
public:
    virtual std::vector<WindowForm> Forms() const = 0;

protected:
    ~WindowForms() = default;
};
