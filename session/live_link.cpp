/*
 * Encodes and decodes the live link's request and reply payloads as runs of tagged fields: a
 * one-byte tag, a 32-bit length written with PutLe32, then the bytes. EncodeRequest and
 * EncodeReply write every field, the version first. DecodeRequest and DecodeReply pass the payload
 * to DecodeFields, which walks it with CFieldReader and gives each field to a lambda that checks
 * its range and stores it; the first recorded fault ends the walk and empties the result. Frame
 * wraps a payload behind kFrameMagic and a length, and CFrameReader gathers socket bytes until the
 * first frame is whole. SocketPathFor names one socket per settings file.
 */
#include "session/live_link.h"

#include <sys/un.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/keys.h"
#include "storage/ini_file.h"

namespace vexlo::live {

namespace {

// The request uses tags 1 to 13 and the reply uses 1 and 20 to 23. A decoder fails on any tag its
// switch does not handle, so a reply tag inside a request is refused as an unknown field.
enum Tag : uint8_t {
    kTagVersion = 1,
    kTagKind = 2,
    kTagKeys = 3,
    kTagStateFile = 4,
    kTagProgramFile = 5,
    kTagExportState = 6,
    kTagSaveProgram = 7,
    kTagJson = 8,
    kTagSettle = 9,
    kTagMaxRunMs = 10,
    kTagShowFile = 11,
    kTagWaitMs = 12,
    kTagUmask = 13,
    kTagStatus = 20,
    kTagExitCode = 21,
    kTagOut = 22,
    kTagErr = 23,
};

// A field of n bytes takes n + 5 in the payload, so a number field takes 9.
constexpr std::size_t kFieldHeader = 5;   // tag, 32-bit length
// Octal: the nine permission bits, so 0022 passes and 01000 is refused.
constexpr uint32_t kMaxUmask = 0777;

void PutField(std::string& out, Tag tag, std::string_view bytes) {
    uint8_t header[kFieldHeader];
    header[0] = tag;
    PutLe32(header + 1, static_cast<uint32_t>(bytes.size()));
    out.append(reinterpret_cast<const char*>(header), kFieldHeader);
    out.append(bytes);
}

// Numbers always go as four-byte fields, and Number refuses any other size.
void PutNumber(std::string& out, Tag tag, uint32_t value) {
    uint8_t b[4];
    PutLe32(b, value);
    PutField(out, tag, std::string_view(reinterpret_cast<const char*>(b), 4));
}

// Walks the fields of a payload: each tag at most once, every length within
// the payload, the version first and right.
class CFieldReader {
public:
    explicit CFieldReader(std::string_view payload) : m_rest(payload) {}

    // The next field; false at the end or on a malformed payload (see Bad).
    bool Next(uint8_t& tag, std::string_view& bytes) {
        // Once a fault is recorded, every later call returns false, so nothing past the first
        // fault is read.
        if (m_rest.empty() || !m_error.empty()) return false;
        if (m_rest.size() < kFieldHeader) return Fail("a field is cut short");
        tag = static_cast<uint8_t>(m_rest[0]);
        const uint32_t length = GetLe32(reinterpret_cast<const uint8_t*>(m_rest.data() + 1));
        // The size was checked against the header first, so this subtraction cannot wrap, and a
        // huge length cannot overflow an addition.
        if (length > m_rest.size() - kFieldHeader) return Fail("a field runs past the end");
        bytes = m_rest.substr(kFieldHeader, length);
        m_rest.remove_prefix(kFieldHeader + length);
        // The field is consumed before the duplicate check, and the version's tag is recorded too,
        // so a second version field fails as a duplicate.
        if (!m_seen.insert(tag).second) return Fail("a field comes twice");
        if (m_first) {
            m_first = false;
            uint32_t version = 0;
            // m_first is cleared before this check, so SawVersion is true even when the first
            // field was wrong; Bad then decides the result.
            if (tag != kTagVersion || !Number(bytes, version)) return Fail("the payload does not start with its version");
            if (version != kProtocolVersion) return Fail("protocol version " + std::to_string(version) + " is not spoken here");
            // Returns the field after the version. A payload holding only the version ends here
            // with no fault and decodes to a message of defaults.
            return Next(tag, bytes);
        }
        return true;
    }

    static bool Number(std::string_view bytes, uint32_t& value) {
        if (bytes.size() != 4) return false;
        value = GetLe32(reinterpret_cast<const uint8_t*>(bytes.data()));
        return true;
    }
    static bool Flag(std::string_view bytes, bool& value) {
        uint32_t v = 0;
        if (!Number(bytes, v) || v > 1) return false;
        value = v != 0;
        return true;
    }

    // Keeps only the first reason and returns false, so a caller can write return Fail(...).
    bool Fail(std::string why) {
        if (m_error.empty()) m_error = std::move(why);
        return false;
    }
    bool Bad() const { return !m_error.empty(); }
    bool SawVersion() const { return !m_first; }
    const std::string& Error() const { return m_error; }

private:
    std::string_view m_rest;
    std::set<uint8_t> m_seen;
    bool m_first = true;
    std::string m_error;
};

// An untouched reader (no field read, no fault) means the payload was empty. Otherwise the
// recorded fault, if any, wins over the built message.
template <typename T>
std::optional<T> Finish(const CFieldReader& fields, T value, std::string* error) {
    if (!fields.Bad() && !fields.SawVersion()) {
        if (error) *error = "an empty payload";
        return std::nullopt;
    }
    if (fields.Bad()) {
        if (error) *error = fields.Error();
        return std::nullopt;
    }
    return value;
}

// Reads the fields of a payload into a message, one field at a time.
template <typename Message, typename OnField>
std::optional<Message> DecodeFields(std::string_view payload, std::string* error, OnField onField) {
    Message message;
    CFieldReader fields(payload);
    uint8_t tag = 0;
    std::string_view bytes;
    while (fields.Next(tag, bytes)) onField(fields, tag, bytes, message);
    return Finish(fields, std::move(message), error);
}

// A path the app may open: absolute, without a zero byte.
bool IsPathField(std::string_view bytes) {
    // Empty is accepted and leaves the field unset, because EncodeRequest always writes every path
    // field, even an empty one.
    return bytes.empty() || (bytes.front() == '/' && bytes.find('\0') == std::string_view::npos);
}

}  // namespace

// Looks only at the first field: it needs at least 9 bytes, the version tag and a length of
// exactly 4. The version's value and the rest of the payload are not checked here.
std::optional<uint32_t> PayloadVersion(std::string_view payload) {
    if (payload.size() < kFieldHeader + 4 || static_cast<uint8_t>(payload[0]) != kTagVersion ||
        GetLe32(reinterpret_cast<const uint8_t*>(payload.data() + 1)) != 4)
        return std::nullopt;
    return GetLe32(reinterpret_cast<const uint8_t*>(payload.data() + kFieldHeader));
}

std::string EncodeRequest(const Request& r) {
    std::string out;
    PutNumber(out, kTagVersion, kProtocolVersion);
    PutNumber(out, kTagKind, r.kind);
    // The keys go as raw bytes, one per key index. DecodeRequest refuses any byte at or above
    // kKeyCount.
    PutField(out, kTagKeys, std::string_view(reinterpret_cast<const char*>(r.keys.data()), r.keys.size()));
    PutField(out, kTagStateFile, r.stateFile);
    PutField(out, kTagProgramFile, r.programFile);
    PutField(out, kTagExportState, r.exportState);
    PutField(out, kTagSaveProgram, r.saveProgram);
    // Flags go as numbers 0 or 1, and Flag refuses anything else.
    PutNumber(out, kTagJson, r.json);
    PutNumber(out, kTagSettle, r.settle);
    PutNumber(out, kTagMaxRunMs, r.maxRunMs);
    PutField(out, kTagShowFile, r.showFile);
    PutNumber(out, kTagWaitMs, r.waitMs);
    PutNumber(out, kTagUmask, r.umask);
    return out;
}

std::optional<Request> DecodeRequest(std::string_view payload, std::string* error) {
    auto onField = [](CFieldReader& fields, uint8_t tag, std::string_view bytes, Request& r) {
        uint32_t n = 0;
        switch (tag) {
        case kTagKind:
            // Only the two known kinds are accepted. Any other number fails, and r.kind keeps its
            // default.
            if (!CFieldReader::Number(bytes, n) || (n != Request::kKeys && n != Request::kShow))
                fields.Fail("an unknown request kind");
            else
                r.kind = static_cast<Request::Kind>(n);
            break;
        case kTagKeys:
            r.keys.assign(bytes.begin(), bytes.end());
            // Every key byte is checked. The bytes are already stored, but Fail makes the whole
            // decode return empty.
            for (uint8_t k : r.keys)
                if (k >= kKeyCount) fields.Fail("a key index out of range");
            break;
        case kTagStateFile:
        case kTagProgramFile:
        case kTagExportState:
        case kTagSaveProgram:
        case kTagShowFile: {
            if (!IsPathField(bytes)) {
                fields.Fail("a path is not absolute");
                break;
            }
            // Picks which of the five string fields this tag fills.
            std::string& slot = tag == kTagStateFile     ? r.stateFile
                                : tag == kTagProgramFile ? r.programFile
                                : tag == kTagExportState ? r.exportState
                                : tag == kTagSaveProgram ? r.saveProgram
                                                         : r.showFile;
            slot.assign(bytes);
            break;
        }
        case kTagJson:
            if (!CFieldReader::Flag(bytes, r.json)) fields.Fail("a bad flag");
            break;
        case kTagSettle:
            if (!CFieldReader::Flag(bytes, r.settle)) fields.Fail("a bad flag");
            break;
        case kTagMaxRunMs:
            if (!CFieldReader::Number(bytes, r.maxRunMs)) fields.Fail("a bad number");
            break;
        case kTagWaitMs:
            if (!CFieldReader::Number(bytes, r.waitMs)) fields.Fail("a bad number");
            break;
        case kTagUmask:
            if (!CFieldReader::Number(bytes, r.umask) || r.umask > kMaxUmask) fields.Fail("a bad file-creation mask");
            break;
        default:
            fields.Fail("an unknown field");
            break;
        }
    };
    return DecodeFields<Request>(payload, error, onField);
}

// The version is written as given, while DecodeReply accepts only kProtocolVersion.
std::string EncodeReply(const Reply& r, uint32_t version) {
    std::string out;
    PutNumber(out, kTagVersion, version);
    PutNumber(out, kTagStatus, r.status);
    // A negative exit code becomes a large unsigned number, and DecodeReply refuses anything above
    // 255.
    PutNumber(out, kTagExitCode, static_cast<uint32_t>(r.exitCode));
    PutField(out, kTagOut, r.out);
    PutField(out, kTagErr, r.err);
    return out;
}

std::optional<Reply> DecodeReply(std::string_view payload, std::string* error) {
    auto onField = [](CFieldReader& fields, uint8_t tag, std::string_view bytes, Reply& r) {
        uint32_t n = 0;
        switch (tag) {
        // kWorking is the highest status accepted, so any larger number is an unknown status.
        case kTagStatus:
            if (!CFieldReader::Number(bytes, n) || n > Reply::kWorking)
                fields.Fail("an unknown status");
            else
                r.status = static_cast<Reply::Status>(n);
            break;
        case kTagExitCode:
            if (!CFieldReader::Number(bytes, n) || n > 255)
                fields.Fail("a bad exit code");
            else
                r.exitCode = static_cast<int32_t>(n);
            break;
        case kTagOut: r.out.assign(bytes); break;
        case kTagErr: r.err.assign(bytes); break;
        default: fields.Fail("an unknown field"); break;
        }
    };
    return DecodeFields<Reply>(payload, error, onField);
}

// The payload size is not checked here. CFrameReader refuses a frame whose length is above
// kMaxPayloadSize.
std::string Frame(std::string_view payload) {
    std::string out(kFrameMagic, sizeof kFrameMagic);
    uint8_t length[4];
    PutLe32(length, static_cast<uint32_t>(payload.size()));
    out.append(reinterpret_cast<const char*>(length), 4);
    out.append(payload);
    return out;
}

CFrameReader::State CFrameReader::Feed(std::string_view bytes) {
    // kBad is sticky, so later bytes are ignored.
    if (m_state == kBad) return m_state;
    m_buffer.append(bytes);
    // While a frame is complete, new bytes are only buffered until Next moves past that frame.
    return m_state == kComplete ? m_state : Evaluate();
}

CFrameReader::State CFrameReader::Next() {
    if (m_state != kComplete) return m_state;
    // Drops only the finished frame. Bytes of a following frame that have already arrived stay in
    // the buffer and are judged at once.
    m_buffer.erase(0, m_frameSize);
    m_frameSize = 0;
    return Evaluate();
}

// Judges the first frame in the buffer: its header as soon as it is in,
// then whether its payload has come.
CFrameReader::State CFrameReader::Evaluate() {
    m_state = kNeedMore;
    // A zero m_frameSize means the current frame's header has not been accepted yet. Once set, it
    // stays until Next.
    if (m_frameSize == 0) {
        // A foreign header is refused by its first bytes already.
        const std::size_t magic = std::min(m_buffer.size(), sizeof kFrameMagic);
        if (std::memcmp(m_buffer.data(), kFrameMagic, magic) != 0) {
            m_error = "not a live-link frame";
            return m_state = kBad;
        }
        if (m_buffer.size() < kFrameHeaderSize) return m_state;
        // The payload length follows the magic at offset 4.
        const uint32_t length = GetLe32(reinterpret_cast<const uint8_t*>(m_buffer.data() + 4));
        if (length > kMaxPayloadSize) {
            m_error = "a frame larger than " + std::to_string(kMaxPayloadSize) + " bytes";
            return m_state = kBad;
        }
        m_frameSize = kFrameHeaderSize + length;
    }
    if (m_buffer.size() >= m_frameSize) m_state = kComplete;
    return m_state;
}

// The view points into m_buffer, so it holds only until the next Feed or Next changes the buffer.
std::string_view CFrameReader::Payload() const {
    if (m_state != kComplete) return {};
    return std::string_view(m_buffer).substr(kFrameHeaderSize, m_frameSize - kFrameHeaderSize);
}

std::filesystem::path SocketPathFor(const std::filesystem::path& settingsFile) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Without an absolute runtime folder there is no socket path, and the empty path says so.
    if (runtime == nullptr || *runtime == '\0' || runtime[0] != '/') return {};
    // FNV-1a of the absolute settings path.
    std::error_code ec;
    // Errors from absolute are ignored. The normal form makes differently spelled paths to the
    // same file hash alike.
    const std::string key = std::filesystem::absolute(settingsFile, ec).lexically_normal().string();
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char name[32];
    // The hash is printed as 16 hex digits, giving names like live- followed by 16 hex characters.
    std::snprintf(name, sizeof name, "live-%016llx", static_cast<unsigned long long>(hash));
    std::filesystem::path path = std::filesystem::path(runtime) / "vexlo" / name;
    // The path and its terminating zero byte must fit in sun_path, so a length equal to the
    // array's size is already refused.
    if (path.string().size() >= sizeof(sockaddr_un{}.sun_path)) return {};
    return path;
}

}  // namespace vexlo::live
