#pragma once

// A file system in memory for recordings: a disk of a given size, and failures on demand. It
// keeps what each file holds and how much of it was last put on the disk.

#include "RecordingFileSystem.h"

#include <QDir>
#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FakeRecordingFiles : public RecordingFileSystem {
public:
    struct File {
        std::string path;
        std::string bytes;
        std::size_t synced = 0; // bytes on the disk at the last sync
        bool open = true;
        bool deleted = false; // its name removed while it is open
    };

    // The disk's size; the free space is what the files leave of it.
    std::uint64_t diskBytes = std::uint64_t{1} << 40;
    // Failures: the errno a step returns from then on (0: none).
    int createError = 0, syncError = 0, freeSpaceError = 0, writeError = 0;
    // A write that would take the disk's used bytes past this reaches it only up to there and
    // fails with ENOSPC.
    std::optional<std::uint64_t> writeFailsPast;

    std::vector<File> files;
    int folderSyncs = 0;
    int writes = 0;
    std::uint64_t leastFree = ~std::uint64_t{0}; // the least free space a write left

    int Create(const std::string& path, int& file) override {
        if (createError != 0) {
            return createError;
        }
        for (const File& f : files) {
            if (f.path == path) {
                return EEXIST;
            }
        }
        files.push_back(File{path, {}, 0, true, false});
        file = static_cast<int>(files.size() - 1);
        return 0;
    }

    int Write(int file, std::string_view bytes, std::size_t& written) override {
        written = 0;
        ++writes;
        if (writeError != 0) {
            return writeError;
        }
        std::string_view taken = bytes;
        int error = 0;
        if (writeFailsPast && Used() + bytes.size() > *writeFailsPast) {
            taken = bytes.substr(0, static_cast<std::size_t>(*writeFailsPast - Used()));
            error = ENOSPC;
        }
        At(file).bytes += taken;
        written = taken.size();
        leastFree = std::min(leastFree, diskBytes - Used());
        return error;
    }

    int Truncate(int file, std::uint64_t size) override {
        At(file).bytes.resize(static_cast<std::size_t>(size));
        return 0;
    }

    int Sync(int file) override {
        if (syncError != 0) {
            return syncError;
        }
        At(file).synced = At(file).bytes.size();
        return 0;
    }

    void Close(int file) override { At(file).open = false; }

    int SyncFolder(const std::string&) override {
        ++folderSyncs;
        return 0;
    }

    int FreeBytes(const std::string&, std::uint64_t& free) override {
        if (freeSpaceError != 0) {
            return freeSpaceError;
        }
        free = diskBytes - Used();
        return 0;
    }

    int Linked(int file, bool& linked) override {
        linked = !At(file).deleted;
        return 0;
    }

    std::uint64_t Used() const {
        std::uint64_t used = 0;
        for (const File& f : files) {
            used += f.bytes.size();
        }
        return used;
    }

    // Writes every file into a real folder under its own name, for the reader.
    void SaveInto(const QString& folder) const {
        for (const File& f : files) {
            const std::string name = f.path.substr(f.path.rfind('/') + 1);
            std::ofstream(QDir(folder).filePath(QString::fromStdString(name)).toStdString(),
                          std::ios::binary)
                << f.bytes;
        }
    }

private:
    File& At(int file) { return files.at(static_cast<std::size_t>(file)); }
};
