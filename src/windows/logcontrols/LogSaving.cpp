#include "LogSaving.h"

#include "LogWriter.h"

#include <QSaveFile>
#include <QTimer>

std::string CycleLogOf(const std::vector<CycleEntry>& cycles, const LogHeader& header) {
    std::string text = HeaderText(header);
    if (cycles.empty()) {
        return text;
    }
    // About 80 characters a row.
    text.reserve(text.size() + cycles.size() * 96);
    CycleRows rows(cycles.front().CycleTime);
    for (const CycleEntry& e : cycles) {
        // The wiggle test's start and stop, and the glitches the port poll saw.
        AppendRow(text, rows.Next(e, {.wiggleStart = e.wiggleStart,
                                      .wiggleStop = e.wiggleStop,
                                      .glitches = e.GlitchLines}));
    }
    return text;
}

bool WriteWholeFile(const QString& path, const std::string& text, QString& error) {
    return WriteWholeFile(path, text, error, [](QIODevice& file, const char* data, qint64 size) {
        return file.write(data, size);
    });
}

bool WriteWholeFile(const QString& path, const std::string& text, QString& error,
                    const FileWrite& write) {
    // QSaveFile writes into a temporary file in the same folder and renames it on commit; one
    // that is destroyed uncommitted removes its temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (write(file, text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        error = file.error() != QFileDevice::NoError ? file.errorString()
                                                     : QStringLiteral("not all of it was written");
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
    if (copying_) {
        // The program ends while the copy is made: the file is written all the same.
        CopyRest();
        WriteWholeFile(copying_->path, CycleLogOf(copying_->cycles, copying_->header),
                       copying_->error);
    }
    if (thread_) {
        thread_->wait();
    }
}

bool BackgroundLogSave::Start(const CycleRecord& record, const LogHeader& header,
                              const QString& path) {
    if (Running()) {
        return false;
    }
    const WorkTimer::Piece piece(longestWork_);
    record_ = &record;
    copying_ = std::make_shared<Job>();
    copying_->header = header;
    copying_->path = path;
    nextSerial_ = record.FirstSerial();
    endSerial_ = record.NextSerial();
    // Reserved, not touched: its pages are faulted in a slice at a time as the copy fills them.
    copying_->cycles.reserve(static_cast<std::size_t>(endSerial_ - nextSerial_));
    CopyNextSlice();
    return true;
}

void BackgroundLogSave::CopyNextSlice() {
    const WorkTimer::Piece piece(longestWork_);
    std::vector<CycleEntry>& cycles = copying_->cycles;
    for (std::size_t n = 0; n < CopySlice && nextSerial_ < endSerial_; ++n, ++nextSerial_) {
        CopyCycle(cycles);
    }
    if (nextSerial_ < endSerial_) {
        QTimer::singleShot(0, this, &BackgroundLogSave::CopyNextSlice);
        return;
    }
    Launch();
}

// A cycle that has left the record since the save began is left out.
void BackgroundLogSave::CopyCycle(std::vector<CycleEntry>& cycles) const {
    if (record_->Find(nextSerial_)) {
        cycles.push_back(
            record_->Shown(static_cast<std::size_t>(nextSerial_ - record_->FirstSerial())));
    }
}

void BackgroundLogSave::CopyRest() {
    for (; nextSerial_ < endSerial_; ++nextSerial_) {
        CopyCycle(copying_->cycles);
    }
}

void BackgroundLogSave::Launch() {
    std::shared_ptr<Job> job = std::move(copying_);
    copying_.reset();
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
}

void BackgroundLogSave::TakeOver() {
    const WorkTimer::Piece piece(longestWork_);
    std::shared_ptr<Job> job;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job = std::move(done_);
    }
    thread_->wait(); // it has only its return left to do
    thread_.reset();
    emit Finished(job->path, job->saved, job->error);
}
