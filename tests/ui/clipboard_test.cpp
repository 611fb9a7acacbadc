// The clipboard commands in the window: Copy puts X on the clipboard, Paste
// types the clipboard text on the keypad, Paste Special stores a reading
// chosen in its dialog; the Edit items follow the calculator and the
// clipboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "display/paste_special.h"
#include "engine/float_format.h"
#include "engine/key_tokens.h"
#include "ui/paste_special_dlg.h"
#include "ui/paste_typer.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

void SetClipboard(const QString& text) { Clipboard()->setText(text); }

void SetClipboardBytes(const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), bytes);
    Clipboard()->setMimeData(data);
}

// A keypad owner that writes down what a key tells it.
class CRecordingOwner : public IKeypadOwner {
public:
    void KeyActivated(int controlId) override { events.push_back("activated " + std::to_string(controlId)); }
    bool InterruptRun() override { return false; }
    void KeyHeldChanged(int keyIndex, bool held) override {
        events.push_back((held ? "down " : "up ") + std::to_string(keyIndex));
    }
    void KeyClick() override {}
    std::vector<std::string> events;
};

// Paste presses each key as a mouse click does: down (the key is entered
// while it shows down), then up.
TEST(PastedKey, IsShownDownWhileEnteredThenUp) {
    CRecordingOwner owner;
    const KeyFace& face = *KeyFaceOfId(1019);   // +
    CBmpBtn key(face, owner, nullptr);
    key.Tap();
    EXPECT_EQ(owner.events, (std::vector<std::string>{"down " + std::to_string(face.keyIndex),
                                                      "activated " + std::to_string(face.keyIndex),
                                                      "up " + std::to_string(face.keyIndex)}));
    EXPECT_FALSE(key.IsPressed());
    // A key already held down is entered and stays down.
    key.KeyboardPress(true);
    owner.events.clear();
    key.Tap();
    EXPECT_EQ(owner.events, (std::vector<std::string>{"activated " + std::to_string(face.keyIndex)}));
    EXPECT_TRUE(key.IsPressed());
}

void ClickDialogButton(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    box->button(which)->click();
}

class ClipboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clipboard()->clear();
        Open();
    }
    void TearDown() override {
        Clipboard()->clear();
        WindowTest::TearDown();
    }
    int64_t SignedX() { return State().SignedValue(State().X()); }
    bool Enabled(int command) {
        Win().Commands().UpdateStates();
        return Win().Commands().Action(command)->isEnabled();
    }
    // Paste Special answered by the test: the previews and the mode are
    // read into `seen`, then the reading `choice` is taken (-1: Cancel).
    struct Seen {
        QString clipText;
        std::array<QString, kPasteChoices> previews;
        QString modeName;
        int preselected = -1;
    };
    Seen PasteSpecial(int choice) {
        Seen seen;
        m_watchdog->Expect("vexlo::CPasteSpecial", [&seen, choice](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Paste Special"));
            seen.clipText = dialog.findChild<QLineEdit*>(QStringLiteral("control1023"))->text();
            for (int c = 0; c < kPasteChoices; ++c) {
                seen.previews[static_cast<size_t>(c)] =
                    dialog.findChild<QLineEdit*>(QStringLiteral("control%1").arg(1024 + c))->text();
                if (dialog.findChild<QRadioButton*>(QStringLiteral("control%1").arg(1031 + c))->isChecked())
                    seen.preselected = c;
            }
            seen.modeName = dialog.findChild<QLabel*>(QStringLiteral("control1029"))->text();
            if (choice < 0) {
                ClickDialogButton(dialog, QDialogButtonBox::Cancel);
                return;
            }
            dialog.findChild<QRadioButton*>(QStringLiteral("control%1").arg(1031 + choice))->click();
            ClickDialogButton(dialog, QDialogButtonBox::Ok);
        });
        Win().Commands().Run(kCmdPasteSpecial);
        return seen;
    }
};

// ------------------------------------------------------------------ Copy

TEST_F(ClipboardTest, CopyPutsXOnTheClipboardAsText) {
    ClickKeys("ON DEC 1 2 3 ENTER");
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->text(), QStringLiteral("123"));
    const QMimeData* data = Clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/plain")));
    if (Clipboard()->supportsSelection()) {
        EXPECT_EQ(Clipboard()->text(QClipboard::Selection), QStringLiteral("123"));
    }

    ClickKeys("1 CHS HEX");
    Win().Commands().Run(kCmdCopy);
    EXPECT_EQ(Clipboard()->text(), QStringLiteral("FFFF"));
    TypeKey(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->text(), QStringLiteral("FFFF"));
}

TEST_F(ClipboardTest, CopyDoesNothingWhileKeyingOrOff) {
    SetClipboard(QStringLiteral("before"));
    Win().Commands().Run(kCmdCopy);   // off
    EXPECT_EQ(Clipboard()->text(), QStringLiteral("before"));
    ClickKeys("ON 4 5");
    Win().Commands().Run(kCmdCopy);   // 45 is being keyed
    EXPECT_EQ(Clipboard()->text(), QStringLiteral("before"));
    ClickKeys("ENTER");
    Win().Commands().Run(kCmdCopy);
    EXPECT_EQ(Clipboard()->text(), QStringLiteral("45"));
}

// ----------------------------------------------------------------- Paste

TEST_F(ClipboardTest, PasteTypesTheTextOnTheKeypad) {
    ClickKeys("ON DEC 7 ENTER");
    SetClipboard(QStringLiteral("-12"));
    TypeKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(SignedX(), -12);
    EXPECT_EQ(State().SignedValue(State().Y()), 7);
    EXPECT_EQ(Lcd(), "     -12 D");
    // Every key is up again.
    for (int k = 0; k < kKeyCount; ++k) EXPECT_FALSE(Key(k)->IsPressed()) << k;
    EXPECT_FALSE(Win().Clipboard().IsPasting());

    // Shift+Insert pastes too; the keys act as typed (here on a new number).
    SetClipboard(QStringLiteral("-5"));
    ClickKeys("ENTER");
    TypeKey(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(SignedX(), -5);
}

TEST_F(ClipboardTest, PasteOfFloatTexts) {
    ClickKeys("ON f RCL 4");
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"-1.5", -1.5}, Case{"1.5E-3", 1.5e-3}, Case{"2.5e2", 250.0}}) {
        SetClipboard(QString::fromLatin1(c.text));
        Win().Commands().Run(kCmdPaste);
        ClickKeys("ENTER");
        EXPECT_DOUBLE_EQ(State().GetFloat(State().X()), c.value) << c.text;
    }
}

TEST_F(ClipboardTest, PastedLettersAreTheKeysBusiness) {
    // ABC in DEC does what the keys A, B and C do there.
    CalcState typed;
    std::vector<int> keys;
    ASSERT_TRUE(ParseKeyTokens("ON DEC 5 ENTER A B C", keys, nullptr));
    for (int k : keys) typed.PerformKey(k);
    ClickKeys("ON DEC 5 ENTER");
    SetClipboard(QStringLiteral("ABC"));
    Win().Commands().Run(kCmdPaste);
    for (size_t i = 0; i < typed.m_stack.size(); ++i)
        EXPECT_EQ(State().m_stack[i].m_value, typed.m_stack[i].m_value) << i;
    EXPECT_EQ(State().m_mode, typed.m_mode);
    EXPECT_EQ(State().m_flags, typed.m_flags);
    EXPECT_EQ(State().m_error, typed.m_error);
}

TEST_F(ClipboardTest, TextWithoutDigitsPastesNothing) {
    ClickKeys("ON DEC 9");
    for (const char* text : {"-", "xyz", " . - "}) {
        SetClipboard(QString::fromLatin1(text));
        Win().Commands().Run(kCmdPaste);
        EXPECT_EQ(SignedX(), 9) << text;
        EXPECT_FALSE(State().m_entryDone) << text;   // still keying the 9
    }
}

TEST_F(ClipboardTest, ControlCharactersNulAndBrokenUtf8AreSkipped) {
    ClickKeys("ON");
    SetClipboardBytes(QByteArray("\x00\x01" "1\xff\xfe" "2\x1b[\r\n\t" "\xc3\xa9" "3", 14));
    Win().Commands().Run(kCmdPaste);
    EXPECT_EQ(State().X(), 0x123u);
}

TEST_F(ClipboardTest, ALongTextAsksFirst) {
    ClickKeys("ON");
    SetClipboard(QString(1001, QLatin1Char('1')));
    m_prompts.questionAnswers = {false};
    Win().Commands().Run(kCmdPaste);
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_TRUE(m_prompts.questions[0].contains(QLocale().toString(1001))) << m_prompts.questions[0].toStdString();
    EXPECT_EQ(State().X(), 0u);

    // Exactly 1,000 characters are typed without a question.
    SetClipboard(QString(1000, QLatin1Char('2')));
    Win().Commands().Run(kCmdPaste);
    ASSERT_TRUE(WaitFor([&] { return !Win().Clipboard().IsPasting(); }));
    EXPECT_EQ(State().X(), 0x2222u);
    EXPECT_EQ(m_prompts.questions.size(), 1u);

    // (A full word takes no more digits: a new number for the next text.)
    ClickKeys("ENTER");
    m_prompts.questionAnswers = {true};
    SetClipboard(QStringLiteral("  ") + QString(3000, QLatin1Char('3')));
    Win().Commands().Run(kCmdPaste);
    ASSERT_TRUE(WaitFor([&] { return !Win().Clipboard().IsPasting(); }, 60000));
    EXPECT_EQ(m_prompts.questions.size(), 2u);
    EXPECT_EQ(State().X(), 0x3333u);
}

TEST_F(ClipboardTest, EscapeOrAKeyStopsALongPasteAndTheWindowKeepsAnswering) {
    ClickKeys("ON");
    // Megabytes of text: the window answers between slices of keys.
    auto startLongPaste = [this](QChar digit) {
        m_prompts.questionAnswers = {true};
        SetClipboard(QString(4 * 1024 * 1024, digit));
        Win().Commands().Run(kCmdPaste);
        ASSERT_TRUE(Win().Clipboard().IsPasting());
        bool answered = false;
        QTimer::singleShot(0, &Win(), [&answered] { answered = true; });
        EXPECT_TRUE(WaitFor([&] { return answered; }, 5000));
        EXPECT_TRUE(Win().Clipboard().IsPasting());
    };
    startLongPaste(QLatin1Char('5'));
    // Escape stops the typing; the next key is the calculator's as ever.
    TypeKey(Qt::Key_Escape);
    EXPECT_FALSE(Win().Clipboard().IsPasting());
    EXPECT_EQ(State().X(), 0x5555u);
    Click(kKeyEnter);
    EXPECT_EQ(State().Y(), 0x5555u);

    // A key the user presses stops the typing and is entered itself:
    // ENTER lifts the pasted number.
    startLongPaste(QLatin1Char('6'));
    Click(kKeyEnter);
    EXPECT_FALSE(Win().Clipboard().IsPasting());
    QTest::qWait(100);
    EXPECT_EQ(State().X(), 0x6666u);
    EXPECT_EQ(State().Y(), 0x6666u);
    EXPECT_EQ(State().Z(), 0x5555u);

    // A command stops it too.
    startLongPaste(QLatin1Char('7'));
    m_prompts.questionAnswers = {false};
    Win().Commands().Run(kCmdClearPrograms);
    EXPECT_FALSE(Win().Clipboard().IsPasting());
}

TEST_F(ClipboardTest, PasteDoesNothingWhileOff) {
    SetClipboard(QStringLiteral("12"));
    Win().Commands().Run(kCmdPaste);
    EXPECT_FALSE(State().m_on);
    Click(kKeyOn);
    EXPECT_EQ(State().X(), 0u);
}

// --------------------------------------------------------- Paste Special

TEST_F(ClipboardTest, PasteSpecialOffersFiveReadingsAndStoresTheChosenOne) {
    ClickKeys("ON DEC 9 ENTER");
    SetClipboard(QStringLiteral("101"));
    const Seen seen = PasteSpecial(kPasteBinary);
    EXPECT_EQ(seen.clipText, QStringLiteral("101"));
    // The float preview as the display writes floats: "Display Custom
    // Float" is on by default, with FLOAT 0's digit count.
    EXPECT_EQ(seen.previews, (std::array<QString, kPasteChoices>{"101 h", "101 d", "101 o", "101 b", "101."}));
    EXPECT_EQ(seen.modeName, QStringLiteral("Decimal"));
    EXPECT_EQ(seen.preselected, kPasteDecimal);
    EXPECT_EQ(State().X(), 5u);
    EXPECT_EQ(State().Y(), 9u);   // ENTER left the lift disabled: X was replaced
    EXPECT_EQ(Lcd(), "       5 D");
}

TEST_F(ClipboardTest, PasteSpecialStoresWhatVexloCliPasteStores) {
    // DEC, two's complement, word size 16: the reading 70000 goes into X
    // as read and shows in DEC's form of the word, as vexlo-cli --paste
    // stores it from a state in DEC (the tool's test has the other half).
    ClickKeys("ON DEC");
    SetClipboard(QStringLiteral("70000"));
    PasteSpecial(kPasteDecimal);
    EXPECT_EQ(Lcd(), "  -28304 D");
    EXPECT_EQ(State().SignedValue(State().X()), -28304);
}

TEST_F(ClipboardTest, PasteSpecialPreviewsAndThePreselectionByMode) {
    ClickKeys("ON");
    SetClipboard(QStringLiteral("0x1F"));
    Seen seen = PasteSpecial(kPasteHex);
    EXPECT_EQ(seen.previews, (std::array<QString, kPasteChoices>{"1F h", "0 d", "0 o", "0 b", "0.0"}));
    EXPECT_EQ(seen.modeName, QStringLiteral("Hex"));
    EXPECT_EQ(seen.preselected, kPasteHex);
    EXPECT_EQ(State().X(), 0x1Fu);

    // More than 16 hex digits: all ones, shown cut to the word size; OK
    // stores the reading and the display shows the word.
    SetClipboard(QStringLiteral("123456789ABCDEF012345"));
    seen = PasteSpecial(kPasteHex);
    EXPECT_EQ(seen.previews[kPasteHex], QStringLiteral("FFFF h"));
    EXPECT_EQ(Lcd(), "    FFFF H");
    EXPECT_EQ(State().Y(), 0x1Fu);

    // A text without digits, and an empty one, offer zeros.
    for (const char* text : {"xyz", ""}) {
        SetClipboard(QString::fromLatin1(text));
        seen = PasteSpecial(-1);
        EXPECT_EQ(seen.previews, (std::array<QString, kPasteChoices>{"0 h", "0 d", "0 o", "0 b", "0.0"})) << text;
    }

    struct ModeCase {
        const char* keys;
        const char* name;
        int preselected;
    };
    for (const ModeCase& m : {ModeCase{"BIN", "Binary", kPasteBinary}, ModeCase{"OCT", "Octal", kPasteOctal},
                              ModeCase{"f RCL 2", "Float", kPasteFloat}}) {
        ClickKeys(m.keys);
        SetClipboard(QStringLiteral("12.5"));
        seen = PasteSpecial(-1);
        EXPECT_EQ(seen.modeName, QString::fromLatin1(m.name));
        EXPECT_EQ(seen.preselected, m.preselected) << m.name;
    }
}

TEST_F(ClipboardTest, PasteSpecialFloatAndCancel) {
    ClickKeys("ON f RCL 2 7 ENTER");
    const uint64_t x = State().X();
    SetClipboard(QStringLiteral("-2.5e3"));
    Seen seen = PasteSpecial(-1);
    EXPECT_EQ(seen.previews[kPasteFloat], QStringLiteral("-2,500.00"));
    // Without "Display Custom Float" the preview is the general format.
    State().m_customFloatDisplay = false;
    seen = PasteSpecial(-1);
    EXPECT_EQ(seen.previews[kPasteFloat], QStringLiteral("-2500"));
    EXPECT_EQ(State().X(), x);   // Cancel changes nothing
    seen = PasteSpecial(kPasteFloat);
    EXPECT_DOUBLE_EQ(State().GetFloat(State().X()), -2500.0);
    EXPECT_EQ(State().Y(), x);
    EXPECT_EQ(Lcd(), "-2,500.00");
}

TEST_F(ClipboardTest, PasteSpecialShowsTheStartOfAHugeText) {
    ClickKeys("ON");
    QByteArray bytes("\t42\x01\x00\xff", 7);
    bytes += QByteArray(3 * 1024 * 1024, 'x');
    SetClipboardBytes(bytes);
    const Seen seen = PasteSpecial(kPasteDecimal);
    EXPECT_EQ(seen.clipText.size(), CPasteSpecial::kShownTextLength + 1);
    EXPECT_TRUE(seen.clipText.startsWith(QStringLiteral(" 42  ")));
    EXPECT_TRUE(seen.clipText.endsWith(QChar(0x2026)));
    EXPECT_EQ(State().X(), 42u);
}

TEST_F(ClipboardTest, PasteSpecialDoesNothingWhileOff) {
    SetClipboard(QStringLiteral("12"));
    Win().Commands().Run(kCmdPasteSpecial);   // no dialog: the watchdog would object
    EXPECT_FALSE(State().m_on);
}

// ------------------------------------------------------------ menu states

TEST_F(ClipboardTest, EditItemsFollowTheCalculatorAndTheClipboard) {
    for (int command : {kCmdCopy, kCmdPaste, kCmdPasteSpecial}) EXPECT_TRUE(Win().Commands().Action(command)->isVisible());
    SetClipboard(QStringLiteral("12"));
    for (int command : {kCmdCopy, kCmdPaste, kCmdPasteSpecial}) EXPECT_FALSE(Enabled(command)) << command;
    ClickKeys("ON");
    for (int command : {kCmdCopy, kCmdPaste, kCmdPasteSpecial}) EXPECT_TRUE(Enabled(command)) << command;
    Clipboard()->clear();
    EXPECT_TRUE(Enabled(kCmdCopy));
    EXPECT_FALSE(Enabled(kCmdPaste));
    EXPECT_FALSE(Enabled(kCmdPasteSpecial));
    // The context menu holds them too.
    for (int command : {kCmdCopy, kCmdPaste, kCmdPasteSpecial})
        EXPECT_TRUE(Win().ContextMenu()->actions().contains(Win().Commands().Action(command)));
}

}  // namespace
}  // namespace vexlo::testing
