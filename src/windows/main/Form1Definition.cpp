// The window definition: every control with its name, place, size, text, font and tab order,
// and the anchors that keep the elevation side with the window's right edge.

#include "Form1.h"

#include <QIcon>

namespace {

// The window's font stands in for MS Sans Serif 8 pt at 96 dpi: character height 11 pixels.
QFont WindowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

QFont BoldFont(int pixelSize) {
    QFont font = WindowFont();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

template <typename W> W* Named(W* widget, const char* name, QRect geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

TLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  bool autoSize = true) {
    auto* label = Named(new TLabel(parent, autoSize), name, geometry);
    label->setText(text);
    return label;
}

// For the labels inside a group box that change every cycle (the bit indicators and the
// angles). Filled with the window's own button-face colour, the label looks the same as a
// transparent one, but a change repaints only the label and not the group box behind it,
// whose styled frame and caption cost many times more to draw.
void PaintOwnBackground(TLabel* label) {
    label->setAutoFillBackground(true);
}

// Bold 12 pt (16 pixels) as the angle row uses.
TLabel* MakeAngleRowLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                          bool rightAligned, bool autoSize) {
    auto* label = MakeLabel(parent, name, geometry, text, autoSize);
    label->setFont(BoldFont(16));
    if (rightAligned) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry, const char* text) {
    auto* edit = Named(new QLineEdit(parent), name, geometry);
    edit->setText(QString::fromLatin1(text));
    return edit;
}

TCheckBox* MakeCheckBox(QWidget* parent, const char* name, QRect geometry, const char* text) {
    auto* box = Named(new TCheckBox(QString::fromLatin1(text), parent), name, geometry);
    box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
    return box;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, QRect geometry, const char* text) {
    auto* box = Named(new QGroupBox(QString::fromLatin1(text), parent), name, geometry);
    box->setFocusPolicy(Qt::NoFocus);
    // The caption sits on the frame's top line and the frame fills the box, so controls placed
    // at their design positions land inside it.
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
    return box;
}

} // namespace

void TForm1::CreateControls() {
    setWindowTitle(QString::fromLatin1(Caption));
    setWindowIcon(QIcon(QStringLiteral(":/talvenix/talvenix.xpm")));
    setFont(WindowFont());
    // Title bar with the system menu and the close button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(DesignClientSize);
    move(DesignPosition);

    const QString degree(QChar(0x00B0));
    LabelIc3 = MakeLabel(this, "LabelIc3", {184, 176, 49, 13}, "IC3ByteAz");
    LabelIc1 = MakeLabel(this, "LabelIc1", {16, 176, 49, 13}, "IC1ByteAz");
    LabelIc5 = MakeLabel(this, "LabelIc5", {376, 176, 46, 13}, "IC5ByteEl");
    LabelIc4 = MakeLabel(this, "LabelIc4", {264, 176, 46, 13}, "IC4ByteEl");
    LabelGrayAz = MakeLabel(this, "LabelGrayAz", {16, 192, 34, 13}, "GrayAz");
    LabelGrayEl = MakeLabel(this, "LabelGrayEl", {264, 192, 31, 13}, "GrayEl");
    LabelBinAz = MakeLabel(this, "LabelBinAz", {16, 208, 27, 13}, "BinAz");
    LabelBinEl = MakeLabel(this, "LabelBinEl", {264, 208, 24, 13}, "BinEl");
    LabelIc2 = MakeLabel(this, "LabelIc2", {104, 176, 49, 13}, "IC2ByteAz");
    Label5 = MakeLabel(this, "Label5", {8, 82, 90, 13}, "Az-Puls per 360" + degree + " = ");
    Label6 = MakeLabel(this, "Label6", {160, 82, 69, 13}, "ExcessWert = ");
    Label7 = MakeLabel(this, "Label7", {8, 106, 87, 13}, "El-Puls per 360" + degree + " = ");
    Label8 = MakeLabel(this, "Label8", {160, 106, 69, 13}, "ExcessWert = ");

    GroupBox1 = MakeGroupBox(this, "GroupBox1", {8, 8, 424, 41}, "Antenna Data");
    Label1 = MakeAngleRowLabel(GroupBox1, "Label1", {16, 16, 37, 20}, "Az =", false, true);
    Label2 = MakeAngleRowLabel(GroupBox1, "Label2", {239, 16, 32, 20}, "El =", true, true);
    Label3 = MakeAngleRowLabel(GroupBox1, "Label3", {64, 16, 112, 20}, degree, true, false);
    Label4 = MakeAngleRowLabel(GroupBox1, "Label4", {279, 16, 112, 20}, degree, true, false);
    PaintOwnBackground(Label3);
    PaintOwnBackground(Label4);

    Edit1 = MakeEdit(this, "Edit1", {104, 80, 41, 21}, "360");
    Edit2 = MakeEdit(this, "Edit2", {104, 104, 41, 21}, "360");
    CheckBoxAzBin = MakeCheckBox(this, "CheckBoxAzBin", {312, 80, 49, 17}, "Bin");
    CheckBoxElBin = MakeCheckBox(this, "CheckBoxElBin", {312, 104, 49, 17}, "Bin");
    Edit3 = MakeEdit(this, "Edit3", {232, 80, 33, 21}, "0");
    Edit4 = MakeEdit(this, "Edit4", {232, 104, 33, 21}, "0");
    GroupBox2 = MakeGroupBox(this, "GroupBox2", {8, 128, 249, 41}, "AZ-Encoder");
    GroupBox3 = MakeGroupBox(this, "GroupBox3", {264, 128, 169, 41}, "El-Encoder");
    GroupBox4 = MakeGroupBox(this, "GroupBox4", {0, 57, 441, 8}, ""); // a divider line
    CheckBoxAzGray = MakeCheckBox(this, "CheckBoxAzGray", {384, 80, 41, 17}, "Gray");
    CheckBoxElGray = MakeCheckBox(this, "CheckBoxElGray", {384, 104, 41, 17}, "Gray");
    CreateIndicators();

    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, CheckBoxAzBin);
    QWidget::setTabOrder(CheckBoxAzBin, CheckBoxElBin);
    QWidget::setTabOrder(CheckBoxElBin, Edit3);
    QWidget::setTabOrder(Edit3, Edit4);
    QWidget::setTabOrder(Edit4, CheckBoxAzGray);
    QWidget::setTabOrder(CheckBoxAzGray, CheckBoxElGray);
    Edit1->setFocus();

    anchors_.Add(LabelIc5, Anchors::Kind::Right);
    anchors_.Add(LabelIc4, Anchors::Kind::Right);
    anchors_.Add(LabelGrayEl, Anchors::Kind::Right);
    anchors_.Add(LabelBinEl, Anchors::Kind::Right);
    anchors_.Add(GroupBox1, Anchors::Kind::Stretch);
    anchors_.Add(Label2, Anchors::Kind::Right);
    anchors_.Add(Label4, Anchors::Kind::Right);
    anchors_.Add(GroupBox3, Anchors::Kind::Right);
    anchors_.Add(GroupBox4, Anchors::Kind::Stretch);
}

void TForm1::CreateIndicators() {
    TLabel** az[] = {&L0, &L1, &L2,  &L3,  &L4,  &L5,  &L6, &L7,
                     &L8, &L9, &L10, &L11, &L12, &L13, &L14};
    TLabel** el[] = {&L50, &L51, &L52, &L53, &L54, &L55, &L56, &L57, &L58, &L59};
    for (const WiredLine& line : WiredLines) {
        auto* indicator = MakeLabel(line.elevation ? GroupBox3 : GroupBox2, line.name,
                                    {8 + 16 * line.bit, 16, 8, 13}, QStringLiteral("0"), false);
        indicator->setFont(BoldFont(11));
        PaintOwnBackground(indicator);
        indicator->setToolTip(QStringLiteral("2^%1").arg(line.bit));
        const auto bit = static_cast<std::size_t>(line.bit);
        if (line.elevation) {
            *el[bit] = elIndicators_[bit] = indicator;
        } else {
            *az[bit] = azIndicators_[bit] = indicator;
        }
    }
    // Separators between the five-bit groups.
    Label10 = MakeLabel(GroupBox2, "Label10", {83, 16, 7, 13}, QStringLiteral("|"));
    Label11 = MakeLabel(GroupBox2, "Label11", {163, 16, 7, 13}, QStringLiteral("|"));
    Label9 = MakeLabel(GroupBox3, "Label9", {83, 16, 2, 13}, QStringLiteral("|"));
}
