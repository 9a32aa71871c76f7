/*
 * Starts a child with its three standard streams on pipes and serves them from one poll loop in
 * the parent. The loop normally runs until both outputs reach end of file; the child is reaped
 * after that, so its output is gathered before its exit status.
 */
#include "run_process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace ostrel::testing {

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input) {
    // A program that stops reading its input must not take the test down with it.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // With in[1] left open here, the child would hold its own input open and never see it end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails; _exit skips the exit handlers and unflushed stdio buffers
        // copied from the parent.
        _exit(127);
    }
    close(in[0]);
    // A write end kept open here would keep read from ever reporting end of file.
    close(out[1]);
    close(err[1]);
    ProcessResult result;
    size_t written = 0;
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int open = 2;
    while (open > 0) {
        const nfds_t count = in[1] >= 0 ? 3 : 2;
        if (poll(fds, count, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP alone; read then gives 0 and the entry is retired.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
        if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            // Closing in[1] after the last byte tells the child that its input is over.
            if (n <= 0 || written == input.size()) {
                close(in[1]);
                in[1] = -1;
                fds[2].fd = -1;
            }
        }
    }
    if (in[1] >= 0) close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace ostrel::testing
