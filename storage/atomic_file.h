// Whole-file reads and writes that never leave a half-written file, never
// surprise the user and never trust what they read.
//
// Every file Vexlo writes (settings, state files, programs, listings, key
// maps) is written to a temporary file in the target's folder, flushed to
// disk and then renamed over the target, so a crash, a full disk or a
// killed process leaves either the old file or the new one, never a mix.
// The temporary file has no name while it is written where the file system
// allows it (O_TMPFILE), else a short random one, ".vxtmp-XXXXXX", so a
// target name of any legal length can be saved; it is private (0600) until
// it gets the target's mode just before the rename. What a killed writer
// leaves behind is removed the next time the folder is written.
//
// A write is refused, as a shell redirect would be, when the target exists
// and may not be written (a write-protected file, a read-only file system),
// when it is not a regular file, and when it is reached through a symbolic
// link that another user placed in a shared sticky folder such as /tmp,
// wherever in the path that link lies: the file's own name or any folder
// on the way (a user's own links, and the folder owner's, are followed).
//
// Reads are bounded: the caller names the largest size it will accept, and
// only regular files are read (a FIFO or a device never blocks or floods the
// reader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexlo {

// The outcome of a file operation: on failure, message is the text for the
// user (one of the calculator's own failure texts where it has one), detail
// says what went wrong, for logs and the command-line tool, and reason is
// the system's own word for it ("No space left on device") when the system
// refused something.
struct StorageResult {
    bool ok = true;
    std::string message;
    std::string detail;
    std::string reason;

    explicit operator bool() const { return ok; }
    static StorageResult Success() { return {}; }
    static StorageResult Failure(std::string message, std::string detail = {}, std::string reason = {}) {
        return {false, std::move(message), std::move(detail), std::move(reason)};
    }
    // The message with the system's reason on a line of its own, for a
    // message box.
    std::string UserText() const { return reason.empty() ? message : message + "\n" + reason; }
};

// The system's text for an error number ("Permission denied").
std::string SystemReason(int errorNumber);

// Replaces the first "%s" or "%d" of pattern with arg.
std::string FormatText(std::string_view pattern, std::string_view arg);
std::string FormatText(std::string_view pattern, long long arg);

// The system's text for a failed open of path, in the form the file commands
// show ("%1 was not found.", "Access to %1 was denied.", ...).
std::string FileErrorText(const std::filesystem::path& path, int errorNumber);

// Which file a path named and how it stood: its identity, size and the
// times of its last change. A file replaced (renamed over) or written since
// shows a different stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path names now; none when there is none (or it
// cannot be read).
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

struct FileReadResult {
    enum Status { kOk, kNotFound, kTooLarge, kNotRegular, kError };
    Status status = kOk;
    std::string data;        // the file's bytes when status is kOk
    std::string error;       // user text when status is not kOk
    FileStamp stamp;         // the file that was read, when status is kOk
    bool ok() const { return status == kOk; }
};

// Reads the whole file if it is a regular file of at most maxBytes bytes.
// Never reads more than maxBytes + 1 bytes, whatever the file claims.
FileReadResult ReadFileLimited(const std::filesystem::path& path, std::size_t maxBytes);

// Reads at most maxBytes from the start of a regular file (a longer file is
// not an error: the rest is not read). For formats with a small fixed size.
FileReadResult ReadFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

struct WriteOptions {
    // The permission bits of a file that does not exist yet, before the
    // umask takes its part (private files: 0600). An existing file keeps
    // its own.
    unsigned newFileMode = 0666;
    // The file-creation mask that narrows newFileMode: the process's own
    // when not given. A program writing a file for another one (the app
    // for vexlo-cli) gives that one's.
    std::optional<unsigned> creationMask;
    // A private file (the settings and the memory): a file that another
    // user owns in a shared sticky folder is not written into, even where
    // the system would let us.
    bool privateFile = false;
    // For tests: called with the temporary file's descriptor right after it
    // was created, before anything is written.
    std::function<void(int fd)> temporaryCreated;
};

// Writes data to path through a temporary file in the same folder: write,
// flush to disk, rename over the target, flush the folder. A symbolic link
// at path is followed (the file it names is replaced) unless it is planted
// in a shared folder (see the file comment); an existing target keeps its
// permission bits. On failure the target is untouched and the temporary
// file gone.
StorageResult WriteFileAtomically(const std::filesystem::path& path, std::string_view data,
                                  const WriteOptions& options = {});

// True when a write to path would land in a file that another user owns
// in a shared sticky folder (where anybody may leave a file for a link to
// find); *where says which file.
bool LeadsToOthersSharedFile(const std::filesystem::path& path, std::filesystem::path* where = nullptr);

// The process's file-creation mask, read without changing it.
unsigned ProcessUmask();

// Creates a folder and any missing parents with mode 0700 (the umask may
// narrow it further); an existing folder is left as it is.
StorageResult CreatePrivateFolder(const std::filesystem::path& folder);

// How old a temporary file of ours must be before a write to its folder
// removes it as left over by a killed writer.
constexpr int kStaleTemporarySeconds = 60;

// True for the names our temporary files have had: ".vxtmp-" and six or
// more letters and digits, or ".<name>.tmp-<pid>-<n>-<ticks>".
bool IsTemporaryName(std::string_view name);

}  // namespace vexlo
