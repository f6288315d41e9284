#include "LogSaving.h"

#include "LogWriter.h"

#include <QSaveFile>

std::string CycleLogOf(const std::vector<CycleEntry>& cycles, const LogHeader& header) {
    std::string text = HeaderText(header);
    if (cycles.empty()) {
        return text;
    }
    // About 80 characters a row.
    text.reserve(text.size() + cycles.size() * 96);
    CycleRows rows(cycles.front().CycleTime);
    for (const CycleEntry& e : cycles) {
        AppendRow(text, rows.Next(e));
    }
    return text;
}

bool WriteWholeFile(const QString& path, const std::string& text, QString& error) {
    // QSaveFile writes into a temporary file in the same folder and renames it on commit; one
    // that is destroyed uncommitted removes its temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

BackgroundLogSave::BackgroundLogSave(QObject* parent) : QObject(parent) {}

BackgroundLogSave::~BackgroundLogSave() {
    if (thread_) {
        thread_->wait();
    }
}

bool BackgroundLogSave::Start(const CycleRecord& record, const LogHeader& header,
                              const QString& path) {
    if (thread_) {
        return false;
    }
    auto job = std::make_shared<Job>();
    job->cycles.reserve(record.Size());
    for (std::size_t i = 0; i < record.Size(); ++i) {
        job->cycles.push_back(record[i]);
    }
    job->header = header;
    job->path = path;
    thread_.reset(QThread::create([this, job] {
        // The saving thread: touches only the job, then hands it back under the mutex and wakes
        // the owner's thread with a queued call that carries nothing.
        job->saved = WriteWholeFile(job->path, CycleLogOf(job->cycles, job->header), job->error);
        job->cycles = {};
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = job;
        }
        QMetaObject::invokeMethod(this, &BackgroundLogSave::TakeOver, Qt::QueuedConnection);
    }));
    thread_->start();
    return true;
}

void BackgroundLogSave::TakeOver() {
    std::shared_ptr<Job> job;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job = std::move(done_);
    }
    thread_->wait(); // it has only its return left to do
    thread_.reset();
    emit Finished(job->path, job->saved, job->error);
}
