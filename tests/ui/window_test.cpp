// The main window: placement on the screens, settings and continuous memory
// across a restart, the start file, the menus and their states, the context
// menu over the display, the title bar and the drag band.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>

#include "storage/program_file.h"
#include "storage/state_file.h"
#include "ui/about_dlg.h"
#include "ui/face_widget.h"
#include "ui/viewport.h"
#include "ui/key_layout.h"
#include "ui/window_placement.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// Tests IsCaptionOnScreen alone, without a window: a 565x420 outer rectangle is placed at each
// top-left against two work areas side by side, the second starting at x 1920.
TEST(WindowPlacement, CaptionMustMeetAWorkArea) {
    const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QSize outer(565, 420);
    struct Case {
        QPoint topLeft;
        bool onScreen;
    };
    // For {1700, 500} the rectangle spans x 1700 to 2264, across the seam at 1920. For {-562, 100}
    // only x -562 to 2 is on screen. {3190, 10} starts 10 px before the second area's right edge
    // at 3200 and still counts.
    const Case cases[] = {
        {{100, 100}, true},
        {{-5000, -5000}, false},
        {{1700, 500}, true},        // across the two screens
        {{100, 1039}, true},        // the caption's first row still on the work area
        {{100, 1045}, false},       // behind the panel below the work area
        {{100, -30}, false},        // caption above the top edge (30 px caption)
        {{-562, 100}, false},       // only the frame's edge on screen
        {{3190, 10}, true},
    };
    // The top-left is printed so that a failing case can be found.
    for (const Case& c : cases)
        EXPECT_EQ(IsCaptionOnScreen(QRect(c.topLeft, outer), 4, 30, screens), c.onScreen)
            << c.topLeft.x() << "," << c.topLeft.y();
}

TEST(WindowPlacement, CentredAndDragBand) {
    // The origin is the area's centre minus half the size, with the halves rounded down: 960 -
    // 563/2 = 960 - 281 = 679, and 540 - 371/2 = 540 - 185 = 355.
    EXPECT_EQ(CentredOrigin(QRect(0, 0, 1920, 1080), QSize(563, 371)), QPoint(960 - 281, 540 - 185));
    // On the second area the centre is shifted by its left edge: 1920 + 640 - 281 = 2279.
    EXPECT_EQ(CentredOrigin(QRect(1920, 0, 1280, 1024), QSize(563, 371)), QPoint(1920 + 640 - 281, 512 - 185));
    const QRect w(100, 100, 563, 371);
    EXPECT_TRUE(IsInDragBand(w, QPoint(300, 150)));     // the display area
    EXPECT_TRUE(IsInDragBand(w, QPoint(110, 300)));     // left border
    EXPECT_TRUE(IsInDragBand(w, QPoint(300, 460)));     // bottom border
    EXPECT_FALSE(IsInDragBand(w, QPoint(300, 300)));    // the keypad
    // The point 21 px right and 121 px down from the window's corner is outside the band.
    EXPECT_FALSE(IsInDragBand(w, QPoint(100 + 21, 100 + 121)));
}

class MainWindowTest : public WindowTest {};

// Checks the face's fixed geometry against the layout table, key by key; controlId names the key
// that fails.
TEST_F(MainWindowTest, TheFaceHasTheCalculatorsSizeAndParts) {
    Open();
    EXPECT_EQ(Win().Face()->size(), QSize(kFaceWidth, kFaceHeight));
    EXPECT_EQ(Win().Viewport()->geometry(), QRect(kLcdLeft, kLcdTop, kLcdWidth, kLcdHeight));
    for (const KeyFace& k : kKeyFaces)
        EXPECT_EQ(Key(k.keyIndex)->geometry(), QRect(k.left, k.top, k.Width(), k.Height())) << k.controlId;
    EXPECT_EQ(Win().windowTitle(), QStringLiteral("Vexlo"));
    EXPECT_FALSE(Win().windowIcon().isNull());
}

TEST_F(MainWindowTest, SettingsAndMemorySurviveARestart) {
    Open();
    // A program: LBL A, 1, +, RTN.
    ClickKeys("ON g R/S g GTO A 1 + g GSB g R/S");
    // Four program lines are kept, and the code is copied so it can be compared after the restart.
    ASSERT_EQ(State().m_program.m_lastLine, 4);
    const auto code = State().m_program.m_code;
    // After the program, 12, 34 and 56 are entered in decimal, so they end up in Z, Y and X.
    ClickKeys("DEC 1 2 ENTER 3 4 ENTER 5 6");
    Win().Commands().Run(kCmdKeepOnTop);
    Win().move(120, 90);
    // Waits up to 2 s for the window's rectangle to follow the move, so the restart reads the new
    // place.
    ASSERT_TRUE(WaitFor([&] { return Win().WindowRect().topLeft() == QPoint(120, 90); }, 2000));

    Reopen();
    EXPECT_FALSE(State().m_on);            // the calculator starts off...
    Click(kKeyOn);
    EXPECT_EQ(Lcd(), "      56 D");        // ...with its memory
    EXPECT_EQ(State().X(), 56u);
    EXPECT_EQ(State().Y(), 34u);
    EXPECT_EQ(State().Z(), 12u);
    EXPECT_EQ(State().m_mode, kModeDec);
    EXPECT_EQ(State().m_program.m_lastLine, 4);
    EXPECT_EQ(State().m_program.m_code, code);
    EXPECT_TRUE(Win().Settings().keepOnTop);
    // The setting is checked both as stored and as applied to the window flags.
    EXPECT_TRUE(Win().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Win().WindowRect().topLeft(), QPoint(120, 90));
    EXPECT_EQ(Win().pos(), QPoint(120, 90));
}

TEST_F(MainWindowTest, ProgramModeIsLeftAndSavedOnClose) {
    Open();
    // Keys 7 in program mode, which the assertion below confirms, as one program line.
    ClickKeys("ON g R/S 7");
    ASSERT_TRUE(State().m_programMode);
    // Closing leaves program mode, and the keyed line is still there after the restart.
    CloseWindow();
    EXPECT_FALSE(State().m_programMode);
    Reopen();
    EXPECT_EQ(State().m_program.m_lastLine, 1);
}

TEST_F(MainWindowTest, OptionsOfTheWindowAreRestored) {
    // Written before Open, so the window reads them at start.
    WriteOptions([](CSettingsKey& key) {
        key.WriteNumber("Hide Menu", 1);
        key.WriteNumber("Always On", 1);
    });
    Open();
    EXPECT_TRUE(Win().Settings().hideMenu);
    EXPECT_FALSE(Win().menuBar()->isVisible());
    // With the menu hidden the window is exactly the face's size; showing the menu again makes the
    // window taller than the face.
    EXPECT_EQ(Win().size(), QSize(kFaceWidth, kFaceHeight));
    EXPECT_TRUE(State().m_on);             // "Always On" switches it on at start
    EXPECT_EQ(Lcd(), "       0 H");
    Win().Commands().Run(kCmdHideMenu);
    EXPECT_TRUE(Win().menuBar()->isVisible());
    EXPECT_GT(Win().height(), kFaceHeight);
    // Showing the menu again is saved, so the restart keeps it visible.
    Reopen();
    EXPECT_FALSE(Win().Settings().hideMenu);
    EXPECT_TRUE(Win().menuBar()->isVisible());
}

TEST_F(MainWindowTest, AnOffScreenPlacementCentresTheWindow) {
    {
        CSettingsStore store(SettingsPath().toStdString());
        CSettingsKey key(store);
        key.Open(kSettingsRoot, SettingsAccess::kReadWrite);
        key.Enter("View");
        const int32_t rect[4] = {-5000, -5000, -5000 + 565, -5000 + 420};
        key.WriteBytes("Placement", reinterpret_cast<const uint8_t*>(rect), sizeof rect);
    }
    Open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The fallback centres a face-sized rectangle on the primary screen.
    EXPECT_EQ(Win().pos(), CentredOrigin(screen, QSize(kFaceWidth, kFaceHeight)));
    EXPECT_TRUE(IsCaptionOnScreen(Win().frameGeometry(), 0, 10, {screen}));
}

TEST_F(MainWindowTest, AStoredPlacementOnScreenIsKept) {
    {
        CSettingsStore store(SettingsPath().toStdString());
        CSettingsKey key(store);
        key.Open(kSettingsRoot, SettingsAccess::kReadWrite);
        key.Enter("View");
        // On screen, so the stored origin 40, 30 becomes the window's position.
        const int32_t rect[4] = {40, 30, 40 + 565, 30 + 420};
        key.WriteBytes("Placement", reinterpret_cast<const uint8_t*>(rect), sizeof rect);
    }
    Open();
    EXPECT_EQ(Win().pos(), QPoint(40, 30));
}

TEST_F(MainWindowTest, AProgramFileNamedAtStartIsLoaded) {
    // LBL A (row 29 ... any valid codes): take them from a program keyed in.
    std::array<uint8_t, kProgramLines> codes{};
    {
        Open();
        ClickKeys("ON g R/S g GTO B 4 * g GSB g R/S");
        codes = State().m_program.m_code;
        m_window.reset();
    }
    const QString path = TempPath(QStringLiteral("start.VXL"));
    // Only the first 4 lines are encoded, which matches the m_lastLine of 4 expected after
    // loading.
    const std::string bytes = EncodeProgramBinary(codes.data(), 4);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();

    // Removing the settings file makes sure the program comes from the start file and not from any
    // memory the first window saved.
    QFile::remove(SettingsPath());
    Open(path);
    EXPECT_EQ(State().m_program.m_lastLine, 4);
    EXPECT_EQ(State().m_program.m_code, codes);
    // A valid program file loads without a warning.
    EXPECT_TRUE(m_prompts.warnings.empty());
}

TEST_F(MainWindowTest, AStateFileNamedAtStartIsImported) {
    const QString path = TempPath(QStringLiteral("start.state"));
    {
        CalcState s;
        s.m_mode = kModeOct;
        s.X() = 0777;
        s.m_registers[3].m_value = 42;
        // Exported before Open; the window then imports it from the start path.
        ASSERT_TRUE(ExportStateFile(s, path.toStdString(), 8));
    }
    Open(path);
    EXPECT_EQ(State().m_mode, kModeOct);
    EXPECT_EQ(State().X(), 0777u);
    EXPECT_EQ(State().m_registers[3].m_value, 42u);
}

TEST_F(MainWindowTest, AStartFileOfAnotherKindIsIgnored) {
    const QString path = TempPath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lines that look like program steps, under a .txt name, are neither loaded nor warned about.
    file.write("000 - \r\n001 - 43,22, A\r\n");
    file.close();
    Open(path);
    EXPECT_EQ(State().m_program.m_lastLine, 0);
    EXPECT_TRUE(m_prompts.warnings.empty());
}

TEST_F(MainWindowTest, FileCommandsNeedTheCalculatorOnAndIdle) {
    Open();
    QMenu* menu = Win().ContextMenu();
    ASSERT_NE(menu, nullptr);
    auto enabled = [&](int command) {
        // Emits the first menu's aboutToShow before each read, as opening that menu would, so the
        // enabled states read are current.
        emit Win().menuBar()->actions().constFirst()->menu()->aboutToShow();
        return Win().Commands().Action(command)->isEnabled();
    };
    for (int command : {kCmdLoadProgram, kCmdSaveProgram, kCmdImportState, kCmdExportState})
        EXPECT_FALSE(enabled(command)) << command;
    // Once the calculator is on, with nothing running, all four file commands are enabled.
    Click(kKeyOn);
    for (int command : {kCmdLoadProgram, kCmdSaveProgram, kCmdImportState, kCmdExportState})
        EXPECT_TRUE(enabled(command)) << command;
    // No help file and no manual were found: their items are grey.
    EXPECT_FALSE(Win().Commands().Action(kCmdHelpContents)->isEnabled());
    EXPECT_FALSE(Win().Commands().Action(kCmdManual)->isEnabled());
    EXPECT_TRUE(Win().Commands().Action(kCmdAbout)->isEnabled());
}

TEST_F(MainWindowTest, TheMenuBarFollowsTheCommandTable) {
    Open();
    QStringList titles;
    for (QAction* a : Win().menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Options", "&Window", "&Help"}));
    // The File menu in its order, separators included.
    QStringList file;
    for (QAction* a : Win().menuBar()->actions().constFirst()->menu()->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{"&Load Program...", "&Save Program...", "-", "&Import Vexlo State...",
                                 "&Export Vexlo State...", "-", "E&xit"}));
    // A command shows once it has a handler, and goes with it.
    ASSERT_NE(Win().Commands().Action(kCmdTileViews), nullptr);
    // Before the test changes anything, visibility must follow whatever handler the window already
    // has.
    const bool hadHandler = Win().Commands().HasHandler(kCmdTileViews);
    EXPECT_EQ(Win().Commands().Action(kCmdTileViews)->isVisible(), hadHandler);
    int runs = 0;
    Win().Commands().SetHandler(kCmdTileViews, [&runs] { ++runs; });
    EXPECT_TRUE(Win().Commands().Action(kCmdTileViews)->isVisible());
    Win().Commands().Action(kCmdTileViews)->trigger();
    EXPECT_EQ(runs, 1);
    // A null handler hides the item, and Run on it then does nothing, so runs stays 1.
    Win().Commands().SetHandler(kCmdTileViews, nullptr);
    EXPECT_FALSE(Win().Commands().Action(kCmdTileViews)->isVisible());
    Win().Commands().Run(kCmdTileViews);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, FastExecutionAndSeparatorCommands) {
    Open();
    auto states = [&] {
        // UpdateStates refreshes the actions before their checked and enabled states are read.
        Win().Commands().UpdateStates();
        return std::pair(Win().Commands().Action(kCmdFastExecution)->isChecked(),
                         Win().Commands().Action(kCmdToggleSeparators)->isEnabled());
    };
    EXPECT_EQ(states(), std::pair(false, false));   // off: no separators to toggle
    Win().Commands().Run(kCmdFastExecution);
    EXPECT_TRUE(Win().Settings().fastExecution);
    EXPECT_TRUE(states().first);
    ClickKeys("ON DEC 0 ENTER f RCL 2 1 . 5");       // FLOAT 2, keying 1.5
    EXPECT_FALSE(states().second);                  // a number is being keyed
    ClickKeys("ENTER");
    EXPECT_TRUE(states().second);
    // Reads the current characters from the state rather than assuming them, then checks that the
    // display switches from one to the other.
    const char point = State().m_pointChar;
    const char separator = State().m_separatorChar;
    EXPECT_NE(Lcd().find(point), std::string::npos) << Lcd();
    Win().Commands().Run(kCmdToggleSeparators);
    EXPECT_EQ(State().m_pointChar, separator);
    EXPECT_NE(Lcd().find(separator), std::string::npos) << Lcd();   // "1.50" became "1,50"
    EXPECT_EQ(Lcd().find(point), std::string::npos) << Lcd();
    Win().Commands().Run(kCmdFastExecution);
    EXPECT_FALSE(states().first);
}

TEST_F(MainWindowTest, CtrlQClosesAndSaves) {
    Open();
    ClickKeys("ON DEC 4 2 ENTER");
    ASSERT_TRUE(Win().isVisible());
    // Ctrl+Q sent to the face closes the window through the close sequence, which saves.
    TypeKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Win().isVisible());
    Reopen();
    // The 42 entered before Ctrl+Q is back in m_stack[0] after the restart, so closing by the
    // shortcut saved.
    EXPECT_EQ(State().m_stack[0].m_value, 42u);
}

TEST_F(MainWindowTest, TheContextMenuOpensOnlyOverTheDisplay) {
    Open();
    QMenu* menu = Win().ContextMenu();
    // Face point (200, 200) is over the keypad; the global position is mapped from the same point.
    QContextMenuEvent overKeys(QContextMenuEvent::Mouse, QPoint(200, 200), Win().Face()->mapToGlobal(QPoint(200, 200)));
    QApplication::sendEvent(Win().Face(), &overKeys);
    EXPECT_FALSE(menu->isVisible());
    // On a key itself the menu stays closed too.
    QContextMenuEvent onKey(QContextMenuEvent::Mouse, QPoint(5, 5), Key(kKey5)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Key(kKey5), &onKey);
    EXPECT_FALSE(menu->isVisible());
    // Face point (200, 60) lies over the display.
    QContextMenuEvent overDisplay(QContextMenuEvent::Mouse, QPoint(200, 60),
                                  Win().Face()->mapToGlobal(QPoint(200, 60)));
    QApplication::sendEvent(Win().Face(), &overDisplay);
    EXPECT_TRUE(menu->isVisible());
    // The window's own commands are there with their states.
    EXPECT_TRUE(menu->actions().contains(Win().Commands().Action(kCmdKeepOnTop)));
    EXPECT_TRUE(menu->actions().contains(Win().Commands().Action(kCmdHideMenu)));
    EXPECT_TRUE(menu->actions().contains(Win().Commands().Action(kCmdAbout)));
    EXPECT_FALSE(Win().Commands().Action(kCmdLoadProgram)->isEnabled());   // the calculator is off
    // Hidden so that the menu does not stay up after the test.
    menu->hide();
}

TEST_F(MainWindowTest, DoubleClickInTheDragBandTogglesTheTitleBar) {
    Open();
    const QPoint band(300, 20);   // in the display area
    SendMouse(Win().Face(), QEvent::MouseButtonDblClick, band, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Win().Settings().noCaption);
    EXPECT_TRUE(Win().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(Win().menuBar()->isVisible());
    EXPECT_TRUE(Win().isVisible());
    // "Hide Main Menu" is grey while the caption is hidden.
    emit Win().ContextMenu()->aboutToShow();
    // Keep On Top is toggled twice, so the setting ends as it was before Hide Main Menu is
    // checked.
    Win().Commands().Run(kCmdKeepOnTop);
    Win().Commands().Run(kCmdKeepOnTop);
    EXPECT_FALSE(Win().Commands().Action(kCmdHideMenu)->isEnabled());
    SendMouse(Win().Face(), QEvent::MouseButtonDblClick, band, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(Win().Settings().noCaption);
    EXPECT_FALSE(Win().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Win().menuBar()->isVisible());
    // A double click on the keypad area is no gesture.
    SendMouse(Win().Face(), QEvent::MouseButtonDblClick, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(Win().Settings().noCaption);
    // The caption is shown when the window closes, so the restart keeps it shown.
    Reopen();
    EXPECT_FALSE(Win().Settings().noCaption);
}

TEST_F(MainWindowTest, AnIdleWindowArmsNoTimer) {
    Open();
    ClickKeys("ON 1 2 +");
    // The blank after the last operation ends; after that nothing is due,
    // and the timer service's worker sleeps without sweeping its table.
    ASSERT_TRUE(WaitFor([&] { return Win().Session().Lcd().Read().visible; }));
    // A 200 ms pause lets any last timer end before the sweep count is sampled; the count must not
    // move over the next second.
    QTest::qWait(200);
    const uint64_t sweeps = m_timers->SweepCount();
    QTest::qWait(1000);
    EXPECT_EQ(m_timers->SweepCount(), sweeps);
}

TEST(AboutBox, NamesTheVersionTheWebSiteAndTheLicence) {
    // Built directly with a site address; it needs no window and no fixture.
    CAboutDlg about(QUrl(QStringLiteral("https://example.net/vexlo")));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vexlo"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("version"));
    ASSERT_NE(version, nullptr);
    // VEXLO_VERSION is a string literal, pasted into the expected text at compile time.
    EXPECT_EQ(version->text(), QStringLiteral("Vexlo Version " VEXLO_VERSION));
    auto* site = about.findChild<QLabel*>(QStringLiteral("webSite"));
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->text().contains(QStringLiteral("href=\"https://example.net/vexlo\"")));
    EXPECT_TRUE(site->text().contains(QStringLiteral(">https://example.net/vexlo<")));
    // openExternalLinks makes the label open the link itself through the desktop services.
    EXPECT_TRUE(site->openExternalLinks());
    auto* licence = about.findChild<QLabel*>(QStringLiteral("licence"));
    ASSERT_NE(licence, nullptr);
    EXPECT_TRUE(licence->text().contains(QStringLiteral("GNU General Public License</a>,<br>version 3 or")));
    EXPECT_TRUE(licence->text().contains(QStringLiteral("href=\"https://www.gnu.org/licenses/gpl-3.0.html\"")));
}

// The watchdog itself: a modal box that nobody expects fails the test and
// is closed, so the test does not hang.
TEST_F(MainWindowTest, TheWatchdogCatchesAnUnexpectedModalDialog) {
    // Passes only if the block raises a nonfatal failure containing the text. The watchdog's timer
    // fires inside the box's exec loop and rejects it, so exec returns.
    EXPECT_NONFATAL_FAILURE(
        {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Surprise"), QStringLiteral("Nobody asked"));
            box.exec();
        },
        "unexpected modal dialog");
}

TEST_F(MainWindowTest, EscapeDoesNotCloseTheWindow) {
    Open();
    // Press and release are both sent, as for a real keystroke.
    SendKey(QEvent::KeyPress, Qt::Key_Escape);
    SendKey(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(Win().isVisible());
}

}  // namespace
}  // namespace vexlo::testing
