#pragma once

#include "PlacedWindows.h"

#include <QKeySequence>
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

// The windows a program shows besides its main window, each with its entry in the main
// window's context menu and its key. Closing such a window only hides it, and it never keeps
// the program running: the program ends when the main window closes. Each opens where the user
// last left it, else beside the main window, clear of it (PlacedWindows). UI thread.
class ExtraWindows {
public:
    enum class AtStart { Hidden, ShownBeside };

    // The places the user gives the windows are kept in `settings` (by default the user's).
    explicit ExtraWindows(QWidget& mainWindow,
                          std::unique_ptr<QSettings> settings = PlacedWindows::UserSettings());
    ~ExtraWindows();
    ExtraWindows(const ExtraWindows&) = delete;
    ExtraWindows& operator=(const ExtraWindows&) = delete;

    // Takes the window; its entry and key show it, bring it to the front and activate it.
    QWidget& Add(std::unique_ptr<QWidget> window, const QString& menuText, const QKeySequence& key,
                 AtStart atStart);

    // Shows the windows to be shown at start beside the main window, without activating them.
    // Call before the main window is first shown: some platforms activate every window as it is
    // shown, and the main window, shown last, must end up the active one.
    void ShowStartWindows();

    // Shows a window, placed as these are, brings it to the front and activates it.
    void Open(QWidget& window);
    // Shows a window that is not one of these (the "Port error" window), placed as these are,
    // without taking the focus from the window that has it.
    void ShowWithoutActivating(QWidget& window);

private:
    QWidget& main_;
    std::vector<std::unique_ptr<QWidget>> windows_;
    std::vector<QWidget*> shownAtStart_;
    // Declared after the windows, so that it is gone before them: its end notes where the
    // windows still shown are.
    PlacedWindows placed_;
};
