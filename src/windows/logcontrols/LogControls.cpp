/*
 * Turns the user's clicks into calls on the recorder, the log opening and the report saving, and
 * turns the signals that come back into button texts, notes and messages. The AskFor methods only
 * fetch a path and pass it to StartRecording, OpenLogs or SaveReportTo, which work without a
 * dialog too. What is visible hangs on three things: whether a recorder is set and recording,
 * whether a live check is set, and shown_, the log's judgement, which is null while the live check
 * is shown. ShownChanged goes out only after shown_ and the controls have changed, so a listener
 * can read Shown() and Title() at once.
 */
#include "LogControls.h"

#include "LogJudgementText.h"
#include "LogOpening.h"
#include "LogText.h"
#include "Recorder.h"
#include "RecordingText.h"
#include "ReportSaving.h"
#include "ReportSubject.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

LogControls::LogControls(QWidget* parent)
    : QWidget(parent), opening_(new LogOpening(this)), reportSave_(new BackgroundReportSave(this)),
      record_(new QPushButton(QStringLiteral("Record to file…"))), status_(new QLabel),
      open_(new QPushButton(QStringLiteral("Open log…"))),
      back_(new QPushButton(QStringLiteral("Back to live"))),
      report_(new QPushButton(QStringLiteral("Save report…"))), logNote_(new QLabel) {
    record_->setObjectName(QStringLiteral("record"));
    status_->setObjectName(QStringLiteral("recordingStatus"));
    // A long folder name wraps rather than widen the window.
    status_->setWordWrap(true);
    open_->setObjectName(QStringLiteral("openLog"));
    back_->setObjectName(QStringLiteral("backToLive"));
    // Hidden explicitly, so that showing the parent later does not bring these up; each is shown
    // by the method that gives it a use.
    record_->hide();
    status_->hide();
    back_->hide();
    report_->setObjectName(QStringLiteral("saveReport"));
    report_->hide();
    logNote_->setObjectName(QStringLiteral("logNote"));
    logNote_->setWordWrap(true);
    logNote_->hide();

    // With a menu set, a press on the button opens the menu, so the two actions do the work and
    // the button's own click is not connected.
    auto* menu = new QMenu(open_);
    menu->addAction(QStringLiteral("A file…"), this, [this] { AskForLogAndOpen(false); });
    menu->addAction(QStringLiteral("A folder of hour files…"), this,
                    [this] { AskForLogAndOpen(true); });
    open_->setMenu(menu);

    // SetCompact returns early when nothing changes. Starting from the opposite value makes this
    // first call build the one-row layout, which also gives the widgets their parent.
    compact_ = true;
    SetCompact(false);

    // One button does both jobs. The recorder's state decides which, not the button's text, so a
    // recording that ended by itself is not stopped a second time.
    connect(record_, &QPushButton::clicked, this, [this] {
        if (recorder_ && recorder_->Recording()) {
            StopRecording();
        } else {
            AskForFolderAndRecord();
        }
    });
    connect(back_, &QPushButton::clicked, this, &LogControls::BackToLive);
    connect(report_, &QPushButton::clicked, this, &LogControls::AskForReportFile);
    // Both live on the UI thread: direct calls.
    connect(opening_, &LogOpening::Opened, this, &LogControls::Opened);
    connect(reportSave_, &BackgroundReportSave::Finished, this, &LogControls::ShowReportSaved);
}

LogControls::~LogControls() = default;

void LogControls::SetCompact(bool compact) {
    if (compact == compact_) {
        return;
    }
    compact_ = compact;
    // A new layout for the same widgets: deleting a layout leaves its widgets where they are.
    delete layout();
    if (!compact) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // Both notes stretch, but a hidden widget takes no room: with one of them shown it gets
        // all the spare width, with both they share it.
        row->addWidget(logNote_, 1);
        row->addWidget(status_, 1);
        row->addWidget(record_);
        row->addWidget(open_);
        row->addWidget(report_);
        row->addWidget(back_);
        return;
    }
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(logNote_);
    rows->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(record_);
    buttons->addWidget(open_);
    buttons->addWidget(report_);
    buttons->addStretch();
    rows->addLayout(buttons);
    // Shown only with a log, on a row of its own: the row above is full by then.
    auto* back = new QHBoxLayout;
    back->addWidget(back_);
    back->addStretch();
    rows->addLayout(back);
}

// Null is allowed: it hides the button, and StartRecording then does nothing.
void LogControls::SetRecorder(Recorder* recorder) {
    recorder_ = recorder;
    record_->setVisible(recorder_ != nullptr);
    if (!recorder_) {
        return;
    }
    // The recorder emits on the UI thread, where the controls live: direct calls.
    connect(recorder_, &Recorder::StatusChanged, this, &LogControls::ShowStatus);
    connect(recorder_, &Recorder::Stopped, this, &LogControls::ShowStop);
    connect(recorder_, &Recorder::SleepNotPrevented, this, &LogControls::ShowSleepProblem);
    // The recorder may be recording already when it is set, so the button's words are taken from
    // it rather than assumed.
    ShowRecording(recorder_->Recording());
}

// A report needs a subject: the button stays while either a log or a live check can give one.
void LogControls::SetLiveCheck(const LineCheck* check) {
    live_ = check;
    report_->setVisible(live_ != nullptr || shown_ != nullptr);
}

void LogControls::AskForFolderAndRecord() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Record to file"), QDir::homePath());
    if (!folder.isEmpty()) {
        StartRecording(folder);
    }
}

void LogControls::StartRecording(const QString& folder) {
    if (!recorder_) {
        return;
    }
    recorder_->Start(folder);
    // Stands until the first StatusChanged replaces it with what has been written.
    status_->setText(QStringLiteral("Recording to %1…").arg(QDir::toNativeSeparators(folder)));
    ShowRecording(true);
}

// The controls go back to idle at once, without waiting for Stopped. A Stopped that carries
// RecordingEnd::Asked then finds them idle already and brings up no message.
void LogControls::StopRecording() {
    if (recorder_) {
        recorder_->Stop();
    }
    ShowRecording(false);
}

void LogControls::ShowRecording(bool recording) {
    record_->setText(recording ? QStringLiteral("Stop recording")
                               : QStringLiteral("Record to file…"));
    status_->setVisible(recording);
}

// A status that arrives once the recording is over is dropped, so it cannot overwrite the text.
void LogControls::ShowStatus(const RecordingStatus& status) {
    if (recorder_ && recorder_->Recording()) {
        status_->setText(QString::fromStdString(RecordingStatusText(status)));
    }
}

void LogControls::ShowStop(const RecordingStop& stop) {
    if (recorder_ && recorder_->Recording()) {
        return; // the end of an earlier recording; a new one has started since
    }
    ShowRecording(false);
    // A stop the user asked for needs no message; each other end is told with its reason.
    if (stop.end != RecordingEnd::Asked) {
        Tell(QStringLiteral("Recording"), QString::fromStdString(RecordingStopText(stop)));
    }
}

void LogControls::ShowSleepProblem(const SleepProblem& problem) {
    Tell(QStringLiteral("Recording"), QString::fromStdString(SleepProblemText(problem)));
}

// A cancelled dialog gives an empty path, and then nothing is opened. A folder goes into the list
// as itself: the judging takes files and folders alike.
void LogControls::AskForLogAndOpen(bool folder) {
    QStringList paths;
    if (folder) {
        const QString path = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Open a folder of hour files"), QDir::homePath());
        if (!path.isEmpty()) {
            paths << path;
        }
    } else {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Open log"), QDir::homePath(),
                                         QStringLiteral("Logs (*.csv);;All files (*)"));
        if (!path.isEmpty()) {
            paths << path;
        }
    }
    if (!paths.isEmpty()) {
        OpenLogs(paths);
    }
}

// The button stays disabled until Opened runs. A direct call made meanwhile is fine: LogOpening
// cancels the judging under way and emits Opened once, for the last paths asked for.
void LogControls::OpenLogs(const QStringList& paths) {
    open_->setEnabled(false);
    open_->setText(QStringLiteral("Opening…"));
    opening_->Open(paths);
}

void LogControls::Opened(std::shared_ptr<const LogJudgement> judgement) {
    open_->setEnabled(true);
    open_->setText(QStringLiteral("Open log…"));
    // On an error shown_ is left alone, so the window keeps showing the earlier log or the live
    // check.
    if (judgement->error) {
        Tell(QStringLiteral("Open log"),
             QStringLiteral("The log could not be read:\n%1")
                 .arg(QString::fromStdString(LogErrorText(*judgement->error))));
        return;
    }
    shown_ = std::move(judgement);
    // The note is the log's extent followed by its caveats, joined into one line of text that
    // wraps.
    QStringList note{QString::fromStdString(LogExtentText(*shown_))};
    for (const std::string& caveat : LogCaveats(*shown_)) {
        note << QString::fromStdString(caveat);
    }
    logNote_->setText(note.join(QStringLiteral(" ")));
    logNote_->show();
    report_->show();
    back_->show();
    emit ShownChanged();
}

// Without a log shown there is nothing to leave, and no ShownChanged is emitted.
void LogControls::BackToLive() {
    if (!shown_) {
        return;
    }
    shown_.reset();
    logNote_->hide();
    // Unlike the log's note, the report button may stay, now for the live check.
    report_->setVisible(live_ != nullptr);
    back_->hide();
    emit ShownChanged();
}

// Shows one message at a time: a new one closes the one before. The box deletes itself on closing,
// and message_, a QPointer, then turns null, so the test never meets a dead box. open() returns at
// once, so the slot that tells something is not held up until the user answers.
void LogControls::Tell(const QString& title, const QString& text) {
    if (message_) {
        message_->close();
    }
    message_ = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    message_->setAttribute(Qt::WA_DeleteOnClose);
    message_->open();
}

QString LogControls::Title() const {
    if (!shown_) {
        return QStringLiteral("Line check");
    }
    // Both texts go into one arg() call, which fills the places in a single pass: a log name that
    // itself holds "%2" stays as it is.
    return QStringLiteral("Line check — %1, %2")
        .arg(QString::fromStdString(LogNamesText(*shown_)),
             QString::fromStdString(LogSpanText(*shown_)));
}

void LogControls::AskForReportFile() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save report"),
                                     QDir::home().filePath(QStringLiteral("line-check-report.pdf")),
                                     QStringLiteral("PDF (*.pdf);;HTML (*.html *.htm)"));
    if (!path.isEmpty()) {
        SaveReportTo(path);
    }
}

// A log shown goes before the live check. The Running() test keeps a direct call from starting a
// second report while one is being written; the button itself is disabled by then.
bool LogControls::SaveReportTo(const QString& path) {
    if ((!shown_ && !live_) || reportSave_->Running()) {
        return false;
    }
    const QString program = QGuiApplication::applicationName() + QStringLiteral(" ") +
                            QGuiApplication::applicationVersion();
    const qint64 written = QDateTime::currentMSecsSinceEpoch();
    // A copy of the findings and the trace: the live check goes on while the report is written.
    ReportSubject subject = shown_ ? LogReportSubject(*shown_, program, written)
                                   : LiveReportSubject(*live_, port_, program, written,
                                                       std::chrono::steady_clock::now());
    reportSave_->Start(std::move(subject), path);
    report_->setEnabled(false);
    report_->setText(QStringLiteral("Saving…"));
    return true;
}

// Runs after success and failure alike, so the button always comes back; only a failure brings up
// a message.
void LogControls::ShowReportSaved(const QString& path, bool saved, const QString& error) {
    report_->setText(QStringLiteral("Save report…"));
    report_->setEnabled(true);
    if (!saved) {
        Tell(QStringLiteral("Save report"),
             QStringLiteral("The report could not be written to %1:\n%2")
                 .arg(QDir::toNativeSeparators(path), error));
    }
}
