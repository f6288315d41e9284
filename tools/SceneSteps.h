#pragma once

// The steps the scene programs share to stage a picture of the running program: finding a
// window, doing what a key of the main window does, and printing a window's rectangle on the
// screen ("WxH+X+Y") for scripts/screenshot. UI thread.

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace scene {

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
