// The desktop's sound device for the key click: Qt Multimedia's audio
// output when the program was built with it, two QAudioSinks playing the
// click from memory. Without Qt Multimedia there is no device and the click
// cannot be switched on.
#include "ui/click_player.h"

#ifdef VEXLO_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#endif

#include <array>
#include <mutex>

namespace vexlo {

namespace {

#ifdef VEXLO_HAVE_MULTIMEDIA

// Each voice owns a QBuffer over the click's bytes and a QAudioSink that reads it, so the two
// voices can sound at once; Play rewinds and starts one, and the sink's state changes report its
// end through `finished`.
class CQtClickOutput final : public IClickOutput {
public:
    CQtClickOutput(const QAudioDevice& device, const WaveSound& sound, std::function<void(int)> finished)
        : m_samples(reinterpret_cast<const char*>(sound.samples.data()), static_cast<qsizetype>(sound.samples.size())),
          m_finished(std::move(finished)) {
        QAudioFormat format;
        format.setSampleRate(static_cast<int>(sound.sampleRate));
        format.setChannelCount(sound.channels);
        // 8-bit samples are unsigned and 16-bit ones signed, the two sample formats the parsed
        // wave can have.
        format.setSampleFormat(sound.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        for (int voice = 0; voice < 2; ++voice) {
            Voice& v = m_voices[voice];
            v.buffer = std::make_unique<QBuffer>();
            v.buffer->setData(m_samples);
            v.buffer->open(QIODevice::ReadOnly);
            v.sink = std::make_unique<QAudioSink>(device, format);
            // The sink is the connection's context, so the connection goes when its sink is
            // destroyed and the lambda cannot outlive its target.
            QObject::connect(v.sink.get(), &QAudioSink::stateChanged, v.sink.get(),
                             [this, voice](QAudio::State state) { StateChanged(voice, state); });
        }
    }

    // Disconnecting before stop() keeps the StoppedState that stop() may emit from reaching
    // StateChanged and calling `finished` while the output is being destroyed.
    ~CQtClickOutput() override {
        for (Voice& v : m_voices) {
            v.sink->disconnect();
            v.sink->stop();
        }
    }

    bool Play(int voice) override {
        Voice& v = m_voices[voice];
        // Rewinding first makes a voice that already played start again from the first sample.
        v.buffer->seek(0);
        v.sink->start(v.buffer.get());
        // On an error `playing` stays false, so no end is reported for a click that never started.
        if (v.sink->error() != QAudio::NoError) return false;
        v.playing = true;
        return true;
    }

private:
    struct Voice {
        std::unique_ptr<QBuffer> buffer;
        std::unique_ptr<QAudioSink> sink;
        bool playing = false;
    };

    void StateChanged(int voice, QAudio::State state) {
        Voice& v = m_voices[voice];
        // Only a voice started by Play reports, and only on Idle or Stopped; Active and Suspended
        // pass without effect.
        if (!v.playing || (state != QAudio::IdleState && state != QAudio::StoppedState)) return;
        // Idle: the whole click has been played.
        v.playing = false;
        // The stop() that follows Idle emits Stopped again, but `playing` is already false, so
        // `finished` is called once per click.
        if (state == QAudio::IdleState) v.sink->stop();
        m_finished(voice);
    }

    QByteArray m_samples;
    std::function<void(int)> m_finished;
    std::array<Voice, 2> m_voices;
};

class CQtClickBackend final : public IClickBackend {
public:
    // The default output is looked up outside the lock and kept for Open, which runs on another
    // thread.
    bool HasDevice() override {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        std::lock_guard lock(m_lock);
        m_device = device;
        return !m_device.isNull();
    }
    std::unique_ptr<IClickOutput> Open(const WaveSound& sound, std::function<void(int)> finished) override {
        QAudioDevice device;
        {
            std::lock_guard lock(m_lock);
            device = m_device;
        }
        // No device: no output, and the player stays silent.
        if (device.isNull()) return nullptr;
        return std::make_unique<CQtClickOutput>(device, sound, std::move(finished));
    }

private:
    // Looked up on the GUI thread, opened on the player thread.
    std::mutex m_lock;
    QAudioDevice m_device;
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
#ifdef VEXLO_HAVE_MULTIMEDIA
    return std::make_unique<CQtClickBackend>();
#else
    return std::make_unique<CSilentClickBackend>();
#endif
}

}  // namespace vexlo
