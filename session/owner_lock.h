// The one owner of the continuous memory.
//
// The desktop app and vexlo-cli --memory both load the calculator's memory
// from the settings file and write it back when they end. Were two of them
// to run at once, the one that ends last would undo the other's changes. So
// whoever loads the memory first holds an advisory lock (flock) on a small
// file beside the settings, settings.ini.lock, until it has saved it again:
// the app for its whole run, the tool for its load, keys and save. The lock
// goes with the process: a killed owner leaves nothing to clean up.
//
// Threads: one owner object per process, used on the thread that loads and
// saves the memory. Acquire blocks for at most the wait it is given, polling
// the lock; it may be cut short by the caller's keepWaiting answer.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace vexlo {

class COwnerLock {
public:
    enum class Result {
        kAcquired,   // this process now owns the memory
        kBusy,       // another process owns it
        kNoLock,     // the lock file cannot be opened: nobody can own it
    };

    // The lock file of a settings file: its path with ".lock" added.
    static std::filesystem::path LockPathFor(const std::filesystem::path& settingsFile);

    explicit COwnerLock(std::filesystem::path lockFile);
    ~COwnerLock();
    COwnerLock(const COwnerLock&) = delete;
    COwnerLock& operator=(const COwnerLock&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // One attempt, without waiting. Creates the lock file (mode 0600) and
    // its folder (0700) when they are missing.
    Result TryAcquire();

    // Attempts until the lock is taken or `wait` has passed; keepWaiting,
    // when given, is asked between attempts (every 50 ms) and ends the wait
    // early by answering false.
    Result Acquire(std::chrono::milliseconds wait, const std::function<bool()>& keepWaiting = {});

    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // Why the lock file could not be opened (for kNoLock).
    const std::string& Problem() const { return m_problem; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    std::string m_problem;
};

}  // namespace vexlo
