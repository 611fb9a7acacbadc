/*
 * Persists the calculator and its window settings in a settings store, under a root key with the
 * subkeys Options, State and View. The default program and state folders are derived from HOME and
 * the desktop's user-dirs file. Registers, stack, index and program codes travel as a fixed
 * little-endian memory image, written in the current layout and read in either the current layout
 * or layout 1001. LoadSettings holds the state lock and replaces each out-of-range value with a
 * default before applying the memory image. SaveSettings writes all three keys and SaveCalculator
 * writes only the calculator options and State; both flush the store last.
 */
#include "storage/settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "storage/ini_file.h"
#include "storage/xdg_folders.h"

namespace vexlo {

namespace fs = std::filesystem;

namespace {

// Offsets in the memory image, layout 1002.
constexpr std::size_t kImageLine = 8;
// The first 8 bytes hold the image size and version; the line number sits at 8 and the last line
// at 12, each a 32-bit value.
constexpr std::size_t kImageLastLine = 12;
// Four cells of 16 bytes occupy bytes 16..79, ending just where last X begins at 80.
constexpr std::size_t kImageStack = 16;        // X, Y, Z, T: 16-byte cells
constexpr std::size_t kImageLastX = 80;
// Bytes 96..119: a zero word at 96, the extension at 104, a zero word at 108, and the value at
// 112.
constexpr std::size_t kImageIndex = 96;        // 24 bytes: 0, extension, value
constexpr std::size_t kImageRegisters = 120;   // 406 cells of 16 bytes
// Equal to 120 plus the register pool times 16, as the static_assert below checks.
constexpr std::size_t kImageCode = 6616;       // 204 codes
// Only the 8 bytes from this offset are filled; the first 8 bytes of each cell stay zero.
constexpr std::size_t kCellValue = 8;          // the value's offset in a cell
constexpr std::size_t kCellSize = 16;

// Layout 1001: I is a 16-byte cell without extension, the rest follows.
constexpr std::size_t kImageRegisters1001 = 112;
constexpr std::size_t kImageCode1001 = 6608;

// These checks tie the offsets to the pool size and line count, so a change to either breaks the
// build. The 4 bytes after the codes are never written.
static_assert(kImageRegisters + kRegisterPoolSize * kCellSize == kImageCode);
static_assert(kImageCode + kProgramLines + 4 == kMemoryImageSize);
static_assert(kImageRegisters1001 + kRegisterPoolSize * kCellSize == kImageCode1001);
static_assert(kImageCode1001 + kProgramLines + 4 == kMemoryImageSize1001);

// The Options values, in the order they are read.
constexpr const char* kOptionsKey = "Options";
constexpr const char* kStateKey = "State";
constexpr const char* kViewKey = "View";

// Flags 0 to 5 are all the flag word holds.
constexpr uint32_t kFlagMask = 0x3F;

// Accepts every value from kModeBin to kModeMantissa inclusive.
bool IsNumberMode(int64_t v) { return v >= kModeBin && v <= kModeMantissa; }

// The documents folder the desktop's user-dirs.dirs names (a line
// XDG_DOCUMENTS_DIR="$HOME/Dokumente" or ="/abs/path", in shell quoting);
// empty when the file or the line is missing or malformed, or names the
// home folder itself (the user switched the folder off).
fs::path XdgDocumentsFolder(const fs::path& home) {
    // An empty config folder means there is no user-dirs file to read.
    const fs::path configHome = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (configHome.empty()) return {};
    // A missing or unreadable file makes getline fail at once, leaving found empty.
    std::ifstream file(configHome / "user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    constexpr std::string_view kHome = "$HOME";
    fs::path found;
    for (std::string line; std::getline(file, line);) {
        // Leading blanks are allowed; "#" comment lines and other keys fail the compare.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        // The quoted value, its backslash escapes undone; the last line wins.
        std::string value;
        bool closed = false;
        for (std::size_t i = start + kKey.size(); i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // A backslash makes the next character literal, so \" stays inside the value; a
            // trailing backslash is kept as is.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // An unterminated quote drops that line and keeps any earlier match.
        if (!closed) continue;
        // $HOME counts only when followed by "/" or the end: "$HOME/Docs" becomes home/Docs, while
        // "$HOMEX" matches neither branch.
        if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/'))
            found = home / fs::path(value.substr(kHome.size())).relative_path();
        else if (value.starts_with('/'))
            found = value;
    }
    // Without a trailing separator, so "$HOME/" and "$HOME" compare equal.
    auto folder = [](const fs::path& path) {
        const fs::path normal = path.lexically_normal();
        // A path ending in a separator has an empty filename, so its parent is used; a root path
        // is kept as is.
        return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
    };
    if (found.empty() || folder(found) == folder(home)) return {};
    return folder(found);
}

// The user's documents folder: the one the desktop names when it exists,
// else $HOME/Documents when that exists, else the home folder.
std::string DocumentsFolder() {
    const char* home = std::getenv("HOME");
    // Without HOME there is no documents folder, and VexloFolderIn turns that into empty default
    // folders.
    if (home == nullptr || *home == '\0') return {};
    std::error_code ec;
    const fs::path xdg = XdgDocumentsFolder(fs::path(home));
    // The error code absorbs file system errors, which then count as "not a directory".
    if (!xdg.empty() && fs::is_directory(xdg, ec)) return xdg.string();
    const fs::path documents = fs::path(home) / "Documents";
    return fs::is_directory(documents, ec) ? documents.string() : std::string(home);
}

void RestoreProgram(CalcState& s, int32_t line, int32_t lastLine, const uint8_t* codes) {
    CProgEntry& p = s.m_program;
    p.m_code[0] = 0;
    for (int n = 1; n < kProgramLines; ++n) {
        // A byte that names no instruction (the return marker, or no row at
        // all) becomes the empty row, which ends the program below.
        p.m_code[n] = codes[n] < kReturnMarkerRow ? codes[n] : 0;
    }
    // The last line follows the code: it ends before the first empty line.
    int last = std::clamp<int32_t>(lastLine, 0, kMaxLastLine);
    // Last line is capped just before the first empty line: a stored lastLine of 50 with code[20]
    // == 0 gives 19. With no gap, the clamped stored value stands.
    for (int n = 1; n <= kMaxLastLine; ++n) {
        if (p.m_code[n] == 0) {
            last = std::min(last, n - 1);
            break;
        }
    }
    p.m_lastLine = last;
    // Everything after the last line is zeroed, even codes that sat between a smaller stored
    // lastLine and the first gap.
    for (int n = last + 1; n < kProgramLines; ++n) p.m_code[n] = 0;
    p.m_line = (line >= 0 && line <= last) ? line : 0;
    s.RefreshViews(kViewProgram, -1, p.m_line);
}

}  // namespace

namespace {

// An empty documents folder gives an empty path instead of a relative "Vexlo/…".
std::string VexloFolderIn(const std::string& docs, const char* name) {
    return docs.empty() ? std::string() : (fs::path(docs) / "Vexlo" / name).string();
}

}  // namespace

std::string DefaultProgramsFolder() { return VexloFolderIn(DocumentsFolder(), "Programs"); }

std::string DefaultStatesFolder() { return VexloFolderIn(DocumentsFolder(), "States"); }

// Looks up the documents folder once for both paths.
void SetDefaultFolders(WindowSettings& window) {
    const std::string docs = DocumentsFolder();
    window.programsFolder = VexloFolderIn(docs, "Programs");
    window.statesFolder = VexloFolderIn(docs, "States");
}

void ApplyNumberMode(CalcState& s, int mode) {
    s.m_mode = mode;
    // Both the float and mantissa modes count as floating point.
    s.m_floatActive = (mode == kModeFloat || mode == kModeMantissa);
    s.RefreshViews(kViewRegisters);
}

int PersistentNumberMode(const CalcState& s) {
    // A non-zero saved mode wins over the current mode, and mantissa is stored as float, so
    // kModeMantissa is never returned.
    int mode = s.m_savedMode != 0 ? s.m_savedMode : s.m_mode;
    if (mode == kModeMantissa) mode = kModeFloat;
    return mode;
}

// ---------------------------------------------------------------- the image

MemoryImage BuildMemoryImage(const CalcState& s) {
    // Zero-initialised, so cell headers, padding and the trailing bytes are written as zeros.
    MemoryImage image{};
    uint8_t* b = image.data();
    // RestoreMemoryImage checks this size and the version word to pick a layout.
    PutLe32(b, static_cast<uint32_t>(kMemoryImageSize));
    PutLe32(b + 4, kMemoryImageVersion);
    PutLe32(b + kImageLine, static_cast<uint32_t>(s.m_program.m_line));
    PutLe32(b + kImageLastLine, static_cast<uint32_t>(s.m_program.m_lastLine));
    // Only value fields are written: cell i starts at 16 + 16·i, with its value at +8.
    for (int i = 0; i < 4; ++i) PutLe64(b + kImageStack + i * kCellSize + kCellValue, s.m_stack[i].m_value);
    PutLe64(b + kImageLastX + kCellValue, s.m_lastX.m_value);
    PutLe32(b + kImageIndex + 8, s.m_index.m_extension);
    PutLe32(b + kImageIndex + 12, 0);
    PutLe64(b + kImageIndex + 16, s.m_index.m_value);
    for (int k = 0; k < kRegisterPoolSize; ++k)
        PutLe64(b + kImageRegisters + k * kCellSize + kCellValue, s.m_registers[k].m_value);
    b[kImageCode] = 0;   // line 000 is always stored as 0
    for (int n = 1; n < kProgramLines; ++n) b[kImageCode + n] = s.m_program.m_code[n];
    return image;
}

bool RestoreMemoryImage(CalcState& s, const MemoryImage& image, std::size_t storedLength) {
    const uint8_t* b = image.data();
    const uint32_t size = GetLe32(b);
    const uint32_t version = GetLe32(b + 4);
    std::size_t registers = 0;
    std::size_t code = 0;
    bool extension = false;
    // The current layout needs a size field of at least kMemoryImageSize, the matching version,
    // and exactly kMemoryImageSize stored bytes. Layout 1001 needs its exact size and version and
    // at least its size in stored bytes.
    if (size >= kMemoryImageSize && version == kMemoryImageVersion && storedLength == kMemoryImageSize) {
        registers = kImageRegisters;
        code = kImageCode;
        extension = true;
    } else if (size == kMemoryImageSize1001 && version == kMemoryImageVersion1001 &&
               storedLength >= kMemoryImageSize1001) {
        registers = kImageRegisters1001;
        code = kImageCode1001;
    } else {
        return false;   // a truncated or unknown image restores nothing
    }

    // Stack and last X sit at the same offsets in both layouts.
    for (int i = 0; i < 4; ++i) s.m_stack[i].m_value = GetLe64(b + kImageStack + i * kCellSize + kCellValue);
    s.m_lastX.m_value = GetLe64(b + kImageLastX + kCellValue);
    if (extension) {
        // Only four bits of the extension exist.
        s.m_index.m_extension = GetLe32(b + kImageIndex + 8) & 0xF;
        s.m_index.m_value = GetLe64(b + kImageIndex + 16);
    } else {
        s.m_index.m_extension = 0;
        // In layout 1001, I's value lies at 96 + 8, where the extension sits in the current
        // layout.
        s.m_index.m_value = GetLe64(b + kImageIndex + kCellValue);
    }
    // Neither layout stores the high extension, so it is always reset.
    s.m_index.m_extensionHigh = 0;
    for (int k = 0; k < kRegisterPoolSize; ++k)
        s.m_registers[k].m_value = GetLe64(b + registers + k * kCellSize + kCellValue);
    // Both layouts hold the line and last line at 8 and 12; RestoreProgram keeps them in range.
    RestoreProgram(s, static_cast<int32_t>(GetLe32(b + kImageLine)),
                   static_cast<int32_t>(GetLe32(b + kImageLastLine)), b + code);
    return true;
}

// ----------------------------------------------------------- load and save

void LoadSettings(CalcState& s, CSettingsStore& store, WindowSettings& window) {
    // The lock is held for the whole load, so the state never shows a mix of old and new values.
    std::lock_guard lock(s.m_lock);
    CSettingsKey key(store);
    key.Open(kSettingsRoot, SettingsAccess::kRead);

    key.Enter(kOptionsKey);
    // Any non-zero stored number counts as true.
    auto flag = [&](const char* name, uint32_t def) { return key.ReadNumber(name, def) != 0; };
    window.keepOnTop = flag("Keep OnTop", 0);
    window.hideMenu = flag("Hide Menu", 0);
    s.m_alwaysOn = flag("Always On", 0);
    window.restoreWindows = flag("Restore Windows", 1);
    window.glueViews = flag("Glue Views", 1);
    window.noCaption = flag("No Caption", 0);
    window.fastExecution = flag("Fast Execution", 0);
    s.m_customFloatDisplay = flag("Display Custom Float", 1);
    const uint32_t model = key.ReadNumber("Memory Model", kMemorySeparate);
    // Values other than the two known models fall back to separate memory.
    s.m_memoryModel = (model == kMemoryShared || model == kMemorySeparate) ? static_cast<int>(model) : kMemorySeparate;
    window.keyClick = flag("KeyClick", 1);
    // The current field values are the defaults, so folders set beforehand survive a missing
    // entry.
    window.programsFolder = key.ReadString("Programs Folder", window.programsFolder);
    window.statesFolder = key.ReadString("States Folder", window.statesFolder);
    window.webSite = key.ReadString("Web Site", window.webSite);
    key.Leave();

    key.Enter(kStateKey);
    // Without a State key the calculator state is left untouched.
    if (key.IsOpen()) {
        // Stored without range checks: anything outside the ranges the state
        // allows gives the default.
        const uint32_t mode = key.ReadNumber("Number Mode", kModeHex);
        const uint32_t complement = key.ReadNumber("Complement", kTwosComplement);
        const uint32_t wordSize = key.ReadNumber("WordSize", 16);
        const uint32_t flags = key.ReadNumber("Flags", 0);
        const uint32_t digits = key.ReadNumber("Float Digits", 0);
        s.m_complement = complement <= kTwosComplement ? static_cast<int>(complement) : kTwosComplement;
        // SetWordSize is used instead of assigning the field; sizes outside 1..64 become 16.
        s.SetWordSize(wordSize >= 1 && wordSize <= 64 ? static_cast<int>(wordSize) : 16);
        // Bits above flag 5 are dropped.
        s.m_flags = flags & kFlagMask;
        s.m_floatDigits = digits <= 9 ? static_cast<int>(digits) : 0;
        const int newMode = IsNumberMode(mode) ? static_cast<int>(mode) : kModeHex;
        // The mode is applied after complement, word size, flags and digits are set.
        ApplyNumberMode(s, newMode);

        const bool standard = key.ReadNumber("System Separator", 1) != 0;
        // Point and separator characters are swapped only when the stored choice differs from the
        // current one.
        if (standard != s.m_standardSeparators) {
            std::swap(s.m_pointChar, s.m_separatorChar);
            s.m_standardSeparators = !s.m_standardSeparators;
        }

        const auto charIdx = static_cast<int32_t>(key.ReadNumber("CharIDX", 8));
        // The cast makes huge stored values negative, so 0xFFFFFFFF gives -1 and clamps to 8. The
        // range is 8..64.
        window.windowEnd = charIdx <= 8 ? 8 : (charIdx >= 64 ? 64 : charIdx);

        // Stack lift is forced on whenever the calculator is not always-on.
        s.m_stackLift = key.ReadNumber("Stack Enabled", 1) != 0 || !s.m_alwaysOn;

        // Float Mode is read only in float mode: 99 means scientific with 6 digits, 0..9 sets the
        // digits, and other values keep Float Digits.
        if (newMode == kModeFloat) {
            const uint32_t floatMode = key.ReadNumber("Float Mode", static_cast<uint32_t>(s.m_floatDigits));
            if (floatMode == 99) {
                s.m_floatDigits = 6;
                s.m_floatSci = true;
            } else {
                if (floatMode <= 9) s.m_floatDigits = static_cast<int>(floatMode);
                s.m_floatSci = false;
                // Leaving scientific display drops an exponent that is being entered.
                if (s.m_entry.m_exponent) s.DropExponentEntry();
            }
        }

        MemoryImage image{};
        // Stored bytes overwrite this preset size word; a length or header that fails
        // RestoreMemoryImage's checks restores nothing.
        PutLe32(image.data(), static_cast<uint32_t>(kMemoryImageSize));
        if (const auto length = key.ReadBytes("Internal Memory", image.data(), image.size()))
            RestoreMemoryImage(s, image, *length);
    }
    key.Leave();

    key.Enter(kViewKey);
    uint8_t rect[16] = {};
    // Placement is taken only when exactly 16 bytes are stored; otherwise window.placement keeps
    // its value.
    if (key.ReadBytes("Placement", rect, sizeof rect) == sizeof rect) {
        window.placement = WindowRect{static_cast<int32_t>(GetLe32(rect)), static_cast<int32_t>(GetLe32(rect + 4)),
                                      static_cast<int32_t>(GetLe32(rect + 8)), static_cast<int32_t>(GetLe32(rect + 12))};
    }
    window.viewsOpen = key.ReadNumber("Views Open", 0);
    const uint32_t zoom = key.ReadNumber("Zoom", kZoomMinPercent);
    // A zoom that is not a known step falls back to the minimum.
    window.zoomPercent = IsZoomStep(zoom) ? static_cast<int>(zoom) : kZoomMinPercent;
    window.switchedOnBefore = key.ReadNumber("Switched On", 0) != 0;
}

namespace {

// The calculator's modes, the display window's position and its memory
// image: the "State" key.
void WriteState(const CalcState& s, CSettingsKey& key, int windowEnd) {
    key.Enter(kStateKey);
    // Written through PersistentNumberMode, so mantissa mode is saved as float.
    const int mode = PersistentNumberMode(s);
    key.WriteNumber("Number Mode", static_cast<uint32_t>(mode));
    key.WriteNumber("Complement", static_cast<uint32_t>(s.m_complement));
    key.WriteNumber("WordSize", static_cast<uint32_t>(s.m_wordSize));
    key.WriteNumber("Flags", s.m_flags);
    key.WriteNumber("Float Digits", static_cast<uint32_t>(s.m_floatDigits));
    key.WriteNumber("System Separator", s.m_standardSeparators);
    key.WriteNumber("CharIDX", static_cast<uint32_t>(windowEnd));
    key.WriteNumber("Stack Enabled", s.m_stackLift);
    // Stores 99 for scientific, the digit count for fixed, and 0 outside float mode, which is what
    // LoadSettings expects.
    key.WriteNumber("Float Mode", mode == kModeFloat ? (s.m_floatSci ? 99u : static_cast<uint32_t>(s.m_floatDigits)) : 0u);
    const MemoryImage image = BuildMemoryImage(s);
    key.WriteBytes("Internal Memory", image.data(), image.size());
    key.Leave();
}

}  // namespace

// Writes only three options plus State; the window options and View keep their stored values.
// Returns the result of Flush.
bool SaveCalculator(const CalcState& s, CSettingsStore& store, int windowEnd) {
    std::lock_guard lock(s.m_lock);
    {
        CSettingsKey key(store);
        key.Open(kSettingsRoot, SettingsAccess::kReadWrite);
        key.Enter(kOptionsKey);
        key.WriteNumber("Always On", s.m_alwaysOn);
        key.WriteNumber("Display Custom Float", s.m_customFloatDisplay);
        key.WriteNumber("Memory Model", static_cast<uint32_t>(s.m_memoryModel));
        key.Leave();
        WriteState(s, key, windowEnd);
    }
    // The key goes out of scope before Flush, so all writes go through it first.
    return store.Flush();
}

bool SaveSettings(const CalcState& s, CSettingsStore& store, const WindowSettings& window) {
    std::lock_guard lock(s.m_lock);
    {
        CSettingsKey key(store);
        key.Open(kSettingsRoot, SettingsAccess::kReadWrite);

        // The options in the order the calculator has always written them.
        key.Enter(kOptionsKey);
        key.WriteNumber("Keep OnTop", window.keepOnTop);
        key.WriteNumber("Hide Menu", window.hideMenu);
        key.WriteNumber("Always On", s.m_alwaysOn);
        key.WriteNumber("Restore Windows", window.restoreWindows);
        key.WriteNumber("Glue Views", window.glueViews);
        key.WriteNumber("Display Custom Float", s.m_customFloatDisplay);
        key.WriteNumber("No Caption", window.noCaption);
        key.WriteNumber("Fast Execution", window.fastExecution);
        key.WriteNumber("Memory Model", static_cast<uint32_t>(s.m_memoryModel));
        key.WriteNumber("KeyClick", window.keyClick);
        key.WriteString("Programs Folder", window.programsFolder);
        key.WriteString("States Folder", window.statesFolder);
        key.Leave();

        key.Enter(kViewKey);
        // Without a placement, the earlier stored Placement is left untouched.
        if (window.placement) {
            uint8_t rect[16];
            PutLe32(rect, static_cast<uint32_t>(window.placement->left));
            PutLe32(rect + 4, static_cast<uint32_t>(window.placement->top));
            PutLe32(rect + 8, static_cast<uint32_t>(window.placement->right));
            PutLe32(rect + 12, static_cast<uint32_t>(window.placement->bottom));
            key.WriteBytes("Placement", rect, sizeof rect);
        }
        key.WriteNumber("Views Open", window.viewsOpen);
        key.WriteNumber("Zoom", static_cast<uint32_t>(window.zoomPercent));
        key.WriteNumber("Switched On", window.switchedOnBefore);
        key.Leave();

        // State is written last, after Options and View.
        WriteState(s, key, window.windowEnd);
    }
    return store.Flush();
}

}  // namespace vexlo
