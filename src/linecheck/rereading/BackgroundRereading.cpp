#include "BackgroundRereading.h"

BackgroundRereading::BackgroundRereading(LineCheck& check, QObject* parent)
    : QObject(parent), check_(check) {}

BackgroundRereading::~BackgroundRereading() {
    if (thread_) {
        thread_->wait();
    }
}

void BackgroundRereading::Start(int divisor) {
    if (thread_) {
        next_ = divisor;
        return;
    }
    Launch(divisor);
}

void BackgroundRereading::Launch(int divisor) {
    auto job = std::make_shared<LineCheck::Rereading>(check_.PrepareRereading(divisor));
    thread_.reset(QThread::create([this, job] {
        // The reading's thread: touches only the copy, then hands it back under the mutex and
        // wakes the owner's thread with a queued call that carries nothing.
        LineCheck::Reread(*job);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = job;
        }
        QMetaObject::invokeMethod(this, &BackgroundRereading::TakeOver, Qt::QueuedConnection);
    }));
    thread_->start();
}

void BackgroundRereading::TakeOver() {
    std::shared_ptr<LineCheck::Rereading> job;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job = std::move(done_);
    }
    thread_->wait(); // it has only its return left to do
    thread_.reset();
    if (next_) {
        const int divisor = *next_;
        next_.reset();
        Launch(divisor); // the reading just done is already out of date
        return;
    }
    check_.AdoptRereading(*job);
    emit Finished();
}
