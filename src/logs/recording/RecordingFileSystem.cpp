/*
 * Carries out each file step with POSIX calls and turns its outcome into 0 or an errno. No state
 * is kept here: the caller holds the descriptor that Create gives, passes it to the later calls
 * and ends it with Close.
 */
#include "RecordingFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

int PosixFileSystem::Create(const std::string& path, int& file) {
    // O_EXCL makes an existing name fail with EEXIST, on which the session tries the next name.
    // O_APPEND keeps writes at the file's end even after Truncate has shortened it.
    file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    return file < 0 ? errno : 0;
}

int PosixFileSystem::Write(int file, std::string_view bytes, std::size_t& written) {
    written = 0;
    // One write may take only part: if 60 of 100 bytes went, the next starts at 60 and asks for
    // 40.
    while (written < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

int PosixFileSystem::Truncate(int file, std::uint64_t size) {
    return ::ftruncate(file, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int PosixFileSystem::Sync(int file) {
    return ::fdatasync(file) == 0 ? 0 : errno;
}

void PosixFileSystem::Close(int file) {
    ::close(file);
}

int PosixFileSystem::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // The errno is kept before close can change it.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int PosixFileSystem::FreeBytes(const std::string& folder, std::uint64_t& free) {
    struct statvfs s {};
    if (::statvfs(folder.c_str(), &s) != 0) {
        return errno;
    }
    free = static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
    return 0;
}

int PosixFileSystem::Linked(int file, bool& linked) {
    struct stat s {};
    if (::fstat(file, &s) != 0) {
        return errno;
    }
    linked = s.st_nlink > 0;
    return 0;
}
