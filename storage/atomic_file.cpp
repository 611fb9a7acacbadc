#include "storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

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
        return ReadFailure(FileReadResult::kNotRegular, path.string() + " is not a file.");
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return {};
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

// A name for the temporary file that no other writer uses at the same time.
fs::path TemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" +
                       std::to_string(static_cast<unsigned long long>(ticks) % 1000000007ull);
    return target.parent_path() / name;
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
        return p + " was not found.";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Access to " + p + " was denied.";
    case EBUSY:
    case ETXTBSY:
        return "A sharing violation occurred while accessing " + p + ".";
    case ENOSPC:
    case EDQUOT:
        return "The disk is full while accessing " + p + ".";
    default:
        return "An error occurred while accessing " + p + ": " + SystemText(errorNumber) + ".";
    }
}

FileReadResult ReadFileLimited(const fs::path& path, std::size_t maxBytes) {
    CFileDescriptor fd;
    FileReadResult r = OpenRegular(path, fd);
    if (!r.ok()) return r;
    int e = 0;
    // One byte more than allowed tells a file that is too large.
    if (!ReadUpTo(fd.Get(), maxBytes + 1, r.data, e)) return ReadFailure(FileReadResult::kError, FileErrorText(path, e));
    if (r.data.size() > maxBytes) {
        return ReadFailure(FileReadResult::kTooLarge, path.string() + " is too large.");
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

StorageResult WriteFileAtomically(const fs::path& requested, std::string_view data) {
    if (requested.empty()) return StorageResult::Failure("No file name was given.", "empty path");

    // Follow a symbolic link so that the link stays and the file it names is
    // replaced.
    fs::path target = requested;
    std::error_code ec;
    for (int hops = 0; hops < 16 && fs::is_symlink(target, ec); ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    if (target.filename().empty()) {
        return StorageResult::Failure(FileErrorText(requested, EISDIR), "not a file name");
    }

    // Keep the permission bits of a file that is replaced.
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return StorageResult::Failure(FileErrorText(requested, EISDIR), "is a folder");
        mode = st.st_mode & 07777;
        keepMode = true;
    }

    fs::path temp;
    CFileDescriptor fd;
    for (int attempt = 0; attempt < 100 && fd.Get() < 0; ++attempt) {
        temp = TemporaryName(target);
        fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.Get() < 0 && errno != EEXIST) break;
    }
    if (fd.Get() < 0) {
        const int e = errno;
        return StorageResult::Failure(FileErrorText(requested, e), "cannot create a temporary file: " + SystemText(e));
    }

    auto fail = [&](int e, const char* step) {
        fd.Close();
        ::unlink(temp.c_str());
        return StorageResult::Failure(FileErrorText(requested, e), std::string(step) + ": " + SystemText(e));
    };

    int e = 0;
    if (!WriteAll(fd.Get(), data, e)) return fail(e, "write");
    // A failed chmod is not fatal: the file is still complete.
    if (keepMode) (void)::fchmod(fd.Get(), mode);
    if (::fsync(fd.Get()) != 0) return fail(errno, "flush");
    if (fd.Close() != 0) return fail(errno, "close");
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int re = errno;
        ::unlink(temp.c_str());
        return StorageResult::Failure(FileErrorText(requested, re), std::string("rename: ") + SystemText(re));
    }

    // Make the rename itself durable.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    CFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
    return StorageResult::Success();
}

}  // namespace vexlo
