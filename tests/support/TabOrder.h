#pragma once

#include <QStringList>
#include <QWidget>

// The object names of a window's widgets that Tab visits, in the order it visits them; Qt's own
// parts of a widget (a spin box's line edit, "qt_...") are left out.
inline QStringList TabOrder(QWidget& window) {
    QStringList names;
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) &&
            !w->objectName().startsWith(QLatin1String("qt_"))) {
            names.append(w->objectName());
        }
    }
    return names;
}
