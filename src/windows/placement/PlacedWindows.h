#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSettings>
#include <QSize>
#include <map>
#include <memory>
#include <vector>

class QWidget;

// Shows our windows where they belong and keeps the places the user gives them. A window opens
// where the user last left it, brought back onto the screen should that have shrunk since; else
// beside the main window, clear of it and of our other windows where there is room
// (PlaceBesideMainWindow). When a window is hidden, and for those still shown when this ends, a
// place the user changed (moved or resized) is written to the settings. The main window itself
// is never moved or resized. UI thread.
class PlacedWindows : public QObject {
public:
    enum class Activation { Activate, Leave };

    // The user's settings file of these places: ~/.config/talvenix-test/windows.conf on Linux
    // ($XDG_CONFIG_HOME where that is set).
    static std::unique_ptr<QSettings> UserSettings();

    explicit PlacedWindows(const QWidget& mainWindow,
                           std::unique_ptr<QSettings> settings = UserSettings());
    ~PlacedWindows() override;
    PlacedWindows(const PlacedWindows&) = delete;
    PlacedWindows& operator=(const PlacedWindows&) = delete;

    // Shows the window, placed first unless it is shown already, and brings it to the front;
    // Activate also gives it the focus, Leave keeps the focus where it is. The window is named by
    // its object name in the settings.
    void Show(QWidget& window, Activation activation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the window was put: its frame's top left and its contents' size.
    struct Put {
        QPoint at;
        QSize size;
    };

    void Place(QWidget& window);
    void Remember(QWidget& window);
    QMargins FrameOf(const QWidget& window) const;
    QRect MainFrame() const;

    const QWidget& main_;
    std::unique_ptr<QSettings> settings_;
    std::vector<QPointer<QWidget>> windows_;
    std::map<const QWidget*, Put> put_;
};
