#pragma once

#include "LogJudgement.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class LogOpening;
class QLabel;
class QMessageBox;
class QPushButton;
class Recorder;
struct RecordingStatus;
struct RecordingStop;
struct SleepProblem;

// The line check window's recording and log controls: "Record to file…" / "Stop recording"
// with what the recording has written so far, "Open log…" / "Back to live", and "Save report…"
// for the log shown. A log opened is judged off the UI thread; the live check goes on
// meanwhile, and the window shows the log's judgement until "Back to live". UI thread.
class LogControls : public QWidget {
    Q_OBJECT
public:
    explicit LogControls(QWidget* parent = nullptr);
    ~LogControls() override;

    // The recorder of the shown cycles; without one "Record to file…" is not offered. It must
    // outlive the controls.
    void SetRecorder(Recorder* recorder);

    // What the buttons do, without their dialogs.
    void StartRecording(const QString& folder);
    void StopRecording();
    void OpenLogs(const QStringList& paths);
    void BackToLive();
    // Writes the report of the log shown (PDF, or HTML by the name); a failure is told in a
    // message.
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

    Recorder* recorder_ = nullptr;
    LogOpening* opening_;
    QPushButton* record_;
    QLabel* status_;
    QPushButton* open_;
    QPushButton* back_;
    QPushButton* report_;
    QLabel* logNote_;
    QPointer<QMessageBox> message_;
    std::shared_ptr<const LogJudgement> shown_;
};
