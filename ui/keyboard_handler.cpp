// The PC keyboard: a key found in the key map presses the calculator key's
// button exactly as the mouse would, down on key-down and up on key-up, so
// keys can be held. A few fixed combinations come first: Escape does
// nothing, the clipboard shortcuts, and the ON-key combinations (ON held
// with "." exchanges the point and the separator, ON held with "-" clears
// the whole memory).
#include <QKeyEvent>

#include "ui/key_translation.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

bool CVexloDlg::KeyEvent(QKeyEvent* event) {
    const bool down = event->type() == QEvent::KeyPress;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Keys with Alt belong to the menus (their mnemonics), as system keys.
    if (modifiers.testFlag(Qt::AltModifier)) return false;
    // While a program runs, a key-down only stops it.
    if (down && m_runInterrupt) {
        m_state.RequestStop();
        return true;
    }
    const int vk = VirtualKeyFromQt(event->key(), modifiers.testFlag(Qt::KeypadModifier));
    if (vk == 0) return false;
    return HandleKeyMessage(vk, modifiers, down, event->isAutoRepeat());
}

bool CVexloDlg::HandleKeyMessage(int vk, Qt::KeyboardModifiers modifiers, bool down, bool autoRepeat) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);

    // The keyboard's auto-repeat sends a release before every repeated
    // press on some systems; the key is still held.
    if (!down && autoRepeat) return true;

    // Escape never closes anything.
    if (vk == vkey::kEscape && down && !shift && !ctrl && !alt) return true;

    // The clipboard: once per keystroke, whichever key comes up first.
    if (ctrl && (vk == 'C' || vk == vkey::kInsert)) {
        if (down && !autoRepeat) emit copyRequested();
        return true;
    }
    if ((ctrl && vk == 'V') || (shift && vk == vkey::kInsert)) {
        if (down && !autoRepeat) emit pasteRequested();
        return true;
    }

    // Ctrl+Q closes the window, as the Exit command does.
    if (ctrl && !shift && !alt && vk == 'Q') {
        if (down && !autoRepeat) RunCommand(kCmdExit);
        return true;
    }

    // A PC key that holds a calculator key down comes up with that key, even
    // when a modifier was released first (Shift+8 pressed, Shift let go, 8
    // let go: the x key comes up, not the 8).
    const auto held = m_keyboardKeys.find(vk);
    const int k = held != m_keyboardKeys.end() ? held->second : LookupKey(m_keyMap, vk, ctrl, shift, alt);
    // An unmapped Enter is swallowed; other unmapped keys go on.
    if (k < 0) return vk == vkey::kReturn;

    if (k == kKeyDot || k == kKeySubtract) {
        std::lock_guard lock(m_state.m_lock);
        const CBmpBtn* on = Button(kKeyOn);
        if (m_state.m_on && on->IsPressed() && down) {
            m_state.m_onComboLatch = true;
            return true;
        }
        if (m_state.m_onComboLatch) {
            if (down) return true;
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

    CBmpBtn* button = Button(k);
    if (down) {
        m_keyboardKeys[vk] = k;
        button->KeyboardPress(true);
    } else {
        m_keyboardKeys.erase(vk);
        button->KeyboardPress(false);
    }
    return true;
}

}  // namespace vexlo
