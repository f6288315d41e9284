#include "ExtraWindows.h"

#include <QAction>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Room left between the main window's frame and the window beside it.
constexpr int Gap = 12;
// Room for a window manager's frame: borders and a title bar.
constexpr QSize FrameAllowance(16, 40);

} // namespace

QPoint PlaceBeside(const QRect& mainFrame, const QSize& size, const QRect& room) {
    const QSize framed = size + FrameAllowance;
    const int x = std::min(mainFrame.right() + 1 + Gap, room.right() + 1 - framed.width());
    const int y = std::min(mainFrame.top(), room.bottom() + 1 - framed.height());
    return {std::max(x, room.left()), std::max(y, room.top())};
}

QAction* AddMainWindowEntry(QWidget& mainWindow, const QString& text, const QKeySequence& key,
                            std::function<void()> open) {
    // Labels, group boxes and check boxes pass a right click on to the window; the window then
    // shows its actions as the menu.
    mainWindow.setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* action = new QAction(text, &mainWindow);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &mainWindow,
                     [open = std::move(open)] { open(); });
    mainWindow.addAction(action);
    return action;
}

ExtraWindows::ExtraWindows(QWidget& mainWindow) : main_(mainWindow) {}

ExtraWindows::~ExtraWindows() = default;

QWidget& ExtraWindows::Add(std::unique_ptr<QWidget> window, const QString& menuText,
                           const QKeySequence& key, AtStart atStart) {
    QWidget& added = *window;
    added.setAttribute(Qt::WA_QuitOnClose, false);
    AddMainWindowEntry(main_, menuText, key, [target = QPointer<QWidget>(&added)] {
        if (target) {
            Open(*target);
        }
    });
    if (atStart == AtStart::ShownBeside) {
        shownAtStart_.push_back(&added);
    }
    windows_.push_back(std::move(window));
    return added;
}

void ExtraWindows::ShowStartWindows() {
    for (QWidget* window : shownAtStart_) {
        window->adjustSize();
        const QScreen* screen = main_.screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(main_.frameGeometry());
        window->move(PlaceBeside(main_.frameGeometry(), window->size(), room));
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
    }
}

void ExtraWindows::Open(QWidget& window) {
    window.setAttribute(Qt::WA_ShowWithoutActivating, false);
    window.show();
    window.raise();
    window.activateWindow();
}
