// The keypad under the mouse: keys fire when they go down, stay down while
// held, follow the drag-off rules, count a double click twice and ignore the
// right button.
#include <gtest/gtest.h>

#include <QTest>

#include "engine/key_tokens.h"
#include "ui/face_widget.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

class KeypadTest : public WindowTest {};

TEST_F(KeypadTest, ClicksOnKeysGiveTheCalculatorsDisplay) {
    struct Case {
        const char* keys;
        const char* display;
    };
    const Case cases[] = {
        {"ON", "       0 H"},
        {"ON 1 2 ENTER 3 +", "      15 H"},
        {"ON DEC 7 ENTER 5 -", "       2 D"},
        {"ON DEC 6 ENTER 7 *", "      42 D"},
        {"ON BIN 1 0 1 1", "    1011 B"},
        {"ON OCT 7 7 ENTER 1 +", "     100 O"},
        {"ON f 0", "P-0  r-406"},   // MEM: memory status
    };
    for (const Case& c : cases) {
        Open();
        ClickKeys(c.keys);
        EXPECT_EQ(Lcd(), c.display) << c.keys;
        m_window.reset();
    }
}

TEST_F(KeypadTest, AKeyFiresWhenItGoesDownAndShowsPressedUntilReleased) {
    Open();
    Click(kKeyOn);
    CBmpBtn* three = Key(kKey3);
    SendMouse(three, QEvent::MouseButtonPress, three->rect().center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Lcd(), "       3 H");   // before the button comes up
    EXPECT_TRUE(three->IsPressed());
    EXPECT_TRUE(Session().IsKeyHeld(kKey3));
    SendMouse(three, QEvent::MouseButtonRelease, three->rect().center(), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(three->IsPressed());
    EXPECT_FALSE(Session().IsKeyHeld(kKey3));
    EXPECT_EQ(Lcd(), "       3 H");   // the release enters nothing
}

TEST_F(KeypadTest, AHeldMemKeyKeepsMemOnTheDisplay) {
    Open();
    ClickKeys("ON 5 f");
    CBmpBtn* zero = Key(kKey0);
    SendMouse(zero, QEvent::MouseButtonPress, zero->rect().center(), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(Lcd(), "P-0  r-406");
    // Longer than the 1.4 s of a timed display: still MEM while held.
    QTest::qWait(2200);
    EXPECT_EQ(Lcd(), "P-0  r-406");
    SendMouse(zero, QEvent::MouseButtonRelease, zero->rect().center(), Qt::LeftButton, Qt::NoButton);
    // At the next 1.4 s step after the release X comes back.
    EXPECT_TRUE(WaitFor([&] { return Lcd() == "       5 H"; }, 4000)) << Lcd();
}

TEST_F(KeypadTest, DraggingOffAndBackDoesNotFireTwice) {
    Open();
    Click(kKeyOn);
    CBmpBtn* one = Key(kKey1);
    const QPoint inside = one->rect().center();
    const QPoint outside(one->width() + 30, one->height() / 2);
    SendMouse(one, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(one->IsPressed());
    SendMouse(one, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(one->IsPressed());   // off the key it shows released
    SendMouse(one, QEvent::MouseMove, inside, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(one->IsPressed());    // back on it shows pressed again...
    SendMouse(one, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    SendMouse(one, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(one->IsPressed());
    EXPECT_FALSE(Session().IsKeyHeld(kKey1));
    // ...but only one 1 was entered.
    Click(kKeyEnter);
    EXPECT_EQ(Lcd(), "       1 H");
    EXPECT_EQ(State().Y(), 1u);
}

TEST_F(KeypadTest, ADoubleClickIsASecondPress) {
    Open();
    Click(kKeyOn);
    CBmpBtn* seven = Key(kKey7);
    const QPoint c = seven->rect().center();
    SendMouse(seven, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    SendMouse(seven, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
    SendMouse(seven, QEvent::MouseButtonDblClick, c, Qt::LeftButton, Qt::LeftButton);
    SendMouse(seven, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Lcd(), "      77 H");
}

TEST_F(KeypadTest, TheRightButtonPressesNothing) {
    Open();
    Click(kKeyOn);
    CBmpBtn* four = Key(kKey4);
    const QPoint c = four->rect().center();
    SendMouse(four, QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(four->IsPressed());
    SendMouse(four, QEvent::MouseButtonRelease, c, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Lcd(), "       0 H");
    EXPECT_EQ(State().X(), 0u);
}

TEST_F(KeypadTest, APressTakenAwayRestoresTheKey) {
    Open();
    Click(kKeyOn);
    CBmpBtn* five = Key(kKey5);
    SendMouse(five, QEvent::MouseButtonPress, five->rect().center(), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(five->IsPressed());
    five->CancelMode();
    EXPECT_FALSE(five->IsPressed());
    EXPECT_FALSE(Session().IsKeyHeld(kKey5));
    EXPECT_EQ(Lcd(), "       5 H");   // the key was entered once, at the press
}

TEST_F(KeypadTest, TheDownPictureIsTheUpPictureTwoPixelsLower) {
    Open();
    CBmpBtn* key = Key(kKeyA);
    // What is seen at the key: the face (which shows the released key)
    // with the key's own widget over it.
    auto shown = [&] {
        return Win().Face()->grab(key->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage up = shown();
    SendMouse(key, QEvent::MouseButtonPress, key->rect().center(), Qt::LeftButton, Qt::LeftButton);
    const QImage down = shown();
    SendMouse(key, QEvent::MouseButtonRelease, key->rect().center(), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(up.size(), down.size());
    // The cap moves, the plate round it stays: compared inside the cap,
    // clear of its rounded corners where the plate shows through.
    const int ratio = static_cast<int>(up.devicePixelRatio());
    const int shift = 2 * ratio;
    int differing = 0;
    for (int y = ratio; y + shift < up.height() - 5 * ratio; ++y)
        for (int x = 5 * ratio; x < up.width() - 5 * ratio; ++x)
            if (up.pixel(x, y) != down.pixel(x, y + shift)) ++differing;
    EXPECT_EQ(differing, 0);
    // And the picture really moved: unshifted the two differ.
    EXPECT_NE(up, down);
}

}  // namespace
}  // namespace vexlo::testing
