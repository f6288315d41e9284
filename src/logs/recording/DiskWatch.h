#pragma once

#include "RecordingFileSystem.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Whether the disk answers: how long the file-system call now running on the recording thread
// has been waiting. The recording thread stamps each call's start and end in one atomic; the UI
// thread reads it, so that it can say that the disk hangs (a write or sync that never returns
// holds up the recording thread, never the UI thread) and need not wait for it at the end.
class DiskWatch {
public:
    void Began();
    void Ended();
    // Milliseconds the call now running has waited; 0 when none runs.
    std::int64_t WaitingMs() const;

private:
    static std::int64_t NowMs();
    std::atomic<std::int64_t> since_{-1};
};

// A file system whose every call is watched.
class WatchedFileSystem : public RecordingFileSystem {
public:
    WatchedFileSystem(std::unique_ptr<RecordingFileSystem> files, std::shared_ptr<DiskWatch> watch)
        : files_(std::move(files)), watch_(std::move(watch)) {}

    int Create(const std::string& path, int& file) override;
    int Write(int file, std::string_view bytes, std::size_t& written) override;
    int Truncate(int file, std::uint64_t size) override;
    int Sync(int file) override;
    void Close(int file) override;
    int SyncFolder(const std::string& folder) override;
    int FreeBytes(const std::string& folder, std::uint64_t& free) override;
    int Linked(int file, bool& linked) override;

private:
    template <typename F> auto Watched(F call) {
        watch_->Began();
        auto result = call();
        watch_->Ended();
        return result;
    }

    std::unique_ptr<RecordingFileSystem> files_;
    std::shared_ptr<DiskWatch> watch_;
};
