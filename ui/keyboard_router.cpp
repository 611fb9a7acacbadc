#include "ui/keyboard_router.h"

#include <QTimer>

#include "session/calc_session.h"
#include "ui/keypad.h"
#include "ui/menu_commands.h"
#include "ui/menu_shortcuts.h"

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

bool IsOnCombinationKey(int keyIndex) { return keyIndex == kKeyDot || keyIndex == kKeySubtract; }

}  // namespace

CKeyboardRouter::CKeyboardRouter(const KeyMapTable& map, CKeypad& keypad, CCalcSession& session,
                                 std::function<void(int)> runCommand, QObject* parent)
    : QObject(parent), m_map(map), m_keypad(keypad), m_session(session), m_runCommand(std::move(runCommand)) {}

bool CKeyboardRouter::Handle(const PcKeyMessage& key) { return key.down ? KeyDown(key) : KeyUp(key); }

int CKeyboardRouter::ResolveKey(const PcKeyMessage& key) const {
    const bool shift = key.modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = key.modifiers.testFlag(Qt::ControlModifier);
    const bool alt = key.modifiers.testFlag(Qt::AltModifier);
    const int k = LookupKey(m_map, key.virtualKey, ctrl, shift, alt);
    if (k >= 0 || !key.down || ctrl || alt) return k;
    // Layouts other than the US one put "+", "/" and the like on other keys
    // than the map names: the character the key typed decides.
    return CharacterKey(key.text, key.modifiers.testFlag(Qt::KeypadModifier));
}

bool CKeyboardRouter::KeyDown(const PcKeyMessage& key) {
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
    if (m_held.count(key.physicalKey) != 0) return true;
    const bool lateRepeat = !repeatPair && key.timestamp != 0 && key.physicalKey == m_lastReleasedKey &&
                            key.timestamp == m_lastReleaseTime;
    if (key.autoRepeat || lateRepeat) {
        // A repeat of a key whose press went elsewhere or whose release
        // already counted: enters nothing.
        return FixedComboOf(key) != FixedCombo::None || ResolveKey(key) >= 0;
    }

    // While a program runs, a key-down only stops it. The key counts as
    // held, so its auto-repeat neither stops nor enters anything after.
    if (m_session.StopRun()) {
        m_held[key.physicalKey] = HeldPcKey{-1, false};
        return true;
    }

    switch (FixedComboOf(key)) {
        case FixedCombo::None: break;
        case FixedCombo::Escape:
            // Escape stops a Paste that is still typing.
            m_keypad.StopPaste();
            m_held[key.physicalKey] = HeldPcKey{-1, false};
            return true;
        case FixedCombo::Copy:
            m_held[key.physicalKey] = HeldPcKey{-1, false};
            m_runCommand(kCmdCopy);
            return true;
        case FixedCombo::Paste:
            m_held[key.physicalKey] = HeldPcKey{-1, false};
            m_runCommand(kCmdPaste);
            return true;
    }

    const int k = ResolveKey(key);
    if (k < 0) {
        // A menu shortcut that no calculator key has taken (Exit's Ctrl+Q)
        // runs its command.
        const int command =
            MenuShortcutCommand(m_map, key.virtualKey, key.modifiers.testFlag(Qt::ControlModifier),
                                key.modifiers.testFlag(Qt::ShiftModifier), key.modifiers.testFlag(Qt::AltModifier));
        if (command != 0) {
            m_held[key.physicalKey] = HeldPcKey{-1, false};
            m_runCommand(command);
            return true;
        }
        // An unmapped Enter is swallowed; other unmapped keys go on.
        return key.virtualKey == vkey::kReturn;
    }

    if (IsOnCombinationKey(k)) {
        // ON held: the key-up performs the combination.
        const bool onHeld = m_keypad.Button(kKeyOn)->IsPressed();
        if (m_session.Locked([onHeld](CalcState& s) { return s.BeginOnCombination(onHeld); })) {
            m_held[key.physicalKey] = HeldPcKey{k, false};
            return true;
        }
    }

    m_held[key.physicalKey] = HeldPcKey{k, true};
    m_keypad.Button(k)->KeyboardPress(true);
    return true;
}

bool CKeyboardRouter::KeyUp(const PcKeyMessage& key) {
    // A release the window system marks as auto-repeat: the key is still held.
    if (key.autoRepeat) return true;
    if (key.hasScanCode && key.timestamp != 0 && m_held.count(key.physicalKey) != 0) {
        m_pendingReleases.push_back(key);
        if (!m_releaseTimer) {
            m_releaseTimer = new QTimer(this);
            m_releaseTimer->setSingleShot(true);
            connect(m_releaseTimer, &QTimer::timeout, this, &CKeyboardRouter::FlushReleases);
        }
        m_releaseTimer->start(kRepeatPairWaitMs);
        return true;
    }
    return ReleaseNow(key);
}

void CKeyboardRouter::FlushReleases() {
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

bool CKeyboardRouter::ReleaseNow(const PcKeyMessage& key) {
    int k = -1;
    bool pressedButton = false;
    const auto held = m_held.find(key.physicalKey);
    if (held != m_held.end()) {
        // The key comes up with what its key-down did, even when a modifier
        // was released first (Shift+8 pressed, Shift let go, 8 let go: the x
        // key comes up, not the 8).
        k = held->second.keyIndex;
        pressedButton = held->second.pressedButton;
        m_held.erase(held);
        if (k < 0) return true;
    } else {
        if (FixedComboOf(key) != FixedCombo::None) return true;
        k = ResolveKey(key);
        if (k < 0) return key.virtualKey == vkey::kReturn;
    }

    if (pressedButton) m_keypad.Button(k)->KeyboardPress(false);
    // The key-up of "." or "-" ends a combination with ON that is held, in
    // turn with the keys before it.
    if (IsOnCombinationKey(k)) {
        m_session.Post([k](CCalcSession& session) {
            session.Locked([k](CalcState& s) { s.EndOnCombination(k); });
        });
    }
    return true;
}

void CKeyboardRouter::ReleaseAll() {
    m_pendingReleases.clear();
    for (const auto& [physicalKey, held] : m_held)
        if (CBmpBtn* b = held.pressedButton ? m_keypad.Button(held.keyIndex) : nullptr) b->KeyboardPress(false);
    m_held.clear();
    m_keypad.CancelAll();
}

}  // namespace vexlo
