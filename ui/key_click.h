// CKeyClick: the key click option ("KeyClick"). The player exists while the
// click is on; switching it on fails, leaving it off, when there is no
// sound device. GUI thread.
#pragma once

#include <memory>

namespace vexlo {

class CClickPlayer;
class IClickBackend;

class CKeyClick final {
public:
    CKeyClick();
    ~CKeyClick();
    CKeyClick(const CKeyClick&) = delete;
    CKeyClick& operator=(const CKeyClick&) = delete;

    // Switches the click and returns whether it is on afterwards.
    bool Set(bool on);
    bool IsOn() const { return m_player != nullptr; }
    // Whether the click can be switched on at all (a sound device exists).
    bool Available() const;
    // The sound device (the desktop's at start; tests stand in for it): the
    // click is switched on again with it when it was last asked for.
    void SetBackend(std::shared_ptr<IClickBackend> backend);
    // Sounds one click when the click is on. Returns at once.
    void Click();
    CClickPlayer* Player() const { return m_player.get(); }

private:
    // The player lives only while the click is on; its device goes after it.
    std::shared_ptr<IClickBackend> m_backend;
    std::unique_ptr<CClickPlayer> m_player;
    bool m_wanted = false;   // last asked for, whether or not it worked
};

}  // namespace vexlo
