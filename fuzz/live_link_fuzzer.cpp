// Live-link frames, requests and replies: any bytes as they could come off
// the socket, from either end.
//
// The first two input bytes choose where the rest is cut into pieces; the
// rest is read as a stream of frames. The rules:
// - the decoders never read outside what they are given (the sanitizers
//   watch that) and refuse with a reason;
// - whatever a decoder accepts comes back the same through its encoder,
//   and the encoder's bytes are their own fixed point;
// - the reader never gives out a frame whose payload is over the size limit,
//   and refuses a header that announces one;
// - consecutive frames are read the same however the bytes are cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keys.h"
#include "fuzz/fuzz_checks.h"
#include "session/live_link.h"
#include "storage/ini_file.h"

using namespace vexlo;
using namespace vexlo::fuzz;

namespace {

// What a reader makes of a stream: the payloads in order, and how it ends.
struct Reading {
    std::vector<std::string> payloads;
    live::CFrameReader::State end = live::CFrameReader::kNeedMore;
    std::string error;
    bool operator==(const Reading&) const = default;
};

// Feeds the stream in pieces: cut after every `step` bytes (the last piece
// takes the rest); step 0 feeds it whole.
Reading Read(std::string_view stream, std::size_t step) {
    Reading r;
    live::CFrameReader reader;
    auto take = [&](live::CFrameReader::State state) {
        for (; state == live::CFrameReader::kComplete; state = reader.Next()) {
            const std::string_view payload = reader.Payload();
            FUZZ_RULE(payload.size() <= live::kMaxPayloadSize, "a payload of " + Num(static_cast<long long>(payload.size())));
            r.payloads.emplace_back(payload);
        }
        return state;
    };
    live::CFrameReader::State state = live::CFrameReader::kNeedMore;
    if (step == 0) {
        state = take(reader.Feed(stream));
    } else {
        for (std::size_t at = 0; at < stream.size() && state != live::CFrameReader::kBad; at += step)
            state = take(reader.Feed(stream.substr(at, step)));
    }
    r.end = state;
    if (state == live::CFrameReader::kBad) r.error = reader.Error();
    return r;
}

// A header that announces more than the limit makes the reader bad,
// whatever follows.
void CheckHugeHeader(std::string_view stream) {
    if (stream.size() < live::kFrameHeaderSize || stream.substr(0, 4) != std::string_view(live::kFrameMagic, 4)) return;
    const uint32_t length = GetLe32(reinterpret_cast<const uint8_t*>(stream.data() + 4));
    if (length <= live::kMaxPayloadSize) return;
    live::CFrameReader reader;
    FUZZ_RULE(reader.Feed(stream) == live::CFrameReader::kBad, "a header of " + Num(length) + " bytes was taken");
}

void CheckRequest(std::string_view payload) {
    std::string why;
    const auto request = live::DecodeRequest(payload, &why);
    if (!request) {
        FUZZ_RULE(!why.empty(), "a refusal without a reason");
        return;
    }
    FUZZ_RULE(request->umask <= 0777, "a mask of " + Num(request->umask));
    for (const uint8_t key : request->keys) FUZZ_RULE(key < kKeyCount, "key " + Num(key));
    const std::string encoded = live::EncodeRequest(*request);
    const auto again = live::DecodeRequest(encoded, &why);
    FUZZ_RULE(again && *again == *request, "the request did not come back: " + why);
    FUZZ_RULE(live::EncodeRequest(*again) == encoded, "the encoding is not its own fixed point");
    FUZZ_RULE(live::PayloadVersion(payload) == live::kProtocolVersion, "accepted another version");
}

void CheckReply(std::string_view payload) {
    std::string why;
    const auto reply = live::DecodeReply(payload, &why);
    if (!reply) {
        FUZZ_RULE(!why.empty(), "a refusal without a reason");
        return;
    }
    FUZZ_RULE(reply->status <= live::Reply::kWorking, "status " + Num(reply->status));
    FUZZ_RULE(reply->exitCode >= 0 && reply->exitCode <= 255, "exit code " + Num(reply->exitCode));
    const std::string encoded = live::EncodeReply(*reply);
    const auto again = live::DecodeReply(encoded, &why);
    FUZZ_RULE(again && *again == *reply, "the reply did not come back: " + why);
    FUZZ_RULE(live::EncodeReply(*again) == encoded, "the encoding is not its own fixed point");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t step = 1 + (static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8) % 97;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);

    const Reading whole = Read(stream, 0);
    const Reading cut = Read(stream, step);
    const Reading bytes = Read(stream, 1);
    FUZZ_RULE(cut == whole, "cut after every " + Num(static_cast<long long>(step)) + " bytes, the frames differ");
    FUZZ_RULE(bytes == whole, "byte by byte, the frames differ");
    CheckHugeHeader(stream);

    // The payloads as either end would decode them, and the stream itself
    // as one payload.
    for (const std::string& payload : whole.payloads) {
        CheckRequest(payload);
        CheckReply(payload);
    }
    CheckRequest(stream);
    CheckReply(stream);
    return 0;
}
