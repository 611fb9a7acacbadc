/*
 * Decides which process owns the continuous memory by holding an exclusive flock on a lock file
 * beside the settings file. TryAcquire makes one non-blocking attempt and keeps the open
 * descriptor as the hold. Acquire repeats that every 50 ms until it succeeds, fails for good, runs
 * out of time or is told to stop. Release and the destructor close the descriptor, which drops the
 * lock.
 */
#include "session/owner_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "storage/atomic_file.h"

namespace vexlo {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

}  // namespace

fs::path COwnerLock::LockPathFor(const fs::path& settingsFile) {
    fs::path lock = settingsFile;
    // += appends to the file name rather than adding a path component: settings.ini becomes
    // settings.ini.lock.
    lock += ".lock";
    return lock;
}

COwnerLock::COwnerLock(fs::path lockFile) : m_path(std::move(lockFile)) {}

COwnerLock::~COwnerLock() { Release(); }

COwnerLock::Result COwnerLock::TryAcquire() {
    // A call made while already holding the lock succeeds without opening the file again.
    if (m_fd >= 0) return Result::kAcquired;
    if (m_path.empty()) {
        m_problem = "no settings folder";
        return Result::kNoLock;
    }
    if (const StorageResult folder = CreatePrivateFolder(m_path.parent_path()); !folder) {
        m_problem = folder.message;
        return Result::kNoLock;
    }
    // Never through a link: the lock file is ours alone.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_problem = FileErrorText(m_path, errno) + " (" + SystemReason(errno) + ")";
        return Result::kNoLock;
    }
    // EINTR retries. On any other failure the descriptor is closed so nothing leaks, and only
    // EWOULDBLOCK means that another process holds the lock.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Result::kBusy;
        m_problem = "the lock on " + m_path.string() + " failed (" + SystemReason(e) + ")";
        return Result::kNoLock;
    }
    m_fd = fd;
    m_problem.clear();
    return Result::kAcquired;
}

COwnerLock::Result COwnerLock::Acquire(std::chrono::milliseconds wait, const std::function<bool()>& keepWaiting) {
    // The deadline is fixed once, so a wait of 0 still gives exactly one attempt.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const Result r = TryAcquire();
        // kAcquired and kNoLock end the wait at once; only kBusy is waited out.
        if (r != Result::kBusy) return r;
        if (std::chrono::steady_clock::now() >= deadline) return r;
        if (keepWaiting && !keepWaiting()) return r;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void COwnerLock::Release() {
    if (m_fd < 0) return;
    // Closing the only descriptor releases the lock; the file stays for the
    // next owner (removing it would let two owners lock two files).
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace vexlo
