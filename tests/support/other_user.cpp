/*
 * Runs a permission check in a forked child, first dropping to the fixed other user and group when
 * the tests run as root, and carries the check's text back through a pipe. The parent reads to end
 * of file, reaps the child and turns an abnormal exit into a failure text.
 */
#include "support/other_user.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace vexlo::testing {

bool RunningAsRoot() { return ::geteuid() == 0; }

void GiveToOrdinaryUser(const std::filesystem::path& path) {
    if (RunningAsRoot()) {
        // lchown changes a symbolic link itself, not its target.
        EXPECT_EQ(::lchown(path.c_str(), kOtherUid, kOtherGid), 0) << path;
    }
}

std::string RunAsOrdinaryUser(const std::function<std::string()>& check) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return "fork failed";
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string result;
        if (RunningAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGid) != 0 || ::setuid(kOtherUid) != 0)) {
            result = std::string("cannot become the other user: ") + std::strerror(errno);
        } else {
            result = check();
        }
        const char* p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    // Retries the wait when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the check's process died";
    return result;
}

}  // namespace vexlo::testing
