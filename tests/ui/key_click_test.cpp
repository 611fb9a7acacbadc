// The key click: the recording in the resources, reading RIFF WAVE files,
// and the player behind the option: made when the click is switched on and
// only with a sound device, gone when switched off (also while a click
// sounds), at most two clicks at once, never waiting in the key handling.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "ui/click_player.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// ------------------------------------------------------------ the recording

std::vector<uint8_t> Bytes(const QByteArray& data) { return {data.begin(), data.end()}; }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A small WAVE file: an optional chunk of odd length first, a format chunk,
// and `dataSize` bytes of samples of which `present` are there.
std::vector<uint8_t> Wave(uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataSize, uint32_t present,
                          bool oddChunkFirst = false) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    if (oddChunkFirst) {
        PutTag(body, "LIST");
        Put32(body, 3);
        for (char c : {'a', 'b', 'c', '\0'}) body.push_back(static_cast<uint8_t>(c));   // padded to even
    }
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, format);
    Put16(body, channels);
    Put32(body, 22050);
    Put32(body, 22050u * channels * bits / 8);
    Put16(body, static_cast<uint16_t>(channels * bits / 8));
    Put16(body, bits);
    PutTag(body, "data");
    Put32(body, dataSize);
    for (uint32_t i = 0; i < present; ++i) body.push_back(static_cast<uint8_t>(i * 37));
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(body.size()));
    for (uint8_t b : body) file.push_back(b);
    return file;
}

TEST(ClickSound, TheResourceIsAFourTenthsSecondStereoClick) {
    const std::vector<uint8_t> file = Bytes(ClickWaveResource());
    ASSERT_FALSE(file.empty());
    const std::optional<WaveSound> sound = ParseWave(file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->sampleRate, 22050u);
    EXPECT_EQ(sound->bitsPerSample, 16);
    EXPECT_EQ(sound->samples.size(), 35276u);
    EXPECT_EQ(sound->DurationMs(), 399);
    // A click: loud at the start, silent at the end.
    auto sample = [&](std::size_t i) {
        return static_cast<int16_t>(sound->samples[2 * i] | sound->samples[2 * i + 1] << 8);
    };
    int peak = 0;
    for (std::size_t i = 0; i < 2 * 441; ++i) peak = std::max(peak, std::abs(int{sample(i)}));
    EXPECT_GT(peak, 8000);
    EXPECT_EQ(sample(sound->samples.size() / 2 - 1), 0);
}

TEST(ClickSound, OnlyCompletePcmWavesAreRead) {
    const std::optional<WaveSound> good = ParseWave(Wave(1, 2, 16, 400, 400, true));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->samples.size(), 400u);
    EXPECT_EQ(good->samples[1], 37);
    EXPECT_EQ(ParseWave(Wave(1, 1, 8, 100, 100))->samples.size(), 100u);

    EXPECT_FALSE(ParseWave(Wave(1, 2, 16, 400, 399)));    // the data chunk is cut short
    EXPECT_FALSE(ParseWave(Wave(3, 2, 16, 400, 400)));    // not PCM (float)
    EXPECT_FALSE(ParseWave(Wave(1, 6, 16, 400, 400)));    // six channels
    EXPECT_FALSE(ParseWave(Wave(1, 2, 24, 400, 400)));    // 24 bits
    EXPECT_FALSE(ParseWave(Wave(1, 2, 16, 0, 0)));        // no samples
    EXPECT_FALSE(ParseWave({}));
    std::vector<uint8_t> notRiff = Wave(1, 2, 16, 40, 40);
    notRiff[0] = 'X';
    EXPECT_FALSE(ParseWave(notRiff));
    std::vector<uint8_t> noise(3000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
    EXPECT_FALSE(ParseWave(noise));
}

// ------------------------------------------------------------- the player

class KeyClickTest : public WindowTest {
protected:
    std::shared_ptr<FakeSoundLog> UseDevice(bool device, int clickMs, bool failPlay = false) {
        auto backend = std::make_shared<CFakeClickBackend>(device, clickMs, failPlay);
        Win().SetClickBackend(backend);
        return backend->log;
    }
};

TEST_F(KeyClickTest, WithoutADeviceTheClickCannotBeSwitchedOn) {
    Open();
    // The desktop's own device: the tests reach no sound server.
    Win().SetClickBackend(MakeSystemClickBackend());
    EXPECT_FALSE(Win().KeyClickAvailable());
    EXPECT_FALSE(Win().SetKeyClick(true));
    EXPECT_FALSE(Win().KeyClickEnabled());
    const std::shared_ptr<FakeSoundLog> log = UseDevice(false, 50);
    EXPECT_FALSE(Win().KeyClickAvailable());
    EXPECT_FALSE(Win().SetKeyClick(true));
    EXPECT_FALSE(Win().KeyClickEnabled());
    EXPECT_EQ(Win().ClickPlayer(), nullptr);
    ClickKeys("ON 1 2");
    EXPECT_EQ(log->opened, 0);
    EXPECT_EQ(Lcd(), "      12 H");
    // Saved as off: the next start shows it off, though it has a device.
    Reopen();
    EXPECT_TRUE(Win().KeyClickAvailable());
    EXPECT_FALSE(Win().KeyClickEnabled());
}

TEST_F(KeyClickTest, OnByDefaultWhenThereIsADevice) {
    Open();
    EXPECT_TRUE(Win().KeyClickEnabled());
    EXPECT_NE(Win().ClickPlayer(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return m_clickDevice->log->opened == 1; }, 5000));
}

TEST_F(KeyClickTest, ThePlayerLivesWhileTheClickIsOn) {
    Open();
    ASSERT_FALSE(Win().SetKeyClick(false));
    const std::shared_ptr<FakeSoundLog> log = UseDevice(true, 30);
    EXPECT_EQ(Win().ClickPlayer(), nullptr);
    ASSERT_TRUE(Win().SetKeyClick(true));
    EXPECT_TRUE(Win().KeyClickEnabled());
    ASSERT_NE(Win().ClickPlayer(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return log->opened == 1; }, 5000));
    EXPECT_EQ(log->soundMs, 399);   // the resource's click
    EXPECT_TRUE(Win().SetKeyClick(true));   // on again: the same player
    EXPECT_FALSE(Win().SetKeyClick(false));
    EXPECT_EQ(Win().ClickPlayer(), nullptr);
    EXPECT_EQ(log->closed, 1);
    ASSERT_TRUE(Win().SetKeyClick(true));
    EXPECT_TRUE(WaitFor([&] { return log->opened == 2; }, 5000));
    EXPECT_EQ(log->closed, 1);
}

TEST_F(KeyClickTest, EveryPressClicksOnceAndAHeldKeyDoesNotRepeatIt) {
    Open();
    const std::shared_ptr<FakeSoundLog> log = UseDevice(true, 10);
    ASSERT_TRUE(Win().SetKeyClick(true));
    Click(kKeyOn);                               // the mouse
    TypeKey(Qt::Key_3);                          // the PC keyboard
    SendKey(QEvent::KeyPress, Qt::Key_4);
    SendKey(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, true);   // auto-repeat
    SendKey(QEvent::KeyRelease, Qt::Key_4);
    ASSERT_TRUE(WaitFor([&] { return log->started == 3 && log->playing == 0; }, 5000)) << log->started;
    QTest::qWait(100);
    EXPECT_EQ(log->started, 3);
    EXPECT_EQ(Win().ClickPlayer()->ClicksPlayed(), 3);
    EXPECT_EQ(Lcd(), "      34 H");
}

TEST_F(KeyClickTest, AtMostTwoClicksSoundAtOnce) {
    Open();
    const std::shared_ptr<FakeSoundLog> log = UseDevice(true, 300);
    ASSERT_TRUE(Win().SetKeyClick(true));
    // Four presses in quick succession: two sound at once, the presses made
    // while both sound make one more click when the first has ended.
    ClickKeys("ON 1 2 3");
    EXPECT_EQ(Lcd(), "     123 H");   // the keys never waited for the sound
    ASSERT_TRUE(WaitFor([&] { return log->started == 3 && log->playing == 0; }, 8000)) << log->started;
    QTest::qWait(400);
    EXPECT_EQ(log->started, 3);
    EXPECT_EQ(log->mostPlaying, 2);
    EXPECT_GE(log->finishedWhenThirdStarted, 1);   // the third waited for the first
}

TEST_F(KeyClickTest, SwitchingOffWhileAClickSoundsClosesTheDevice) {
    Open();
    const std::shared_ptr<FakeSoundLog> log = UseDevice(true, 60000);
    ASSERT_TRUE(Win().SetKeyClick(true));
    Click(kKeyOn);
    ASSERT_TRUE(WaitFor([&] { return log->playing == 1; }, 5000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Win().SetKeyClick(false));
    EXPECT_LT(clock.elapsed(), 5000);   // the player thread ended without waiting out the click
    EXPECT_EQ(Win().ClickPlayer(), nullptr);
    EXPECT_EQ(log->closed, 1);
    EXPECT_EQ(log->playing, 0);
    Click(kKey5);   // no player: no click, and the key works
    EXPECT_EQ(log->started, 1);
    EXPECT_EQ(Lcd(), "       5 H");
}

TEST_F(KeyClickTest, ADeviceThatFailsFallsSilent) {
    Open();
    const std::shared_ptr<FakeSoundLog> log = UseDevice(true, 10, true);
    ASSERT_TRUE(Win().SetKeyClick(true));
    ClickKeys("ON 7 8");
    EXPECT_TRUE(WaitFor([&] { return log->closed == 1; }, 5000));
    EXPECT_EQ(log->started, 0);
    EXPECT_EQ(Lcd(), "      78 H");
    EXPECT_FALSE(Win().SetKeyClick(false));
}

}  // namespace
}  // namespace vexlo::testing
