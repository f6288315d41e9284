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
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum LineColumn { Name, AxisBit, Group, Pin, Level, Changes, SinceChange, Verdict, LineColumns };
enum AxisRow { Code, Positions, Cycles, Jumps, InvalidDigits, AxisVerdict, AxisRows };

// The trace's least height: side by side it has the height of the lines' table beside it; in a
// tab it shares the height with the axes' table above it.
constexpr int TraceMinimumHeight = 240;
constexpr int TraceMinimumHeightInTab = 140;
// The longest verdict of a line, which the lines' table shows whole where it has the room.
constexpr const char* LongestLineVerdict = "not yet exercised (edge at the wrap)";
// Side by side, the lines' table shows at least verdicts this long whole.
constexpr const char* ShortLineVerdict = "not yet exercised";

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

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
        shownUpTo_ = ~std::uint64_t{0};
        Refresh();
    });
    logSave_ = new BackgroundLogSave(this);
    connect(logSave_, &BackgroundLogSave::Finished, this, &LineCheckWindow::ShowSaved);
    redraw_->setInterval(RedrawMs);
    connect(redraw_, &QTimer::timeout, this, &LineCheckWindow::Refresh);
    resize(PreferredSize);
}

void LineCheckWindow::EnsureBuilt() {
    if (built_) {
        return;
    }
    built_ = true;
    BuildLayout();
    connect(reset_, &QPushButton::clicked, this, &LineCheckWindow::ResetCheck);
    connect(save_, &QPushButton::clicked, this, &LineCheckWindow::SaveLog);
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

QTabWidget* LineCheckWindow::tabs() {
    EnsureBuilt();
    return tabs_;
}

LineCheckWindow::~LineCheckWindow() = default;

void LineCheckWindow::BuildLayout() {
    BuildVerdict();
    BuildLineTable();
    BuildAxisTable();
    BuildControls();

    // The trace comes with the first showing: a chart costs memory a closed window need not.
    axesPart_ = new QWidget;
    right_ = new QVBoxLayout(axesPart_);
    right_->setContentsMargins(0, 0, 0, 0);
    right_->addWidget(axes_);
    tracePlace_ =
        new QSpacerItem(0, TraceMinimumHeight, QSizePolicy::Minimum, QSizePolicy::Expanding);
    right_->addItem(tracePlace_);
    wiggle_ = new WigglePanel(check_);

    sideBySide_ = new QWidget;
    auto* row = new QHBoxLayout(sideBySide_);
    row->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("parts"));
    // Every tab's name in sight: the window is never narrower than the tabs.
    tabs_->setUsesScrollButtons(false);

    auto* layout = new QVBoxLayout(this);
    // The window's least size is that of its tabs (MeasureForms), not of what it shows now.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(verdict_);
    layout->addWidget(sideBySide_, 1);
    layout->addWidget(tabs_, 1);
    layout->addWidget(controls_);
    MeasureForms();
}

// Lays the parts out each way in turn and notes what each needs; then as the window's size
// allows.
void LineCheckWindow::MeasureForms() {
    for (const Arrangement a : {Arrangement::SideBySide, Arrangement::Tabs}) {
        Arrange(a);
        ActivateLayoutsNow(*this);
        (a == Arrangement::SideBySide ? sideBySideMinimum_ : tabsMinimum_) =
            layout()->totalMinimumSize();
    }
    // The window's least size is that of the tabs; side by side needs at least as much.
    sideBySideMinimum_ = sideBySideMinimum_.expandedTo(tabsMinimum_);
    setMinimumSize(tabsMinimum_);
    Arrange(ArrangementFor(size()));
}

LineCheckWindow::Arrangement LineCheckWindow::ArrangementFor(QSize size) const {
    return size.width() >= sideBySideMinimum_.width() &&
                   size.height() >= sideBySideMinimum_.height()
               ? Arrangement::SideBySide
               : Arrangement::Tabs;
}

std::vector<WindowForm> LineCheckWindow::Forms() {
    EnsureBuilt();
    const int tabsWidth = linesWidth_ + layout()->contentsMargins().left() +
                          layout()->contentsMargins().right() +
                          2 * tabs_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return {{PreferredSize, sideBySideMinimum_},
            {QSize(tabsWidth, PreferredSize.height()), tabsMinimum_}};
}

// Moves the parts into the side-by-side row or into the tabs; the one not used is hidden.
void LineCheckWindow::Arrange(Arrangement arrangement) {
    arrangement_ = arrangement;
    const bool inTabs = arrangement == Arrangement::Tabs;
    const int inFront = tabs_->currentIndex();
    QHeaderView* columns = lines_->horizontalHeader();
    if (inTabs) {
        // Narrow, the table scrolls sideways: each line's verdict, level and changes come right
        // after its name, and its wiring after them.
        lines_->setMinimumWidth(0);
        columns->setStretchLastSection(false);
        int to = Name + 1;
        for (const int column : {Verdict, Level, Changes, SinceChange}) {
            columns->moveSection(columns->visualIndex(column), to++);
        }
        lines_->setColumnWidth(
            Verdict,
            lines_->fontMetrics().horizontalAdvance(QString::fromLatin1(LongestLineVerdict)) + 12);
        tabs_->addTab(lines_, QStringLiteral("Lines"));
        tabs_->addTab(axesPart_, QStringLiteral("Axes and trace"));
        tabs_->addTab(wiggle_, QStringLiteral("Wiggle test"));
        tabs_->setCurrentIndex(std::max(0, inFront));
    } else {
        for (int column = Name; column < LineColumns; ++column) {
            columns->moveSection(columns->visualIndex(column), column);
        }
        columns->setStretchLastSection(true);
        const QFontMetrics metrics = lines_->fontMetrics();
        lines_->setMinimumWidth(linesWidth_ -
                                metrics.horizontalAdvance(QString::fromLatin1(LongestLineVerdict)) +
                                metrics.horizontalAdvance(QString::fromLatin1(ShortLineVerdict)));
        auto* row = static_cast<QHBoxLayout*>(sideBySide_->layout());
        row->addWidget(lines_, 5);
        row->addWidget(axesPart_, 3);
        row->addWidget(wiggle_, 3);
        // The tabs hid those not in front.
        for (QWidget* part :
             {static_cast<QWidget*>(lines_), axesPart_, static_cast<QWidget*>(wiggle_)}) {
            part->show();
        }
    }
    // The tab names the wiggle test.
    wiggle_->setTitle(inTabs ? QString() : QStringLiteral("Wiggle test"));
    const int traceHeight = inTabs ? TraceMinimumHeightInTab : TraceMinimumHeight;
    if (traces_) {
        traces_->setMinimumHeight(traceHeight);
    } else {
        tracePlace_->changeSize(0, traceHeight, QSizePolicy::Minimum, QSizePolicy::Expanding);
        right_->invalidate();
    }
    sideBySide_->setVisible(!inTabs);
    tabs_->setVisible(inTabs);
    ArrangeControls(inTabs);
}

// In one row below the parts; or, where they are in tabs, in rows: the jump's size, the log's
// controls, then Reset and Save log.
void LineCheckWindow::ArrangeControls(bool inRows) {
    delete controls_->layout(); // the widgets stay
    logControls_->SetCompact(inRows);
    // Where the row is narrow, the sentence goes on below the box.
    jumpAfter_->setWordWrap(inRows);
    if (!inRows) {
        auto* row = new QHBoxLayout(controls_);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(jumpBefore_);
        row->addWidget(jumpDivisor_);
        row->addWidget(jumpAfter_);
        row->addWidget(rereadingNote_);
        row->addStretch();
        row->addWidget(logControls_, 1);
        row->addWidget(reset_);
        row->addWidget(save_);
        return;
    }
    auto* rows = new QVBoxLayout(controls_);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* jump = new QHBoxLayout;
    jump->addWidget(jumpBefore_);
    jump->addWidget(jumpDivisor_);
    jump->addWidget(jumpAfter_, 1);
    jump->addWidget(rereadingNote_);
    rows->addLayout(jump);
    rows->addWidget(logControls_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset_);
    buttons->addWidget(save_);
    buttons->addStretch();
    rows->addLayout(buttons);
}

void LineCheckWindow::setVisible(bool visible) {
    if (visible) {
        EnsureBuilt();
    }
    QWidget::setVisible(visible);
}

void LineCheckWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (built_) {
        if (const Arrangement a = ArrangementFor(size()); a != arrangement_) {
            Arrange(a);
        }
    }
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
    lines_->setColumnWidth(Level, lines_->fontMetrics().horizontalAdvance("1 inactive") + 12);
    lines_->setColumnWidth(SinceChange,
                           lines_->fontMetrics().horizontalAdvance("Since change") + 12);
    linesWidth_ = lines_->horizontalHeader()->sectionPosition(Verdict) +
                  lines_->fontMetrics().horizontalAdvance(QString::fromLatin1(LongestLineVerdict)) +
                  12 + lines_->verticalScrollBar()->sizeHint().width() + 2 * lines_->frameWidth();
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
    // Narrower columns need more lines for the verdicts.
    connect(axes_->horizontalHeader(), &QHeaderView::sectionResized, this,
            &LineCheckWindow::FitAxisTable);
}

void LineCheckWindow::BuildControls() {
    jumpDivisor_ = new QSpinBox;
    jumpDivisor_->setObjectName(QStringLiteral("jumpDivisor"));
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
    logControls_->SetRecorder(recorder_);
    logControls_->SetLiveCheck(&check_);
    logControls_->SetPort(logPort_);
    connect(logControls_, &LogControls::ShownChanged, this, &LineCheckWindow::ShowLogOrLive);

    jumpBefore_ = new QLabel(QStringLiteral("A jump is more than"));
    jumpAfter_ = new QLabel(QStringLiteral("of a turn between two cycles"));
    // Their layout comes with the arrangement (ArrangeControls).
    controls_ = new QWidget;
    for (QWidget* w : std::initializer_list<QWidget*>{
             jumpBefore_, jumpDivisor_, jumpAfter_, rereadingNote_, logControls_, reset_, save_}) {
        w->setParent(controls_);
    }
}

void LineCheckWindow::showEvent(QShowEvent* event) {
    EnsureBuilt();
    QWidget::showEvent(event);
    if (!trace_) {
        trace_ = new PositionTrace;
        traces_ = new QStackedWidget;
        traces_->addWidget(trace_);
        traces_->setMinimumHeight(arrangement_ == Arrangement::Tabs ? TraceMinimumHeightInTab
                                                                    : TraceMinimumHeight);
        right_->removeItem(tracePlace_);
        delete tracePlace_;
        tracePlace_ = nullptr;
        right_->addWidget(traces_, 1);
        ShowTraceOfLogOrLive();
    }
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
        palette.setColor(QPalette::WindowText, anyFault
                                                   ? QColor(0xa0, 0, 0)
                                                   : this->palette().color(QPalette::WindowText));
        verdict_->setPalette(palette);
    }
}

void LineCheckWindow::ShowLines(const LineCheckReport& report) {
    for (int i = 0; i < EncoderLineCount; ++i) {
        const LineReport& l = report.lines[static_cast<std::size_t>(i)];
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
        shownAxisVerdicts_ = axisVerdicts;
        FitAxisTable();
    }
}

// The verdict row takes the height its words need at the columns' width; the table, just its
// rows.
void LineCheckWindow::FitAxisTable() {
    axes_->resizeRowToContents(AxisVerdict);
    axes_->setFixedHeight(axes_->horizontalHeader()->height() + axes_->verticalHeader()->length() +
                          2 * axes_->frameWidth());
}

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

void LineCheckWindow::ShowLogOrLive() {
    const bool live = !logControls_->Shown();
    setWindowTitle(logControls_->Title());
    for (QWidget* w : {static_cast<QWidget*>(reset_), static_cast<QWidget*>(save_),
                       static_cast<QWidget*>(jumpDivisor_)}) {
        w->setEnabled(live);
    }
    ShowTraceOfLogOrLive();
    shownUpTo_ = ~std::uint64_t{0};
    Refresh();
}

void LineCheckWindow::ShowTraceOfLogOrLive() {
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
    header.startUtcMs = QDateTime::currentMSecsSinceEpoch() - ago.count();
    header.localOffsetSeconds = QDateTime::fromMSecsSinceEpoch(header.startUtcMs).offsetFromUtc();
    if (!logSave_->Start(record, header, path)) {
        return false;
    }
    save_->setEnabled(false);
    save_->setText(QStringLiteral("Saving…"));
    return true;
}

void LineCheckWindow::ShowSaved(const QString& path, bool saved, const QString& error) {
    save_->setText(QStringLiteral("Save log…"));
    save_->setEnabled(true);
    if (saved) {
        return;
    }
    if (saveFailure_) {
        saveFailure_->close();
    }
    saveFailure_ = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Save log"),
        QStringLiteral("The log could not be written to %1:\n%2\n\nNothing recorded is lost: "
                       "choose another place and save again.")
            .arg(QDir::toNativeSeparators(path), error),
        QMessageBox::Ok, this);
    saveFailure_->setAttribute(Qt::WA_DeleteOnClose);
    saveFailure_->open();
}
