// The live link: how vexlo-cli --memory drives the running desktop app, and
// how a second start of the app hands its file to the first.
//
// While the app runs it owns the continuous memory (session/owner_lock.h)
// and listens on a Unix socket in $XDG_RUNTIME_DIR/vexlo/, a folder only
// its user may enter. A client connects and sends one request frame; the
// server answers with reply frames: "working" ones while the request is
// under way, then one final reply, after which the connection ends.
//
// The seam:
// - The client is vexlo-cli (cli/live_session.cpp) or a second start of the
//   app (app/main.cpp), on its main thread. It blocks, but never without
//   bound: connecting, sending and the wait for the first frame all end at
//   one deadline (the app may be stopped, or its listen queue full), and
//   after that every gap between two frames is bounded (kSilenceLimit).
// - The server is the app (session/live_link_server.h), on a thread of its
//   own that never blocks on one peer. It reads the request as it arrives,
//   answers "working" at once and at least every kWorkingInterval after,
//   and carries it out as one job of the calculator session: its keys run
//   together, in turn with the user's; the final reply goes out when the
//   last key has been handled.
// - What a client can tell: no working frame yet means the request was
//   never taken, so nothing was done (the server does not begin a request
//   whose client has gone); after one, a silence or a closed connection
//   leaves the outcome unknown.
// - Both check the peer: a connection from another user is refused (the
//   socket is 0600 in a 0700 folder as well).
//
// This file is the messages and the socket's place, without any socket
// call (session/live_socket.h has those); it is used by both sides and the
// tests. A frame is the four bytes "VXLK", the payload's length as a 32-bit
// little-endian number, and the payload: fields of a tag byte, a 32-bit
// little-endian length and that many bytes, in any order, each at most
// once. The first field of every payload is the protocol version.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo::live {

// Version 2 added the working frames and the caller's file-creation mask;
// a peer of version 1 is answered with a refusal it can read.
constexpr uint32_t kProtocolVersion = 2;
constexpr uint32_t kFirstProtocolVersion = 1;
constexpr char kFrameMagic[4] = {'V', 'X', 'L', 'K'};
constexpr std::size_t kFrameHeaderSize = 8;
// A request carries at most the keys of a few keys files and four paths.
constexpr std::size_t kMaxPayloadSize = 16u << 20;
// The server says "working" at least this often while a request is under
// way; a client that hears nothing for kSilenceLimit gives up on the
// outcome.
constexpr std::chrono::milliseconds kWorkingInterval{1000};
constexpr std::chrono::milliseconds kSilenceLimit{10000};

struct Request {
    enum Kind : uint8_t {
        kKeys = 1,   // vexlo-cli --memory: files and keys for the live calculator
        kShow = 2,   // a second start of the app: show the window, open showFile
    };
    Kind kind = kKeys;
    std::vector<uint8_t> keys;        // key indices (below kKeyCount), in the order to press them
    // Absolute paths; empty: the option was not given.
    std::string stateFile;            // -s
    std::string programFile;          // -p
    std::string exportState;          // -o
    std::string saveProgram;          // --save-program
    bool json = false;                // --json
    bool settle = false;              // --settle
    uint32_t maxRunMs = 60000;        // --max-run-seconds in ms; 0: no limit
    uint32_t waitMs = 10000;          // --wait-seconds: how long a program the user runs is waited for
    std::string showFile;             // kShow: a ".state" or ".vxl" file, or empty
    uint32_t umask = 022;             // the caller's file-creation mask (0 to 0777): files the
                                      // request creates get mode 0666 & ~umask

    bool operator==(const Request&) const = default;
};

struct Reply {
    enum Status : uint8_t {
        kDone = 0,        // the request was carried out (exitCode says how it went)
        kNotStarted = 1,  // the app is closing: nothing was done, the memory is about to be free
        kRefused = 2,     // the request cannot be carried out (err says why): nothing was done
        kWorking = 3,     // not final: the request was read and taken, its outcome follows
    };
    Status status = kDone;
    int32_t exitCode = 0;             // vexlo-cli's exit code for the request
    std::string out;                  // what vexlo-cli prints on standard output
    std::string err;                  // ... and on standard error

    bool operator==(const Reply&) const = default;
};

std::string EncodeRequest(const Request& request);
// nullopt (and why in *error) for a payload that is not a request of this
// protocol version; nothing in it is trusted beyond its bounds.
std::optional<Request> DecodeRequest(std::string_view payload, std::string* error = nullptr);
// version: kProtocolVersion, or kFirstProtocolVersion to refuse a peer of
// that version in words it reads (it knows the statuses up to kRefused).
std::string EncodeReply(const Reply& reply, uint32_t version = kProtocolVersion);
std::optional<Reply> DecodeReply(std::string_view payload, std::string* error = nullptr);
// The version a payload starts with, whatever follows; nullopt when it does
// not start with one.
std::optional<uint32_t> PayloadVersion(std::string_view payload);

// The frame around a payload.
std::string Frame(std::string_view payload);

// Collects frames from bytes as they arrive, one after the other: the
// bytes after a complete frame are kept as the start of the next one.
class CFrameReader {
public:
    enum State { kNeedMore, kComplete, kBad };
    // Adds bytes. A header that is not a frame's, or that announces a
    // payload over kMaxPayloadSize, makes the reader bad for good.
    State Feed(std::string_view bytes);
    State Current() const { return m_state; }
    // The payload of the first frame once it is complete.
    std::string_view Payload() const;
    // Drops the complete frame and reads on in the bytes kept after it.
    State Next();
    // Bytes held: the frame being collected and whatever came after it.
    std::size_t Buffered() const { return m_buffer.size(); }
    const std::string& Error() const { return m_error; }

private:
    State Evaluate();

    std::string m_buffer;
    std::size_t m_frameSize = 0;   // header and payload, once the header is in
    State m_state = kNeedMore;
    std::string m_error;
};

// Where the app owning this settings file listens:
// $XDG_RUNTIME_DIR/vexlo/live-<16 hex digits of a hash of the settings
// file's absolute path>, so apps on different settings files never meet.
// Empty when XDG_RUNTIME_DIR is unset or not absolute, or the path would not
// fit a socket address.
std::filesystem::path SocketPathFor(const std::filesystem::path& settingsFile);

}  // namespace vexlo::live
