// The key click: a short PCM recording in a RIFF WAVE file, read from the
// program's resources. ParseWave takes the file apart as the player needs
// it: the format of the "fmt " chunk and the samples of the "data" chunk.
// Plain C++; no window system.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vexlo {

struct WaveSound {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;      // frames per second
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> samples;   // the "data" chunk, interleaved

    // The length in milliseconds.
    int DurationMs() const;
};

// The sound of a RIFF WAVE file holding uncompressed PCM (format 1) of 8 or
// 16 bits in one or two channels; nothing for any other file, for a chunk
// that runs past the end of the file or for an empty "data" chunk.
std::optional<WaveSound> ParseWave(std::span<const uint8_t> file);

}  // namespace vexlo
