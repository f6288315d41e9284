/*
 * Shows the findings of a running line check, or the judgement of an opened log, as a summary, two
 * tables and a position trace. The timer, a reset, a finished re-reading and a switch between log
 * and live lead to Refresh, which words the findings once and hands the same report to
 * ShowVerdict, ShowLines and ShowAxes. shownUpTo_ holds the serial last drawn, and its largest
 * value stands for "nothing drawn yet", which callers set to force a redraw. EnsureBuilt makes the
 * widgets on first use and showEvent makes the trace, so code that runs earlier has to expect null
 * pointers.
 */
#include "LineCheckWindow.h"

#include "BackgroundRereading.h"
#include "FaultMoments.h"
#include "LineCheck.h"
#include "LineCheckWording.h"
#include "LogControls.h"
#include "LogSaving.h"
#include "LogTrace.h"
#include "MomentClock.h"
#include "PositionTrace.h"
#include "WigglePanel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The order matches the header labels in BuildLineTable, and the closing LineColumns counts the
// columns, here 8. A new column goes before it and needs a label at the same place. AxisRow works
// the same way for the rows of the axis table.
enum LineColumn { Name, AxisBit, Group, Pin, Level, Changes, SinceChange, Verdict, LineColumns };
enum AxisRow { Code, Positions, Cycles, Jumps, InvalidDigits, AxisVerdict, AxisRows };

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Writes a cell, making its item on first use, and skips the setters where nothing differs. The
// bold font doubles as the memory of whether the cell is marked as a fault, so nothing else may
// make a cell bold.
void SetCell(QTableWidget* table, int row, int column, const QString& text, bool fault = false) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, column, item);
    }
    if (item->text() != text) {
        item->setText(text);
    }
    QFont font = item->font();
    if (font.bold() != fault) {
        font.setBold(fault);
        item->setFont(font);
        item->setForeground(fault ? QBrush(Qt::darkRed) : QBrush());
    }
}

} // namespace

// The check is held by reference, so it must outlive the window. The helper objects are children
// of the window; the timer is set up here but started by showEvent.
LineCheckWindow::LineCheckWindow(LineCheck& check, QWidget* parent)
    : QWidget(parent), check_(check) {
    setObjectName(QStringLiteral("LineCheckWindow"));
    setWindowTitle(QStringLiteral("Line check"));
    // Numbers in ASCII digits with "." whatever the user's locale; the children inherit it.
    setLocale(QLocale::c());
    redraw_ = new QTimer(this);
    rereading_ = new BackgroundRereading(check_, this);
    connect(rereading_, &BackgroundRereading::Finished, this, [this] {
        rereadingNote_->hide();
        // A re-reading can change the findings without changing the serial, so without this reset
        // Refresh could return early and leave the old ones on screen.
        shownUpTo_ = ~std::uint64_t{0};
        Refresh();
    });
    logSave_ = new BackgroundLogSave(this);
    connect(logSave_, &BackgroundLogSave::Finished, this, &LineCheckWindow::ShowSaved);
    redraw_->setInterval(RedrawMs);
    connect(redraw_, &QTimer::timeout, this, &LineCheckWindow::Refresh);
    resize(1440, 720);
}

void LineCheckWindow::EnsureBuilt() {
    if (built_) {
        return;
    }
    // Set before the build, so that an accessor called while it runs returns at once instead of
    // building a second time.
    built_ = true;
    BuildLayout();
    connect(reset_, &QPushButton::clicked, this, &LineCheckWindow::ResetCheck);
    connect(save_, &QPushButton::clicked, this, &LineCheckWindow::SaveLog);
    // Connected after BuildLayout, where setValue puts in the check's own divisor; were it
    // connected before that, the first value could start a needless re-reading.
    connect(jumpDivisor_, &QSpinBox::valueChanged, this, [this](int divisor) {
        rereadingNote_->show();
        rereading_->Start(divisor);
    });
}

QLabel* LineCheckWindow::verdict() {
    EnsureBuilt();
    return verdict_;
}

QTableWidget* LineCheckWindow::lineTable() {
    EnsureBuilt();
    return lines_;
}

QTableWidget* LineCheckWindow::axisTable() {
    EnsureBuilt();
    return axes_;
}

QPushButton* LineCheckWindow::resetButton() {
    EnsureBuilt();
    return reset_;
}

QPushButton* LineCheckWindow::saveButton() {
    EnsureBuilt();
    return save_;
}

QSpinBox* LineCheckWindow::jumpDivisor() {
    EnsureBuilt();
    return jumpDivisor_;
}

QLabel* LineCheckWindow::rereadingNote() {
    EnsureBuilt();
    return rereadingNote_;
}

PositionTrace* LineCheckWindow::trace() {
    return trace_;
}

LogTrace* LineCheckWindow::logTrace() {
    return logTrace_;
}

WigglePanel* LineCheckWindow::wiggle() {
    EnsureBuilt();
    return wiggle_;
}

// Deleting the window deletes its children, and the destructor of logSave_ waits for a save still
// running, so that save ends first.
LineCheckWindow::~LineCheckWindow() = default;

// The widgets are made without a parent; installing the outer layout on this window gives them
// one, and with it an owner. Items 0 and 1 of right_ are the axis table and a stretch, an order
// showEvent counts on.
void LineCheckWindow::BuildLayout() {
    BuildVerdict();
    BuildLineTable();
    BuildAxisTable();
    QHBoxLayout* buttons = BuildControls();

    // The trace comes with the first showing: a chart costs memory a closed window need not.
    right_ = new QVBoxLayout;
    right_->addWidget(axes_);
    right_->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(lines_, 5);
    middle->addLayout(right_, 3);
    wiggle_ = new WigglePanel(check_);
    middle->addWidget(wiggle_, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(verdict_);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
}

void LineCheckWindow::BuildVerdict() {
    verdict_ = new QLabel(QStringLiteral("Waiting for the first cycle."));
    verdict_->setObjectName(QStringLiteral("verdict"));
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = verdict_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.15);
    verdict_->setFont(big);
    verdict_->setMinimumHeight(verdict_->fontMetrics().lineSpacing() * 3);
    verdict_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Fills the four columns that depend on the line alone; ShowLines writes the other four when it
// redraws. Row i belongs to LineAt(i), and ShowLines reads report.lines with the same index.
void LineCheckWindow::BuildLineTable() {
    lines_ = new QTableWidget(EncoderLineCount, LineColumns);
    lines_->setObjectName(QStringLiteral("lines"));
    lines_->setHorizontalHeaderLabels(
        {"Line", "Axis bit", "Group", "Pin", "Level", "Changes", "Since change", "Verdict"});
    lines_->verticalHeader()->hide();
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    lines_->setFocusPolicy(Qt::NoFocus);
    lines_->horizontalHeader()->setStretchLastSection(true);
    lines_->verticalHeader()->setDefaultSectionSize(lines_->fontMetrics().height() + 4);
    for (int i = 0; i < EncoderLineCount; ++i) {
        const EncoderLine line = LineAt(i);
        SetCell(lines_, i, Name, Text(LineName(line.elevation, line.bit)));
        SetCell(lines_, i, AxisBit,
                QString::fromLatin1(AxisName(line.elevation)) + " " + QString::number(line.bit));
        SetCell(lines_, i, Group, QString::fromLatin1(GroupName(line.elevation, line.bit)));
        SetCell(lines_, i, Pin, QString::number(ConnectorPin(line.elevation, line.bit)));
    }
    lines_->resizeColumnsToContents();
    // The level cells are still empty here, so fitting to contents could not allow for their
    // longest text; the width is measured from it instead.
    lines_->setColumnWidth(Level, lines_->fontMetrics().horizontalAdvance("1 inactive") + 12);
    lines_->setColumnWidth(SinceChange,
                           lines_->fontMetrics().horizontalAdvance("Since change") + 12);
}

void LineCheckWindow::BuildAxisTable() {
    axes_ = new QTableWidget(AxisRows, 2);
    axes_->setObjectName(QStringLiteral("axes"));
    axes_->setHorizontalHeaderLabels({"Az", "El"});
    axes_->setVerticalHeaderLabels(
        {"Code", "Positions seen", "Cycles", "Jumps", "Invalid BCD digits", "Verdict"});
    axes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    axes_->setSelectionMode(QAbstractItemView::NoSelection);
    axes_->setFocusPolicy(Qt::NoFocus);
    axes_->setWordWrap(true);
    axes_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    axes_->verticalHeader()->setDefaultSectionSize(axes_->fontMetrics().height() + 4);
    axes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QHBoxLayout* LineCheckWindow::BuildControls() {
    jumpDivisor_ = new QSpinBox;
    jumpDivisor_->setObjectName(QStringLiteral("jumpDivisor"));
    // The range comes first because a spin box starts with 0 to 99 and clamps: a divisor of 128
    // set before it would become 99.
    jumpDivisor_->setRange(2, 4096);
    jumpDivisor_->setValue(check_.JumpDivisor());
    jumpDivisor_->setPrefix(QStringLiteral("1/"));
    // A value typed digit by digit counts once it is confirmed, not at every digit.
    jumpDivisor_->setKeyboardTracking(false);
    rereadingNote_ = new QLabel(QStringLiteral("re-reading…"));
    rereadingNote_->setObjectName(QStringLiteral("rereading"));
    rereadingNote_->hide();
    reset_ = new QPushButton(QStringLiteral("Reset"));
    reset_->setObjectName(QStringLiteral("reset"));
    save_ = new QPushButton(QStringLiteral("Save log…"));
    save_->setObjectName(QStringLiteral("saveLog"));
    logControls_ = new LogControls;
    // Hands over what SetRecorder stored before the controls existed, as SetPort does below for
    // SetLogPort; later calls reach the controls directly.
    logControls_->SetRecorder(recorder_);
    logControls_->SetLiveCheck(&check_);
    logControls_->SetPort(logPort_);
    connect(logControls_, &LogControls::ShownChanged, this, &LineCheckWindow::ShowLogOrLive);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("A jump is more than")));
    buttons->addWidget(jumpDivisor_);
    buttons->addWidget(new QLabel(QStringLiteral("of a turn between two cycles")));
    buttons->addWidget(rereadingNote_);
    buttons->addStretch();
    buttons->addWidget(logControls_, 1);
    buttons->addWidget(reset_);
    buttons->addWidget(save_);
    return buttons;
}

void LineCheckWindow::showEvent(QShowEvent* event) {
    EnsureBuilt();
    QWidget::showEvent(event);
    if (!trace_) {
        trace_ = new PositionTrace;
        traces_ = new QStackedWidget;
        traces_->addWidget(trace_);
        traces_->setMinimumHeight(240);
        // takeAt removes the item from the layout without freeing it, hence the delete. Index 1 is
        // the stretch on the first showing alone; afterwards traces_ sits there, and the test of
        // trace_ keeps this from running again.
        delete right_->takeAt(1); // the stretch that held its place
        right_->addWidget(traces_, 1);
        ShowTraceOfLogOrLive();
    }
    // An earlier Refresh may have drawn the same serial before there was a trace, and the new
    // trace would then stay blank until the next cycle.
    shownUpTo_ = ~std::uint64_t{0};
    Refresh();
    redraw_->start();
}

void LineCheckWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    redraw_->stop();
}

// Redraws only when a cycle has come in since the last time (or the check was reset).
void LineCheckWindow::Refresh() {
    EnsureBuilt();
    // An opened log's judgement stands still; the live check goes on under it.
    const LogJudgement* log = logControls_->Shown().get();
    const LineCheck& shown = log ? *log->check : check_;
    const std::uint64_t upTo = shown.Record().NextSerial();
    // The serial of an opened log stands still, so once it is drawn the timer's later calls end
    // here.
    if (upTo == shownUpTo_) {
        return;
    }
    shownUpTo_ = upTo;
    ++refreshes_;
    const LineCheckFindings findings = log ? log->findings : check_.Findings();
    // A person reads the moments a fault began or was repaired as the time of day.
    const MomentText moment =
        log ? LogMoments(log->StartUtcMs())
            : LiveMoments(std::chrono::steady_clock::now(), std::chrono::system_clock::now());
    const LineCheckReport report = WordFindings(findings, moment);
    ShowVerdict(report);
    ShowLines(report);
    ShowAxes(report);
    // An opened log's trace is drawn once, when it is shown.
    if (trace_ && !log) {
        trace_->Draw(shown, findings);
    }
}

void LineCheckWindow::ShowVerdict(const LineCheckReport& report) {
    bool anyFault = false;
    for (const AxisReport& a : report.axes) {
        anyFault = anyFault || a.fault;
    }
    verdict_->setText(Text(report.summary));
    if (anyFault != showingFault_) {
        // Only on a change: a new colour re-polishes the label.
        showingFault_ = anyFault;
        QPalette palette = verdict_->palette();
        // Without a fault the colour comes from the window's palette, not the label's, which may
        // still hold the red.
        palette.setColor(QPalette::WindowText, anyFault
                                                   ? QColor(0xa0, 0, 0)
                                                   : this->palette().color(QPalette::WindowText));
        verdict_->setPalette(palette);
    }
}

void LineCheckWindow::ShowLines(const LineCheckReport& report) {
    for (int i = 0; i < EncoderLineCount; ++i) {
        const LineReport& l = report.lines[static_cast<std::size_t>(i)];
        // An active line reads 0. The cell stays empty until the level is known.
        SetCell(lines_, i, Level,
                !l.known   ? QString()
                : l.active ? QStringLiteral("0 active")
                           : QStringLiteral("1 inactive"));
        SetCell(lines_, i, Changes, QString::number(l.changes));
        SetCell(lines_, i, SinceChange,
                l.secondsSinceChange ? QString::number(*l.secondsSinceChange, 'f', 1) + " s"
                                     : QString());
        SetCell(lines_, i, Verdict, Text(l.verdictText), IsFault(l.verdict));
    }
}

void LineCheckWindow::ShowAxes(const LineCheckReport& report) {
    for (int a = 0; a < 2; ++a) {
        const AxisReport& r = report.axes[static_cast<std::size_t>(a)];
        SetCell(axes_, Code, a, QString::fromLatin1(CodeName(r.code)));
        SetCell(axes_, Positions, a,
                r.positionsSeen ? QString::number(r.lowest) + " .. " + QString::number(r.highest)
                                : QString());
        SetCell(axes_, Cycles, a, QString::number(r.cycles));
        SetCell(axes_, Jumps, a, QString::number(r.jumps));
        SetCell(axes_, InvalidDigits, a, QString::number(r.invalidDigits));
        SetCell(axes_, AxisVerdict, a, Text(r.verdict), r.fault);
    }
    const QString axisVerdicts = Text(report.axes[0].verdict) + Text(report.axes[1].verdict);
    if (axisVerdicts != shownAxisVerdicts_) {
        // The verdict row takes the height its words need; the table, just its rows.
        shownAxisVerdicts_ = axisVerdicts;
        // The row is measured first, as length() below adds up the row heights: with a 25-pixel
        // header, 150 pixels of rows and a 1-pixel frame the table gets 177.
        axes_->resizeRowToContents(AxisVerdict);
        axes_->setFixedHeight(axes_->horizontalHeader()->height() +
                              axes_->verticalHeader()->length() + 2 * axes_->frameWidth());
    }
}

// The port is kept here as well, since SaveLogTo writes it into the log's header and BuildControls
// passes it on when the controls are made later.
void LineCheckWindow::SetLogPort(const std::string& port) {
    logPort_ = port;
    if (logControls_) {
        logControls_->SetPort(port);
    }
}

void LineCheckWindow::SetRecorder(Recorder* recorder) {
    recorder_ = recorder;
    if (logControls_) {
        logControls_->SetRecorder(recorder);
    }
}

LogControls* LineCheckWindow::logControls() {
    EnsureBuilt();
    return logControls_;
}

// Runs on ShownChanged. Reset, Save log and the divisor act on the live check, so they are
// disabled while a log is shown.
void LineCheckWindow::ShowLogOrLive() {
    const bool live = !logControls_->Shown();
    setWindowTitle(logControls_->Title());
    for (QWidget* w : {static_cast<QWidget*>(reset_), static_cast<QWidget*>(save_),
                       static_cast<QWidget*>(jumpDivisor_)}) {
        w->setEnabled(live);
    }
    ShowTraceOfLogOrLive();
    // The serials of the log and of the live check are unrelated and could be equal, so the redraw
    // is forced.
    shownUpTo_ = ~std::uint64_t{0};
    Refresh();
}

void LineCheckWindow::ShowTraceOfLogOrLive() {
    // Until showEvent has made the stack there is no place for a trace; showEvent calls this
    // again, so a log opened earlier still gets its own.
    if (!traces_) {
        return;
    }
    if (const LogJudgement* log = logControls_->Shown().get()) {
        if (!logTrace_) {
            // Built with the first log shown: a live check never needs it.
            logTrace_ = new LogTrace;
            traces_->addWidget(logTrace_);
        }
        // The log's moments count ms from its first recording's start; the trace, seconds from
        // its first row.
        std::vector<double> began, gone;
        for (const FaultMoment& m : FaultMoments(log->findings)) {
            // With firstMs at 250, a moment at 12,750 ms lands at 12.5 s on the trace. Beginnings
            // and repairs go into separate lists.
            const double ms = static_cast<double>(
                std::chrono::duration_cast<std::chrono::milliseconds>(m.at.time_since_epoch())
                    .count());
            (m.began ? began : gone).push_back((ms - static_cast<double>(log->firstMs)) / 1000);
        }
        logTrace_->Show(log->trace, began, gone);
        traces_->setCurrentWidget(logTrace_);
    } else {
        traces_->setCurrentWidget(trace_);
    }
}

void LineCheckWindow::ResetCheck() {
    check_.Reset();
    shownUpTo_ = ~std::uint64_t{0};
    Refresh();
}

void LineCheckWindow::SaveLog() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save log"), QDir::home().filePath(QStringLiteral("line-check.csv")),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty()) {
        SaveLogTo(path);
    }
}

// Writes the live check's record, whatever the window shows, and returns once Start has copied it;
// ShowSaved gets the result later through Finished.
bool LineCheckWindow::SaveLogTo(const QString& path) {
    EnsureBuilt();
    const CycleRecord& record = check_.Record();
    LogHeader header;
    header.program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() +
                     " " + QCoreApplication::applicationVersion().toStdString();
    header.port = logPort_;
    // The log starts with the record's first cycle, which came this long ago.
    const auto ago = record.Empty() ? std::chrono::milliseconds(0)
                                    : std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - record[0].CycleTime);
    // The steady clock gives the age and the wall clock the present: a first cycle 90,000 ms old
    // puts the start 90 s before now. An empty record starts now.
    header.startUtcMs = QDateTime::currentMSecsSinceEpoch() - ago.count();
    // The offset is the one in force at the start, which differs from the present one if the
    // clocks changed in between.
    header.localOffsetSeconds = QDateTime::fromMSecsSinceEpoch(header.startUtcMs).offsetFromUtc();
    if (!logSave_->Start(record, header, path)) {
        return false;
    }
    save_->setEnabled(false);
    save_->setText(QStringLiteral("Saving…"));
    return true;
}

void LineCheckWindow::ShowSaved(const QString& path, bool saved, const QString& error) {
    // Undoes what SaveLogTo did to the button before the result is looked at, so a failed save can
    // be tried again.
    save_->setText(QStringLiteral("Save log…"));
    save_->setEnabled(true);
    if (saved) {
        return;
    }
    // At most one failure box stays up. The QPointer turns null when a closed box deletes itself,
    // so a box the user has dismissed is not touched here.
    if (saveFailure_) {
        saveFailure_->close();
    }
    // The two-argument arg() fills both places in one pass, so a "%2" within the path stays as it
    // is.
    saveFailure_ = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Save log"),
        QStringLiteral("The log could not be written to %1:\n%2\n\nNothing recorded is lost: "
                       "choose another place and save again.")
            .arg(QDir::toNativeSeparators(path), error),
        QMessageBox::Ok, this);
    saveFailure_->setAttribute(Qt::WA_DeleteOnClose);
    saveFailure_->open();
}
