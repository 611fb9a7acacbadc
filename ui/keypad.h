// CKeypad: the 39 keys on the calculator's face. Each key, pressed with the
// mouse, the PC keyboard, a Paste or assistive technology, goes to the
// calculator session as a typed key: while a program runs it only asks the
// run to stop. A key the user presses while a Paste is still typing stops
// the Paste and is then entered itself.
// The keys' held states go to the session too (SST, MEM, STATUS and SHOW
// show while their key is held). GUI thread.
#pragma once

#include <QObject>

#include <array>
#include <functional>

#include "engine/keys.h"
#include "storage/key_map.h"
#include "ui/bmp_btn.h"

class QWidget;

namespace vexlo {

class CCalcSession;

class CKeypad final : public QObject, public IKeypadOwner {
    Q_OBJECT
public:
    // The keys are made on face. click: sounds the key click (when it is
    // on); pasteInterrupt: stops a Paste that is still typing, unless the
    // key being pressed is the Paste's own (returns true when it stopped one).
    CKeypad(QWidget& face, CCalcSession& session, std::function<void()> click,
            std::function<bool()> pasteInterrupt);

    // The key of a key index (nullptr beyond them).
    CBmpBtn* Button(int keyIndex) const;
    // The face's zoom and contrast.
    void SetLook(const FaceLook& look);
    // Every key comes up, whatever pressed it.
    void CancelAll();
    // The tooltips name the PC keys of this map.
    void UpdateTooltips(const KeyMapTable& map);
    // A key pressed and released as a click does (held down by the user, it
    // is pressed once more).
    void Tap(int keyIndex);
    // Escape: a Paste that is still typing stops (true when one did).
    bool StopPaste();

    // IKeypadOwner
    void KeyActivated(int keyIndex) override;
    bool InterruptRun() override;
    void KeyHeldChanged(int keyIndex, bool held) override;
    void KeyClick() override;

private:
    CCalcSession& m_session;
    std::function<void()> m_click;
    std::function<bool()> m_pasteInterrupt;
    std::array<CBmpBtn*, kKeyCount> m_buttons{};   // by key index
};

}  // namespace vexlo
