#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The file system as a recording uses it. Every call returns 0 when done or the errno of what
// failed; tests give one that fails on demand or reports little free space.
class RecordingFileSystem {
public:
    virtual ~RecordingFileSystem() = default;
    // Creates a new file for appending, never one that exists (EEXIST). file: its handle.
    virtual int Create(const std::string& path, int& file) = 0;
    // Writes all of bytes, or fails; written: how many reached the file before it failed.
    virtual int Write(int file, std::string_view bytes, std::size_t& written) = 0;
    virtual int Truncate(int file, std::uint64_t size) = 0;
    // Puts the file's data on the disk.
    virtual int Sync(int file) = 0;
    virtual void Close(int file) = 0;
    // Puts the folder's list of files on the disk, so that a new file's name survives a power cut.
    virtual int SyncFolder(const std::string& folder) = 0;
    // The bytes free on the folder's disk for an ordinary user.
    virtual int FreeBytes(const std::string& folder, std::uint64_t& free) = 0;
    // Whether the open file still has a name (false once it was deleted).
    virtual int Linked(int file, bool& linked) = 0;
};

// The real one: POSIX calls.
class PosixFileSystem : public RecordingFileSystem {
public:
    int Create(const std::string& path, int& file) override;
    int Write(int file, std::string_view bytes, std::size_t& written) override;
    int Truncate(int file, std::uint64_t size) override;
    int Sync(int file) override;
    void Close(int file) override;
    int SyncFolder(const std::string& folder) override;
    int FreeBytes(const std::string& folder, std::uint64_t& free) override;
    int Linked(int file, bool& linked) override;
};
