#include "storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <deque>
#include <vector>
#include <system_error>

#include "storage/user_messages.h"

namespace vexlo {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor on every path out of a function.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) : m_fd(fd) {}
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor() { Close(); }
    int Get() const { return m_fd; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    int Close() {
        int rc = 0;
        if (m_fd >= 0) rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

std::string SystemText(int errorNumber) {
    return std::error_code(errorNumber, std::generic_category()).message();
}

FileReadResult ReadFailure(FileReadResult::Status status, std::string error) {
    FileReadResult r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

// Opens a regular file for reading without ever blocking on a FIFO or a
// device: O_NONBLOCK for the open, checked with fstat, then cleared.
FileStamp StampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

FileReadResult OpenRegular(const fs::path& path, CFileDescriptor& fd) {
    fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        const int e = errno;
        return ReadFailure(e == ENOENT || e == ENOTDIR ? FileReadResult::kNotFound
                                                       : FileReadResult::kError,
                           FileErrorText(path, e));
    }
    struct stat st{};
    if (::fstat(fd.Get(), &st) != 0) return ReadFailure(FileReadResult::kError, FileErrorText(path, errno));
    if (!S_ISREG(st.st_mode))
        return ReadFailure(FileReadResult::kNotRegular, UserMessageText(UserMessage::kNotAFile, {path.string()}));
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    FileReadResult opened;
    opened.stamp = StampFrom(st);
    return opened;
}

// Reads up to limit bytes (stops early at end of file) straight into out,
// sized for the length the file claims (sizeHint) and one byte more, so
// that a file read whole meets its end in the next read and nothing is
// copied on the way.
bool ReadUpTo(int fd, std::size_t limit, std::size_t sizeHint, std::string& out, int& errorNumber) {
    constexpr std::size_t kLeast = 4096;   // files of /proc claim no length
    out.resize(std::min(limit, std::max(kLeast, sizeHint + 1)));
    std::size_t have = 0;
    while (have < limit) {
        if (have == out.size()) out.resize(std::min(limit, 2 * out.size()));
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            errorNumber = errno;
            out.clear();
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    return true;
}

bool WriteAll(int fd, std::string_view data, int& errorNumber) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            errorNumber = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

constexpr const char kTemporaryPrefix[] = ".vxtmp-";
constexpr std::size_t kRandomChars = 8;
constexpr int kMaxLinkHops = 40;   // as many links as the system follows in one path

// A short random name for a temporary file in folder.
fs::path RandomTemporaryName(const fs::path& folder) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<uint64_t> counter{0};
    // The kernel's random bytes in one call (std::random_device first asks
    // the processor what it offers, which a virtual machine answers slowly).
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        random = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t bits = random ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(::getpid());
    std::string name = kTemporaryPrefix;
    for (std::size_t i = 0; i < kRandomChars; ++i) {
        name += kChars[bits % (sizeof kChars - 1)];
        bits /= sizeof kChars - 1;
    }
    return folder / name;
}

// The process's umask, read without changing it (another thread may be
// creating a file at the same moment).
mode_t ReadUmask() {
    const FileReadResult status = ReadFileLimited("/proc/self/status", 1u << 16);
    const std::size_t at = status.ok() ? status.data.find("\nUmask:") : std::string::npos;
    if (at != std::string::npos) {
        std::size_t i = at + 7;
        while (i < status.data.size() && (status.data[i] == ' ' || status.data[i] == '\t')) ++i;
        mode_t mask = 0;
        bool any = false;
        while (i < status.data.size() && status.data[i] >= '0' && status.data[i] <= '7') {
            mask = mask * 8 + static_cast<mode_t>(status.data[i++] - '0');
            any = true;
        }
        if (any) return mask & 0777;
    }
    return 022;
}

bool IsSharedStickyFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// The parts of a path between its slashes, "." left out.
void PushFrontComponents(std::deque<std::string>& parts, std::string_view path) {
    std::vector<std::string> found;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") found.emplace_back(part);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

// Where a write lands: the folder, open, and the name in it.
struct Target {
    CFileDescriptor folder;     // open for reading
    std::string name;           // never a link once found (see OpenTarget)
    fs::path shown;             // the path the links led to, for messages
    struct stat folderStat{};
    bool exists = false;
    struct stat existing{};     // the entry itself when it exists
};

// Finds where a write to `requested` lands, one path component at a time
// as the system walks a path, but by hand: every link on the way, a
// folder's as well as the file's own, is read and checked, and one that
// another user placed in a shared sticky folder is not followed (the
// system's own protection of such links is not on everywhere). The folders
// are opened as they are walked, without following links, so the folder
// written into is the one that was checked: nobody can swap it for a link
// between the check and the write.
StorageResult OpenTarget(const fs::path& requested, Target& target) {
    auto failure = [&](int e, const std::string& step) {
        return StorageResult::Failure(FileErrorText(requested, e), step + ": " + SystemText(e), SystemText(e));
    };
    std::deque<std::string> parts;
    PushFrontComponents(parts, requested.native());
    const bool absolute = requested.is_absolute();
    CFileDescriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return failure(errno, "open folder");
    fs::path where = absolute ? fs::path("/") : fs::path();
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        struct stat st{};
        if (::fstatat(folder.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int e = errno;
            if (!last || e != ENOENT) return failure(e, last ? "look up" : "open folder");
            target.name = part;   // a new file
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinkHops) return failure(ELOOP, "too many links");
            struct stat dir{};
            if (::fstat(folder.Get(), &dir) != 0) return failure(errno, "look up folder");
            if (IsSharedStickyFolder(dir) && st.st_uid != ::geteuid() && st.st_uid != dir.st_uid) {
                return StorageResult::Failure(FileErrorText(requested, EACCES),
                                              (where / part).string() + " is a link another user placed in a shared folder",
                                              "The link is not followed.");
            }
            char buffer[PATH_MAX];
            const ssize_t n = ::readlinkat(folder.Get(), part.c_str(), buffer, sizeof buffer);
            if (n < 0) return failure(errno, "read link");
            if (static_cast<std::size_t>(n) == sizeof buffer) return failure(ENAMETOOLONG, "read link");
            const std::string_view next(buffer, static_cast<std::size_t>(n));
            if (next.empty()) return failure(ENOENT, "read link");
            PushFrontComponents(parts, next);
            if (next.front() == '/') {
                folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (folder.Get() < 0) return failure(errno, "open folder");
                where = "/";
            }
            if (parts.empty()) return failure(EISDIR, "not a file name");   // a link to "/"
            continue;
        }
        if (last) {
            target.name = part;
            target.exists = true;
            target.existing = st;
            break;
        }
        // A folder on the way; a link put in its place meanwhile is not
        // followed (O_NOFOLLOW).
        const int next = ::openat(folder.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return failure(errno, "open folder");
        folder.Reset(next);
        where /= part;
    }
    if (target.name.empty() || target.name == "..") return failure(EISDIR, "not a file name");
    target.folder.Reset(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (target.folder.Get() < 0) return failure(errno, "open folder");
    if (::fstat(target.folder.Get(), &target.folderStat) != 0) return failure(errno, "look up folder");
    target.shown = where / target.name;
    return StorageResult::Success();
}

// A file that another user owns in a shared sticky folder: anybody may
// have left it there for a link to find.
bool IsOthersSharedFile(const Target& target) {
    return target.exists && target.existing.st_uid != ::geteuid() && IsSharedStickyFolder(target.folderStat);
}

// Removes what killed writers left in the folder: our temporary files,
// owned by this user and older than a minute.
void RemoveStaleTemporaries(int dirFd) {
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat st{};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now - st.st_mtime < kStaleTemporarySeconds) continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Gives the unnamed file a short random name in the folder.
bool NameUnnamedFile(int fd, int dirFd, const fs::path& folder, fs::path& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = RandomTemporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), dirFd, temp.filename().c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

std::string FormatText(std::string_view pattern, std::string_view arg) {
    std::string out(pattern);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '%' && (out[i + 1] == 's' || out[i + 1] == 'd')) {
            out.replace(i, 2, arg);
            break;
        }
    }
    return out;
}

std::string FormatText(std::string_view pattern, long long arg) {
    return FormatText(pattern, std::to_string(arg));
}

std::string FileErrorText(const fs::path& path, int errorNumber) {
    const std::string p = path.string();
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return UserMessageText(UserMessage::kNotFound, {p});
    case EACCES:
    case EPERM:
    case EROFS:
        return UserMessageText(UserMessage::kAccessDenied, {p});
    case EBUSY:
    case ETXTBSY:
        return UserMessageText(UserMessage::kSharingViolation, {p});
    case ENOSPC:
    case EDQUOT:
        return UserMessageText(UserMessage::kDiskFull, {p});
    default:
        return UserMessageText(UserMessage::kAccessError, {p, SystemText(errorNumber)});
    }
}

std::optional<FileStamp> StampOf(const fs::path& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return StampFrom(st);
}

FileReadResult ReadFileLimited(const fs::path& path, std::size_t maxBytes) {
    CFileDescriptor fd;
    FileReadResult r = OpenRegular(path, fd);
    if (!r.ok()) return r;
    int e = 0;
    // One byte more than allowed tells a file that is too large.
    if (!ReadUpTo(fd.Get(), maxBytes + 1, static_cast<std::size_t>(r.stamp.size), r.data, e)) return ReadFailure(FileReadResult::kError, FileErrorText(path, e));
    if (r.data.size() > maxBytes) {
        return ReadFailure(FileReadResult::kTooLarge, UserMessageText(UserMessage::kTooLarge, {path.string()}));
    }
    return r;
}

FileReadResult ReadFilePrefix(const fs::path& path, std::size_t maxBytes) {
    CFileDescriptor fd;
    FileReadResult r = OpenRegular(path, fd);
    if (!r.ok()) return r;
    int e = 0;
    if (!ReadUpTo(fd.Get(), maxBytes, static_cast<std::size_t>(r.stamp.size), r.data, e)) return ReadFailure(FileReadResult::kError, FileErrorText(path, e));
    return r;
}

std::string SystemReason(int errorNumber) { return SystemText(errorNumber); }

bool IsTemporaryName(std::string_view name) {
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    if (name.starts_with(kTemporaryPrefix)) {
        const std::string_view rest = name.substr(sizeof kTemporaryPrefix - 1);
        return rest.size() >= 6 && std::all_of(rest.begin(), rest.end(), alnum);
    }
    // The earlier naming: "." name ".tmp-" pid "-" counter "-" ticks.
    const std::size_t tmp = name.rfind(".tmp-");
    if (!name.starts_with(".") || tmp == std::string_view::npos || tmp < 2) return false;
    std::string_view numbers = name.substr(tmp + 5);
    for (int part = 0; part < 3; ++part) {
        const std::size_t dash = numbers.find('-');
        const std::string_view digits = numbers.substr(0, dash);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if ((part < 2) != (dash != std::string_view::npos)) return false;
        numbers.remove_prefix(dash == std::string_view::npos ? numbers.size() : dash + 1);
    }
    return true;
}

StorageResult CreatePrivateFolder(const fs::path& folder) {
    if (folder.empty()) return StorageResult::Success();
    struct stat st{};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return StorageResult::Success();
        return StorageResult::Failure(FileErrorText(folder, ENOTDIR), "not a folder", SystemReason(ENOTDIR));
    }
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        if (StorageResult parent = CreatePrivateFolder(folder.parent_path()); !parent) return parent;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int e = errno;
        return StorageResult::Failure(FileErrorText(folder, e), "create folder: " + SystemText(e), SystemText(e));
    }
    return StorageResult::Success();
}

unsigned ProcessUmask() { return ReadUmask(); }

namespace {

// The usual case, in one open instead of a walk: a path without a link on
// its way to a file of this user's own, or to none, leads to nobody else's
// file. False when that cannot be told so (a link on the way, another
// owner, a kernel without openat2).
bool PlainlyOwnOrMissing(const fs::path& path) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int fd = static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
    if (fd < 0) return errno == ENOENT;   // a link gives ELOOP
    struct stat st{};
    const bool own = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    ::close(fd);
    return own;
#else
    (void)path;
    return false;
#endif
}

}  // namespace

bool LeadsToOthersSharedFile(const fs::path& path, fs::path* where) {
    if (path.empty() || PlainlyOwnOrMissing(path)) return false;
    Target target;
    if (path.empty() || !OpenTarget(path, target) || !IsOthersSharedFile(target)) return false;
    if (where) *where = target.shown;
    return true;
}

StorageResult WriteFileAtomically(const fs::path& requested, std::string_view data, const WriteOptions& options) {
    if (requested.empty()) return StorageResult::Failure(UserMessageText(UserMessage::kNoFileName, {}), "empty path");
    auto failure = [&](int e, const std::string& step) {
        return StorageResult::Failure(FileErrorText(requested, e), step + ": " + SystemText(e), SystemText(e));
    };
    const fs::path last = requested.filename();
    if (last.empty() || last == "." || last == "..") return failure(EISDIR, "not a file name");

    Target target;
    if (StorageResult found = OpenTarget(requested, target); !found) return found;
    const int dir = target.folder.Get();
    const char* name = target.name.c_str();

    // An existing target must be a file this user may write, as a shell
    // redirect would find; it keeps its permission bits and, where we may
    // give it, its owner.
    const mode_t mask = options.creationMask ? static_cast<mode_t>(*options.creationMask) & 0777 : ReadUmask();
    mode_t mode = static_cast<mode_t>(options.newFileMode) & ~mask & 07777;
    const struct stat& existing = target.existing;
    if (target.exists) {
        if (S_ISDIR(existing.st_mode)) return failure(EISDIR, "is a folder");
        if (!S_ISREG(existing.st_mode))
            return StorageResult::Failure(UserMessageText(UserMessage::kNotAFile, {requested.string()}),
                                          "not a regular file");
        if (::faccessat(dir, name, W_OK, AT_EACCESS) != 0) return failure(errno, "write-protected");
        if (options.privateFile && IsOthersSharedFile(target))
            return StorageResult::Failure(FileErrorText(requested, EACCES),
                                          target.shown.string() + " belongs to another user and lies in a shared folder",
                                          "A private file is not written into another user's file.");
        mode = existing.st_mode & 07777;
    }
    RemoveStaleTemporaries(dir);

    // The temporary file: unnamed where the file system allows it, else a
    // short random name; private (0600) either way until it is complete.
    fs::path temp;
    bool named = false;
    CFileDescriptor fd(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
        for (int attempt = 0; attempt < 100 && fd.Get() < 0; ++attempt) {
            temp = RandomTemporaryName({});
            fd.Reset(::openat(dir, temp.filename().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (fd.Get() < 0 && errno != EEXIST) break;
        }
        if (fd.Get() < 0) return failure(errno, "cannot create a temporary file");
        named = true;
    }
    // The umask may have made it narrower still; it is never wider.
    (void)::fchmod(fd.Get(), 0600);
    if (options.temporaryCreated) options.temporaryCreated(fd.Get());

    auto fail = [&](int e, const char* step) {
        fd.Close();
        if (named) ::unlinkat(dir, temp.filename().c_str(), 0);
        return failure(e, step);
    };

    int e = 0;
    if (!WriteAll(fd.Get(), data, e)) return fail(e, "write");
    if (target.exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        // Only where we may: without the right, the new file stays ours.
        [[maybe_unused]] const int owned = ::fchown(fd.Get(), existing.st_uid, existing.st_gid);
    }
    if (::fchmod(fd.Get(), mode) != 0) return fail(errno, "set permissions");
    if (::fsync(fd.Get()) != 0) return fail(errno, "flush");
    if (!named) {
        if (!NameUnnamedFile(fd.Get(), dir, {}, temp)) return fail(errno, "name the temporary file");
        named = true;
    }
    if (fd.Close() != 0) return fail(errno, "close");
    // The name is replaced, never followed: whatever took its place since
    // it was looked at is replaced with it.
    if (::renameat(dir, temp.filename().c_str(), dir, name) != 0) {
        const int re = errno;
        ::unlinkat(dir, temp.filename().c_str(), 0);
        return failure(re, "rename");
    }

    // Make the rename itself durable.
    ::fsync(dir);
    return StorageResult::Success();
}

}  // namespace vexlo
