// The per-user settings store: a tree of keys holding named values of three
// types kept strictly apart: a 32-bit number, a block of bytes and a string.
//
// On this system the store is one text file, by default
// $XDG_CONFIG_HOME/vexlo/settings.ini (~/.config/vexlo/settings.ini when
// XDG_CONFIG_HOME is unset or not absolute). One section per key path, one
// line per value:
//
//   [Software\Marbleway\Vexlo\2.0\Options]
//   "Keep OnTop"=dword:00000000
//   "Programs Folder"="/home/ann/Documents/Vexlo/Programs"
//   [Software\Marbleway\Vexlo\2.0\State]
//   "Internal Memory"=hex:a8,1a,00,00,ea,03,00,00,...
//
// (a long hex value goes on over several lines, each but the last ending in
// a backslash).
// Key paths and value names are matched without regard to letter case, as
// in a registry. Strings escape "\" as \\, '"' as \" and control bytes as
// \xHH. The whole format is described in docs/settings-format.md.
//
// Writes are kept in memory and written to the file by Flush (which
// CSettingsKey calls when it is destroyed): the file is re-read, the writes
// made since the last flush are applied to it, and it is replaced
// atomically, so values written by another running copy are not lost.
// Writing the value a name already holds is no change: when nothing else
// changed, the file is not written at all. A
// file that still stands as it was read or written last (the same file,
// size and change times) is not read again: what the store holds is what
// re-reading it would give.
//
// A file that cannot be parsed is never overwritten: it is renamed aside
// (settings.ini.bad, .bad-2, ...) and the store starts empty, so every read
// gives its default. A file the user made read-only is never replaced.
// Failed writes are ignored, as the calculator does; WriteProblem says why
// for those who report it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/atomic_file.h"

namespace vexlo {

// The root of every key the program uses.
inline constexpr const char* kSettingsRoot = "Software\\Marbleway\\Vexlo\\2.0";

struct SettingsValue {
    enum Type { kNumber, kBytes, kString };
    Type type = kNumber;
    std::string data;   // number: 4 little-endian bytes; bytes: the bytes; string: the text
};

class CSettingsStore {
public:
    // A store over this file; an empty path gives a store in memory only.
    explicit CSettingsStore(std::filesystem::path file);
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // The default file for this user (see the file comment); empty when no
    // home folder is known.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return m_path; }

    // Where an unreadable file was moved to (empty if none was found).
    std::filesystem::path SetAsidePath() const;
    // Why the file was not used (empty if it was, or did not exist).
    std::string LoadProblem() const;

    // Reads and writes by key path and value name. Reading loads the file on
    // first use.
    std::optional<SettingsValue> Get(std::string_view keyPath, std::string_view name);
    bool KeyExists(std::string_view keyPath);
    void Set(std::string_view keyPath, std::string_view name, SettingsValue value);
    void CreateKey(std::string_view keyPath);

    // Writes pending changes to the file. True when nothing was pending or
    // the file was written. A new file is private (0600) in a private
    // folder (0700); a file the user may not write is never replaced, nor
    // is anything written that would be too large to be read back.
    bool Flush();
    // Why the last Flush wrote nothing, or why none ever will (a write-
    // protected or unreadable file); success when there is no problem.
    StorageResult WriteProblem() const;
    // The file exists and may not be written: it is kept as it is.
    bool IsWriteProtected();

    // The text format, for tests and tools.
    struct Key {
        std::string path;                                   // as first written
        std::vector<std::pair<std::string, SettingsValue>> values;   // in order
    };
    using Tree = std::vector<Key>;
    static std::optional<Tree> ParseTree(std::string_view text, std::string* error = nullptr);
    static std::string SerializeTree(const Tree& tree);

    // Largest settings file that is read at all.
    static constexpr std::size_t kMaxFileSize = 4u << 20;

private:
    struct Pending {
        std::string keyPath;
        std::string name;
        SettingsValue value;
        bool keyOnly = false;      // create the key, set no value
    };

    void EnsureLoaded();           // m_mutex held
    // Reads the file into a tree; sets aside an unparsable file. False when
    // the file must not be replaced (could not be read or set aside).
    bool LoadFile(Tree& tree);     // m_mutex held
    static void Apply(Tree& tree, const Pending& change);
    static Key* FindKey(Tree& tree, std::string_view keyPath);

    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    bool m_loaded = false;
    // The file as it stood when it was last read or written (none: there
    // was none): a flush that finds it so re-reads nothing.
    bool m_diskKnown = false;
    std::optional<FileStamp> m_diskStamp;
    bool m_writeProtected = false;   // the file is kept as it is
    Tree m_tree;
    std::vector<Pending> m_pending;
    std::filesystem::path m_setAside;
    std::string m_problem;
    StorageResult m_writeProblem;
};

enum class SettingsAccess { kRead, kReadWrite };

// One open key of the store, with typed reads that fall back to a default
// and writes whose failures are ignored. The path is relative to the store's
// root; "\" separates levels. The store is flushed when the key is
// destroyed, if anything was written through it.
class CSettingsKey {
public:
    explicit CSettingsKey(CSettingsStore& store) : m_store(store) {}
    CSettingsKey(const CSettingsKey&) = delete;
    CSettingsKey& operator=(const CSettingsKey&) = delete;
    ~CSettingsKey();

    // Opens the key at path. With write access a missing key is created
    // (opening for reading creates nothing: a missing key reads as empty).
    bool Open(std::string_view path, SettingsAccess access);
    // Appends "\" and name to the path and opens that key; an empty name
    // does nothing.
    void Enter(std::string_view name);
    // Cuts the path at its last "\" (to the root when none is left) and
    // opens that key.
    void Leave();

    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }

    // The value if it exists, is a number and is 4 bytes long.
    uint32_t ReadNumber(std::string_view name, uint32_t defaultValue) const;
    // Fills buffer if the value exists, is a block of bytes and is at most
    // size bytes long; returns its length then, nullopt otherwise (the buffer
    // is left unchanged).
    std::optional<std::size_t> ReadBytes(std::string_view name, uint8_t* buffer, std::size_t size) const;
    // The value if it exists, is a string and is at most 2048 bytes long with
    // its terminating zero.
    std::string ReadString(std::string_view name, std::string_view defaultValue) const;

    void WriteNumber(std::string_view name, uint32_t value);
    void WriteBytes(std::string_view name, const uint8_t* bytes, std::size_t size);
    void WriteString(std::string_view name, std::string_view text);

    static constexpr std::size_t kMaxStringBytes = 2048;   // terminator included

private:
    CSettingsStore& m_store;
    std::string m_path;
    SettingsAccess m_access = SettingsAccess::kRead;
    bool m_open = false;
    bool m_written = false;
};

}  // namespace vexlo
