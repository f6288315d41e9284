#pragma once

#include "ReportSubject.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <mutex>

// Writes a report on a thread of its own: laying out the document, drawing the trace's picture
// and making the PDF take longer than a cycle's groups may wait for the UI thread. The caller's
// thread (the UI thread) only hands over the subject, a copy of the findings and the trace.
class BackgroundReportSave : public QObject {
    Q_OBJECT
public:
    explicit BackgroundReportSave(QObject* parent = nullptr);
    // Waits for a report still being written: the file is whole or not there at all.
    ~BackgroundReportSave() override;

    // Starts writing; false while another report is written.
    bool Start(ReportSubject subject, const QString& path);
    bool Running() const { return thread_ != nullptr; }

signals:
    // On the owner's thread, once the file is written or has failed.
    void Finished(const QString& path, bool saved, const QString& error);

private:
    struct Job {
        ReportSubject subject;
        QString path;
        bool saved = false;
        QString error;
    };
    void TakeOver(); // on the owner's thread

    std::unique_ptr<QThread> thread_;
    // The job done, handed from the writing thread to the owner's.
    std::mutex mutex_;
    std::shared_ptr<Job> done_;
};
