/*
 * Serves the app's end of a local socket: it accepts connections from this user only, reads one
 * framed request per connection and writes back at most one framed reply. Client holds each
 * connection's notifiers, frame reader, decoded request and unsent reply bytes. Requests run one
 * at a time as a Job, driven by the single-shot step timer through three phases: wait until no
 * program runs and load the files, press the keys one by one, then settle and report. Drop only
 * marks a client gone, and Sweep frees it on a later step. Stop answers whatever is still pending
 * and flushes those replies before returning.
 */
#include "ui/live_link_server.h"

#include <QSocketNotifier>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "engine/calc_state.h"
#include "session/lifecycle.h"
#include "session/state_report.h"
#include "session/live_socket.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Zero makes the step run on the next turn of the event loop.
constexpr Milliseconds kKeyPoll{0};       // pressing keys: at once when at rest
constexpr Milliseconds kWaitPoll{10};     // waiting for a run or a timer
constexpr int kRestRounds = 2;            // polls at rest in a row before the next key
// Each wait in Stop's flush loop may block this long; a timeout ends that client's flush.
constexpr int kFlushOnStopMs = 1000;      // a reply still going out when the app ends

// Exit codes of vexlo-cli (cli/session.h), as the live link answers them.
constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;
constexpr int kExitRunStopped = 3;
constexpr int kExitBusy = 4;

// Prefixes the tool name and ends with a newline, the form in which error lines reach the tool.
std::string ToolLine(const std::string& text) { return std::string(kToolName) + ": " + text + "\n"; }

// An empty string means the option was not given, so it becomes nullopt rather than an empty path;
// the four values are listed in the order of ToolFiles' members.
ToolFiles FilesOf(const live::Request& r) {
    auto path = [](const std::string& p) -> std::optional<std::filesystem::path> {
        if (p.empty()) return std::nullopt;
        return std::filesystem::path(p);
    };
    return {path(r.stateFile), path(r.programFile), path(r.exportState), path(r.saveProgram)};
}

}  // namespace

struct CLiveLinkServer::Client {
    int fd = -1;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    live::CFrameReader frame;
    // Stays empty for a bad frame or a payload that fails to decode, so Step never takes such a
    // client.
    std::optional<live::Request> request;   // once complete and well formed
    bool taken = false;                     // its request became the job
    bool gone = false;                      // the tool went away
    std::string outbox;                     // reply bytes still to send
    // Reply sets this and refuses a second reply, so each client is answered at most once.
    bool replied = false;
};

struct CLiveLinkServer::Job {
    enum Phase { kWaitForRest, kKeys, kSettle };
    Client* client = nullptr;
    live::Request request;
    ToolFiles files;
    Phase phase = kWaitForRest;
    // Counts the keys pressed so far; Stop reports it as, for example, "3 of 7".
    std::size_t nextKey = 0;
    Clock::time_point began = Clock::now();
    // The --max-run-seconds limit is measured from here, not from the job's start.
    Clock::time_point keyPressed = Clock::now();
    bool stopAsked = false;
    bool runStopped = false;
    std::string errors;
};

CLiveLinkServer::CLiveLinkServer(CVexloDlg& window, std::filesystem::path socketPath, QObject* parent)
    : QObject(parent), m_window(window), m_path(std::move(socketPath)) {
    // Single shot: each Step schedules the next one itself, so no step runs once nothing is left
    // to do.
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] { Step(); });
}

CLiveLinkServer::~CLiveLinkServer() { Stop(); }

bool CLiveLinkServer::Start(std::string& error) {
    // Calling Start again while already listening succeeds and does nothing.
    if (m_listenFd >= 0) return true;
    if (m_path.empty()) {
        error = "XDG_RUNTIME_DIR is not set";
        return false;
    }
    if (StorageResult folder = live::PrepareSocketFolder(m_path.parent_path()); !folder) {
        error = folder.message + (folder.reason.empty() ? "" : " (" + folder.reason + ")");
        return false;
    }
    m_listenFd = live::Listen(m_path, error);
    if (m_listenFd < 0) return false;
    m_listenNotifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, [this] { AcceptClients(); });
    return true;
}

void CLiveLinkServer::Stop() {
    if (m_listenFd >= 0) {
        delete m_listenNotifier;
        m_listenNotifier = nullptr;
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlink(m_path.c_str());
    }
    m_stepTimer.stop();
    // The request under way ends where it is; the others never began.
    if (m_job) {
        Job& job = *m_job;
        // A job still waiting for rest has pressed no keys and loaded no files, so it goes back to
        // being an unstarted request and the loop below answers it "not started".
        if (job.phase == Job::kWaitForRest) {
            job.client->taken = false;
        } else if (!job.client->gone) {
            Reply(job.client, {live::Reply::kDone, kExitFileError, {},
                               job.errors + ToolLine("the Vexlo app closed before all the keys were pressed (" +
                                                     std::to_string(job.nextKey) + " of " +
                                                     std::to_string(job.request.keys.size()) + ")")});
        }
        m_job.reset();
    }
    for (auto& client : m_clients) {
        if (client->request && !client->taken && !client->replied && !client->gone)
            Reply(client.get(), {live::Reply::kNotStarted, 0, {}, {}});
    }
    // The replies go out before the app ends.
    for (auto& client : m_clients) {
        // Partial sends are removed from the front of the outbox; a timeout, a poll error or a
        // failed send gives up on that client.
        while (!client->outbox.empty() && !client->gone) {
            pollfd p{client->fd, POLLOUT, 0};
            if (::poll(&p, 1, kFlushOnStopMs) <= 0) break;
            const long sent = live::SendSome(client->fd, client->outbox);
            if (sent < 0) break;
            client->outbox.erase(0, static_cast<std::size_t>(sent));
        }
        delete client->reader;
        delete client->writer;
        ::close(client->fd);
    }
    m_clients.clear();
}

void CLiveLinkServer::AcceptClients() {
    for (;;) {
        const int fd = live::Accept(m_listenFd);
        // Accepts until Accept returns a negative descriptor.
        if (fd < 0) return;
        // Only this user's own programs may drive the calculator.
        if (!live::PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // The raw pointer in the lambda stays valid, because the notifier that calls it is deleted
        // together with the Client in Sweep or Stop.
        Client* raw = client.get();
        connect(client->reader, &QSocketNotifier::activated, this, [this, raw] { ReadFrom(raw); });
        m_clients.push_back(std::move(client));
    }
}

void CLiveLinkServer::ReadFrom(Client* client) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(client->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // An interrupted recv is retried; EAGAIN means the socket has been drained for now.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            // The tool went away (or was stopped by a signal).
            Drop(client);
            return;
        }
        // Bytes after a complete or bad frame are read and discarded, so the socket keeps draining
        // and the tool's close is still seen as n == 0.
        if (client->frame.Current() != live::CFrameReader::kNeedMore) continue;   // nothing more is expected
        switch (client->frame.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
        case live::CFrameReader::kNeedMore: break;
        case live::CFrameReader::kBad:
            // The request stays unset, so this client gets only the refusal, with exit code 1.
            Reply(client, {live::Reply::kRefused, kExitFileError, {}, ToolLine("the Vexlo app could not read the request: " + client->frame.Error())});
            break;
        case live::CFrameReader::kComplete: {
            std::string why;
            client->request = live::DecodeRequest(client->frame.Payload(), &why);
            if (!client->request)
                Reply(client, {live::Reply::kRefused, kExitFileError, {},
                               ToolLine("the Vexlo app does not understand this vexlo-cli: " + why)});
            else
                Schedule(kKeyPoll);
            break;
        }
        }
    }
}

void CLiveLinkServer::Reply(Client* client, const live::Reply& reply) {
    if (client->replied || client->gone) return;
    client->replied = true;
    // The outbox holds the whole framed reply, and the first send is tried at once.
    client->outbox = live::Frame(live::EncodeReply(reply));
    WriteTo(client);
}

void CLiveLinkServer::WriteTo(Client* client) {
    const long sent = live::SendSome(client->fd, client->outbox);
    if (sent < 0) {
        Drop(client);
        return;
    }
    client->outbox.erase(0, static_cast<std::size_t>(sent));
    if (client->outbox.empty()) {
        // All said: the tool closes its end and the reader sees it go.
        if (client->writer) client->writer->setEnabled(false);
        ::shutdown(client->fd, SHUT_WR);
        return;
    }
    // The write notifier is made on the first partial send and afterwards only enabled or
    // disabled.
    if (!client->writer) {
        client->writer = new QSocketNotifier(client->fd, QSocketNotifier::Write, this);
        connect(client->writer, &QSocketNotifier::activated, this, [this, client] { WriteTo(client); });
    }
    client->writer->setEnabled(true);
}

void CLiveLinkServer::Drop(Client* client) {
    // Cleared away by the next step: a notifier may be the caller.
    client->gone = true;
    // Disabling both notifiers stops further callbacks; the step scheduled below runs Sweep to
    // free the client and lets a job whose client left end its run.
    if (client->reader) client->reader->setEnabled(false);
    if (client->writer) client->writer->setEnabled(false);
    Schedule(kKeyPoll);
}

void CLiveLinkServer::Sweep() {
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        Client* client = it->get();
        // The job's own client is kept: StepJob still reads its gone flag, and the Sweep after the
        // job is reset frees it.
        if (!client->gone || (m_job && m_job->client == client)) {
            ++it;
            continue;
        }
        delete client->reader;
        delete client->writer;
        ::close(client->fd);
        it = m_clients.erase(it);
    }
}

void CLiveLinkServer::Schedule(Milliseconds delay) {
    // The timer is only ever brought forward: with 8 ms left, Schedule(10) changes nothing, while
    // Schedule(0) restarts it at 0.
    if (!m_stepTimer.isActive() || m_stepTimer.remainingTime() > delay.count())
        m_stepTimer.start(static_cast<int>(delay.count()));
}

bool CLiveLinkServer::RunGoing() const {
    CalcState& s = m_window.State();
    std::lock_guard lock(s.m_lock);
    // Both flags are read under the state's lock; either one counts as a run in progress.
    return s.m_program.m_running || s.m_program.m_eventExists;
}

bool CLiveLinkServer::AtRest(bool withTimedDisplays) {
    // Seen at rest twice, with the window's events handled in between, so
    // that a single step the timers posted has been carried out as well.
    if (!RunGoing() && m_window.TimersIdle(withTimedDisplays)) return ++m_restRounds >= kRestRounds;
    // Any busy poll starts the count again, so AtRest is true only on the second of two
    // consecutive calls that find the calculator idle.
    m_restRounds = 0;
    return false;
}

void CLiveLinkServer::Step() {
    // Once the window is closing, Stop answers every client and no further step is scheduled.
    if (m_window.IsClosing()) {
        Stop();
        return;
    }
    Sweep();
    if (!m_job) {
        // m_clients keeps arrival order, so the oldest request that is untaken and unanswered
        // becomes the job.
        for (auto& client : m_clients) {
            if (!client->request || client->taken || client->replied || client->gone) continue;
            client->taken = true;
            m_job = std::make_unique<Job>();
            m_job->client = client.get();
            m_job->request = *client->request;
            m_job->files = FilesOf(m_job->request);
            m_restRounds = 0;
            break;
        }
        if (!m_job) return;
    }
    if (StepJob(*m_job)) {
        m_job.reset();
        Sweep();
        // Freed of the finished job, Sweep can now release its client if that client has left.
        Schedule(kKeyPoll);   // the next request, if any
        return;
    }
    // Key pressing with no run going polls at once; waiting for a run, a timer or the settle phase
    // polls every 10 ms.
    Schedule(m_job->phase == Job::kKeys && !RunGoing() ? kKeyPoll : kWaitPoll);
}

bool CLiveLinkServer::StepJob(Job& job) {
    CalcState& s = m_window.State();
    const live::Request& r = job.request;
    if (job.client->gone) {
        // The tool was stopped: so is what its keys started.
        if (job.phase != Job::kWaitForRest) {
            std::lock_guard lock(s.m_lock);
            if (s.m_program.m_eventExists) s.RequestStop();
        }
        return true;
    }
    // A show request skips every phase and replies exit code 0 at once.
    if (r.kind == live::Request::kShow) {
        m_window.ShowFromOutside(QString::fromStdString(r.showFile));
        Reply(job.client, {live::Reply::kDone, kExitOk, {}, {}});
        return true;
    }
    const auto now = Clock::now();
    switch (job.phase) {
    case Job::kWaitForRest: {
        // A program the user started runs to its end first.
        if (RunGoing()) {
            // waitMs is measured from the job's creation; with waitMs 2500, %g prints the limit as
            // "2.5 s".
            if (now - job.began < Milliseconds(r.waitMs)) return false;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", r.waitMs / 1000.0);
            Reply(job.client, {live::Reply::kDone, kExitBusy, {},
                               ToolLine(std::string("the Vexlo app is running a program that did not end within ") +
                                        seconds + " s")});
            return true;
        }
        // As the tool's own calculator, the app's is on for the keys.
        SwitchOnAtStart(s, true);
        int windowEnd = m_window.DisplayWindowEnd();
        // A load failure replies exit code 1 with the collected errors, and no key is pressed.
        if (!LoadToolFiles(s, job.files, windowEnd, job.errors)) {
            Reply(job.client, {live::Reply::kDone, kExitFileError, {}, job.errors});
            return true;
        }
        job.phase = Job::kKeys;
        m_restRounds = 0;
        return false;
    }
    case Job::kKeys:
        if (RunGoing()) {
            // A run the keys started is stopped at --max-run-seconds as a
            // key pressed during it stops it.
            if (r.maxRunMs != 0 && !job.stopAsked && now - job.keyPressed >= Milliseconds(r.maxRunMs)) {
                std::lock_guard lock(s.m_lock);
                if (s.m_program.m_eventExists) s.RequestStop();
                job.stopAsked = true;
                job.runStopped = true;
            }
            return false;
        }
        // A stopped run ends the key pressing even if keys remain; they are never pressed.
        if (job.runStopped || job.nextKey == r.keys.size()) {
            job.phase = Job::kSettle;
            m_restRounds = 0;
            return false;
        }
        if (!AtRest(false)) return false;
        m_window.TapKey(r.keys[job.nextKey++]);
        job.keyPressed = Clock::now();
        m_restRounds = 0;
        return false;
    case Job::kSettle:
        // r.settle decides whether the timed displays must also be idle before the report.
        if (!AtRest(r.settle)) return false;
        Finish(job);
        return true;
    }
    return true;
}

void CLiveLinkServer::Finish(Job& job) {
    CalcState& s = m_window.State();
    const live::Request& r = job.request;
    // The report is taken before the files and memory are saved, so it shows the state the keys
    // left.
    const std::string report = ToolReport(s, m_window.Lcd().Read(), r.json, false);
    bool fileFailed = !SaveToolFiles(s, job.files, m_window.DisplayWindowEnd(), job.errors);
    // The keys' work is kept as a run of the tool keeps it: saved now.
    if (const StorageResult saved = m_window.SaveMemoryNow(); !saved) {
        job.errors += MemoryNotSavedLine(saved);
        fileFailed = true;
    }
    // A file or memory failure gives 1 even if the run was also stopped; a stopped run alone gives
    // 3, otherwise 0.
    const int exitCode = fileFailed ? kExitFileError : (job.runStopped ? kExitRunStopped : kExitOk);
    Reply(job.client, {live::Reply::kDone, exitCode, report, job.errors});
}

}  // namespace vexlo
