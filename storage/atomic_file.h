// Whole-file reads and writes that never leave a half-written file and never
// trust what they read.
//
// Every file Vexlo writes (settings, state files, programs, listings, key
// maps) goes to a temporary file in the target's folder, is flushed to disk
// and then renamed over the target, so a crash, a full disk or a killed
// process leaves either the old file or the new one, never a mix.
//
// Reads are bounded: the caller names the largest size it will accept, and
// only regular files are read (a FIFO or a device never blocks or floods the
// reader).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vexlo {

// The outcome of a file operation: on failure, message is the text for the
// user (one of the calculator's own failure texts where it has one) and
// detail says what went wrong, for logs and the command-line tool.
struct StorageResult {
    bool ok = true;
    std::string message;
    std::string detail;

    explicit operator bool() const { return ok; }
    static StorageResult Success() { return {}; }
    static StorageResult Failure(std::string message, std::string detail = {}) {
        return {false, std::move(message), std::move(detail)};
    }
};

// Replaces the first "%s" or "%d" of pattern with arg.
std::string FormatText(std::string_view pattern, std::string_view arg);
std::string FormatText(std::string_view pattern, long long arg);

// The system's text for a failed open of path, in the form the file commands
// show ("%1 was not found.", "Access to %1 was denied.", ...).
std::string FileErrorText(const std::filesystem::path& path, int errorNumber);

struct FileReadResult {
    enum Status { kOk, kNotFound, kTooLarge, kNotRegular, kError };
    Status status = kOk;
    std::string data;        // the file's bytes when status is kOk
    std::string error;       // user text when status is not kOk
    bool ok() const { return status == kOk; }
};

// Reads the whole file if it is a regular file of at most maxBytes bytes.
// Never reads more than maxBytes + 1 bytes, whatever the file claims.
FileReadResult ReadFileLimited(const std::filesystem::path& path, std::size_t maxBytes);

// Reads at most maxBytes from the start of a regular file (a longer file is
// not an error: the rest is not read). For formats with a small fixed size.
FileReadResult ReadFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

// Writes data to path through a temporary file in the same folder: write,
// flush to disk, rename over the target, flush the folder. A symbolic link
// at path is followed (the file it names is replaced), and the permission
// bits of an existing target are kept. On failure the target is untouched
// and the temporary file removed.
StorageResult WriteFileAtomically(const std::filesystem::path& path, std::string_view data);

}  // namespace vexlo
