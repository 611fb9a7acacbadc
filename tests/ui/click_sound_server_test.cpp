// The key click on a real sound server: a PulseAudio server of the test's
// own with a null sink, whose monitor parec records. Every key press is
// heard once, as the click recording itself, and the time from the key
// press to the start of its sound is measured and printed. A server that
// goes away leaves the keys working and the click silent. Skipped where
// pulseaudio or parec is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/click_player.h"
#include "ui/sound_server.h"
#include "window_fixture.h"

extern char** environ;

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kServerProgram = "/usr/bin/pulseaudio";
constexpr const char* kRecorderProgram = "/usr/bin/parec";
constexpr int kRate = 22050;   // the click's own rate and channels: nothing is resampled
constexpr int kChannels = 2;
// A frame louder than this belongs to a sound; 100 ms below it end one.
constexpr int kLoud = 2000;
constexpr int kGapFrames = kRate / 10;

// A child process: standard output into a pipe the caller reads (or into
// the log), standard error into the log, the environment with `env` added.
class CChild {
public:
    CChild(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log,
           bool pipeOutput) {
        std::vector<std::string> environment(env);
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        int fds[2] = {-1, -1};
        if (pipeOutput && ::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (pipeOutput)
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        else
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipeOutput) {
            ::close(fds[1]);
            m_output = fds[0];
        }
    }
    ~CChild() {
        Stop();
        if (m_output >= 0) ::close(m_output);
    }
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;

    bool Started() const { return m_pid > 0; }
    int Output() const { return m_output; }
    void Stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 250 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

// A sound heard on the sink: where it starts in the recording, when it
// reached the recorder (the moment the block holding its first loud frame
// was read: never earlier than the sound started) and its frames from
// there on while it lasts.
struct HeardSound {
    long long startFrame = 0;
    Clock::time_point started;
    std::vector<int16_t> samples;   // interleaved, from the first loud frame
    bool ended = false;
};

// parec on the sink's monitor, read by a thread of its own so that the GUI
// thread's work never delays a time stamp.
class CSinkRecorder {
public:
    CSinkRecorder(const std::string& server, const std::string& sink, const fs::path& log)
        : m_child({kRecorderProgram, "--server=" + server, "--device=" + sink + ".monitor", "--raw",
                   "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=" + std::to_string(kChannels),
                   "--latency-msec=2"},
                  {}, log, true) {
        if (m_child.Started()) m_reader = std::thread([this] { Read(); });
    }
    ~CSinkRecorder() {
        m_child.Stop();
        if (m_reader.joinable()) m_reader.join();
    }

    bool Recording() {
        std::lock_guard lock(m_lock);
        return m_frames > 0;
    }
    std::vector<HeardSound> Sounds() {
        std::lock_guard lock(m_lock);
        return m_sounds;
    }

private:
    void Read() {
        std::vector<char> buffer(4096);
        std::vector<int16_t> carry;
        for (;;) {
            const ssize_t n = ::read(m_child.Output(), buffer.data(), buffer.size());
            if (n <= 0) return;
            const Clock::time_point now = Clock::now();
            m_bytes.insert(m_bytes.end(), buffer.begin(), buffer.begin() + n);
            const std::size_t frameBytes = 2 * kChannels;
            const std::size_t frames = m_bytes.size() / frameBytes;
            std::lock_guard lock(m_lock);
            for (std::size_t f = 0; f < frames; ++f) {
                int16_t sample[kChannels];
                int loudest = 0;
                for (int c = 0; c < kChannels; ++c) {
                    const std::size_t at = f * frameBytes + 2 * c;
                    sample[c] = static_cast<int16_t>(static_cast<uint8_t>(m_bytes[at]) |
                                                     static_cast<uint8_t>(m_bytes[at + 1]) << 8);
                    loudest = std::max(loudest, std::abs(int{sample[c]}));
                }
                Frame(m_frames + static_cast<long long>(f), sample, loudest, now);
            }
            m_frames += static_cast<long long>(frames);
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
        }
    }

    void Frame(long long frame, const int16_t* sample, int loudest, Clock::time_point at) {
        const bool loud = loudest > kLoud;
        HeardSound* current = !m_sounds.empty() && !m_sounds.back().ended ? &m_sounds.back() : nullptr;
        if (!current && loud) {
            m_sounds.push_back(HeardSound{frame, at, {}, false});
            current = &m_sounds.back();
        }
        if (!current) return;
        if (loud) m_lastLoud = frame;
        if (frame - m_lastLoud > kGapFrames) {
            current->ended = true;
            return;
        }
        current->samples.insert(current->samples.end(), sample, sample + kChannels);
    }

    CChild m_child;
    std::thread m_reader;
    std::vector<char> m_bytes;   // reader thread only
    std::mutex m_lock;
    long long m_frames = 0;
    long long m_lastLoud = 0;
    std::vector<HeardSound> m_sounds;
};

class ClickOnSoundServer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (!fs::exists(kServerProgram) || !fs::exists(kRecorderProgram))
            GTEST_SKIP() << "pulseaudio or parec is not installed";
        m_root = m_dir.path().toStdString() + "/sound";
        fs::create_directories(m_root + "/config");
        const std::string socket = m_root + "/native";
        m_server = "unix:" + socket;
        // A server of the test's own: no configuration read, only the
        // protocol on its socket and the null sink, at the click's rate.
        // Should the test be killed, it ends by itself ten seconds after its
        // last client.
        m_pulse = std::make_unique<CChild>(
            std::vector<std::string>{kServerProgram, "-n", "--daemonize=no", "--exit-idle-time=10",
                                     "--use-pid-file=no", "--system=no", "--disable-shm=yes", "--log-target=stderr",
                                     "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                                     "module-null-sink sink_name=vexlo_test rate=22050 channels=2 format=s16le"},
            std::vector<std::string>{"HOME=" + m_root, "XDG_RUNTIME_DIR=" + m_root, "XDG_CONFIG_HOME=" + m_root + "/config"},
            m_root + "/server.log", false);
        for (int i = 0; i < 500 && !LocalServerListens(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!LocalServerListens(socket)) GTEST_SKIP() << "the sound server did not start (see " << m_root << "/server.log)";
        m_recorder = std::make_unique<CSinkRecorder>(m_server, "vexlo_test", m_root + "/recorder.log");
        for (int i = 0; i < 500 && !m_recorder->Recording(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(m_recorder->Recording()) << "parec records nothing";

        const char* before = std::getenv("PULSE_SERVER");
        if (before) m_savedServer = before;
        ::setenv("PULSE_SERVER", m_server.c_str(), 1);
    }
    void TearDown() override {
        WindowTest::TearDown();   // the window and its player first
        m_recorder.reset();
        m_pulse.reset();
        if (m_savedServer)
            ::setenv("PULSE_SERVER", m_savedServer->c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }

    // The click recording as the sink plays it: from its first loud frame.
    static std::vector<int16_t> ClickFromFirstLoudFrame() {
        const QByteArray wave = ClickWaveResource();
        const std::optional<WaveSound> sound = ParseWave(
            std::span(reinterpret_cast<const uint8_t*>(wave.constData()), static_cast<std::size_t>(wave.size())));
        std::vector<int16_t> samples;
        if (!sound) return samples;
        for (std::size_t i = 0; i + 1 < sound->samples.size(); i += 2)
            samples.push_back(static_cast<int16_t>(sound->samples[i] | sound->samples[i + 1] << 8));
        std::size_t first = 0;
        while (first < samples.size() && std::abs(int{samples[first]}) <= kLoud) ++first;
        first -= first % kChannels;
        return {samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end()};
    }

    // Waits for the number of sounds heard to reach `count`, and for the
    // last to end.
    bool WaitForSounds(std::size_t count, int timeoutMs = 5000) {
        return WaitFor(
            [&] {
                const std::vector<HeardSound> sounds = m_recorder->Sounds();
                return sounds.size() >= count && sounds.back().ended;
            },
            timeoutMs);
    }

    std::string m_root;
    std::string m_server;
    std::optional<std::string> m_savedServer;
    std::unique_ptr<CChild> m_pulse;
    std::unique_ptr<CSinkRecorder> m_recorder;
};

TEST_F(ClickOnSoundServer, EveryPressIsHeardOnceAsTheClickAndAtOnce) {
    Open();
    Win().SetClickBackend(MakeSystemClickBackend());
    ASSERT_TRUE(Win().KeyClickAvailable());
    ASSERT_TRUE(Win().SetKeyClick(true));

    // The first press also waits for the connection, made on the player
    // thread when the click was switched on.
    Click(kKeyOn);
    ASSERT_TRUE(WaitForSounds(1)) << "no click heard on the sink";

    // Presses after a pause (the stream has gone quiet) and at a typing
    // pace (the click before is still playing its silent end): each finds
    // a voice free.
    const std::vector<int16_t> click = ClickFromFirstLoudFrame();
    ASSERT_FALSE(click.empty());
    constexpr int kPresses = 10;
    struct Press {
        int key;
        int afterMs;   // after the press before
    };
    const Press presses[kPresses] = {{kKey1, 500}, {kKey2, 500}, {kKey3, 500},     {kKeyEnter, 500}, {kKey4, 500},
                                     {kKey5, 200}, {kKey6, 200}, {kKeyEnter, 200}, {kKey7, 200},     {kKey8, 200}};
    std::vector<double> pausedMs;
    std::vector<double> typingMs;
    for (int press = 0; press < kPresses; ++press) {
        QTest::qWait(presses[press].afterMs);
        const Clock::time_point pressed = Clock::now();
        Click(presses[press].key);
        ASSERT_TRUE(WaitForSounds(static_cast<std::size_t>(press) + 2, 3000)) << "press " << press << " was not heard";
        const HeardSound heard = m_recorder->Sounds().back();
        (presses[press].afterMs > 400 ? pausedMs : typingMs)
            .push_back(std::chrono::duration<double, std::milli>(heard.started - pressed).count());
    }
    // Nothing more: one click per press.
    QTest::qWait(300);
    const std::vector<HeardSound> sounds = m_recorder->Sounds();
    EXPECT_EQ(sounds.size(), static_cast<std::size_t>(kPresses) + 1);
    EXPECT_EQ(Win().ClickPlayer()->ClicksPlayed(), kPresses + 1);
    EXPECT_EQ(Lcd(), "      78 H");

    // Each sound is the click recording itself, sample for sample, as long
    // as it is loud: the stream plays it unchanged at its own rate. A sound
    // that starts a stream gone quiet may lose its first milliseconds on
    // the monitor (the server takes back the silence it had already mixed
    // ahead, which the monitor had already passed on): it is matched where
    // it begins.
    constexpr std::size_t kCompared = kChannels * 200;
    for (const HeardSound& heard : sounds) {
        ASSERT_GE(heard.samples.size(), kCompared) << "the sound at frame " << heard.startFrame;
        const auto begin = heard.samples.begin();
        const std::size_t maxLostFrames = kRate / 50;   // 20 ms
        std::optional<std::size_t> lost;
        for (std::size_t skip = 0; skip <= maxLostFrames && !lost; ++skip) {
            const std::size_t at = skip * kChannels;
            if (at + kCompared <= click.size() && std::equal(begin, begin + kCompared, click.begin() + at)) lost = skip;
        }
        EXPECT_TRUE(lost.has_value()) << "the sound at frame " << heard.startFrame << " is not the click";
    }

    // The time from the key press to its sound reaching the recorder: a
    // measurement, printed for the benchmark script and the reader, not a
    // pass mark.
    auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        const double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
        std::printf("key-to-sound start %s: median %.1f ms, max %.1f ms over %zu presses\n", what, median, ms.back(),
                    ms.size());
    };
    report("after a pause", pausedMs);
    report("at typing pace", typingMs);
}

TEST_F(ClickOnSoundServer, AServerThatGoesAwayLeavesTheKeysWorkingAndTheClickSilent) {
    Open();
    Win().SetClickBackend(MakeSystemClickBackend());
    ASSERT_TRUE(Win().SetKeyClick(true));
    Click(kKeyOn);
    ASSERT_TRUE(WaitForSounds(1));
    m_recorder.reset();
    m_pulse.reset();
    ClickKeys("1 2 3");
    QTest::qWait(300);
    ClickKeys("4");
    EXPECT_TRUE(WaitFor([&] { return Lcd() == "    1234 H"; }));
    // The click stays on as the user set it; the next start finds no server.
    EXPECT_TRUE(Win().KeyClickEnabled());
    EXPECT_FALSE(MakeSystemClickBackend()->HasDevice());
}

}  // namespace
}  // namespace vexlo::testing
