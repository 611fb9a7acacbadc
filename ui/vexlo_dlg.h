// CVexloDlg: the main window. It owns the calculator state and the LCD
// model, shows the calculator's face with its LCD and 39 keys, turns mouse
// clicks and PC keys into key presses, hosts the engine (display requests,
// program runs, timer commands), and carries the menus: the file commands,
// the clipboard, the options and memory commands, the window options and
// the About box.
//
// Threads: everything here runs on the GUI thread except the host members
// the engine calls from the timer thread (Repaint, IsKeyDown, PostCommand,
// RefreshViews, Update) and from the program runner, which performs a
// program's lines itself under the state's lock (RunLineExecuted,
// RunStateChanged, Update, SetWindow, Schedule, RefreshViews once a run
// stops or pauses). Those only read atomics or post work to the GUI thread,
// which a run does not wake per line.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QUrl>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "display/lcd_model.h"
#include "display/tracked_timers.h"
#include "engine/calc_state.h"
#include "engine/host.h"
#include "storage/atomic_file.h"
#include "storage/key_map.h"
#include "storage/settings.h"
#include "ui/bmp_btn.h"
#include "ui/face_painter.h"
#include "ui/key_translation.h"
#include "ui/menu_commands.h"
#include "ui/options_dlg.h"
#include "ui/user_prompts.h"

class QAction;
class QMenu;
class QScreen;
class QTimer;
class QWheelEvent;

namespace vexlo {

class CAuxViews;
class CClickPlayer;
class CScheduleThread;
class CSettingsStore;
class IClickBackend;
class CFaceWidget;
class CFirstStartHint;
class CPasteTyper;
class CViewport;

// The optional document files found at start-up (empty when missing).
struct DocumentPaths {
    QString helpFile;     // the user guide, "vexlo-guide.html"
    QString manualFile;   // its printable form, "vexlo-manual.html"
};

class CVexloDlg : public QMainWindow, public ICalcHost, public ILcdOwner, public IKeypadOwner {
    Q_OBJECT
public:
    // timers: the process's timer service (may be null: nothing timed
    // happens). The window stops it when destroyed, because its LCD is the
    // service's only client. store: the settings store (may be null: nothing
    // is loaded or saved). startFile: a ".state" or ".vxl" file to open.
    CVexloDlg(CScheduleThread* timers, CSettingsStore* store, DocumentPaths docs = {},
              QString startFile = {}, QWidget* parent = nullptr);
    ~CVexloDlg() override;

    CalcState& State() { return m_state; }
    const CLcdModel& Lcd() const { return m_lcd; }
    CViewport* Viewport() const { return m_viewport; }
    CFaceWidget* Face() const { return m_face; }
    // The button of a key index.
    CBmpBtn* Button(int keyIndex) const;
    QAction* Action(int command) const;
    QMenu* ContextMenu() const { return m_contextMenu; }
    // The main menu as one popup, for F10 while the menu bar is hidden.
    QMenu* MainMenuPopup();
    // Replaces the file dialogs and message boxes (tests); nullptr restores
    // Qt's own.
    void SetPrompts(IUserPrompts* prompts);
    const KeyMapTable& KeyMap() const { return m_keyMap; }
    // Puts a PC key map in force at once, saves it with the settings and
    // renews the keys' tooltips.
    void SetKeyMap(const KeyMapTable& map);
    // Keyboard Map... (Options menu).
    void KeyboardMapCommand();
    // The remembered outer window rectangle in screen pixels.
    QRect WindowRect() const { return m_windowRect; }
    // The calculator is on and no program runs: the file commands work.
    bool IsOperable() const;
    // The project's web site: the "Web Site" setting when it is an http or
    // https address, else the address the program was built with.
    QUrl WebSite() const;

    // Window behaviour.
    void PlaceWindow();
    void ApplyMenu(bool hidden);
    void ApplyTitleBar(bool show);
    bool IsInDragBand(const QPoint& globalPoint) const;

    // The zoom of the calculator picture in percent, as shown: the zoom
    // chosen last, at most the largest step that fits on the window's
    // screen. SetZoom chooses a zoom (a step of 100..300) and shows it.
    int ZoomPercent() const { return m_look.zoomPercent; }
    int MaxZoomPercent() const;
    void SetZoom(int percent);
    // The face is drawn for high contrast (the desktop's palette asks for it).
    bool HighContrast() const { return m_look.highContrast; }

    // The PC keyboard: one key-down or key-up, already translated to a
    // virtual-key code. Returns true when the key was consumed.
    bool HandleKeyMessage(const PcKeyMessage& key);
    bool HandleKeyMessage(int virtualKey, Qt::KeyboardModifiers modifiers, bool down, bool autoRepeat);

    // The live link (ui/live_link_server.h) and the app around the window.
    // A key pressed and released as a typed key is (GUI thread).
    void TapKey(int keyIndex);
    // No timer of the held SST or back step keys (and, withTimedDisplays,
    // no timed display) is still to fire. Never blocks.
    bool TimersIdle(bool withTimedDisplays) const;
    // The display window position (8..64) as state files store it.
    int DisplayWindowEnd() const;
    // The close has begun: nothing more is done for others.
    bool IsClosing() const { return m_closing; }
    // Saves the options and the memory now, as the close does, without
    // closing; the failure says why the store could not be written.
    StorageResult SaveMemoryNow();
    // A second start of the app handed over: show the window in front and
    // open its file as a start file is opened.
    void ShowFromOutside(const QString& file);
    // Closing without the event loop (the X server has gone, the process
    // is ending): stop a run, save. Bounded by the run's 3 s.
    void SaveBeforeExit();

    // The menu commands by id (ui/menu_commands.h). A command shows in the
    // menus once it has a handler; RunCommand of a command without one does
    // nothing. Installing a handler again replaces the old one.
    void RunCommand(int command);
    void SetCommandHandler(int command, std::function<void()> handler);
    bool HasCommandHandler(int command) const { return m_handlers.count(command) != 0; }
    // The enabled and checked states of every command, as the menus show
    // them when they open.
    void UpdateMenuStates();
    // The auxiliary views (ui/aux_views.h). OpenViews: the ViewMask bits of
    // the open ones. ShowView: "View Stack..." and its siblings, for one
    // ViewMask bit. RefreshAllViews: every open view up to date at once;
    // force rewrites every field (the float display option changed, for
    // instance). MoveMainWindow: moves the main window, keeping its size,
    // without dragging the views along.
    unsigned OpenViews() const;
    void ShowView(unsigned view);
    void RefreshAllViews(bool force);
    void MoveMainWindow(const QPoint& topLeft);
    CAuxViews& Views() { return *m_views; }
    // The key click option ("KeyClick"). SetKeyClick switches it and returns
    // whether it is on afterwards: switching on fails without a sound device.
    bool KeyClickEnabled() const { return m_windowSettings.keyClick; }
    bool SetKeyClick(bool on);
    // The sound device of the click (tests stand in for the desktop's): the
    // click is switched on again with it when it was last asked for (by the
    // settings or SetKeyClick), as if the program had started with it.
    void SetClickBackend(std::shared_ptr<IClickBackend> backend);
    // The click player while the click is on, else nullptr.
    CClickPlayer* ClickPlayer() const { return m_clickPlayer.get(); }
    // Whether the click can be switched on at all (a sound device exists);
    // the options dialog greys its click box otherwise.
    bool KeyClickAvailable() const;
    void LoadProgramCommand();
    void SaveProgramCommand();
    void ProgramFileCommand(bool save);
    void ImportStateCommand();
    void ExportStateCommand();

    // The clipboard (ui/clipboard_commands.cpp): Copy puts X on the
    // clipboard and the X selection; Paste types the clipboard text on the
    // keypad; Paste Special stores a reading of it chosen in CPasteSpecial.
    void CopyCommand();
    void PasteCommand();
    void PasteSpecialCommand();
    // Keys of a Paste are still waiting to be typed.
    bool IsPasting() const;
    // Texts longer than this ask before they are typed.
    static constexpr int kPasteAskLength = 1000;

    // Options and memory (ui/option_commands.cpp).
    void OptionsCommand();
    OptionValues CurrentOptions() const;
    // Applies what changed from before to after, in the calculator's order:
    // keep on top, always on, title bar, menu, click, speed and views, float
    // display, memory model.
    void ApplyOptions(const OptionValues& before, const OptionValues& after);
    // Clear All Memory, Clear Registers, Clear Programs, Factory Settings:
    // each asks first.
    void MemoryCommand(int command);

    // ICalcHost
    void Update(DisplayUpdate kind) override;
    void SetWindow(int n) override;
    void ScrollWindow(int delta) override;
    void StartBlanking() override;
    void Schedule(int timerId, int periodMs) override;
    bool IsKeyDown(int keyIndex) override;
    void RefreshViews(unsigned views, int selectRegister, int selectLine) override;
    bool RunLineExecuted(int line, int row) override;
    void PostCommand(int command) override;
    void RunStateChanged(bool running) override;

    // ILcdOwner
    void Repaint() override;

    // IKeypadOwner
    void KeyActivated(int controlId) override;
    bool InterruptRun() override;
    void KeyHeldChanged(int keyIndex, bool held) override;
    void KeyClick() override;

signals:
    // Ctrl+C / Ctrl+Insert and Ctrl+V / Shift+Insert: once per keystroke.
    void copyRequested();
    void pasteRequested();
    // The engine asks the open views (ViewMask bits) to refresh. Any thread.
    void viewsRefreshRequested(unsigned views, int selectRegister, int selectLine);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildKeypad();
    void BuildMenus();
    void InstallWindowCommands();
    void InstallZoomCommands();
    void ApplyLook(const FaceLook& look);
    QScreen* WindowScreen() const;
    void KeepOnScreen();
    void RefreshLook();
    bool ZoomKey(QKeyEvent* event);
    bool MenuKey(QKeyEvent* event);
    bool ZoomWheel(QWheelEvent* event);
    void InstallViewCommands();
    void InstallClipboardCommands();
    void InstallOptionCommands();
    bool IsCommandEnabled(EnableRule rule) const;
    bool IsCommandChecked(CheckRule rule) const;
    void LoadStoredSettings();
    void OpenStartFile(const QString& file);
    void FillWindowSettings();
    void ShowContextMenu(const QPoint& globalPos);
    void ShowAbout();
    void OpenDocument(const QString& path);
    void OpenWebSite();
    // The LCD's hint while the calculator is off.
    void UpdatePowerHint();
    void SetKeepOnTop(bool on);
    void SetWindowFlagAndShow(Qt::WindowType flag, bool on);
    void FitToFace(bool menuShown);
    void ReleaseAllKeys();
    bool FaceEvent(QEvent* event);
    bool KeyEvent(QKeyEvent* event);
    bool KeyDown(const PcKeyMessage& key);
    bool KeyUp(const PcKeyMessage& key);
    bool ReleaseNow(const PcKeyMessage& key);
    void FlushReleases();
    int ResolveKey(const PcKeyMessage& key) const;
    void GiveKeysBackAfterMenu();
    void UpdateKeyTooltips();
    void ApplyKeyboardSettings();
    IUserPrompts& Prompts() { return m_prompts ? *m_prompts : m_qtPrompts; }
    void SaveOnClose();

    CScheduleThread* m_timers;
    CSettingsStore* m_store;
    DocumentPaths m_docs;
    QString m_startFile;

    std::unique_ptr<CTrackedTimers> m_trackedTimers;   // the service, with its pending timers known
    CalcState m_state;
    CLcdModel m_lcd;
    WindowSettings m_windowSettings;
    KeyMapTable m_keyMap;   // the active PC key map
    QString m_keyMapFolder;  // where the key-map file dialogs start

    CFaceWidget* m_face = nullptr;
    CViewport* m_viewport = nullptr;
    CFirstStartHint* m_firstStartHint = nullptr;   // until the calculator is first switched on
    std::array<CBmpBtn*, kKeyCount> m_buttons{};     // by key index
    std::array<std::atomic<bool>, kKeyCount> m_keyHeld{};
    // PC keys the handler took on key-down and that are still down, by
    // PcKeyMessage::physicalKey: a key comes up with the calculator key it
    // pressed even when Shift was released first, and a second key-down of
    // a key still down is the keyboard's auto-repeat.
    struct HeldPcKey {
        int keyIndex;          // the calculator key; -1 for a fixed combination
        bool pressedButton;    // it holds that key's button down
    };
    std::map<uint64_t, HeldPcKey> m_keyboardKeys;
    // Key-ups waiting to see whether a key-down of the same key with the
    // same time follows: X11 auto-repeat sends such release/press pairs.
    std::vector<PcKeyMessage> m_pendingReleases;
    QTimer* m_releaseTimer = nullptr;
    uint64_t m_lastReleasedKey = 0;
    unsigned long m_lastReleaseTime = 0;

    std::atomic<bool> m_runInterrupt{false};
    std::atomic<bool> m_closing{false};
    bool m_closed = false;

    QRect m_windowRect;
    FaceLook m_look;               // as the face is shown
    int m_zoomChoice = 100;        // the zoom chosen last (remembered)
    int m_wheelAngle = 0;          // Ctrl+wheel turns not yet made a step
    // Where the window stood before a zoom moved it to keep it on its
    // screen, and where the zoom put it: a smaller zoom takes it back.
    struct ZoomDisplaced {
        QPoint wanted;
        QPoint placedAt;
    };
    std::optional<ZoomDisplaced> m_zoomDisplaced;
    int m_programFilter = 0;   // the program dialogs' filter, for this run only
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_mainMenuPopup = nullptr;
    CPasteTyper* m_pasteTyper = nullptr;
    IUserPrompts* m_prompts = nullptr;
    CQtPrompts m_qtPrompts;
    // The click player lives only while the click is on; its device goes
    // after it.
    std::shared_ptr<IClickBackend> m_clickBackend;
    std::unique_ptr<CClickPlayer> m_clickPlayer;
    bool m_keyClickWanted = false;   // last asked for, whether or not it worked
    std::unique_ptr<CAuxViews> m_views;
};

}  // namespace vexlo
