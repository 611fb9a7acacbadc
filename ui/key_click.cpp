/*
 * Keeps the click player open only while the click is on, opening it from the current backend. It
 * remembers the last request, so a new backend brings the click back.
 */
#include "ui/key_click.h"

#include "ui/click_player.h"

namespace vexlo {

CKeyClick::CKeyClick() = default;
CKeyClick::~CKeyClick() = default;

bool CKeyClick::Set(bool on) {
    m_wanted = on;
    if (!on) {
        m_player.reset();
    } else if (!m_player) {
        m_player = CClickPlayer::Open(m_backend, ClickWaveResource());
    }
    return IsOn();
}

bool CKeyClick::Available() const { return m_player || (m_backend && m_backend->HasDevice()); }

void CKeyClick::SetBackend(std::shared_ptr<IClickBackend> backend) {
    // Read before the reset, so Set can reopen the player with the new backend.
    const bool wanted = m_wanted;
    m_player.reset();
    m_backend = std::move(backend);
    Set(wanted);
}

void CKeyClick::Click() {
    if (m_player) m_player->Click();
}

}  // namespace vexlo
