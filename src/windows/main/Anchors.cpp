/*
 * Places controls from the geometry recorded by Add, not from their current one, so repeated calls
 * to Apply do not accumulate.
 */
#include "Anchors.h"

void Anchors::Add(QWidget* control, Kind kind) {
    entries_.push_back({control, kind, control->geometry(), control->parentWidget()->width()});
}

void Anchors::Apply() const {
    // In the order added: a stretched parent has its new width before its children read it.
    for (const Entry& e : entries_) {
        const int grown = e.control->parentWidget()->width() - e.parentDesignWidth;
        if (e.kind == Kind::Right) {
            e.control->move(e.design.x() + grown, e.control->y());
        } else {
            e.control->resize(e.design.width() + grown, e.control->height());
        }
    }
}
