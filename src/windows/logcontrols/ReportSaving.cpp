#include "ReportSaving.h"

#include "TestReport.h"

BackgroundReportSave::BackgroundReportSave(QObject* parent) : QObject(parent) {}

BackgroundReportSave::~BackgroundReportSave() {
    if (thread_) {
        thread_->wait();
    }
}

bool BackgroundReportSave::Start(ReportSubject subject, const QString& path) {
    if (Running()) {
        return false;
    }
    auto job = std::make_shared<Job>();
    job->subject = std::move(subject);
    job->path = path;
    thread_.reset(QThread::create([this, job] {
        // The writing thread: touches only the job, then hands it back under the mutex and wakes
        // the owner's thread with a queued call that carries nothing.
        job->saved = WriteReport(job->subject, job->path, job->error);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = job;
        }
        QMetaObject::invokeMethod(this, &BackgroundReportSave::TakeOver, Qt::QueuedConnection);
    }));
    thread_->start();
    return true;
}

void BackgroundReportSave::TakeOver() {
    std::shared_ptr<Job> job;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job = std::move(done_);
    }
    thread_->wait(); // it has only its return left to do
    thread_.reset();
    emit Finished(job->path, job->saved, job->error);
}
