#include "storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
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

// Reads up to limit bytes (stops early at end of file).
bool ReadUpTo(int fd, std::size_t limit, std::string& out, int& errorNumber) {
    out.clear();
    char buffer[16384];
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - out.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            errorNumber = errno;
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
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
constexpr int kMaxLinkHops = 16;

// A short random name for a temporary file in folder.
fs::path RandomTemporaryName(const fs::path& folder) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<uint64_t> counter{0};
    std::random_device device;
    uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device() ^
                    (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(::getpid());
    std::string name = kTemporaryPrefix;
    for (std::size_t i = 0; i < kRandomChars; ++i) {
        name += kChars[bits % (sizeof kChars - 1)];
        bits /= sizeof kChars - 1;
    }
    return folder / name;
}

// The process's umask, read without changing it.
mode_t CurrentUmask() {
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

// Where a write to `requested` lands: links are followed hop by hop, but
// not one that another user placed in a shared sticky folder (the kernel's
// own protection of such links is not on everywhere, and we read the link
// by hand anyway).
StorageResult ResolveTarget(const fs::path& requested, fs::path& target) {
    target = requested;
    for (int hop = 0;; ++hop) {
        struct stat link{};
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return StorageResult::Success();
        if (hop == kMaxLinkHops)
            return StorageResult::Failure(FileErrorText(requested, ELOOP), "too many links", SystemReason(ELOOP));
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        struct stat dir{};
        if (::stat(folder.c_str(), &dir) == 0 && IsSharedStickyFolder(dir) && link.st_uid != ::geteuid() &&
            link.st_uid != dir.st_uid) {
            return StorageResult::Failure(FileErrorText(requested, EACCES),
                                          target.string() + " is a link another user placed in a shared folder",
                                          "The link is not followed.");
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) return StorageResult::Failure(FileErrorText(requested, ec.value()), "read link", ec.message());
        target = next.is_absolute() ? next : folder / next;
    }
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
    if (!ReadUpTo(fd.Get(), maxBytes + 1, r.data, e)) return ReadFailure(FileReadResult::kError, FileErrorText(path, e));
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
    if (!ReadUpTo(fd.Get(), maxBytes, r.data, e)) return ReadFailure(FileReadResult::kError, FileErrorText(path, e));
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

StorageResult WriteFileAtomically(const fs::path& requested, std::string_view data, const WriteOptions& options) {
    if (requested.empty()) return StorageResult::Failure(UserMessageText(UserMessage::kNoFileName, {}), "empty path");
    auto failure = [&](int e, const std::string& step) {
        return StorageResult::Failure(FileErrorText(requested, e), step + ": " + SystemText(e), SystemText(e));
    };

    fs::path target;
    if (StorageResult resolved = ResolveTarget(requested, target); !resolved) return resolved;
    if (target.filename().empty() || target.filename() == "." || target.filename() == "..")
        return failure(EISDIR, "not a file name");
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();

    // An existing target must be a file this user may write, as a shell
    // redirect would find; it keeps its permission bits and, where we may
    // give it, its owner.
    mode_t mode = static_cast<mode_t>(options.newFileMode) & ~CurrentUmask() & 07777;
    struct stat existing{};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) return failure(EISDIR, "is a folder");
        if (!S_ISREG(existing.st_mode))
            return StorageResult::Failure(UserMessageText(UserMessage::kNotAFile, {requested.string()}),
                                          "not a regular file");
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return failure(errno, "write-protected");
        mode = existing.st_mode & 07777;
    }

    CFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return failure(errno, "open folder");
    RemoveStaleTemporaries(dir.Get());

    // The temporary file: unnamed where the file system allows it, else a
    // short random name; private (0600) either way until it is complete.
    fs::path temp;
    bool named = false;
    CFileDescriptor fd(::openat(dir.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
        for (int attempt = 0; attempt < 100 && fd.Get() < 0; ++attempt) {
            temp = RandomTemporaryName(folder);
            fd.Reset(::openat(dir.Get(), temp.filename().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              0600));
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
        if (named) ::unlinkat(dir.Get(), temp.filename().c_str(), 0);
        return failure(e, step);
    };

    int e = 0;
    if (!WriteAll(fd.Get(), data, e)) return fail(e, "write");
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
        (void)::fchown(fd.Get(), existing.st_uid, existing.st_gid);   // only where we may
    if (::fchmod(fd.Get(), mode) != 0) return fail(errno, "set permissions");
    if (::fsync(fd.Get()) != 0) return fail(errno, "flush");
    if (!named) {
        if (!NameUnnamedFile(fd.Get(), dir.Get(), folder, temp)) return fail(errno, "name the temporary file");
        named = true;
    }
    if (fd.Close() != 0) return fail(errno, "close");
    if (::renameat(dir.Get(), temp.filename().c_str(), dir.Get(), target.filename().c_str()) != 0) {
        const int re = errno;
        ::unlinkat(dir.Get(), temp.filename().c_str(), 0);
        return failure(re, "rename");
    }

    // Make the rename itself durable.
    ::fsync(dir.Get());
    return StorageResult::Success();
}

}  // namespace vexlo
