#pragma once

#include <QSize>
#include <vector>

class QWidget;

// One arrangement a window can take: the size it would like and the least it needs, both of
// its contents (without the window manager's frame).
struct WindowForm {
    QSize preferred;
    QSize minimum;
};

// A window that lays its parts out for the space it gets offers its arrangements, the roomiest
// first; it takes the first whose minimum its size holds. A window without this has one form,
// its size hint, not to be made smaller. UI thread.
class WindowForms {
public:
    virtual std::vector<WindowForm> Forms() = 0;

protected:
    ~WindowForms() = default;
};

// Brings the layouts within the widget up to date at once, the innermost first, rather than at
// their next turn in the event loop, so that what a hidden window needs in an arrangement can
// be measured before it is shown.
void ActivateLayoutsNow(QWidget& widget);
