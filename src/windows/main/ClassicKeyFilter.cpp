/*
 * Offers typed characters to a handler before the watched widget gets them, and holds back those
 * it sets to 0. A key press passes or is swallowed whole, while an input-method commit is filtered
 * character by character and, if changed, sent again as a new event.
 */
#include "ClassicKeyFilter.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

ClassicKeyFilter::ClassicKeyFilter(QObject* parent, Handler handler)
    : QObject(parent), handler_(std::move(handler)) {}

char16_t ClassicKeyFilter::CharacterOf(const QKeyEvent& event) {
    const int key = event.key();
    const auto mods = event.modifiers();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: // X11 gives Delete the text "\x7f"; it is an editing key, not a char
        return 0;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    // Ctrl+V gives 22, V being the 22nd letter. With Alt also held the event's text decides, since
    // AltGr can arrive as Ctrl+Alt.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A &&
        key <= Qt::Key_Z) {
        return static_cast<char16_t>(key - Qt::Key_A + 1);
    }
    const QString text = event.text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

bool ClassicKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        char16_t key = CharacterOf(*static_cast<QKeyEvent*>(event));
        if (key == 0) {
            return false;
        }
        handler_(watched, key);
        return key == 0; // a discarded character never reaches the field
    }
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString commit = im->commitString();
        QString kept;
        for (QChar c : commit) {
            char16_t key = c.unicode();
            handler_(watched, key);
            if (key != 0) {
                kept += QChar(key);
            }
        }
        // The event sent below passes through this filter again and ends here once the handler
        // leaves its characters unchanged. Commits without text also leave here.
        if (kept == commit) {
            return false;
        }
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        filtered.setCommitString(kept, im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(watched, &filtered);
        return true;
    }
    return false;
}
