// Profile (INI) files: state files and key-map files.
//
// The text format is the one the Windows profile functions read and write,
// so files stay interchangeable:
//   - plain 8-bit text, lines ending in CR LF (a lone LF is read as well);
//   - "[" name "]" starts a section; the lines after it up to the next
//     section line are its entries, key "=" value;
//   - section and key names are matched without regard to letter case;
//   - blank lines, comment lines and lines without "=" are ignored on
//     reading and kept untouched on rewriting.
// Reading is lenient where it costs nothing: blanks around the key and the
// value are trimmed. The first entry of a key wins.
//
// Integer values are decimal ("%d"); struct values are the profile-struct
// hex encoding with a trailing checksum byte (see EncodeProfileStruct).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexlo {

class CIniFile {
public:
    // Parses any bytes: every line is either a section line, an entry or
    // kept as it stands.
    static CIniFile Parse(std::string_view text);

    // The file's text with CR LF line ends.
    std::string Serialize() const;

    // The value of the first matching entry, blanks around it trimmed.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

    // Removes every section of that name with all its lines.
    void DeleteSection(std::string_view section);
    // Replaces the value of the first matching entry, or appends the entry to
    // the first section of that name, or appends the section at the end.
    void Set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Section {
        bool hasHeader = false;   // false only for the lines before any section
        std::string name;
        std::vector<std::string> lines;   // without line ends
    };
    // Lookups go through an index by lowercase names, built when first
    // needed, so that reading a large file stays linear.
    void EnsureIndex() const;
    std::vector<Section> m_sections;
    mutable bool m_indexValid = false;
    mutable std::unordered_map<std::string, std::vector<std::size_t>> m_sectionsByName;
    mutable std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_values;
};

// Case-insensitive comparison of ASCII names.
bool SameName(std::string_view a, std::string_view b);

// Profile integers: leading blanks are skipped, digits are read up to the
// first other character; a value with no digit reads as 0 (so "-5" is 0). A
// missing key or an empty value gives the default. Values beyond 2^32 - 1
// saturate there.
std::optional<uint32_t> ParseProfileInt(std::string_view value);   // nullopt: empty
uint32_t GetProfileInt(const CIniFile& file, std::string_view section, std::string_view key,
                       uint32_t defaultValue);

// Profile structs: each byte as two uppercase hex digits, then the sum of the
// bytes modulo 256 as two more. Decoding accepts exactly 2n + 2 hex digits
// (either case) with a matching checksum; anything else is nullopt.
std::string EncodeProfileStruct(const uint8_t* bytes, std::size_t n);
std::optional<std::vector<uint8_t>> DecodeProfileStruct(std::string_view text, std::size_t n);
std::optional<std::vector<uint8_t>> GetProfileStruct(const CIniFile& file, std::string_view section,
                                                     std::string_view key, std::size_t n);

// Little-endian helpers for struct contents.
void PutLe32(uint8_t* p, uint32_t v);
void PutLe64(uint8_t* p, uint64_t v);
uint32_t GetLe32(const uint8_t* p);
uint64_t GetLe64(const uint8_t* p);

}  // namespace vexlo
