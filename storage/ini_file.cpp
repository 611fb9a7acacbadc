/*
 * Parses profile text into sections of raw lines, edits them in place and writes them back with CR
 * LF ends, so lines it does not understand survive a rewrite. Get and HasSection answer through a
 * lowercase index that EnsureIndex builds lazily from the sections. DeleteSection drops the index,
 * while Set patches both the lines and the index. The free functions read decimal integers and
 * checksummed hex structs out of values and pack little-endian fields for those structs.
 */
#include "storage/ini_file.h"

#include <algorithm>
#include <utility>

namespace vexlo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips CR as well as space and tab at either end, so a line or value with a stray CR still
// matches its bare text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// The section name of a section line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view t = Trim(line);
    // A line whose first non-blank is '[' is a section line even with no ']': "[abc" names "abc".
    // Text after the first ']' is dropped, and Serialize rebuilds the header as "[name]", so that
    // text is lost on rewriting.
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    const std::size_t close = t.find(']');
    if (close != std::string_view::npos) t = t.substr(0, close);
    return Trim(t);
}

// Key and value of an entry line; nullopt for comments and lines without "=".
struct Entry {
    std::string_view key;
    std::string_view value;
};
std::optional<Entry> EntryOf(std::string_view line) {
    const std::string_view t = Trim(line);
    // The key ends at the first '=', so a value may contain '=' itself: "a = b=c" gives key "a"
    // and value "b=c".
    if (t.empty() || t.front() == ';') return std::nullopt;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Entry{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

CIniFile CIniFile::Parse(std::string_view text) {
    CIniFile file;
    Section* current = nullptr;
    std::size_t pos = 0;
    // A final LF adds no empty line: "a\r\nb\r\n" gives exactly the lines "a" and "b", and an
    // empty text gives no sections.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Every section line starts a new Section, even when the name repeats. current is taken
        // again after each push_back because growing the vector may move the earlier sections.
        if (auto name = SectionName(line)) {
            file.m_sections.push_back(Section{true, std::string(*name), {}});
            current = &file.m_sections.back();
            continue;
        }
        // Lines before the first section line form one headerless section, which is written back
        // unchanged but never indexed, so Get cannot see its entries.
        if (current == nullptr) {
            file.m_sections.push_back(Section{false, {}, {}});
            current = &file.m_sections.back();
        }
        current->lines.emplace_back(line);
    }
    return file;
}

std::string CIniFile::Serialize() const {
    std::string out;
    for (const Section& section : m_sections) {
        if (section.hasHeader) out += "[" + section.name + "]\r\n";
        for (const std::string& line : section.lines) out += line + "\r\n";
    }
    return out;
}

void CIniFile::EnsureIndex() const {
    if (m_indexValid) return;
    m_sectionsByName.clear();
    m_values.clear();
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (!s.hasHeader) continue;
        const std::string name = Lowered(s.name);
        m_sectionsByName[name].push_back(i);
        auto& values = m_values[name];
        for (const std::string& line : s.lines) {
            // The first entry of a key wins, also across sections of one name.
            if (const auto entry = EntryOf(line)) values.try_emplace(Lowered(entry->key), entry->value);
        }
    }
    m_indexValid = true;
}

std::optional<std::string> CIniFile::Get(std::string_view section, std::string_view key) const {
    EnsureIndex();
    const auto values = m_values.find(Lowered(section));
    if (values == m_values.end()) return std::nullopt;
    const auto value = values->second.find(Lowered(key));
    if (value == values->second.end()) return std::nullopt;
    return value->second;
}

bool CIniFile::HasSection(std::string_view section) const {
    EnsureIndex();
    return m_sectionsByName.contains(Lowered(section));
}

void CIniFile::DeleteSection(std::string_view section) {
    // The index holds section positions, which erasing shifts, so it is marked for rebuilding; the
    // headerless section is never removed.
    std::erase_if(m_sections, [&](const Section& s) { return s.hasHeader && SameName(s.name, section); });
    m_indexValid = false;
}

void CIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    EnsureIndex();
    key = Trim(key);
    const std::string sectionName = Lowered(section);
    // The line keeps value as given, while the index stores it trimmed, which is what Get returns
    // after the file is parsed again.
    const std::string line = std::string(key) + "=" + std::string(value);
    // The entry is now what a lookup finds, wherever it goes below.
    m_values[sectionName][Lowered(key)] = std::string(Trim(value));

    const auto found = m_sectionsByName.find(sectionName);
    if (found == m_sectionsByName.end()) {
        m_sectionsByName[sectionName].push_back(m_sections.size());
        m_sections.push_back(Section{true, std::string(section), {line}});
        return;
    }
    // Replace the first entry of the key in the first section of that name,
    // or append it there, after the last entry, before trailing blank lines.
    Section& s = m_sections[found->second.front()];
    // Only the first section of the name is searched. If the key exists only in a later section of
    // that name, the entry is appended to the first one, which puts it first in file order,
    // matching the index update above.
    for (std::string& existing : s.lines) {
        const auto entry = EntryOf(existing);
        if (entry && SameName(entry->key, key)) {
            existing = line;
            return;
        }
    }
    // Steps back over blank lines so the entry lands after the last non-blank one: {"a=1", "", ""}
    // becomes {"a=1", "b=2", "", ""}.
    auto at = s.lines.end();
    while (at != s.lines.begin() && Trim(*(at - 1)).empty()) --at;
    s.lines.insert(at, line);
}

std::optional<uint32_t> ParseProfileInt(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    if (i == value.size()) return std::nullopt;
    uint64_t v = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint64_t>(value[i] - '0');
        // Once v exceeds 2^32 - 1 it is pinned to 2^32, so v * 10 + 9 stays below 2^36 and never
        // wraps: "99999999999" gives 4294967295.
        if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull + 1;   // stays saturated
    }
    return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFull));
}

uint32_t GetProfileInt(const CIniFile& file, std::string_view section, std::string_view key,
                       uint32_t defaultValue) {
    const auto value = file.Get(section, key);
    if (!value) return defaultValue;
    return ParseProfileInt(*value).value_or(defaultValue);
}

std::string EncodeProfileStruct(const uint8_t* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // For example, {0x12, 0xF0} sums to 0x102 and encodes as "12F002"; n = 0 gives "00".
    out.reserve(2 * n + 2);
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
        sum += bytes[i];
    }
    out += kDigits[(sum >> 4) & 15];
    out += kDigits[sum & 15];
    return out;
}

std::optional<std::vector<uint8_t>> DecodeProfileStruct(std::string_view text, std::size_t n) {
    if (text.size() != 2 * n + 2) return std::nullopt;
    std::vector<uint8_t> bytes(n + 1);
    // Decodes n + 1 bytes, the last being the stored checksum. It is compared with the low byte of
    // the data's sum and then removed.
    for (std::size_t i = 0; i <= n; ++i) {
        const int hi = HexValue(text[2 * i]);
        const int lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += bytes[i];
    if ((sum & 0xFF) != bytes[n]) return std::nullopt;
    bytes.pop_back();
    return bytes;
}

std::optional<std::vector<uint8_t>> GetProfileStruct(const CIniFile& file, std::string_view section,
                                                     std::string_view key, std::size_t n) {
    const auto value = file.Get(section, key);
    if (!value) return std::nullopt;
    return DecodeProfileStruct(*value, n);
}

void PutLe32(uint8_t* p, uint32_t v) {
    // Byte i holds bits 8i to 8i+7, so 0x12345678 is stored as 78 56 34 12; GetLe32 and GetLe64
    // rebuild the value from the highest byte down.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutLe64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint64_t GetLe64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace vexlo
