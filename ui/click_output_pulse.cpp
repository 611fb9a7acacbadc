// The desktop's sound device for the key click: the sound server through
// the PulseAudio simple API (a PulseAudio server, or PipeWire's, which
// serves the same protocol). One playback stream per player, opened on the
// player thread; a feeder thread of its own mixes the two voices and
// writes them in short blocks, the blocking writes the simple API makes.
// The client library is opened when the first device is, on the player
// thread, not when the program starts: it and the libraries it pulls in
// would otherwise be loaded and bound before the window's first paint.
// Without it the program has no device and the click stays silent.
#include "ui/click_player.h"

#ifdef VEXLO_HAVE_PULSE
#include <dlfcn.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <QObject>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/sound_server.h"
#endif

namespace vexlo {

namespace {

#ifdef VEXLO_HAVE_PULSE

// The length of one written block, and the most the server holds ahead of
// the speaker: what a key press waits at most before its click starts
// sounding, beside the server's own latency.
constexpr int kBlockMs = 5;
constexpr int kBufferMs = 10;

// The calls the click makes into the client library, found when it is first
// needed; the library stays loaded from then on.
struct PulseCalls {
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_write) simpleWrite = nullptr;
    decltype(&pa_simple_free) simpleFree = nullptr;
    decltype(&pa_bytes_per_second) bytesPerSecond = nullptr;
    bool Found() const { return simpleNew && simpleWrite && simpleFree && bytesPerSecond; }
};

template <typename Call>
void Find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
}

const PulseCalls& Pulse() {
    static const PulseCalls calls = [] {
        PulseCalls found;
        void* library = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return found;
        Find(library, "pa_simple_new", found.simpleNew);
        Find(library, "pa_simple_write", found.simpleWrite);
        Find(library, "pa_simple_free", found.simpleFree);
        Find(library, "pa_bytes_per_second", found.bytesPerSecond);   // from libpulse, which it loads
        return found;
    }();
    return calls;
}

std::optional<std::string> ServerFromEnvironment() {
    return FindSoundServer([](const char* name) { return std::getenv(name); });
}

class CPulseClickOutput final : public IClickOutput {
public:
    // Takes the connected stream. Made on the player thread.
    CPulseClickOutput(pa_simple* stream, const WaveSound& sound, std::function<void(int)> finished)
        : m_stream(stream),
          m_sound(sound),
          m_frameBytes(static_cast<std::size_t>(sound.channels) * (sound.bitsPerSample / 8u)),
          m_blockFrames(std::max<std::size_t>(1, sound.sampleRate * kBlockMs / 1000)),
          m_finished(std::move(finished)) {
        m_feeder = std::thread([this] { Feed(); });
    }

    ~CPulseClickOutput() override {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_one();
        m_feeder.join();
        // What is still buffered is dropped with the stream.
        Pulse().simpleFree(m_stream);
        // Later: the output may be closed from a call queued to it.
        m_receiver->deleteLater();
    }

    bool Play(int voice) override {
        {
            std::lock_guard lock(m_lock);
            if (m_failed) return false;
            m_position[voice] = 0;
        }
        m_wake.notify_one();
        return true;
    }

private:
    static constexpr std::size_t kIdle = static_cast<std::size_t>(-1);

    // The feeder thread: while a voice sounds, mixes the next block of
    // both voices and writes it, waiting while the server's buffer is full.
    void Feed() {
        std::vector<int32_t> mix;
        std::vector<uint8_t> block;
        for (;;) {
            std::array<bool, 2> ended{};
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return m_stop || Sounding(); });
                if (m_stop) return;
                MixBlock(mix, block, ended);
            }
            int error = 0;
            const bool written = Pulse().simpleWrite(m_stream, block.data(), block.size(), &error) == 0;
            if (!written) {
                // The server has gone: every voice ends, and the next click
                // reports the device failed.
                std::lock_guard lock(m_lock);
                m_failed = true;
                for (int voice = 0; voice < 2; ++voice) {
                    ended[voice] = ended[voice] || m_position[voice] != kIdle;
                    m_position[voice] = kIdle;
                }
            }
            for (int voice = 0; voice < 2; ++voice)
                if (ended[voice]) Finished(voice);
            if (!written) {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return m_stop; });
                return;
            }
        }
    }

    bool Sounding() const { return m_position[0] != kIdle || m_position[1] != kIdle; }

    // The next block of the sounding voices, added sample by sample (and
    // kept within the sample range); a voice whose sound ends in this block
    // is marked in `ended`. Called with m_lock held.
    void MixBlock(std::vector<int32_t>& mix, std::vector<uint8_t>& block, std::array<bool, 2>& ended) {
        const std::size_t total = m_sound.samples.size() / m_frameBytes;
        std::size_t frames = 0;
        for (std::size_t position : m_position)
            if (position != kIdle) frames = std::max(frames, std::min(m_blockFrames, total - position));
        const std::size_t samples = frames * m_sound.channels;
        mix.assign(samples, 0);
        const bool eightBit = m_sound.bitsPerSample == 8;
        for (int voice = 0; voice < 2; ++voice) {
            std::size_t& position = m_position[voice];
            if (position == kIdle) continue;
            const std::size_t count = std::min(frames, total - position) * m_sound.channels;
            const uint8_t* from = m_sound.samples.data() + position * m_frameBytes;
            for (std::size_t i = 0; i < count; ++i)
                mix[i] += eightBit ? int32_t{from[i]} - 128 : int32_t{static_cast<int16_t>(from[2 * i] | from[2 * i + 1] << 8)};
            position += count / m_sound.channels;
            if (position >= total) {
                position = kIdle;
                ended[voice] = true;
            }
        }
        block.resize(samples * (eightBit ? 1 : 2));
        for (std::size_t i = 0; i < samples; ++i) {
            if (eightBit) {
                block[i] = static_cast<uint8_t>(std::clamp(mix[i], -128, 127) + 128);
            } else {
                const auto value = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(mix[i], -32768, 32767)));
                block[2 * i] = static_cast<uint8_t>(value);
                block[2 * i + 1] = static_cast<uint8_t>(value >> 8);
            }
        }
    }

    // Tells the player on its own thread, from its event loop.
    void Finished(int voice) {
        QMetaObject::invokeMethod(m_receiver, [finished = m_finished, voice] { finished(voice); }, Qt::QueuedConnection);
    }

    pa_simple* m_stream;
    const WaveSound m_sound;
    const std::size_t m_frameBytes;
    const std::size_t m_blockFrames;
    const std::function<void(int)> m_finished;
    // Made on the player thread (the output is), so it lives there and the
    // calls queued to it run there.
    QObject* m_receiver = new QObject;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::array<std::size_t, 2> m_position{kIdle, kIdle};   // next frame of each voice, or kIdle
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_feeder;   // last: starts when everything above is ready
};

class CPulseClickBackend final : public IClickBackend {
public:
    bool HasDevice() override { return ServerFromEnvironment().has_value(); }

    std::unique_ptr<IClickOutput> Open(const WaveSound& sound, std::function<void(int)> finished) override {
        // Named explicitly, so that the client library never starts a
        // server of its own.
        const std::optional<std::string> server = ServerFromEnvironment();
        if (!server) return nullptr;
        const PulseCalls& pulse = Pulse();
        if (!pulse.Found()) return nullptr;
        pa_sample_spec spec{};
        spec.format = sound.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
        spec.rate = sound.sampleRate;
        spec.channels = static_cast<uint8_t>(sound.channels);
        const uint32_t bytesPerMs = static_cast<uint32_t>(pulse.bytesPerSecond(&spec) / 1000);
        // A short buffer, played as soon as one block is in it.
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<uint32_t>(-1);
        buffer.tlength = bytesPerMs * kBufferMs;
        buffer.prebuf = bytesPerMs * kBlockMs;
        buffer.minreq = static_cast<uint32_t>(-1);
        buffer.fragsize = static_cast<uint32_t>(-1);
        int error = 0;
        pa_simple* stream = pulse.simpleNew(server->c_str(), "Vexlo", PA_STREAM_PLAYBACK, nullptr, "Key click", &spec,
                                          nullptr, &buffer, &error);
        if (!stream) return nullptr;
        return std::make_unique<CPulseClickOutput>(stream, sound, std::move(finished));
    }
};

#else

class CSilentClickBackend final : public IClickBackend {
public:
    bool HasDevice() override { return false; }
    std::unique_ptr<IClickOutput> Open(const WaveSound&, std::function<void(int)>) override { return nullptr; }
};

#endif

}  // namespace

std::unique_ptr<IClickBackend> MakeSystemClickBackend() {
#ifdef VEXLO_HAVE_PULSE
    return std::make_unique<CPulseClickBackend>();
#else
    return std::make_unique<CSilentClickBackend>();
#endif
}

}  // namespace vexlo
