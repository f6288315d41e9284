#include "SyscallTrace.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

SyscallTrace::~SyscallTrace() {
    if (strace_ > 0) {
        (void)Stop();
    }
}

bool SyscallTrace::Start(pid_t pid) {
    char name[] = "/tmp/talvenix-bench-strace-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        return false;
    }
    close(fd);
    file_ = name;
    const std::string target = std::to_string(pid);
    std::vector<std::string> words = {"strace", "-f", "-c", "-q", "-o", file_, "-p", target};
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // strace's own messages (its attach and detach notes) are not the benchmark's output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&strace_, "strace", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        strace_ = -1;
        return false;
    }
    // strace attaches to each thread in turn; the few milliseconds that takes are not counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started_ = std::chrono::steady_clock::now();
    return true;
}

SyscallTrace::Counts SyscallTrace::Stop() {
    Counts counts;
    if (strace_ <= 0) {
        return counts;
    }
    counts.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // On SIGINT strace detaches from every thread and writes its summary.
    kill(strace_, SIGINT);
    int status = 0;
    waitpid(strace_, &status, 0);
    strace_ = -1;
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(file_.c_str());
    counts.calls = ParseSyscallSummary(text.str());
    if (counts.calls.empty()) {
        counts.seconds = 0;
    }
    return counts;
}

long SyscallTrace::Counts::Total() const {
    long total = 0;
    for (const auto& [kind, n] : calls) {
        total += n;
    }
    return total;
}

double SyscallTrace::Counts::PerSecond(const std::string& kind) const {
    const auto it = calls.find(kind);
    return it == calls.end() || seconds <= 0 ? 0.0 : static_cast<double>(it->second) / seconds;
}

// A row is "% time, seconds, usecs/call, calls, [errors,] syscall"; the header, the rules and
// the total row are not rows of a kind.
std::map<std::string, long> ParseSyscallSummary(const std::string& text) {
    std::map<std::string, long> calls;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.size() < 5 || w.size() > 6 || w.back() == "total" || w.back() == "syscall") {
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(w[3].c_str(), &end, 10);
        if (end && *end == '\0' && n >= 0) {
            calls[w.back()] += n;
        }
    }
    return calls;
}
