/*
 * Shows a port failure as a column of wrapping labels above a Close button. The constructor makes
 * the labels empty; Update has PortErrorWindowTextOf turn the report into texts and puts each into
 * its label, so it can be called again while the window is open.
 */
#include "PortErrorWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wide enough for the headline of two failing operations on one or two lines.
constexpr int TextWidthInCharacters = 60;

QLabel* Line(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    // Characters such as < in a message are shown as they are, not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

PortErrorWindow::PortErrorWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PortErrorWindow"));
    setWindowTitle(QStringLiteral("Port error"));
    // Qt quits when the last window with this attribute closes; left set, this window staying open
    // would hold that off.
    setAttribute(Qt::WA_QuitOnClose, false);

    headline_ = Line(this, "Headline");
    QFont bold = headline_->font();
    bold.setBold(true);
    headline_->setFont(bold);
    device_ = Line(this, "Device");
    count_ = Line(this, "Count");
    effect_ = Line(this, "Effect");
    causes_ = Line(this, "Causes");
    // A wrapping label can become very narrow, so the headline's least width holds the whole
    // column open.
    headline_->setMinimumWidth(fontMetrics().averageCharWidth() * TextWidthInCharacters);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {headline_, device_, count_, effect_, causes_}) {
        layout->addWidget(label);
    }
    layout->addStretch();
    layout->addWidget(buttons);
}

void PortErrorWindow::Update(const PortFailureReport& report) {
    const PortErrorWindowText text = PortErrorWindowTextOf(report);
    const auto set = [](QLabel* label, const std::string& s) {
        const QString shown = QString::fromStdString(s);
        // An unchanged text is left alone, so a selection the user made in it survives repeated
        // updates.
        if (label->text() != shown) {
            label->setText(shown);
        }
    };
    set(headline_, text.headline);
    set(device_, text.device);
    set(count_, text.count);
    set(effect_, text.effect);
    set(causes_, text.causes);
}
