// Writes the key click: a RIFF WAVE file of 16-bit PCM, two channels at
// 22050 frames per second, 8819 frames (35276 bytes of samples, 0.4 s).
//
// The click is made, not recorded: a sharp burst of noise as the key hits
// bottom, a short ring near 3.2 kHz from the key's plastic and a soft low
// thump from the case, each dying away within a few milliseconds, then
// silence to the end. The right channel comes a few samples late, as a
// key a little left of the listener sounds.
//
// Usage: make_click_wave OUTPUT.wav
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 2;
constexpr int kFrames = 8819;
constexpr int kRightDelay = 5;   // frames

// The click at time t seconds after the key hits, in -1..1.
double Click(double t, uint32_t& noise) {
    if (t < 0) return 0;
    noise = noise * 1664525u + 1013904223u;   // a fixed sequence: the same file every build
    const double white = static_cast<double>(noise >> 8) / (1 << 24) * 2.0 - 1.0;
    const double burst = 0.55 * white * std::exp(-t / 0.0009);
    const double ring = 0.32 * std::sin(2 * std::numbers::pi * 3200 * t) * std::exp(-t / 0.0045);
    const double thump = 0.22 * std::sin(2 * std::numbers::pi * 170 * t) * std::exp(-t / 0.012);
    return burst + ring + thump;
}

void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<int>(v & 0xFFFF));
    Put16(out, static_cast<int>(v >> 16));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

int Sample(double v) {
    const double clipped = v > 1 ? 1 : (v < -1 ? -1 : v);
    return static_cast<int>(std::lround(clipped * 32767));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_click_wave OUTPUT.wav\n");
        return 2;
    }
    std::vector<uint8_t> samples;
    uint32_t leftNoise = 0x5eed1u;
    uint32_t rightNoise = 0x5eed1u;
    for (int i = 0; i < kFrames; ++i) {
        // The last 20 ms fade to nothing, so no click ends in a crack.
        const double fade = std::min(1.0, (kFrames - 1 - i) / (0.02 * kRate));
        Put16(samples, Sample(fade * Click(static_cast<double>(i) / kRate, leftNoise)));
        Put16(samples, Sample(fade * Click(static_cast<double>(i - kRightDelay) / kRate, rightNoise)));
    }

    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(4 + 8 + 16 + 8 + samples.size()));
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    Put32(file, 16);
    Put16(file, 1);                              // PCM
    Put16(file, kChannels);
    Put32(file, kRate);
    Put32(file, kRate * kChannels * 2);          // bytes per second
    Put16(file, kChannels * 2);                  // bytes per frame
    Put16(file, 16);                             // bits per sample
    PutTag(file, "data");
    Put32(file, static_cast<uint32_t>(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
