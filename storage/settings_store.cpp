#include "storage/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unordered_map>

#include "storage/atomic_file.h"
#include "storage/xdg_folders.h"
#include "storage/ini_file.h"
#include "storage/user_messages.h"

namespace vexlo {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHexBytesPerLine = 24;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The value of each hex digit character, -1 for any other byte.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int d = 0; d < 10; ++d) values[static_cast<std::size_t>('0' + d)] = static_cast<int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        values[static_cast<std::size_t>('a' + d)] = static_cast<int8_t>(10 + d);
        values[static_cast<std::size_t>('A' + d)] = static_cast<int8_t>(10 + d);
    }
    return values;
}();
static_assert(kHexValues['0'] == 0 && kHexValues['9'] == 9 && kHexValues['a'] == 10 && kHexValues['F'] == 15 &&
              kHexValues['g'] == -1 && kHexValues[' '] == -1);

int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

bool HasControlBytes(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

void AppendHexByte(std::string& out, unsigned char b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            AppendHexByte(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Reads a quoted string at the start of s; on success s is left after the
// closing quote.
std::optional<std::string> Unquote(std::string_view& s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    std::size_t i = 1;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return std::nullopt;
        const char e = s[i + 1];
        if (e == '\\' || e == '"') {
            out += e;
            i += 2;
        } else if (e == 'x' && i + 3 < s.size() && HexValue(s[i + 2]) >= 0 && HexValue(s[i + 3]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 2]) * 16 + HexValue(s[i + 3]));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Two-digit bytes separated by commas, blanks allowed around each, read as
// the pieces of a continued value arrive (each line's text without its
// backslash), exactly as if the pieces were one text. The memory's
// registers and program are most of a settings file, so the usual "xx,"
// goes three characters at a time, and nothing is joined or split.
class CHexBytesReader {
public:
    explicit CHexBytesReader(std::string& out) : m_out(out) {}

    // False as soon as the text cannot be such a list.
    bool Feed(std::string_view s) {
        const std::size_t n = s.size();
        // Room for every byte the piece could hold, written in place.
        const std::size_t before = m_out.size();
        m_out.resize(before + n / 2 + 1);
        char* const first = m_out.data() + before;
        char* p = first;
        std::size_t i = 0;
        bool fine = true;
        while (i < n && fine) {
            if (m_state == kStart || m_state == kNeedByte) {
                // The usual "xx," while it lasts.
                while (i + 2 < n && s[i + 2] == ',') {
                    const int high = HexValue(s[i]);
                    const int low = HexValue(s[i + 1]);
                    if ((high | low) < 0) break;
                    *p++ = static_cast<char>(high * 16 + low);
                    i += 3;
                    m_state = kNeedByte;
                }
                if (i == n) break;
            }
            const char c = s[i++];
            switch (m_state) {
                case kStart:
                case kNeedByte:
                    if (IsBlank(c)) break;
                    m_high = HexValue(c);
                    fine = m_high >= 0;
                    m_state = kLow;
                    break;
                case kLow: {
                    const int low = HexValue(c);
                    fine = low >= 0;
                    *p++ = static_cast<char>(m_high * 16 + low);
                    m_state = kAfter;
                    break;
                }
                case kAfter:
                    if (IsBlank(c)) break;
                    fine = c == ',';
                    m_state = kNeedByte;
                    break;
            }
        }
        m_out.resize(before + static_cast<std::size_t>(p - first));
        return fine;
    }

    // The list ended: an empty one, or one that ends with a byte.
    bool Finish() const { return m_state == kStart || m_state == kAfter; }

private:
    enum State { kStart, kNeedByte, kLow, kAfter };
    std::string& m_out;
    State m_state = kStart;
    int m_high = 0;
};

// "hex:" bytes as SerializeTree writes them: "xx" each, commas between, a
// continued line after every kHexBytesPerLine bytes.
void AppendHexBytes(std::string& out, std::string_view data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::size_t n = data.size();
    if (n == 0) return;
    const std::size_t wraps = (n - 1) / kHexBytesPerLine;
    const std::size_t start = out.size();
    out.resize(start + 3 * n - 1 + 4 * wraps);
    char* p = out.data() + start;
    std::size_t column = 0;   // bytes on this line so far
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            *p++ = ',';
            if (column == kHexBytesPerLine) {
                *p++ = '\\';
                *p++ = '\n';
                *p++ = ' ';
                *p++ = ' ';
                column = 0;
            }
        }
        const auto b = static_cast<unsigned char>(data[i]);
        *p++ = kDigits[b >> 4];
        *p++ = kDigits[b & 15];
        ++column;
    }
}

}  // namespace

// --------------------------------------------------------------- the text

std::optional<CSettingsStore::Tree> CSettingsStore::ParseTree(std::string_view text, std::string* error) {
    Tree tree;
    // Indexes by lowercase name keep a large file linear to read.
    std::unordered_map<std::string, std::size_t> keyIndex;
    std::vector<std::unordered_map<std::string, std::size_t>> valueIndex;
    std::size_t current = 0;
    bool inKey = false;
    int lineNumber = 0;
    auto fail = [&](const char* why) -> std::optional<Tree> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };

    std::size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        return true;
    };

    std::string_view line;
    while (nextLine(line)) {
        std::string_view t = Trim(line);
        if (t.empty() || t.front() == ';' || t.front() == '#') continue;
        if (t.front() == '[') {
            if (t.back() != ']' || t.size() < 2) return fail("a key line must end with ]");
            const std::string_view path = t.substr(1, t.size() - 2);
            const auto [at, added] = keyIndex.try_emplace(Lowered(path), tree.size());
            if (added) {
                tree.push_back(Key{std::string(path), {}});
                valueIndex.emplace_back();
            }
            current = at->second;
            inKey = true;
            continue;
        }
        if (t.front() != '"') return fail("expected a key line [..] or a value line \"name\"=...");
        if (!inKey) return fail("a value before the first key line");
        std::optional<std::string> name = Unquote(t);
        if (!name) return fail("bad quoted value name");
        t = Trim(t);
        if (t.empty() || t.front() != '=') return fail("expected = after the value name");
        t = Trim(t.substr(1));

        SettingsValue value;
        if (t.starts_with("dword:")) {
            const std::string_view digits = Trim(t.substr(6));
            if (digits.size() != 8) return fail("a dword needs exactly 8 hex digits");
            uint32_t v = 0;
            for (char c : digits) {
                if (HexValue(c) < 0) return fail("a dword needs exactly 8 hex digits");
                v = v * 16 + static_cast<uint32_t>(HexValue(c));
            }
            value.type = SettingsValue::kNumber;
            value.data.resize(4);
            PutLe32(reinterpret_cast<uint8_t*>(value.data.data()), v);
        } else if (t.starts_with("hex:")) {
            value.type = SettingsValue::kBytes;
            CHexBytesReader bytes(value.data);
            // The value's text goes on on the next line while it ends in a
            // backslash (which is taken off; an empty line adds nothing).
            // The text is given to the reader as it comes, but for the
            // backslashes at its end, held back until it is known whether
            // they end the line or something follows them (then they are
            // text, and never a byte). The value's lines are all taken
            // before a fault in it is told.
            std::size_t held = 0;
            bool readable = true;
            auto append = [&](std::string_view piece) {
                std::size_t k = 0;
                while (k < piece.size() && piece[piece.size() - 1 - k] == '\\') ++k;
                if (k == piece.size()) {
                    held += k;
                    return;
                }
                readable = readable && held == 0 && bytes.Feed(piece.substr(0, piece.size() - k));
                held = k;
            };
            const std::string_view first = Trim(t.substr(4));
            // Room for as many bytes as the rest of the text could hold.
            if (first.ends_with('\\')) value.data.reserve((first.size() + text.size() - std::min(pos, text.size())) / 2 + 1);
            append(first);
            while (held > 0) {
                --held;
                std::string_view more;
                if (!nextLine(more)) return fail("the file ends inside a hex value");
                append(Trim(more));
            }
            if (!readable || !bytes.Finish())
                return fail("hex values are two-digit bytes separated by commas");
        } else if (t.starts_with("\"")) {
            auto s = Unquote(t);
            if (!s) return fail("bad quoted string");
            if (!Trim(t).empty()) return fail("text after the string");
            value.type = SettingsValue::kString;
            value.data = std::move(*s);
        } else {
            return fail("a value is dword:, hex: or a quoted string");
        }

        // A later value of the same name replaces an earlier one.
        auto& values = tree[current].values;
        const auto [at, added] = valueIndex[current].try_emplace(Lowered(*name), values.size());
        if (added) {
            values.emplace_back(std::move(*name), std::move(value));
        } else {
            values[at->second].second = std::move(value);
        }
    }
    return tree;
}

std::string CSettingsStore::SerializeTree(const Tree& tree) {
    std::string out =
        "; Vexlo settings and calculator memory.\n"
        "; Rewritten when Vexlo closes: edit only while Vexlo is not running.\n";
    // Room for all of it at once (bytes take about three characters each).
    std::size_t room = out.size();
    for (const Key& key : tree) {
        room += key.path.size() + 4;
        for (const auto& [name, value] : key.values) room += 2 * name.size() + 20 + 4 * value.data.size();
    }
    out.reserve(room);
    for (const Key& key : tree) {
        out += "\n[";
        out += key.path;
        out += "]\n";
        for (const auto& [name, value] : key.values) {
            AppendQuoted(out, name);
            out += '=';
            switch (value.type) {
            case SettingsValue::kNumber: {
                uint8_t b[4] = {};
                std::memcpy(b, value.data.data(), std::min<std::size_t>(4, value.data.size()));
                const uint32_t v = GetLe32(b);
                out += "dword:";
                for (int shift = 28; shift >= 0; shift -= 4) out += "0123456789abcdef"[(v >> shift) & 15];
                break;
            }
            case SettingsValue::kBytes:
                out += "hex:";
                AppendHexBytes(out, value.data);
                break;
            case SettingsValue::kString:
                AppendQuoted(out, value.data);
                break;
            }
            out += "\n";
        }
    }
    return out;
}

// --------------------------------------------------------------- the store

CSettingsStore::CSettingsStore(fs::path file) : m_path(std::move(file)) {}

fs::path CSettingsStore::DefaultPath() {
    const fs::path config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? config : config / "vexlo" / "settings.ini";
}

fs::path CSettingsStore::SetAsidePath() const {
    std::lock_guard lock(m_mutex);
    return m_setAside;
}

std::string CSettingsStore::LoadProblem() const {
    std::lock_guard lock(m_mutex);
    return m_problem;
}

CSettingsStore::Key* CSettingsStore::FindKey(Tree& tree, std::string_view keyPath) {
    for (Key& key : tree)
        if (SameName(key.path, keyPath)) return &key;
    return nullptr;
}

void CSettingsStore::Apply(Tree& tree, const Pending& change) {
    Key* key = FindKey(tree, change.keyPath);
    if (key == nullptr) {
        tree.push_back(Key{change.keyPath, {}});
        key = &tree.back();
    }
    if (change.keyOnly) return;
    for (auto& [name, value] : key->values) {
        if (SameName(name, change.name)) {
            value = change.value;
            return;
        }
    }
    key->values.emplace_back(change.name, change.value);
}

bool CSettingsStore::LoadFile(Tree& tree) {
    tree.clear();
    m_diskKnown = false;
    if (m_path.empty()) return true;
    std::string why;
    fs::path foreign;
    // The memory is private: a link that leads to a file another user
    // keeps in a shared folder is neither read nor written through. It is
    // set aside like an unreadable file, and the memory goes on in a file
    // of this user's own.
    const bool others = LeadsToOthersSharedFile(m_path, &foreign);
    const FileReadResult read = others ? FileReadResult{} : ReadFileLimited(m_path, kMaxFileSize);
    if (read.status == FileReadResult::kNotFound) {
        m_diskKnown = true;
        m_diskStamp.reset();
        return true;
    }

    if (others) {
        why = "the settings file leads to " + foreign.string() + ", a file of another user in a shared folder, so it was not read";
    } else if (read.ok()) {
        std::string parseError;
        if (auto parsed = ParseTree(read.data, &parseError)) {
            tree = std::move(*parsed);
            m_diskKnown = true;
            m_diskStamp = read.stamp;
            return true;
        }
        why = UserMessageText(UserMessage::kSettingsUnreadable, {parseError});
    } else if (read.status == FileReadResult::kTooLarge) {
        why = UserMessageText(UserMessage::kSettingsTooLarge, {});
    } else {
        // Unreadable for another reason (permissions, not a file): keep it
        // and never overwrite it.
        m_problem = read.error;
        m_writeProblem = StorageResult::Failure(read.error, "the file cannot be read, so it is not replaced");
        return false;
    }

    // Keep the unusable file aside instead of overwriting it at the next save.
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        fs::path aside = m_path;
        aside += (n == 1) ? std::string(".bad") : ".bad-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(m_path, aside, ec);
        if (ec) break;
        m_setAside = aside;
        m_problem = UserMessageText(UserMessage::kSettingsKeptAs, {why, aside.string()});
        return true;
    }
    m_problem = UserMessageText(UserMessage::kSettingsLeftAlone, {why});
    m_writeProblem = StorageResult::Failure(m_problem, "not replaced");
    return false;
}

void CSettingsStore::EnsureLoaded() {
    if (m_loaded) return;
    m_loaded = true;
    m_writeProtected = !LoadFile(m_tree);
    // A file the user made read-only is kept as it is, as a shell redirect
    // would; the reason is told once, by whoever asks for it.
    if (!m_writeProtected && !m_path.empty() && ::faccessat(AT_FDCWD, m_path.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0) {
        const int e = errno;
        m_writeProtected = true;
        m_writeProblem = StorageResult::Failure(FileErrorText(m_path, e), "write-protected", SystemReason(e));
    }
}

std::optional<SettingsValue> CSettingsStore::Get(std::string_view keyPath, std::string_view name) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    Key* key = FindKey(m_tree, keyPath);
    if (key == nullptr) return std::nullopt;
    for (const auto& [n, value] : key->values)
        if (SameName(n, name)) return value;
    return std::nullopt;
}

bool CSettingsStore::KeyExists(std::string_view keyPath) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    return FindKey(m_tree, keyPath) != nullptr;
}

void CSettingsStore::Set(std::string_view keyPath, std::string_view name, SettingsValue value) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    // Writing what the store already holds changes nothing: no write is
    // pending for it, so a memory that comes back as it was read is not
    // rewritten (nor a value another copy wrote meanwhile undone).
    if (const Key* key = FindKey(m_tree, keyPath)) {
        for (const auto& [n, held] : key->values)
            if (SameName(n, name)) {
                if (held.type == value.type && held.data == value.data) return;
                break;
            }
    }
    Pending change{std::string(keyPath), std::string(name), std::move(value)};
    Apply(m_tree, change);
    m_pending.push_back(std::move(change));
}

void CSettingsStore::CreateKey(std::string_view keyPath) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    if (FindKey(m_tree, keyPath) != nullptr) return;
    Pending change{std::string(keyPath), {}, {}, true};
    Apply(m_tree, change);
    m_pending.push_back(std::move(change));
}

bool CSettingsStore::Flush() {
    std::lock_guard lock(m_mutex);
    if (m_pending.empty()) return true;
    if (m_path.empty()) {
        m_pending.clear();
        return true;
    }
    if (m_writeProtected) return false;

    // Apply the changes to what is on disk now, so that values another copy
    // of the program wrote meanwhile survive. A file that stands as it was
    // read or written last holds what the store held then, to which the
    // store has applied the changes already.
    Tree disk;
    const bool unchanged = m_diskKnown && StampOf(m_path) == m_diskStamp;
    if (!unchanged) {
        if (!LoadFile(disk)) {
            m_writeProtected = true;
            return false;
        }
        for (const Pending& change : m_pending) Apply(disk, change);
    }
    const Tree& merged = unchanged ? m_tree : disk;

    // Never write what the next start would refuse to read.
    const std::string text = SerializeTree(merged);
    if (text.size() > kMaxFileSize) {
        m_writeProblem = StorageResult::Failure(
            UserMessageText(UserMessage::kSettingsNotSaved, {m_path.string()}),
            "too large");
        return false;
    }
    if (StorageResult folder = CreatePrivateFolder(m_path.parent_path()); !folder) {
        m_writeProblem = folder;
        return false;
    }
    WriteOptions options;
    options.newFileMode = 0600;   // the memory is private
    options.privateFile = true;
    if (StorageResult written = WriteFileAtomically(m_path, text, options); !written) {
        m_writeProblem = written;
        return false;
    }
    m_writeProblem = StorageResult::Success();
    if (!unchanged) m_tree = std::move(disk);
    m_pending.clear();
    m_diskStamp = StampOf(m_path);
    m_diskKnown = m_diskStamp.has_value();
    return true;
}

StorageResult CSettingsStore::WriteProblem() const {
    std::lock_guard lock(m_mutex);
    return m_writeProblem;
}

bool CSettingsStore::IsWriteProtected() {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    return m_writeProtected;
}

// ------------------------------------------------------------ CSettingsKey

CSettingsKey::~CSettingsKey() {
    if (m_written) m_store.Flush();
}

bool CSettingsKey::Open(std::string_view path, SettingsAccess access) {
    m_path = std::string(path);
    m_access = access;
    // A path must fit on one key line of the file.
    m_open = !HasControlBytes(path) && Trim(path) == path;
    if (m_open && access == SettingsAccess::kReadWrite && !m_path.empty()) m_store.CreateKey(m_path);
    return m_open;
}

void CSettingsKey::Enter(std::string_view name) {
    if (name.empty()) return;
    const std::string path = m_path.empty() ? std::string(name) : m_path + "\\" + std::string(name);
    Open(path, m_access);
}

void CSettingsKey::Leave() {
    const std::size_t cut = m_path.rfind('\\');
    const std::string path = cut == std::string::npos ? std::string() : m_path.substr(0, cut);
    Open(path, m_access);
}

uint32_t CSettingsKey::ReadNumber(std::string_view name, uint32_t defaultValue) const {
    if (!m_open) return defaultValue;
    const auto value = m_store.Get(m_path, name);
    if (!value || value->type != SettingsValue::kNumber || value->data.size() != 4) return defaultValue;
    return GetLe32(reinterpret_cast<const uint8_t*>(value->data.data()));
}

std::optional<std::size_t> CSettingsKey::ReadBytes(std::string_view name, uint8_t* buffer, std::size_t size) const {
    if (!m_open) return std::nullopt;
    const auto value = m_store.Get(m_path, name);
    if (!value || value->type != SettingsValue::kBytes || value->data.size() > size) return std::nullopt;
    if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
    return value->data.size();
}

std::string CSettingsKey::ReadString(std::string_view name, std::string_view defaultValue) const {
    if (!m_open) return std::string(defaultValue);
    const auto value = m_store.Get(m_path, name);
    if (!value || value->type != SettingsValue::kString) return std::string(defaultValue);
    // The stored length counts the terminating zero.
    const std::string text = value->data.substr(0, value->data.find('\0'));
    if (text.size() + 1 > kMaxStringBytes) return std::string(defaultValue);
    return text;
}

void CSettingsKey::WriteNumber(std::string_view name, uint32_t value) {
    if (!m_open || m_access != SettingsAccess::kReadWrite) return;
    SettingsValue v{SettingsValue::kNumber, std::string(4, '\0')};
    PutLe32(reinterpret_cast<uint8_t*>(v.data.data()), value);
    m_store.Set(m_path, name, std::move(v));
    m_written = true;
}

void CSettingsKey::WriteBytes(std::string_view name, const uint8_t* bytes, std::size_t size) {
    if (!m_open || m_access != SettingsAccess::kReadWrite) return;
    m_store.Set(m_path, name, SettingsValue{SettingsValue::kBytes, std::string(reinterpret_cast<const char*>(bytes), size)});
    m_written = true;
}

void CSettingsKey::WriteString(std::string_view name, std::string_view text) {
    if (!m_open || m_access != SettingsAccess::kReadWrite) return;
    // A string ends at its first zero byte, as the store keeps it.
    m_store.Set(m_path, name, SettingsValue{SettingsValue::kString, std::string(text.substr(0, text.find('\0')))});
    m_written = true;
}

}  // namespace vexlo
