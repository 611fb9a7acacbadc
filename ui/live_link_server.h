// The app's end of the live link (session/live_link.h): while the app owns
// the continuous memory, vexlo-cli --memory sends its keys and files here
// and a second start of the app hands over its file.
//
// Threads: everything runs on the GUI thread, driven by socket notifiers
// and a timer; nothing here blocks it. Requests are carried out one at a
// time, in the order they arrived. A key is pressed only when the
// calculator is at rest (no run, no pending single step), exactly as a
// typed key is pressed (CVexloDlg::TapKey), so the user sees it happen and
// the keys of two requests never interleave.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "session/live_link.h"
#include "session/tool_files.h"

class QSocketNotifier;

namespace vexlo {

class CVexloDlg;

class CLiveLinkServer : public QObject {
    Q_OBJECT
public:
    CLiveLinkServer(CVexloDlg& window, std::filesystem::path socketPath, QObject* parent = nullptr);
    ~CLiveLinkServer() override;
    CLiveLinkServer(const CLiveLinkServer&) = delete;
    CLiveLinkServer& operator=(const CLiveLinkServer&) = delete;

    // Listens at the socket path (its folder is made private first). False
    // and why in error when it cannot.
    bool Start(std::string& error);
    // Stops listening and removes the socket; requests not yet begun are
    // answered "not started" (the tool then waits for the memory), a request
    // being carried out ends with its keys stopped.
    void Stop();

    const std::filesystem::path& Path() const { return m_path; }
    bool IsListening() const { return m_listenFd >= 0; }

private:
    struct Client;
    struct Job;

    void AcceptClients();
    void ReadFrom(Client* client);
    void WriteTo(Client* client);
    void Reply(Client* client, const live::Reply& reply);
    void Drop(Client* client);
    void Sweep();
    void Step();
    void Schedule(std::chrono::milliseconds delay);
    bool StepJob(Job& job);   // true when the job is finished
    void Finish(Job& job);
    bool AtRest(bool withTimedDisplays);
    bool RunGoing() const;

    CVexloDlg& m_window;
    std::filesystem::path m_path;
    int m_listenFd = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    std::deque<std::unique_ptr<Client>> m_clients;
    std::unique_ptr<Job> m_job;
    QTimer m_stepTimer;
    int m_restRounds = 0;   // polls in a row that found the calculator at rest
};

}  // namespace vexlo
