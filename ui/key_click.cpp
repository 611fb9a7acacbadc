// The key click option: the player exists while the click is on. Switching
// on fails, leaving the click off, when there is no sound device.
#include "ui/click_player.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

bool CVexloDlg::SetKeyClick(bool on) {
    m_keyClickWanted = on;
    if (!on) {
        m_clickPlayer.reset();
    } else if (!m_clickPlayer) {
        m_clickPlayer = CClickPlayer::Open(m_clickBackend, ClickWaveResource());
    }
    m_windowSettings.keyClick = m_clickPlayer != nullptr;
    return m_windowSettings.keyClick;
}

bool CVexloDlg::KeyClickAvailable() const {
    return m_clickPlayer || (m_clickBackend && m_clickBackend->HasDevice());
}

void CVexloDlg::SetClickBackend(std::shared_ptr<IClickBackend> backend) {
    const bool wanted = m_keyClickWanted;
    m_clickPlayer.reset();
    m_clickBackend = std::move(backend);
    SetKeyClick(wanted);
}

void CVexloDlg::KeyClick() {
    if (m_clickPlayer) m_clickPlayer->Click();
}

void CVexloDlg::ApplyKeyboardSettings() {
    UpdateKeyTooltips();
    m_clickBackend = MakeSystemClickBackend();
    SetKeyClick(m_windowSettings.keyClick);
}

}  // namespace vexlo
