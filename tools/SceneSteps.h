#pragma once

// The steps the scene programs share to stage a picture of the running program: finding a
// window, doing what a key of the main window does, putting the line check where the wide
// picture has it, showing one of a window's tabs, and printing a window's rectangle on the
// screen ("WxH+X+Y") for scripts/screenshot. UI thread.

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace scene {

// The scene's one argument, "--as-placed": the windows stay where the program puts them, for a
// picture of the whole screen; without it, the line check goes to the screen's top left at its
// preferred size, for a picture of that window alone.
inline bool& AsPlaced() {
    static bool asPlaced = false;
    return asPlaced;
}
inline void ReadArguments(int argc, char** argv) {
    AsPlaced() = argc > 1 && std::strcmp(argv[1], "--as-placed") == 0;
}

// The top-level window of that object name, or null.
inline QWidget* TopLevel(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName) {
            return w;
        }
    }
    return nullptr;
}

// What the key does in the main window: its entry with that shortcut.
inline void PressMainWindowKey(const QKeySequence& key) {
    if (QWidget* main = TopLevel(QStringLiteral("Form1"))) {
        for (QAction* action : main->actions()) {
            if (action->shortcut() == key) {
                action->trigger();
            }
        }
    }
}

// Moves the window to the screen's top left at that size, unless the scene keeps the windows
// where the program put them.
inline void PutAtTopLeft(QWidget* window, QSize size) {
    if (window && !AsPlaced()) {
        window->setGeometry(QRect(QPoint(0, 0), size));
    }
}

// Chooses the tab of that name in the window's tabs, where it has them.
inline void ChooseTab(QWidget* window, const QString& name) {
    for (QTabWidget* tabs : window ? window->findChildren<QTabWidget*>() : QList<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == name) {
                tabs->setCurrentIndex(i);
            }
        }
    }
}

inline void PrintRectangle(const QWidget& window) {
    const QRect r = window.frameGeometry();
    std::printf("%dx%d+%d+%d\n", r.width(), r.height(), r.x(), r.y());
    std::fflush(stdout);
}

// The rectangle of that window if it is shown.
inline void PrintRectangleOf(const QString& objectName) {
    if (const QWidget* w = TopLevel(objectName); w && w->isVisible()) {
        PrintRectangle(*w);
    }
}

} // namespace scene
