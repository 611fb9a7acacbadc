#include "ui/click_player.h"

#include <QFile>
#include <QObject>
#include <QThread>

#include <span>

namespace vexlo {

// The player thread's side: the opened device and its two voices.
class CClickWorker : public QObject {
public:
    CClickWorker(std::shared_ptr<IClickBackend> backend, WaveSound sound, std::shared_ptr<std::atomic<int>> played)
        : m_backend(std::move(backend)), m_sound(std::move(sound)), m_played(std::move(played)) {}

    void OpenDevice() {
        m_output = m_backend->Open(m_sound, [this](int voice) { Finished(voice); });
    }

    void Play() {
        if (!m_output) return;
        for (int voice = 0; voice < 2; ++voice) {
            if (!m_busy[voice]) {
                Start(voice);
                return;
            }
        }
        // Both voices sound: this click starts when one of them ends.
        m_waiting = true;
    }

    void CloseDevice() {
        m_output.reset();
        m_waiting = false;
    }

private:
    void Start(int voice) {
        m_busy[voice] = true;
        if (!m_output->Play(voice)) {
            // A device that fails stays closed: no click is heard any more.
            m_output.reset();
            return;
        }
        ++*m_played;
    }

    void Finished(int voice) {
        if (voice < 0 || voice > 1) return;
        m_busy[voice] = false;
        if (m_waiting && m_output) {
            m_waiting = false;
            Start(voice);
        }
    }

    std::shared_ptr<IClickBackend> m_backend;
    WaveSound m_sound;
    std::shared_ptr<std::atomic<int>> m_played;
    std::unique_ptr<IClickOutput> m_output;
    bool m_busy[2] = {false, false};
    bool m_waiting = false;
};

namespace {

// How long switching the click off waits for the player thread.
constexpr unsigned long kCloseWaitMs = 5000;

}  // namespace

QByteArray ClickWaveResource() {
    QFile file(QStringLiteral(":/sounds/click.wav"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

std::unique_ptr<CClickPlayer> CClickPlayer::Open(std::shared_ptr<IClickBackend> backend, const QByteArray& wave) {
    if (!backend || !backend->HasDevice()) return nullptr;
    std::optional<WaveSound> sound =
        ParseWave(std::span(reinterpret_cast<const uint8_t*>(wave.constData()), static_cast<std::size_t>(wave.size())));
    if (!sound) return nullptr;

    std::unique_ptr<CClickPlayer> player(new CClickPlayer);
    player->m_thread = new QThread;
    player->m_thread->setObjectName(QStringLiteral("Vexlo Sound Player"));
    player->m_worker = new CClickWorker(std::move(backend), std::move(*sound), player->m_played);
    player->m_worker->moveToThread(player->m_thread);
    player->m_thread->start(QThread::HighPriority);
    CClickWorker* worker = player->m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->OpenDevice(); }, Qt::QueuedConnection);
    return player;
}

CClickPlayer::~CClickPlayer() {
    CClickWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->CloseDevice();
            // Deleted on its own thread as that thread ends.
            worker->deleteLater();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (m_thread->wait(kCloseWaitMs)) {
        delete m_thread;
    } else {
        // Stuck in the sound system: the thread is left to end by itself.
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

void CClickPlayer::Click() {
    CClickWorker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->Play(); }, Qt::QueuedConnection);
}

int CClickPlayer::ClicksPlayed() const { return m_played->load(); }

}  // namespace vexlo
