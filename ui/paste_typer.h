// CPasteTyper: types Paste's keys on the keypad, each pressed and released
// as a mouse click does. A short text is typed at once; a long one goes on
// in slices from the event loop, so the window never stops answering, and
// any key the user presses meanwhile (or a menu command, or the calculator
// becoming inoperable) stops it, as a key stops a running program.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <vector>

namespace vexlo {

class CBmpBtn;

class CPasteTyper : public QObject {
    Q_OBJECT
public:
    // button: the keypad button of a key index. canType: whether keys may
    // still be typed (the calculator is on and no program runs).
    CPasteTyper(std::function<CBmpBtn*(int)> button, std::function<bool()> canType, QObject* parent);

    // Starts typing (a typing already going on is dropped first). The first
    // slice is typed before this returns.
    void Type(std::vector<int> keys);
    void Stop();
    // Keys are still waiting to be typed.
    bool IsActive() const { return m_next < m_keys.size(); }
    // A pasted key is being entered right now (its press is not the user's).
    bool IsPressing() const { return m_pressing; }

    // Every slice types at least this many keys, however long they take, so
    // a text of a few keys is always typed at once.
    static constexpr int kMinKeysPerSlice = 64;
    // Beyond those, a slice goes on for this long before the event loop
    // gets its turn.
    static constexpr int kSliceMs = 20;

private:
    void TypeSlice();

    std::function<CBmpBtn*(int)> m_button;
    std::function<bool()> m_canType;
    std::vector<int> m_keys;
    std::size_t m_next = 0;
    bool m_pressing = false;
    QTimer m_timer;
};

}  // namespace vexlo
