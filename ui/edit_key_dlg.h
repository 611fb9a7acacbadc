// CEditKeyDlg: the key-capture dialog of the Keyboard Map. It shows the
// keystroke a calculator key has now and waits for a new one: the modifiers
// Ctrl, Shift and Alt light up (in bold) while they are held, and the first
// other key ends the dialog with that key and the modifiers held with it.
// Escape and Cancel change nothing; "Remove" takes the assignment away.
#pragma once

#include <QDialog>

class QLabel;

namespace vexlo {

class CEditKeyDlg : public QDialog {
    Q_OBJECT
public:
    // exec() ends with Accepted (a key was captured), Rejected (Escape or
    // Cancel) or kRemoved.
    static constexpr int kRemoved = 5;

    // current: the keystroke's text now. mapDialog: the Keyboard Map dialog,
    // whose left edge and top the dialog is placed by.
    CEditKeyDlg(const QString& current, QWidget* mapDialog);

    int CapturedKey() const { return m_key; }   // virtual key; 0 when none
    bool Ctrl() const { return m_ctrl; }
    bool Shift() const { return m_shift; }
    bool Alt() const { return m_alt; }
    // A modifier's label is drawn bold (the modifier is held).
    bool IsLit(Qt::Key modifier) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void KeyDown(QKeyEvent* event);
    void KeyUp(QKeyEvent* event);
    void Light(QLabel* label, bool on);
    QLabel* LabelOf(int qtKey) const;

    QLabel* m_ctrlLabel;
    QLabel* m_shiftLabel;
    QLabel* m_altLabel;
    QWidget* m_mapDialog;
    int m_key = 0;
    bool m_ctrl = false;
    bool m_shift = false;
    bool m_alt = false;
};

}  // namespace vexlo
