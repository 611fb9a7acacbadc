// CKeyboardRouter: the PC keyboard. A key found in the key map presses the
// calculator key's button exactly as the mouse would, down on key-down and
// up on key-up, so keys can be held. A few fixed combinations come first:
// Escape does nothing, the clipboard shortcuts, and the ON-key combinations
// (ON held with "." exchanges the point and the separator, ON held with "-"
// clears the whole memory). The menus' other shortcuts (Exit's Ctrl+Q) come
// after the map: a calculator key given one of them keeps it.
//
// A key held down presses its calculator key once. The window system's
// auto-repeat arrives either marked as such or, under X11, as a release and
// a press with one time stamp that nothing marks: a release of a key with a
// scan code and a time therefore waits a moment for such a press before it
// counts, and the button stays down until the real release.
//
// GUI thread.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "storage/key_map.h"
#include "ui/key_translation.h"

class QTimer;

namespace vexlo {

class CCalcSession;
class CKeypad;

class CKeyboardRouter final : public QObject {
    Q_OBJECT
public:
    // map: the key map in force (read at every key). runCommand: runs a menu
    // command (the clipboard shortcuts, and Exit while no calculator key
    // has its Ctrl+Q).
    CKeyboardRouter(const KeyMapTable& map, CKeypad& keypad, CCalcSession& session,
                    std::function<void(int command)> runCommand, QObject* parent = nullptr);

    // One key-down or key-up. Returns true when the key was consumed.
    bool Handle(const PcKeyMessage& key);
    // Every PC key that holds a calculator key down lets it go (the window
    // lost the input, the key map changes).
    void ReleaseAll();

private:
    bool KeyDown(const PcKeyMessage& key);
    bool KeyUp(const PcKeyMessage& key);
    bool ReleaseNow(const PcKeyMessage& key);
    void FlushReleases();
    int ResolveKey(const PcKeyMessage& key) const;

    const KeyMapTable& m_map;
    CKeypad& m_keypad;
    CCalcSession& m_session;
    std::function<void(int)> m_runCommand;

    // PC keys the router took on key-down and that are still down, by
    // PcKeyMessage::physicalKey: a key comes up with the calculator key it
    // pressed even when Shift was released first, and a second key-down of
    // a key still down is the keyboard's auto-repeat.
    struct HeldPcKey {
        int keyIndex;          // the calculator key; -1 for a fixed combination
        bool pressedButton;    // it holds that key's button down
    };
    std::map<uint64_t, HeldPcKey> m_held;
    // Key-ups waiting to see whether a key-down of the same key with the
    // same time follows: X11 auto-repeat sends such release/press pairs.
    std::vector<PcKeyMessage> m_pendingReleases;
    QTimer* m_releaseTimer = nullptr;
    uint64_t m_lastReleasedKey = 0;
    unsigned long m_lastReleaseTime = 0;
};

}  // namespace vexlo
