/*
 * Starts a child process with posix_spawn, its stdin on /dev/null and its stdout and stderr on two
 * pipes, and blocks until it has ended. One poll loop drains both pipes until each reports its
 * end, and only then is the child reaped for its exit code.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program with arguments and environment given as bytes (QProcess takes QString, which
// cannot carry a name that is not UTF-8) and collects what it writes.
struct SpawnResult
{
    int exitCode = -1; // -1 when it did not end normally
    QByteArray out;
    QByteArray err;
};

inline SpawnResult spawnProcess(const QByteArray &program, const QByteArrayList &arguments,
                                const QByteArrayList &environment)
{
    SpawnResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // The array borrows the byte arrays' own buffers, so program and arguments must outlive the
    // spawn. The program is also argv[0].
    QList<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv << const_cast<char *>(argument.constData());
    argv << nullptr;
    QList<char *> envp;
    for (const QByteArray &variable : environment)
        envp << const_cast<char *>(variable.constData());
    envp << nullptr;

    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the reads below would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned == 0) {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        QByteArray *sinks[2] = {&result.out, &result.err};
        int open = 2;
        // Reading both pipes together keeps a child from blocking on a full stderr while the
        // parent waits on stdout.
        while (open > 0) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                // 5000 waiting bytes take two rounds, 4096 and then 904.
                const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    sinks[i]->append(buffer, got);
                } else if (got == 0 || errno != EINTR) {
                    // poll skips negative descriptors; the pipe arrays keep the real ones for
                    // closing at the end.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by a signal leaves exitCode at -1.
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return result;
}
