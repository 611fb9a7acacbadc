// CClipboardCommands: Copy, Paste and Paste Special....
//
// The clipboard carries plain text (text/plain). Copy also sets the X
// selection, so a middle click elsewhere pastes the number. Clipboard text
// of any size or content is read as bytes: only the characters the rules
// know do anything. Paste types its keys on the keypad (CPasteTyper), a
// long text in slices so the window keeps answering; Paste Special's OK
// stores the chosen reading through the session. GUI thread.
#pragma once

#include <QObject>

namespace vexlo {

class CPasteTyper;
class CVexloDlg;

class CClipboardCommands final : public QObject {
    Q_OBJECT
public:
    // Installs the three commands in the window's command table.
    explicit CClipboardCommands(CVexloDlg& window);

    void CopyCommand();
    void PasteCommand();
    void PasteSpecialCommand();
    // Keys of a Paste are still waiting to be typed.
    bool IsPasting() const;
    // A key pressed while a Paste types only stops the Paste: true when it
    // did so (a key the Paste itself presses is not stopped).
    bool InterruptPaste();
    // Stops a Paste that is still typing.
    void StopPaste();
    // Texts longer than this ask before they are typed.
    static constexpr int kPasteAskLength = 1000;

private:
    CVexloDlg& m_window;
    CPasteTyper* m_typer;
};

}  // namespace vexlo
