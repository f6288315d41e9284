/*
 * Refreshes layouts from the children outward, because an outer layout measures itself from the
 * size hints of its inner widgets.
 */
#include "WindowForms.h"

#include <QLayout>
#include <QWidget>

void ActivateLayoutsNow(QWidget& widget) {
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            ActivateLayoutsNow(*child);
        }
    }
    if (widget.layout()) {
        // Without this, activate does nothing for a layout that already counts as up to date.
        widget.layout()->invalidate();
        widget.layout()->activate();
    }
    widget.updateGeometry();
}
