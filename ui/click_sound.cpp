/*
 * Reads a RIFF WAVE file held in memory into a WaveSound by walking its chunks until both "fmt "
 * and "data" are found. Only PCM with 1 or 2 channels, 8 or 16 bits and a rate of 4000 to 192000
 * Hz passes, and a trailing partial frame is cut off.
 */
#include "ui/click_sound.h"

#include <cstring>
#include <string_view>

namespace vexlo {

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool IsTag(const uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), 4) == 0; }

constexpr uint16_t kFormatPcm = 1;

}  // namespace

int WaveSound::DurationMs() const {
    const uint64_t frameBytes = uint64_t{channels} * (bitsPerSample / 8);
    if (frameBytes == 0 || sampleRate == 0) return 0;
    // Whole frames are counted before scaling: 16-bit stereo gives 4-byte frames, so 17640 bytes
    // at 44100 Hz is 4410 frames, 100 ms.
    return static_cast<int>(samples.size() / frameBytes * 1000 / sampleRate);
}

std::optional<WaveSound> ParseWave(std::span<const uint8_t> file) {
    // "RIFF" size "WAVE", then chunks: tag, size, data padded to an even length.
    if (file.size() < 12 || !IsTag(file.data(), "RIFF") || !IsTag(file.data() + 8, "WAVE")) return std::nullopt;
    // The declared RIFF size is trusted only as far as the bytes actually present.
    const uint64_t riffEnd = std::min<uint64_t>(file.size(), uint64_t{Le32(file.data() + 4)} + 8);
    WaveSound sound;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t at = 12;
    // Once both chunks are found the walk stops, so any chunks after them are never read.
    while (at + 8 <= riffEnd && !(haveFormat && haveData)) {
        const uint8_t* chunk = file.data() + at;
        const uint64_t size = Le32(chunk + 4);
        if (at + 8 + size > riffEnd) return std::nullopt;   // a short read
        const uint8_t* body = chunk + 8;
        if (IsTag(chunk, "fmt ")) {
            // A format chunk needs at least 16 bytes, and its first field must be 1 (PCM).
            if (size < 16 || Le16(body) != kFormatPcm) return std::nullopt;
            sound.channels = Le16(body + 2);
            sound.sampleRate = Le32(body + 4);
            sound.bitsPerSample = Le16(body + 14);
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            sound.samples.assign(body, body + size);
            haveData = true;
        }
        // An odd-sized chunk has one pad byte: a 5-byte chunk at 12 puts the next at 26.
        at += 8 + size + (size & 1);
    }
    if (!haveFormat || !haveData || sound.samples.empty()) return std::nullopt;
    if (sound.channels < 1 || sound.channels > 2 || (sound.bitsPerSample != 8 && sound.bitsPerSample != 16) ||
        sound.sampleRate < 4000 || sound.sampleRate > 192000)
        return std::nullopt;
    const std::size_t frameBytes = sound.channels * (sound.bitsPerSample / 8u);
    // A 10-byte data chunk in 4-byte frames keeps 8 bytes.
    sound.samples.resize(sound.samples.size() / frameBytes * frameBytes);
    if (sound.samples.empty()) return std::nullopt;
    return sound;
}

}  // namespace vexlo
