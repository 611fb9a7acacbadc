// CVexloDlg: the main window. It shows the calculator's face with its LCD
// and 39 keys, carries the menus and the window's own options (title bar,
// menu, keep on top, placement), and routes what the user does: keys and
// clicks to the calculator session, menu commands to their handlers. The
// calculator itself lives in the session (session/calc_session.h), which
// the window watches like every other observer.
//
// Its parts, each a class of its own: the keypad (ui/keypad.h), the PC
// keyboard's router (ui/keyboard_router.h), the command table with its
// QActions (ui/command_table.h), the zoom (ui/window_zoom.h), the watch on
// the session (ui/session_watch.h), the views (ui/aux_views.h), and the
// command handlers of the file, clipboard and option commands.
//
// GUI thread only.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QUrl>

#include <memory>

#include "storage/atomic_file.h"
#include "storage/key_map.h"
#include "storage/settings.h"
#include "ui/command_table.h"
#include "ui/key_click.h"
#include "ui/key_translation.h"
#include "ui/menu_commands.h"
#include "ui/options_dlg.h"
#include "ui/user_prompts.h"
#include "ui/window_zoom.h"

class QMenu;
class QScreen;

namespace vexlo {

class CAuxViews;
class CBmpBtn;
class CCalcSession;
class CClickPlayer;
class CClipboardCommands;
class CFaceWidget;
class CFileCommands;
class CKeyboardRouter;
class CKeypad;
class COptionCommands;
class CSessionWatch;
class CSettingsStore;
class CViewport;
class IClickBackend;

// The optional document files found at start-up (empty when missing).
struct DocumentPaths {
    QString helpFile;     // the user guide, "vexlo-guide.html"
    QString manualFile;   // its printable form, "vexlo-manual.html"
};

class CVexloDlg : public QMainWindow, private ICommandRules, private IZoomTarget {
    Q_OBJECT
public:
    // session: the calculator, fresh; the window starts it from the store
    // and closes it when it closes. store: the settings store (may be null:
    // nothing is loaded or saved). startFile: a ".state" or ".vxl" file to
    // open.
    CVexloDlg(CCalcSession& session, CSettingsStore* store, DocumentPaths docs = {}, QString startFile = {},
              QWidget* parent = nullptr);
    ~CVexloDlg() override;

    // ------------------------------------------------------------ parts
    CCalcSession& Session() const { return m_session; }
    CViewport* Viewport() const { return m_viewport; }
    CFaceWidget* Face() const { return m_face; }
    CBmpBtn* Button(int keyIndex) const;
    CKeypad& Keypad() const { return *m_keypad; }
    CKeyboardRouter& Keyboard() const { return *m_keyboard; }
    CCommandTable& Commands() const { return *m_commands; }
    CWindowZoom& Zoom() const { return *m_zoom; }
    CAuxViews& Views() const { return *m_views; }
    CSessionWatch& Watch() const { return *m_watch; }
    CKeyClick& Click() { return m_click; }
    CFileCommands& FileCommands() const { return *m_fileCommands; }
    CClipboardCommands& Clipboard() const { return *m_clipboard; }
    COptionCommands& OptionCommands() const { return *m_options; }
    QMenu* ContextMenu() const { return m_contextMenu; }
    // The main menu as one popup, for F10 while the menu bar is hidden.
    QMenu* MainMenuPopup();

    // Replaces the file dialogs and message boxes (tests); nullptr restores
    // Qt's own.
    void SetPrompts(IUserPrompts* prompts) { m_prompts = prompts; }
    IUserPrompts& Prompts() { return m_prompts ? *m_prompts : m_qtPrompts; }
    // The settings of the surroundings: the window's options, folders and
    // places, as they stand.
    WindowSettings& Settings() { return m_windowSettings; }
    const WindowSettings& Settings() const { return m_windowSettings; }
    CSettingsStore* Store() const { return m_store; }

    // The calculator is on and no program runs: the file commands work.
    bool IsOperable() const;
    // The project's web site: the "Web Site" setting when it is an http or
    // https address, else the address the program was built with.
    QUrl WebSite() const;

    // ------------------------------------------------------------ keys
    const KeyMapTable& KeyMap() const { return m_keyMap; }
    // Puts a PC key map in force at once, saves it with the settings and
    // renews the keys' tooltips.
    void SetKeyMap(const KeyMapTable& map);
    // One key-down or key-up of the PC keyboard, already translated to a
    // virtual-key code. True when the key was consumed.
    bool HandleKeyMessage(const PcKeyMessage& key);
    bool HandleKeyMessage(int virtualKey, Qt::KeyboardModifiers modifiers, bool down, bool autoRepeat);
    // Every key held with the keyboard or the mouse comes up.
    void ReleaseAllKeys();

    // The key click option ("KeyClick"): switching on fails without a sound
    // device; returns whether it is on afterwards.
    bool SetKeyClick(bool on);
    bool KeyClickEnabled() const { return m_click.IsOn(); }
    bool KeyClickAvailable() const { return m_click.Available(); }
    void SetClickBackend(std::shared_ptr<IClickBackend> backend);
    CClickPlayer* ClickPlayer() const { return m_click.Player(); }

    // ---------------------------------------------------------- window
    // The remembered outer window rectangle in screen pixels.
    QRect WindowRect() const { return m_windowRect; }
    void PlaceWindow();
    void ApplyMenu(bool hidden);
    void ApplyTitleBar(bool show);
    void SetKeepOnTop(bool on);
    bool IsInDragBand(const QPoint& globalPoint) const;
    // Moves the main window, keeping its size, without dragging the views
    // along.
    void MoveMainWindow(const QPoint& topLeft);
    // The views: the ViewMask bits of the open ones, and "View Stack..."
    // and its siblings for one ViewMask bit.
    unsigned OpenViews() const;
    void ShowView(unsigned view);

    // A second start of the app handed over: show the window in front and
    // open its file as a start file is opened. done gets what went wrong
    // (empty when nothing did), which the window has told the user as well:
    // in one message box, however many hand-overs came meanwhile.
    void ShowFromOutside(const QString& file, std::function<void(const QString& problem)> done = {});
    // The close has begun: nothing more is done for others.
    bool IsClosing() const { return m_closing; }
    // Closing without the event loop (the X server has gone, the process
    // is ending): stop a run, save. Bounded by the run's 3 s.
    void SaveBeforeExit();
    // The window settings as the close saves them, taken now.
    WindowSettings CurrentWindowSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ICommandRules
    bool IsCommandEnabled(EnableRule rule) const override;
    bool IsCommandChecked(CheckRule rule) const override;
    void BeforeCommand(int command) override;
    // IZoomTarget
    QScreen* ZoomScreen() const override;
    QSize ZoomExtra() const override;
    void ShowLook(const FaceLook& look, int zoomBefore) override;

    void StartCalculatorHere();
    void BuildMenus();
    void InstallWindowCommands();
    void KeyboardMapCommand();
    void ShowContextMenu(const QPoint& globalPos);
    void ShowAbout();
    void OpenDocument(const QString& path);
    void OpenWebSite();
    // The LCD's hint while the calculator is off.
    void UpdatePowerHint();
    void SetWindowFlagAndShow(Qt::WindowType flag, bool on);
    void FitToFace(bool menuShown);
    void KeepOnScreen();
    bool FaceEvent(QEvent* event);
    bool MenuKey(QKeyEvent* event);
    void GiveKeysBackAfterMenu();
    // The close's save. When the store cannot be written (a full disk),
    // canAsk: the user chooses to try again, to save the calculator's state
    // in a file elsewhere, or to quit without saving; otherwise it is told
    // on standard error only.
    void SaveOnClose(bool canAsk);
    bool SaveStateElsewhere();
    // Tells a problem of a hand-over; problems that come while the box is
    // up are gathered into the next one.
    void WarnFromOutside(const QString& problem);

    CCalcSession& m_session;
    CSettingsStore* m_store;
    DocumentPaths m_docs;
    QString m_startFile;

    WindowSettings m_windowSettings;
    KeyMapTable m_keyMap;     // the active PC key map
    QString m_keyMapFolder;   // where the key-map file dialogs start

    CFaceWidget* m_face = nullptr;
    CViewport* m_viewport = nullptr;
    CKeypad* m_keypad = nullptr;
    CKeyboardRouter* m_keyboard = nullptr;
    CCommandTable* m_commands = nullptr;
    CWindowZoom* m_zoom = nullptr;
    CSessionWatch* m_watch = nullptr;
    CKeyClick m_click;
    CFileCommands* m_fileCommands = nullptr;
    CClipboardCommands* m_clipboard = nullptr;
    COptionCommands* m_options = nullptr;
    std::unique_ptr<CAuxViews> m_views;

    bool m_closing = false;
    bool m_closed = false;
    QRect m_windowRect;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_mainMenuPopup = nullptr;
    IUserPrompts* m_prompts = nullptr;
    CQtPrompts m_qtPrompts;
    bool m_outsideWarningShown = false;   // a hand-over's problem is on the screen
    QStringList m_outsideProblems;        // problems waiting for the next box
};

}  // namespace vexlo
