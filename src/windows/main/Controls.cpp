/*
 * Changes a label's text and refits auto-sizing labels.
 */
#include "Controls.h"

void TLabel::SetCaption(const QString& text) {
    if (text == this->text()) {
        return;
    }
    setText(text);
    if (!autoSize_) {
        return;
    }
    const int right = geometry().right();
    adjustSize();
    if (alignment() & Qt::AlignRight) {
        // QRect's right() is x + width - 1: right 29 and new width 30 give x 0.
        move(right - width() + 1, y());
    }
}
