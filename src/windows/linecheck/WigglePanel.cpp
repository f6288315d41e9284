/*
 * Polls the wiggle test and shows its findings, beeping when the event count has risen. The
 * buttons only start or stop the test and then call Refresh, which is the single place where the
 * widgets are brought in line with the report. A timer repeats that while the panel is shown, at a
 * pace that depends on whether a test is on. The count last seen is kept between looks, so each
 * rise is heard once.
 */
#include "WigglePanel.h"

#include "LineCheck.h"
#include "LineCheckWording.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The order must match the header labels set in the constructor; the last value is the number of
// columns.
enum Column { Line, Group, Pin, Events, LastChange, Columns };

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Creates the cell's item on first use and reuses it afterwards; the table owns it. Unchanged text
// is not set again, which spares the table a change signal and repaint on every look. The flags
// leave the cell neither selectable nor editable.
void SetCell(QTableWidget* table, int row, int column, const QString& text) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, column, item);
    }
    if (item->text() != text) {
        item->setText(text);
    }
}

QLabel* WrappedLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// An empty `beep` is replaced by the application's own beep, so Refresh can call beep_ without
// testing it; calling an empty std::function would throw.
WigglePanel::WigglePanel(LineCheck& check, std::function<void()> beep, QWidget* parent)
    : QGroupBox(QStringLiteral("Wiggle test"), parent), check_(check),
      beep_(beep ? std::move(beep) : [] { QApplication::beep(); }) {
    setObjectName(QStringLiteral("wiggle"));
    start_ = new QPushButton(QStringLiteral("Start"));
    start_->setObjectName(QStringLiteral("wiggleStart"));
    stop_ = new QPushButton(QStringLiteral("Stop"));
    stop_->setObjectName(QStringLiteral("wiggleStop"));
    beepSwitch_ = new QCheckBox(QStringLiteral("Beep"));
    beepSwitch_->setObjectName(QStringLiteral("wiggleBeep"));
    beepSwitch_->setChecked(true);

    counter_ = new QLabel(QStringLiteral("0"));
    counter_->setObjectName(QStringLiteral("wiggleEvents"));
    QFont big = counter_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 3.5);
    counter_->setFont(big);
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    running_ = new QLabel;
    running_->setObjectName(QStringLiteral("wiggleTime"));

    note_ = WrappedLabel("wiggleNote");
    advice_ = WrappedLabel("wiggleAdvice");

    lines_ = new QTableWidget(0, Columns);
    lines_->setObjectName(QStringLiteral("wiggleLines"));
    lines_->setHorizontalHeaderLabels({"Line", "Group", "Pin", "Events", "Last change"});
    lines_->verticalHeader()->hide();
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    lines_->setFocusPolicy(Qt::NoFocus);
    lines_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lines_->horizontalHeader()->setStretchLastSection(true);
    lines_->verticalHeader()->setDefaultSectionSize(lines_->fontMetrics().height() + 4);

    auto* controls = new QHBoxLayout;
    controls->addWidget(start_);
    controls->addWidget(stop_);
    controls->addWidget(beepSwitch_);
    controls->addStretch(1);
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Events")));
    count->addWidget(counter_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(count);
    layout->addWidget(running_);
    layout->addWidget(note_);
    layout->addWidget(lines_, 1);
    layout->addWidget(advice_);

    connect(start_, &QPushButton::clicked, this, [this] {
        check_.StartWiggleTest();
        // The test starts before Refresh reads its findings, so the buttons and counter change at
        // once rather than at the next tick. With heard_ back at 0, the new run's first event
        // beeps even if the previous run ended on the same count.
        heard_ = 0;
        Refresh();
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        check_.StopWiggleTest();
        Refresh();
    });
    // The timer must exist before the Refresh below, which reads and may change its interval. It
    // is not started here; showEvent does that.
    look_ = new QTimer(this);
    look_->setInterval(IdleLookMs);
    connect(look_, &QTimer::timeout, this, &WigglePanel::Refresh);
    Refresh();
}

void WigglePanel::Refresh() {
    const WiggleReport r = WordWiggle(check_.Wiggle().Findings());
    if (r.events < heard_) {
        heard_ = r.events; // a new start, or a step taken back as the start of a turn
    }
    // One beep covers however many events came since the last look: going from 3 to 5 sounds once.
    // The count is taken over even with the switch off, so turning it on later does not beep for
    // old events.
    if (r.events > heard_) {
        heard_ = r.events;
        if (beepSwitch_->isChecked()) {
            beep_();
        }
    }
    const bool active = r.state != WiggleState::Off;
    // Setting the interval of a running timer restarts its wait, so it is touched only when the
    // pace really changes.
    if (const int interval = active ? LookMs : IdleLookMs; look_->interval() != interval) {
        look_->setInterval(interval);
    }
    start_->setEnabled(!active);
    stop_->setEnabled(active);
    counter_->setText(QString::number(r.events));
    running_->setText(QStringLiteral("Running for ") + Text(r.elapsed));
    note_->setText(Text(r.note));
    advice_->setText(Text(r.advice));
    // Shrinking deletes the surplus rows with their items; added rows start without items, which
    // SetCell then makes.
    lines_->setRowCount(static_cast<int>(r.lines.size()));
    for (int row = 0; row < static_cast<int>(r.lines.size()); ++row) {
        const WiggleLineReport& l = r.lines[static_cast<std::size_t>(row)];
        SetCell(lines_, row, Line, Text(l.name));
        SetCell(lines_, row, Group, Text(l.group));
        SetCell(lines_, row, Pin, QString::number(l.pin));
        SetCell(lines_, row, Events, QString::number(l.events));
        // The age arrives as floating-point seconds, and turning that into the clock's whole ticks
        // needs an explicit cast, which drops any fraction of a tick.
        SetCell(
            lines_, row, LastChange,
            Text(WiggleDurationText(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(l.secondsSinceLast)))) +
                QStringLiteral(" ago"));
    }
}

// Refreshes before the first tick, so the panel does not open with what it showed when it was
// hidden. Events counted in the meantime give at most one beep here.
void WigglePanel::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    Refresh();
    look_->start();
}

// With the timer stopped, a hidden panel neither polls nor beeps by itself; the test is not
// stopped here.
void WigglePanel::hideEvent(QHideEvent* event) {
    QGroupBox::hideEvent(event);
    look_->stop();
}
