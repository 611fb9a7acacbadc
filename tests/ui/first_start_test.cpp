// The first start: the calculator starts off as always, but until it has
// been switched on once a ring marks the ON key and a line on the face says
// how to switch it on; afterwards (also after a restart) never again.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "storage/settings.h"
#include "ui/face_widget.h"
#include "ui/first_start_hint.h"
#include "ui/key_layout.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

TEST(FirstStartText, NamesThePcKeyOfOnWhenTheMapGivesItOne) {
    KeyMapTable map = FactoryKeyMap();
    EXPECT_EQ(FirstStartText(map), QStringLiteral("Press ON (or F2) to switch the calculator on"));
    for (int a = 0; a < kKeyMapEntries; ++a)
        if (map[a].keyIndex == kKeyOn) RemoveKeystroke(map, a);
    EXPECT_EQ(FirstStartText(map), QStringLiteral("Press ON to switch the calculator on"));
}

class FirstStartTest : public WindowTest {
protected:
    CFirstStartHint* Hint() { return Win().Face()->findChild<CFirstStartHint*>(); }
    bool HintShown() { return Hint() && Hint()->isVisible(); }
    // Pixels of the hint's colour in a rectangle of the 100 % face.
    int HintPixels(const QRect& area100) {
        const int zoom = Win().Zoom().Percent();
        const QRect area(area100.topLeft() * zoom / 100, area100.size() * zoom / 100);
        const QImage face = Win().Face()->grab(area).toImage();
        const QColor hint = CFirstStartHint::Colour(false);
        int count = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                if (std::abs(c.red() - hint.red()) + std::abs(c.green() - hint.green()) +
                        std::abs(c.blue() - hint.blue()) < 40)
                    ++count;
            }
        return count;
    }
    // Round the ON key, and the strip under the bottom row of keys.
    int RingPixels() {
        const KeyFace* on = KeyFaceOfIndex(kKeyOn);
        return HintPixels(QRect(QPoint(on->left - 6, on->top - 6), QPoint(on->right + 6, on->top - 1)));
    }
    int LinePixels() { return HintPixels(QRect(0, 349, kFaceWidth, kFaceHeight - 349)); }
    uint32_t SwitchedOnValue() {
        CSettingsStore store(SettingsPath().toStdString());
        CSettingsKey key(store);
        key.Open(std::string(kSettingsRoot) + "\\View", SettingsAccess::kRead);
        return key.ReadNumber("Switched On", 99);
    }
};

TEST_F(FirstStartTest, TheWayOnIsShownUntilTheCalculatorIsFirstSwitchedOn) {
    Open();
    EXPECT_FALSE(State().m_on);   // it still starts off
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Hint()->Text(), QStringLiteral("Press ON (or F2) to switch the calculator on"));
    EXPECT_GT(RingPixels(), 20);
    EXPECT_GT(LinePixels(), 100);
    // The keys still work through it: a click on ON switches on.
    Click(kKeyOn);
    EXPECT_TRUE(State().m_on);
    // Gone with the display's next picture.
    EXPECT_TRUE(WaitFor([&] { return !HintShown(); }, 2000));
    EXPECT_EQ(RingPixels(), 0);
    EXPECT_EQ(LinePixels(), 0);
    // Switched off again: the hint has done its work.
    Click(kKeyOn);
    EXPECT_FALSE(State().m_on);
    QTest::qWait(50);
    EXPECT_FALSE(HintShown());
    CloseWindow();
    EXPECT_EQ(SwitchedOnValue(), 1u);
    Reopen();
    EXPECT_FALSE(State().m_on);
    EXPECT_FALSE(HintShown());
}

TEST_F(FirstStartTest, ClosedWithoutSwitchingOnTheHintComesBackNextTime) {
    Open();
    ASSERT_TRUE(HintShown());
    CloseWindow();
    EXPECT_EQ(SwitchedOnValue(), 0u);
    Reopen();
    EXPECT_TRUE(HintShown());
    // The PC key that switches on, as the key map has it.
    TypeKey(Qt::Key_F2);
    EXPECT_TRUE(State().m_on);
    EXPECT_TRUE(WaitFor([&] { return !HintShown(); }, 2000));
}

TEST_F(FirstStartTest, AlwaysOnNeverShowsIt) {
    WriteOptions([](CSettingsKey& key) { key.WriteNumber("Always On", 1); });
    Open();
    EXPECT_TRUE(State().m_on);
    EXPECT_FALSE(HintShown());
    CloseWindow();
    EXPECT_EQ(SwitchedOnValue(), 1u);
}

TEST_F(FirstStartTest, TheHintFollowsTheZoomAndTheKeyMap) {
    Open();
    KeyMapTable map = FactoryKeyMap();
    for (int a = 0; a < kKeyMapEntries; ++a)
        if (map[a].keyIndex == kKeyOn && map[a].flags != 0) AssignKeystroke(map, a, kKeyFlagsPlain, vk::Function(5));
    Win().SetKeyMap(map);
    Win().Zoom().Choose(200);
    ASSERT_EQ(Win().Zoom().Percent(), 200);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Hint()->Text(), QStringLiteral("Press ON (or F5) to switch the calculator on"));
    EXPECT_EQ(Hint()->geometry(), Win().Face()->rect());
    EXPECT_GT(RingPixels(), 40);
    EXPECT_GT(LinePixels(), 200);
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(State().m_on);
    EXPECT_TRUE(WaitFor([&] { return !HintShown(); }, 2000));
}

}  // namespace
}  // namespace vexlo::testing
