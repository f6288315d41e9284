#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Right-clicks the control and returns the entries of the menu that opens; when pick names one
// of them, that entry is chosen. A window's menu runs its own loop, in which the timer reads
// it; a field's own menu is only popped up, and read once the events are processed.
inline QStringList ContextMenuOf(QWidget* control, const QString& pick = {}) {
    QStringList entries;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                entries << action->text();
                if (!pick.isEmpty() && action->text() == pick) {
                    chosen = action;
                }
            }
            menu->close();
            if (chosen) {
                chosen->trigger();
            }
        }
    });
    const QPoint at = control->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QCoreApplication::sendEvent(control, &click);
    QCoreApplication::processEvents();
    return entries;
}
