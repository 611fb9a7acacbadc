/*
 * Builds one CBmpBtn per kKeyFaces entry on the face widget, keeps them by key index, and forwards
 * the buttons' IKeypadOwner callbacks to the session, the click sound and the paste interrupt.
 * Look, cancel and tooltip changes are applied to each button in m_buttons.
 */
#include "ui/keypad.h"

#include "session/calc_session.h"
#include "ui/key_layout.h"
#include "ui/key_tooltip.h"

namespace vexlo {

CKeypad::CKeypad(QWidget& face, CCalcSession& session, std::function<void()> click,
                 std::function<bool()> pasteInterrupt)
    : QObject(&face), m_session(session), m_click(std::move(click)), m_pasteInterrupt(std::move(pasteInterrupt)) {
    // The buttons are parented to face, so face's Qt object tree owns them; keyFace.keyIndex picks
    // the slot, so an index repeated in kKeyFaces replaces the earlier pointer.
    for (const KeyFace& keyFace : kKeyFaces)
        m_buttons[static_cast<size_t>(keyFace.keyIndex)] = new CBmpBtn(keyFace, *this, &face);
}

CBmpBtn* CKeypad::Button(int keyIndex) const {
    // An index outside 0 to kKeyCount-1, such as -1, gives nullptr, so Tap on it does nothing.
    return keyIndex >= 0 && keyIndex < kKeyCount ? m_buttons[static_cast<size_t>(keyIndex)] : nullptr;
}

void CKeypad::SetLook(const FaceLook& look) {
    for (CBmpBtn* button : m_buttons) button->SetLook(look);
}

void CKeypad::CancelAll() {
    for (CBmpBtn* button : m_buttons) button->CancelMode();
}

void CKeypad::UpdateTooltips(const KeyMapTable& map) {
    for (CBmpBtn* button : m_buttons) button->setToolTip(KeyTooltip(button->Face(), map));
}

void CKeypad::Tap(int keyIndex) {
    if (CBmpBtn* button = Button(keyIndex)) button->Tap();
}

void CKeypad::KeyActivated(int keyIndex) { m_session.TypeKey(keyIndex); }

// False when no pasteInterrupt was given.
bool CKeypad::StopPaste() { return m_pasteInterrupt && m_pasteInterrupt(); }

bool CKeypad::InterruptRun() {
    // The user's key ends a Paste that is still typing and then counts as
    // what it is.
    StopPaste();
    // The result is the session's answer alone, whatever StopPaste returned.
    return m_session.StopRun();
}

void CKeypad::KeyHeldChanged(int keyIndex, bool held) { m_session.SetKeyHeld(keyIndex, held); }

void CKeypad::KeyClick() {
    if (m_click) m_click();
}

}  // namespace vexlo
