// The key click option: the player exists while the click is on. Switching
// on fails, leaving the click off, when there is no sound device.
#include "ui/click_player.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

bool CVexloDlg::SetKeyClick(bool on) {
    if (!on) {
        m_clickPlayer.reset();
    } else if (!m_clickPlayer) {
        if (!m_clickBackend) m_clickBackend = MakeSystemClickBackend();
        m_clickPlayer = CClickPlayer::Open(m_clickBackend, ClickWaveResource());
    }
    m_windowSettings.keyClick = m_clickPlayer != nullptr;
    return m_windowSettings.keyClick;
}

void CVexloDlg::SetClickBackend(std::shared_ptr<IClickBackend> backend) {
    SetKeyClick(false);
    m_clickBackend = std::move(backend);
}

void CVexloDlg::KeyClick() {
    if (m_clickPlayer) m_clickPlayer->Click();
}

void CVexloDlg::ApplyKeyboardSettings() {
    UpdateKeyTooltips();
    SetKeyClick(m_windowSettings.keyClick);
}

}  // namespace vexlo
