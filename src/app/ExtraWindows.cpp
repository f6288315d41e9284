#include "ExtraWindows.h"

#include <QAction>
#include <QPointer>
#include <QSettings>
#include <QWidget>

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

ExtraWindows::ExtraWindows(QWidget& mainWindow, std::unique_ptr<QSettings> settings)
    : main_(mainWindow), placed_(mainWindow, std::move(settings)) {}

ExtraWindows::~ExtraWindows() = default;

QWidget& ExtraWindows::Add(std::unique_ptr<QWidget> window, const QString& menuText,
                           const QKeySequence& key, AtStart atStart) {
    QWidget& added = *window;
    added.setAttribute(Qt::WA_QuitOnClose, false);
    AddMainWindowEntry(main_, menuText, key, [this, target = QPointer<QWidget>(&added)] {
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
        placed_.Show(*window, PlacedWindows::Activation::Leave);
    }
}

void ExtraWindows::Open(QWidget& window) {
    placed_.Show(window, PlacedWindows::Activation::Activate);
}

void ExtraWindows::ShowWithoutActivating(QWidget& window) {
    placed_.Show(window, PlacedWindows::Activation::Leave);
}
