#pragma once

#include <QCheckBox>
#include <QLabel>

// A label that, like the classic toolkit's, can size itself to its text. Design-time sizes
// stand until the program first sets a text.
class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, bool autoSize) : QLabel(parent), autoSize_(autoSize) {}

    bool AutoSize() const { return autoSize_; }

    // Sets the text; an auto-sizing label grows or shrinks to it, keeping its right edge when
    // its text is right-aligned and its left edge otherwise.
    void SetCaption(const QString& text);

private:
    bool autoSize_;
};

// A check box that toggles on a click anywhere on its area, as the classic toolkit's did.
class TCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
