/*
 * Spawns a program with its standard output on a pipe, collects the output and reaps the child. A
 * failed pipe or spawn leaves started false, which Succeeded checks before the status.
 */
#include "ChildProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

bool ChildRun::Succeeded() const {
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ChildRun RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::function<void(pid_t)>& whileRunning) {
    ChildRun run;
    int out[2];
    if (pipe(out) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once words is complete, as its growth could move the strings.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    run.started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // While this copy of the write end stays open, the read below would not see the end of the
    // output.
    close(out[1]);
    if (run.started) {
        pid_t ended = 0;
        while (whileRunning && (ended = waitpid(pid, &run.status, WNOHANG)) == 0) {
            whileRunning(pid);
            usleep(5000);
        }
        char buffer[256];
        ssize_t n = 0;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
            run.output.append(buffer, static_cast<std::size_t>(n));
        }
        // Without a callback ended is still 0, so the child is reaped here.
        if (ended != pid && waitpid(pid, &run.status, 0) != pid) {
            run.started = false;
        }
    }
    close(out[0]);
    return run;
}
