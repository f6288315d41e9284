#pragma once

#include "LinuxSystem.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Scripted system calls: files and folders as maps, results per device and per ioctl, and a
// record of every call with the thread it came from. Thread-safe.
class FakeLinuxSystem : public LinuxSystem {
public:
    struct Call {
        std::string what; // "open /dev/parport0", "ioctl", "close", "ioperm", "in", "out", "drop"
        int fd = -1;
        unsigned long request = 0;
        unsigned value = 0; // byte written by an ioctl, port of in/out, or word written
        std::thread::id thread{};
    };

    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, int> openResults;   // path -> fd or -errno; absent: -ENOENT
    std::map<unsigned long, int> ioctlErrors; // request -> errno
    int iopermResult = -EPERM;
    int dropResult = 0;
    unsigned char status = 0x87; // what PPRSTATUS and status reads return

    int Open(const std::string& path) override {
        Record({"open " + path});
        const auto it = openResults.find(path);
        return it == openResults.end() ? -ENOENT : it->second;
    }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        unsigned value = 0;
        if (argument) {
            value = *static_cast<unsigned char*>(argument);
        }
        Record({"ioctl", fd, request, value});
        if (const auto it = ioctlErrors.find(request); it != ioctlErrors.end()) {
            return -it->second;
        }
        if (argument && IsRead(request)) {
            *static_cast<unsigned char*>(argument) = status;
        }
        return 0;
    }
    void Close(int fd) override { Record({"close", fd}); }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::vector<std::string> ListDirectory(const std::string& path) override {
        const auto it = folders.find(path);
        return it == folders.end() ? std::vector<std::string>{} : it->second;
    }
    int IoPerm(unsigned long from, unsigned long count) override {
        Record({"ioperm", -1, from, static_cast<unsigned>(count)});
        return iopermResult;
    }
    std::uint16_t InW(std::uint16_t port) override {
        Record({"in", -1, 0, port});
        return status;
    }
    void OutW(std::uint16_t port, std::uint16_t word) override { Record({"out", -1, port, word}); }
    int DropPrivileges() override {
        Record({"drop"});
        return dropResult;
    }

    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const Call& c : Calls()) {
            names.push_back(c.what);
        }
        return names;
    }

    static bool IsRead(unsigned long request);

private:
    void Record(Call call) {
        call.thread = std::this_thread::get_id();
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

#include <linux/ppdev.h>
#include <sys/ioctl.h>

inline bool FakeLinuxSystem::IsRead(unsigned long request) {
    return request == PPRSTATUS;
}
