/*
 * Keeps one picture of the face in a file and gives it back only to a caller asking with the same
 * key. The file holds the magic line, the key line, a line of width, height, bytes per line and
 * pixel ratio in thousandths, then the raw RGB32 pixels. KeyOf builds the key, including a
 * fingerprint of the font folders. Store writes the whole file through an atomic replace in a
 * private folder. Load returns a null image for any file that is too old, of another key or of the
 * wrong length.
 */
#include "ui/face_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "storage/atomic_file.h"
#include "storage/xdg_folders.h"

namespace vexlo {

namespace fs = std::filesystem;

namespace {

// The trailing newline lets Load start reading the key line right at kMagic.size().
constexpr std::string_view kMagic = "VXFACE 1\n";
// The header (magic, key and sizes) is never longer than this.
constexpr std::size_t kHeaderMax = 8192;
// A picture older than this is drawn again: the desktop's way of smoothing
// text may have changed meanwhile, which the key cannot tell.
constexpr std::time_t kMaxAgeSeconds = 7 * 24 * 3600;

// When the font setup last changed, as far as the file system tells:
// the folders of the fonts, of their configuration and of the font caches.
std::string FontsFingerprint() {
    // Each folder adds "path:seconds.nanoseconds;", or "path:-;" when stat fails, so a font folder
    // appearing or vanishing also changes the key.
    std::string text;
    auto add = [&text](const fs::path& path) {
        if (path.empty()) return;
        struct stat st{};
        text += path.native();
        if (::stat(path.c_str(), &st) == 0) {
            text += ':' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
        } else {
            text += ":-";
        }
        text += ';';
    };
    for (const char* folder : {"/etc/fonts", "/etc/fonts/conf.d", "/var/cache/fontconfig", "/usr/share/fonts",
                               "/usr/local/share/fonts"})
        add(folder);
    const fs::path cache = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
    const fs::path config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    const fs::path data = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    // An empty base folder stays empty so that add skips it, rather than stat a relative
    // "fontconfig".
    add(cache.empty() ? cache : cache / "fontconfig");
    add(config.empty() ? config : config / "fontconfig");
    add(data.empty() ? data : data / "fonts");
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') add(fs::path(home) / ".fonts");
    // Written even when unset, as "NAME=;", so setting a variable later still changes the key.
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        const char* value = std::getenv(variable);
        text += std::string(variable) + '=' + (value ? value : "") + ';';
    }
    return text;
}

// Retries on EINTR; false on an error or on end of file before size bytes have come in.
bool ReadAll(int fd, char* to, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, to, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The next line of header from `at` (without its newline); false when
// there is none.
bool NextLine(std::string_view header, std::size_t& at, std::string_view& line) {
    const std::size_t end = header.find('\n', at);
    if (end == std::string_view::npos) return false;
    line = header.substr(at, end - at);
    at = end + 1;
    return true;
}

// Skips leading spaces, parses one signed integer and leaves text just past it; false when only
// spaces remain or no number starts there.
bool ReadNumber(std::string_view& text, long long& value) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// Owns a descriptor and closes it on destruction; a negative one, from a failed open, is left
// alone.
class CFile {
public:
    explicit CFile(int fd) : m_fd(fd) {}
    ~CFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

fs::path CFacePictureCache::DefaultFile() {
    const fs::path cache = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? cache : cache / "vexlo" / "face.picture";
}

std::string CFacePictureCache::KeyOf(const FaceLook& look, qreal ratio, QSize size) {
    std::string key = "vexlo " VEXLO_VERSION " qt ";
    key += qVersion();
    key += " zoom " + std::to_string(look.zoomPercent);
    key += look.highContrast ? " high-contrast" : " plain";
    key += " size " + std::to_string(size.width()) + 'x' + std::to_string(size.height());
    // Kept as an integer in thousandths, so a ratio of 1.25 becomes 1250 and compares exactly as
    // text.
    key += " ratio " + std::to_string(qRound(ratio * 1000.0));
    key += " fonts " + FontsFingerprint();
    // One line, whatever the environment held.
    for (char& c : key)
        if (c == '\n' || c == '\r') c = ' ';
    return key;
}

QImage CFacePictureCache::Load(const std::string& key) const {
    if (m_file.empty()) return {};
    // O_NOFOLLOW refuses a symbolic link at the path, and O_NONBLOCK keeps the open from waiting
    // on a FIFO, which the S_ISREG check then rejects.
    const CFile file(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) return {};
    struct stat st{};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    if (std::time(nullptr) - st.st_mtime > kMaxAgeSeconds) return {};

    // The header: magic, key, then "width height bytes-per-line ratio".
    const auto fileSize = static_cast<std::size_t>(st.st_size);
    // One read of at most kHeaderMax bytes; beyond the header it may already hold the first pixel
    // bytes.
    std::string header(std::min(fileSize, kHeaderMax), '\0');
    if (!ReadAll(file.Get(), header.data(), header.size())) return {};
    if (!std::string_view(header).starts_with(kMagic)) return {};
    std::size_t at = kMagic.size();
    std::string_view line;
    if (!NextLine(header, at, line) || line != key) return {};
    if (!NextLine(header, at, line)) return {};
    long long width = 0, height = 0, bytesPerLine = 0, ratioThousandths = 0;
    if (!ReadNumber(line, width) || !ReadNumber(line, height) || !ReadNumber(line, bytesPerLine) ||
        !ReadNumber(line, ratioThousandths))
        return {};
    // Rejects sizes no stored face has before a QImage of that size is allocated.
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000 || ratioThousandths <= 0) return {};

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    // The stored row length must equal what QImage allocates for this width, so the pixels can be
    // copied in as one block.
    if (image.isNull() || image.bytesPerLine() != bytesPerLine) return {};
    const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
    // A file truncated or padded by even one byte is refused. Because header.size() is at most
    // fileSize, this check also keeps inHeader from exceeding bytes.
    if (fileSize != at + bytes) return {};
    // What the header's read took of the pixels, then the rest straight in.
    const std::size_t inHeader = header.size() - at;
    // Example: 8192 bytes read with the header ending at 300, so 7892 pixel bytes are copied here
    // and bytes - 7892 are read below.
    std::copy_n(header.data() + at, inHeader, reinterpret_cast<char*>(image.bits()));
    if (!ReadAll(file.Get(), reinterpret_cast<char*>(image.bits()) + inHeader, bytes - inHeader)) return {};
    image.setDevicePixelRatio(static_cast<qreal>(ratioThousandths) / 1000.0);
    return image;
}

bool CFacePictureCache::Store(const std::string& key, const QImage& picture) const {
    if (m_file.empty() || picture.isNull() || key.find('\n') != std::string::npos) return false;
    // Always stored as RGB32, the only format Load builds.
    const QImage image = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    std::string text(kMagic);
    text += key;
    text += '\n';
    text += std::to_string(image.width()) + ' ' + std::to_string(image.height()) + ' ' +
            std::to_string(image.bytesPerLine()) + ' ' + std::to_string(qRound(image.devicePixelRatio() * 1000.0)) + '\n';
    // The 64-byte margin keeps the header well inside the kHeaderMax bytes that Load reads in its
    // first chunk.
    if (text.size() + 64 > kHeaderMax) return false;
    text.append(reinterpret_cast<const char*>(image.constBits()), static_cast<std::size_t>(image.sizeInBytes()));
    // The folder must exist before the temporary file can be written into it.
    if (!CreatePrivateFolder(m_file.parent_path())) return false;
    WriteOptions options;
    options.newFileMode = 0600;
    return static_cast<bool>(WriteFileAtomically(m_file, text, options));
}

}  // namespace vexlo
