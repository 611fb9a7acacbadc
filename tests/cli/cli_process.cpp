/*
 * Runs the command-line tool in child processes for tests. RunTool starts the child on three
 * pipes, writes the input, collects stdout and stderr with poll until both close or the deadline
 * passes, then reaps the child. CBackgroundProcess starts a child whose output goes to temporary
 * files, so a test can signal it, poll Ended and collect everything with Wait; the destructor
 * kills a child still running and removes the files. SpawnLists builds the argv and envp that both
 * spawners pass. CTempFolder is a scratch folder removed with its contents.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

// The parent's environment, read by SpawnLists::Environment.
extern char** environ;

namespace vexlo::testing {

const char* CliPath() { return VEXLO_CLI_PATH; }

CliCall IsolatedCall(std::vector<std::string> args, const std::filesystem::path& configHome,
                     const std::filesystem::path& home, const std::filesystem::path& runtime) {
    CliCall call;
    call.args = std::move(args);
    // The tool's configuration, home and runtime folders are all pointed at the folders the test
    // passes in.
    call.env = {{"XDG_CONFIG_HOME", configHome.string()}, {"HOME", home.string()}, {"XDG_RUNTIME_DIR", runtime.string()}};
    return call;
}

namespace {

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The program, argument and environment lists of a call, as the spawn
// functions take them.
struct SpawnLists {
    explicit SpawnLists(const CliCall& call)
        : program(call.program.empty() ? std::string(CliPath()) : call.program), args{program} {
        args.insert(args.end(), call.args.begin(), call.args.end());
        env = Environment(call);
        // argv and envp point into the strings of args and env. Neither vector may change after
        // this, and the SpawnLists must outlive the spawn call.
        for (auto& a : args) argv.push_back(a.data());
        // Both lists are null-terminated, as posix_spawn requires.
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    static std::vector<std::string> Environment(const CliCall& call);

    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// The parent's environment with the call's entries set or replaced.
std::vector<std::string> SpawnLists::Environment(const CliCall& call) {
    // A map lets a call's entries replace inherited ones of the same name; it also sorts the
    // result and keeps one entry per name.
    std::map<std::string, std::string> envMap;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        // Entries without '=' are dropped.
        if (eq != std::string::npos) envMap[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : call.env) envMap[name] = value;
    std::vector<std::string> envStore;
    for (const auto& [name, value] : envMap) envStore.push_back(name + "=" + value);
    return envStore;
}

}  // namespace

CliResult RunTool(const CliCall& call, int timeoutSeconds) {
    CliResult result;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The child closes all six pipe ends after the dup2 calls. Otherwise it would hold its own
    // stdin write end and never see end of input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);

    SpawnLists lists(call);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, lists.program.c_str(), &actions, nullptr, lists.argv.data(), lists.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends. Only then does a read return 0 once the child's stdout
    // and stderr are gone.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("cannot start " + lists.program + ": " + std::strerror(spawned));
    }

    // Non-blocking ends let a partial write or an empty read return to the poll loop instead of
    // stalling it.
    SetNonBlocking(inPipe[1]);
    SetNonBlocking(outPipe[0]);
    SetNonBlocking(errPipe[0]);
    int inFd = inPipe[1];
    size_t written = 0;
    // With no input, stdin is closed at once so the child reads end of file immediately.
    if (call.input.empty()) {
        close(inFd);
        inFd = -1;
    }
    int outFd = outPipe[0];
    int errFd = errPipe[0];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // Writing to a child that no longer reads then fails with an error instead of killing the test
    // process. The setting stays for the rest of the test run.
    signal(SIGPIPE, SIG_IGN);   // a child that exits without reading its input

    // The loop ends once both outputs are closed; a stdin still open is closed after the loop.
    while (outFd >= 0 || errFd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // On timeout the child is killed and the output read so far is kept; waitpid below still
        // reaps it.
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        // The remaining time is the poll timeout, so poll never waits past the deadline.
        if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == inFd) {
                const ssize_t w = write(inFd, call.input.data() + written, call.input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                // Stdin closes after the last byte or on a write error, which also ends writing
                // after the child stops reading.
                if (w < 0 || written == call.input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buffer[8192];
            const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            std::string& target = fds[i].fd == outFd ? result.out : result.err;
            if (r > 0) {
                target.append(buffer, static_cast<size_t>(r));
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(fds[i].fd);
                (fds[i].fd == outFd ? outFd : errFd) = -1;
            }
        }
    }
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0) close(fd);

    int status = 0;
    // Retried on EINTR so the child is always reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // -1 when the child ended by a signal, including the SIGKILL of a timeout.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CBackgroundProcess::CBackgroundProcess(const CliCall& call, bool closedOutput) {
    // mkstemp rewrites the XXXXXX in place, so the names must be writable arrays.
    char outName[] = "/tmp/vexlo-bg-out-XXXXXX";
    char errName[] = "/tmp/vexlo-bg-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    m_outFile = outName;
    m_errFile = errName;
    int gone[2] = {-1, -1};
    // With closedOutput the child's stdout is a pipe with no reader. Its writes fail, and with
    // default signal actions restored below, the child gets SIGPIPE.
    if (closedOutput && pipe(gone) == 0) close(gone[0]);   // nobody will ever read it

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdin is /dev/null, so the child reads end of file at once.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, closedOutput ? gone[1] : outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    SpawnLists lists(call);
    // Signals the test process blocks or ignores are the child's own again.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // The mask and the defaults only apply when these flags are set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // A failed start leaves m_pid at -1. Ended then reports true and Wait returns exit code -1.
    if (posix_spawn(&m_pid, lists.program.c_str(), &actions, &attributes, lists.argv.data(), lists.envp.data()) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copies; the parent's are no longer needed.
    close(outFd);
    close(errFd);
    if (gone[1] >= 0) close(gone[1]);
}

CBackgroundProcess::~CBackgroundProcess() {
    // A child still running is killed and reaped before its files are removed.
    if (m_pid > 0 && !Ended()) {
        kill(m_pid, SIGKILL);
        Wait(10);
    }
    unlink(m_outFile.c_str());
    unlink(m_errFile.c_str());
}

void CBackgroundProcess::Signal(int signal) {
    // A reaped child is not signalled again.
    if (m_pid > 0 && !m_reaped) kill(m_pid, signal);
}

bool CBackgroundProcess::Ended() {
    if (m_pid <= 0 || m_reaped) return true;
    // WNOHANG makes this a non-blocking check. m_status is kept for Wait.
    const pid_t r = waitpid(m_pid, &m_status, WNOHANG);
    if (r == m_pid) {
        m_reaped = true;
        // 0 when the child exited normally rather than by a signal.
        m_endSignal = WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
    }
    return m_reaped;
}

CliResult CBackgroundProcess::Wait(int timeoutSeconds) {
    CliResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!Ended()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            result.timedOut = true;
            while (!Ended()) usleep(1000);
            break;
        }
        // Until then, the child is checked every 5 ms.
        usleep(5000);
    }
    result.exitCode = m_pid > 0 && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    // The files are read only after the child has ended, so they hold all of its output.
    result.out = ReadWholeFile(m_outFile);
    result.err = ReadWholeFile(m_errFile);
    return result;
}

CTempFolder::CTempFolder() {
    // The folder goes under the system's temporary directory; mkdtemp replaces the XXXXXX in the
    // string's own buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-cli-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

CTempFolder::~CTempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path CTempFolder::Write(const std::string& name, const std::string& text) const {
    const auto path = m_path / name;
    // Binary mode writes the text byte for byte. The temporary stream is flushed and closed at the
    // end of the statement.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace vexlo::testing
