// The PC keyboard: a key found in the key map presses the calculator key's
// button exactly as the mouse would, down on key-down and up on key-up, so
// keys can be held. A few fixed combinations come first: Escape does
// nothing, the clipboard shortcuts, and the ON-key combinations (ON held
// with "." exchanges the point and the separator, ON held with "-" clears
// the whole memory). The menus' other shortcuts (Exit's Ctrl+Q) come after
// the map: a calculator key given one of them keeps it.
//
// A key held down presses its calculator key once. The window system's
// auto-repeat arrives either marked as such or, under X11, as a release and
// a press with one time stamp that nothing marks: a release of a key with a
// scan code and a time therefore waits a moment for such a press before it
// counts, and the button stays down until the real release.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>

#include "ui/face_widget.h"
#include "ui/key_translation.h"
#include "ui/menu_shortcuts.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

namespace {

// The press of an auto-repeat pair arrives together with its release; a
// release waits this long for it.
constexpr int kRepeatPairWaitMs = 50;

enum class FixedCombo { None, Escape, Copy, Paste };

FixedCombo FixedComboOf(const PcKeyMessage& key) {
    const bool shift = key.modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = key.modifiers.testFlag(Qt::ControlModifier);
    const bool alt = key.modifiers.testFlag(Qt::AltModifier);
    const int vk = key.virtualKey;
    // Escape never closes anything (its key-up goes on as any key's).
    if (vk == vkey::kEscape && key.down && !shift && !ctrl && !alt) return FixedCombo::Escape;
    if (ctrl && (vk == 'C' || vk == vkey::kInsert)) return FixedCombo::Copy;
    if ((ctrl && vk == 'V') || (shift && vk == vkey::kInsert)) return FixedCombo::Paste;
    return FixedCombo::None;
}

}  // namespace

bool CVexloDlg::KeyEvent(QKeyEvent* event) {
    // Keys with Alt come here only when no menu mnemonic took them.
    return HandleKeyMessage(PcKeyFromEvent(*event));
}

bool CVexloDlg::HandleKeyMessage(int virtualKey, Qt::KeyboardModifiers modifiers, bool down, bool autoRepeat) {
    return HandleKeyMessage(PcKeyFromVirtualKey(virtualKey, modifiers, down, autoRepeat));
}

bool CVexloDlg::HandleKeyMessage(const PcKeyMessage& key) {
    return key.down ? KeyDown(key) : KeyUp(key);
}

int CVexloDlg::ResolveKey(const PcKeyMessage& key) const {
    const bool shift = key.modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = key.modifiers.testFlag(Qt::ControlModifier);
    const bool alt = key.modifiers.testFlag(Qt::AltModifier);
    const int k = LookupKey(m_keyMap, key.virtualKey, ctrl, shift, alt);
    if (k >= 0 || !key.down || ctrl || alt) return k;
    // Layouts other than the US one put "+", "/" and the like on other keys
    // than the map names: the character the key typed decides.
    return CharacterKey(key.text, key.modifiers.testFlag(Qt::KeypadModifier));
}

bool CVexloDlg::KeyDown(const PcKeyMessage& key) {
    // The press of an auto-repeat pair: the release before it never counted.
    bool repeatPair = false;
    if (key.timestamp != 0) {
        for (auto it = m_pendingReleases.begin(); it != m_pendingReleases.end(); ++it) {
            if (it->physicalKey == key.physicalKey && it->timestamp == key.timestamp) {
                m_pendingReleases.erase(it);
                repeatPair = true;
                break;
            }
        }
    }
    // Any other key-up that was waiting comes first.
    FlushReleases();

    // A key that is still down: auto-repeat. It enters nothing again, and
    // it stops no program either: its first press did what it does (R/S
    // held down starts a program once and leaves it running).
    if (m_keyboardKeys.count(key.physicalKey) != 0) return true;
    const bool lateRepeat = !repeatPair && key.timestamp != 0 && key.physicalKey == m_lastReleasedKey &&
                            key.timestamp == m_lastReleaseTime;
    if (key.autoRepeat || lateRepeat) {
        // A repeat of a key whose press went elsewhere or whose release
        // already counted: enters nothing.
        return FixedComboOf(key) != FixedCombo::None || ResolveKey(key) >= 0;
    }

    // While a program runs, a key-down only stops it. The key counts as
    // held, so its auto-repeat neither stops nor enters anything after.
    if (m_runInterrupt) {
        m_keyboardKeys[key.physicalKey] = HeldPcKey{-1, false};
        m_state.RequestStop();
        return true;
    }

    switch (FixedComboOf(key)) {
        case FixedCombo::None: break;
        case FixedCombo::Escape:
            m_keyboardKeys[key.physicalKey] = HeldPcKey{-1, false};
            return true;
        case FixedCombo::Copy:
            m_keyboardKeys[key.physicalKey] = HeldPcKey{-1, false};
            emit copyRequested();
            return true;
        case FixedCombo::Paste:
            m_keyboardKeys[key.physicalKey] = HeldPcKey{-1, false};
            emit pasteRequested();
            return true;
    }

    const int k = ResolveKey(key);
    if (k < 0) {
        // A menu shortcut that no calculator key has taken (Exit's Ctrl+Q)
        // runs its command.
        const int command =
            MenuShortcutCommand(m_keyMap, key.virtualKey, key.modifiers.testFlag(Qt::ControlModifier),
                                key.modifiers.testFlag(Qt::ShiftModifier), key.modifiers.testFlag(Qt::AltModifier));
        if (command != 0) {
            m_keyboardKeys[key.physicalKey] = HeldPcKey{-1, false};
            RunCommand(command);
            return true;
        }
        // An unmapped Enter is swallowed; other unmapped keys go on.
        return key.virtualKey == vkey::kReturn;
    }

    if (k == kKeyDot || k == kKeySubtract) {
        std::lock_guard lock(m_state.m_lock);
        const CBmpBtn* on = Button(kKeyOn);
        // ON held: the key-up performs the combination.
        if ((m_state.m_on && on->IsPressed()) || m_state.m_onComboLatch) {
            m_state.m_onComboLatch = true;
            m_keyboardKeys[key.physicalKey] = HeldPcKey{k, false};
            return true;
        }
    }

    m_keyboardKeys[key.physicalKey] = HeldPcKey{k, true};
    Button(k)->KeyboardPress(true);
    return true;
}

bool CVexloDlg::KeyUp(const PcKeyMessage& key) {
    // A release the window system marks as auto-repeat: the key is still held.
    if (key.autoRepeat) return true;
    if (key.hasScanCode && key.timestamp != 0 && m_keyboardKeys.count(key.physicalKey) != 0) {
        m_pendingReleases.push_back(key);
        if (!m_releaseTimer) {
            m_releaseTimer = new QTimer(this);
            m_releaseTimer->setSingleShot(true);
            connect(m_releaseTimer, &QTimer::timeout, this, &CVexloDlg::FlushReleases);
        }
        m_releaseTimer->start(kRepeatPairWaitMs);
        return true;
    }
    return ReleaseNow(key);
}

void CVexloDlg::FlushReleases() {
    if (m_releaseTimer) m_releaseTimer->stop();
    // Releasing may run a combination that ends in a key-up of its own; take
    // the list first.
    std::vector<PcKeyMessage> releases;
    releases.swap(m_pendingReleases);
    for (const PcKeyMessage& key : releases) {
        m_lastReleasedKey = key.physicalKey;
        m_lastReleaseTime = key.timestamp;
        ReleaseNow(key);
    }
}

bool CVexloDlg::ReleaseNow(const PcKeyMessage& key) {
    int k = -1;
    bool pressedButton = false;
    const auto held = m_keyboardKeys.find(key.physicalKey);
    if (held != m_keyboardKeys.end()) {
        // The key comes up with what its key-down did, even when a modifier
        // was released first (Shift+8 pressed, Shift let go, 8 let go: the x
        // key comes up, not the 8).
        k = held->second.keyIndex;
        pressedButton = held->second.pressedButton;
        m_keyboardKeys.erase(held);
        if (k < 0) return true;
    } else {
        if (FixedComboOf(key) != FixedCombo::None) return true;
        k = ResolveKey(key);
        if (k < 0) return key.virtualKey == vkey::kReturn;
    }

    if (k == kKeyDot || k == kKeySubtract) {
        std::lock_guard lock(m_state.m_lock);
        if (m_state.m_onComboLatch) {
            m_state.m_onComboLatch = false;
            if (k == kKeyDot) {
                // Exchange the decimal point and the group separator; the
                // display window stays where it is.
                std::swap(m_state.m_pointChar, m_state.m_separatorChar);
                m_state.m_standardSeparators = !m_state.m_standardSeparators;
                m_state.m_stackLift = true;
                m_state.Update(DisplayUpdate::ShowX);
            } else {
                m_state.MemoryLost();
            }
            return true;
        }
    }

    if (pressedButton) Button(k)->KeyboardPress(false);
    return true;
}

void CVexloDlg::GiveKeysBackAfterMenu() {
    // A menu closed with Escape leaves the menu bar holding the keyboard
    // (its titles then answer letters). Once no menu is open any more, the
    // keys are the calculator's again.
    if (QApplication::activePopupWidget()) return;
    if (m_face && focusWidget() == menuBar()) m_face->setFocus(Qt::OtherFocusReason);
}

}  // namespace vexlo
