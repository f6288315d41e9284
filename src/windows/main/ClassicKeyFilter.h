#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

// Character filtering as the classic toolkit's key-press event did it: the handler sees each
// character before the field takes it and discards it by setting it to 0. Only characters are
// judged, control characters included (Backspace 8, Return 13, Escape 27, Ctrl+V 22, ...);
// keys that are not characters there (Tab navigation, Delete, arrows, Home, End, function
// keys) pass untouched. Input-method commits are judged character by character.
class ClassicKeyFilter : public QObject {
public:
    using Handler = std::function<void(QObject* sender, char16_t& key)>;

    ClassicKeyFilter(QObject* parent, Handler handler);

    // The character a key press stands for, or 0 when it is no character in that sense.
    static char16_t CharacterOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
};
