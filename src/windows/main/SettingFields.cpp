// The setting fields and code boxes: key filters, the handlers run when a field is left, and
// the boxes that choose each axis's code.

#include "ClassicKeyFilter.h"
#include "Form1.h"
#include "SettingNumber.h"

#include <QApplication>

namespace {
bool IsDigit(char16_t key) {
    return key >= u'0' && key <= u'9';
}
constexpr char16_t Backspace = 8;
} // namespace

void TForm1::ConnectHandlers() {
    const auto pulsesFilter = [this](QObject* s, char16_t& key) { EditKeyPress(s, key); };
    const auto excessFilter = [this](QObject* s, char16_t& key) { EditExcessKeyPress(s, key); };
    Edit1->installEventFilter(new ClassicKeyFilter(Edit1, pulsesFilter));
    Edit2->installEventFilter(new ClassicKeyFilter(Edit2, pulsesFilter));
    Edit3->installEventFilter(new ClassicKeyFilter(Edit3, excessFilter));
    Edit4->installEventFilter(new ClassicKeyFilter(Edit4, excessFilter));

    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &TForm1::FocusChanged);

    // toggled also fires for changes made by the program, as the click handling must.
    connect(CheckBoxAzBin, &QCheckBox::toggled, this, &TForm1::CheckBoxAzBinClick);
    connect(CheckBoxAzGray, &QCheckBox::toggled, this, &TForm1::CheckBoxAzGrayClick);
    connect(CheckBoxElBin, &QCheckBox::toggled, this, &TForm1::CheckBoxElBinClick);
    connect(CheckBoxElGray, &QCheckBox::toggled, this, &TForm1::CheckBoxElGrayClick);
    activeControl_ = Edit1;
}

void TForm1::EditKeyPress(QObject*, char16_t& key) {
    if (!IsDigit(key) && key != Backspace) {
        key = 0;
    }
}

void TForm1::EditExcessKeyPress(QObject*, char16_t& key) {
    if (!IsDigit(key)) {
        key = 0;
    }
}

// A field is left when the focus moves from it to another control of this window. Focus that
// goes to another window or application (or to the field's own context menu) does not leave
// it; the control that had the focus here stays the active one until focus returns.
void TForm1::FocusChanged(QWidget*, QWidget* now) {
    if (!now || now->window() != this || now == activeControl_) {
        return;
    }
    QWidget* left = activeControl_;
    activeControl_ = now;
    if (left == Edit1) {
        Edit1Exit();
    } else if (left == Edit2) {
        Edit2Exit();
    } else if (left == Edit3) {
        Edit3Exit();
    } else if (left == Edit4) {
        Edit4Exit();
    }
}

void TForm1::ExitSettingField(QLineEdit* field, std::atomic<std::uint16_t>& setting,
                              const QString& textWhenInvalid) {
    const QByteArray text = field->text().toLatin1();
    const ParsedNumber number = ParseSettingNumber(std::string_view(text.constData(), text.size()));
    // Only the low 16 bits are kept: one more than 65535 wraps to 0.
    setting.store(static_cast<std::uint16_t>(number.value));
    if (!number.valid) {
        field->setText(textWhenInvalid); // not read again: the setting keeps the valid part
    }
}

void TForm1::Edit1Exit() {
    ExitSettingField(Edit1, EncValues.AzPuls, QString());
}

void TForm1::Edit2Exit() {
    ExitSettingField(Edit2, EncValues.ElPuls, QString());
}

void TForm1::Edit3Exit() {
    ExitSettingField(Edit3, EncValues.AzExcess, QStringLiteral("0"));
}

void TForm1::Edit4Exit() {
    ExitSettingField(Edit4, EncValues.ElExcess, QStringLiteral("0"));
}

void TForm1::CheckBoxAzBinClick() {
    CodeBoxChanged(CheckBoxAzBin, CheckBoxAzGray);
}

void TForm1::CheckBoxAzGrayClick() {
    CodeBoxChanged(CheckBoxAzGray, CheckBoxAzBin);
}

void TForm1::CheckBoxElBinClick() {
    CodeBoxChanged(CheckBoxElBin, CheckBoxElGray);
}

void TForm1::CheckBoxElGrayClick() {
    CodeBoxChanged(CheckBoxElGray, CheckBoxElBin);
}

// A box that became ticked unticks the other box of its axis (whose own handler then runs);
// unticking does nothing else, so an axis may have neither code.
void TForm1::CodeBoxChanged(TCheckBox* box, TCheckBox* partner) {
    if (box->isChecked()) {
        partner->setChecked(false);
    }
    MirrorModeFlags();
}

// The worker reads the four flags once per cycle from its own thread, as one value.
void TForm1::MirrorModeFlags() {
    StoreModeFlags(CodeModes{CheckBoxAzGray->isChecked(), CheckBoxAzBin->isChecked(),
                             CheckBoxElGray->isChecked(), CheckBoxElBin->isChecked()});
}

void TForm1::StoreModeFlags(const CodeModes& modes) {
    ModeFlags.Store(modes);
}
