/*
 * Times file-system calls so that another thread can tell how long the current one has been
 * waiting. WatchedFileSystem stamps the start, runs the wrapped call and clears the stamp before
 * handing on the result. There is one stamp for one call, so calls sharing a DiskWatch must not
 * overlap.
 */
#include "DiskWatch.h"

#include <algorithm>
#include <chrono>

std::int64_t DiskWatch::NowMs() {
    // The steady clock does not move when the system time is set, which would distort the wait.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DiskWatch::Began() {
    since_.store(NowMs(), std::memory_order_relaxed);
}

void DiskWatch::Ended() {
    since_.store(-1, std::memory_order_relaxed);
}

std::int64_t DiskWatch::WaitingMs() const {
    // Read once into a local: a second read could find -1 after the test and turn it into a huge
    // wait.
    const std::int64_t since = since_.load(std::memory_order_relaxed);
    return since < 0 ? 0 : std::max<std::int64_t>(0, NowMs() - since);
}

int WatchedFileSystem::Create(const std::string& path, int& file) {
    return Watched([&] { return files_->Create(path, file); });
}

int WatchedFileSystem::Write(int file, std::string_view bytes, std::size_t& written) {
    return Watched([&] { return files_->Write(file, bytes, written); });
}

int WatchedFileSystem::Truncate(int file, std::uint64_t size) {
    return Watched([&] { return files_->Truncate(file, size); });
}

int WatchedFileSystem::Sync(int file) {
    return Watched([&] { return files_->Sync(file); });
}

void WatchedFileSystem::Close(int file) {
    // Watched keeps the call's result in a variable, which a void call cannot fill, so the lambda
    // returns a 0 that is dropped.
    Watched([&] {
        files_->Close(file);
        return 0;
    });
}

int WatchedFileSystem::SyncFolder(const std::string& folder) {
    return Watched([&] { return files_->SyncFolder(folder); });
}

int WatchedFileSystem::FreeBytes(const std::string& folder, std::uint64_t& free) {
    return Watched([&] { return files_->FreeBytes(folder, free); });
}

int WatchedFileSystem::Linked(int file, bool& linked) {
    return Watched([&] { return files_->Linked(file, linked); });
}
