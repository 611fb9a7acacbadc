// The key click player. While the click is switched on the window holds one
// CClickPlayer; every key press asks it for a click and never waits for the
// sound. The sound is played by a thread of the player's own, on at most
// two voices, so two clicks in quick succession overlap; a click asked for
// while both voices sound starts when the first of them ends (asks made in
// that time count as one).
//
// The sound device is reached through IClickBackend, so tests can stand in
// for it; MakeSystemClickBackend gives the desktop's (its sound server when
// the program was built with the PulseAudio client library, otherwise a
// backend without a device).
#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>

#include "ui/click_sound.h"

class QThread;

namespace vexlo {

// The opened sound device of one player. Created, used and destroyed on the
// player thread only.
class IClickOutput {
public:
    virtual ~IClickOutput() = default;
    // Starts voice 0 or 1 playing the click from its beginning. When the
    // voice has finished, the output calls the `finished` function given to
    // IClickBackend::Open with the voice, on the player thread (later, from
    // its event loop; never from inside Play). False: the device failed.
    virtual bool Play(int voice) = 0;
};

class IClickBackend {
public:
    virtual ~IClickBackend() = default;
    // Whether there is a sound device to play on. Called on the GUI thread
    // when the click is switched on; answers at once.
    virtual bool HasDevice() = 0;
    // Opens the device for the sound; nullptr when it cannot. Called on the
    // player thread; may take a while (the GUI does not wait for it).
    virtual std::unique_ptr<IClickOutput> Open(const WaveSound& sound, std::function<void(int voice)> finished) = 0;
};

// The desktop's sound device.
std::unique_ptr<IClickBackend> MakeSystemClickBackend();
// The click recording from the program's resources (empty when missing).
QByteArray ClickWaveResource();

class CClickWorker;

class CClickPlayer {
public:
    // The player for a click recording on a backend, with its thread
    // running; nullptr when there is no device or the recording cannot be
    // read. The device itself is opened on the player thread; should that
    // fail, the player stays silent.
    static std::unique_ptr<CClickPlayer> Open(std::shared_ptr<IClickBackend> backend, const QByteArray& wave);
    // Stops the sound, closes the device and ends the thread, waiting for
    // it at most 5 s (a thread stuck in the sound system is left behind).
    ~CClickPlayer();
    CClickPlayer(const CClickPlayer&) = delete;
    CClickPlayer& operator=(const CClickPlayer&) = delete;

    // One click. GUI thread; returns at once.
    void Click();

    // How many clicks have started sounding so far (any thread).
    int ClicksPlayed() const;

private:
    CClickPlayer() = default;

    QThread* m_thread = nullptr;
    CClickWorker* m_worker = nullptr;
    std::shared_ptr<std::atomic<int>> m_played = std::make_shared<std::atomic<int>>(0);
};

}  // namespace vexlo
