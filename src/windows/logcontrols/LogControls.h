#pragma once

#include "LogJudgement.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

class BackgroundReportSave;
class LineCheck;
class LogOpening;
class QLabel;
class QPushButton;
class Recorder;
struct RecordingStatus;
struct RecordingStop;
struct SleepProblem;

// The line check window's recording and log controls: "Record to file…" / "Stop recording"
// with what the recording has written so far, "Open log…" / "Back to live", and "Save report…"
// for the log shown or the live check. A log opened is judged off the UI thread, and a report
// written off it; the live check goes on meanwhile, and the window shows the log's judgement
// until "Back to live". UI thread.
class LogControls : public QWidget {
    Q_OBJECT
public:
    explicit LogControls(QWidget* parent = nullptr);
    ~LogControls() override;

    // The recorder of the shown cycles; without one "Record to file…" is not offered. It must
    // outlive the controls.
    void SetRecorder(Recorder* recorder);
    // The live check, for its report; without one "Save report…" is offered only while a log
    // shows. It must outlive the controls.
    void SetLiveCheck(const LineCheck* check);
    // What the live check reads, as its report names it: "/dev/parport0", "simulated rig".
    void SetPort(const std::string& port) { port_ = port; }
    // Compact: the notes above the buttons, for a narrow window; else all in one row.
    void SetCompact(bool compact);

    // What the buttons do, without their dialogs.
    void StartRecording(const QString& folder);
    void StopRecording();
    void OpenLogs(const QStringList& paths);
    void BackToLive();
    // Starts writing the report of the log shown, or of the live check (PDF, or HTML by the
    // name), on a thread of its own; false when there is nothing to report or a report is being
    // written. The button says "Saving…" meanwhile; a failure is told in a message naming the
    // file and the reason.
    bool SaveReportTo(const QString& path);

    // The log shown, or null while the window shows the live check.
    const std::shared_ptr<const LogJudgement>& Shown() const { return shown_; }
    // The window's title for what it shows: "Line check", or with the log's names and span.
    QString Title() const;

    QPushButton* recordButton() const { return record_; }
    QLabel* recordingStatus() const { return status_; }
    QLabel* logNote() const { return logNote_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* reportButton() const { return report_; }
    LogOpening* opening() const { return opening_; }
    BackgroundReportSave* reportSave() const { return reportSave_; }
    QMessageBox* message() const { return message_; }

signals:
    // A log's judgement is shown now, or the live check again.
    void ShownChanged();

private:
    void AskForFolderAndRecord();
    void AskForLogAndOpen(bool folder);
    void AskForReportFile();
    void ShowStatus(const RecordingStatus& status);
    void ShowStop(const RecordingStop& stop);
    void ShowSleepProblem(const SleepProblem& problem);
    void Opened(std::shared_ptr<const LogJudgement> judgement);
    void Tell(const QString& title, const QString& text);
    void ShowRecording(bool recording);
    void ShowReportSaved(const QString& path, bool saved, const QString& error);

    Recorder* recorder_ = nullptr;
    const LineCheck* live_ = nullptr;
    std::string port_;
    LogOpening* opening_;
    BackgroundReportSave* reportSave_;
    QPushButton* record_;
    QLabel* status_;
    QPushButton* open_;
    QPushButton* back_;
    QPushButton* report_;
    QLabel* logNote_;
    bool compact_ = false;
    QPointer<QMessageBox> message_;
    std::shared_ptr<const LogJudgement> shown_;
};
