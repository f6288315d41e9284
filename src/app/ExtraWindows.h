#pragma once

#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QWidget;

// Adds an entry to the main window's context menu, which a right click on the window's
// background, a label or a group box opens (the text fields keep their own menu), together
// with a key that works while the main window is active. Both run open. Adds nothing visible
// to the window and takes no focus from its controls. UI thread.
QAction* AddMainWindowEntry(QWidget& mainWindow, const QString& text, const QKeySequence& key,
                            std::function<void()> open);

// Where a window of the given size goes beside the main window: to the right of its frame, top
// edges level, and moved back as far as needed to lie within room (the screen's free area),
// leaving space for a window frame that is unknown until the window is first shown.
QPoint PlaceBeside(const QRect& mainFrame, const QSize& size, const QRect& room);

// The windows a program shows besides its main window, each with its entry in the main
// window's context menu and its key. Closing such a window only hides it, and it never keeps
// the program running: the program ends when the main window closes. UI thread.
class ExtraWindows {
public:
    enum class AtStart { Hidden, ShownBeside };

    explicit ExtraWindows(QWidget& mainWindow);
    ~ExtraWindows();
    ExtraWindows(const ExtraWindows&) = delete;
    ExtraWindows& operator=(const ExtraWindows&) = delete;

    // Takes the window; its entry and key show it, bring it to the front and activate it.
    QWidget& Add(std::unique_ptr<QWidget> window, const QString& menuText, const QKeySequence& key,
                 AtStart atStart);

    // Shows the windows to be shown at start beside the main window (to its right, on the
    // screen), without activating them. Call before the main window is first shown: some
    // platforms activate every window as it is shown, and the main window, shown last, must end
    // up the active one.
    void ShowStartWindows();

    // Shows a window, brings it to the front and activates it.
    static void Open(QWidget& window);

private:
    QWidget& main_;
    std::vector<std::unique_ptr<QWidget>> windows_;
    std::vector<QWidget*> shownAtStart_;
};
