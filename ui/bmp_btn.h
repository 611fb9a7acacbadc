// CBmpBtn: one key of the calculator picture. It fires the moment it goes
// down (not when it comes up), stays visibly down while the mouse button or
// the PC key that pressed it is held, and tells its owner whenever its held
// state changes, because the LCD keeps MEM, STATUS, SHOW and the SST
// displays up for as long as their key is held.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "ui/face_painter.h"
#include "ui/key_layout.h"

namespace vexlo {

// What a key needs from the keypad around it.
class IKeypadOwner {
public:
    virtual ~IKeypadOwner() = default;
    // The key (its key index) was pressed: it goes to the calculator.
    virtual void KeyActivated(int keyIndex) = 0;
    // The running-program hook: while a program runs, a key press only asks
    // it to stop. Returns true when it did so (the key is then not entered).
    virtual bool InterruptRun() = 0;
    // The key went down or came up (mouse or PC key).
    virtual void KeyHeldChanged(int keyIndex, bool held) = 0;
    // A press began: the key click sounds, when it is switched on. Called
    // before the key's command runs; returns at once.
    virtual void KeyClick() = 0;
};

class CBmpBtn : public QWidget {
    Q_OBJECT
public:
    CBmpBtn(const KeyFace& face, IKeypadOwner& owner, QWidget* parent);

    const KeyFace& Face() const { return m_face; }
    int ControlId() const { return m_face.controlId; }
    bool IsPressed() const { return m_pressed; }

    // The PC keyboard's press and release. A press of a key that is already
    // down (keyboard auto-repeat) enters nothing again; it only reaches the
    // running-program hook.
    void KeyboardPress(bool down);
    // One press and release as a mouse click makes them (Paste types its
    // keys so): the key is entered and drawn down, then drawn up again. A
    // key that is already held is entered and stays down.
    void Tap();
    // The mouse press was taken away (a popup, the window lost focus): the
    // key returns to the state it had before the press began.
    void CancelMode();
    // The press action of assistive technology: the key goes down and up,
    // as a click does.
    void AccessiblePress();

    // The face's zoom and contrast: the key takes its place on the zoomed
    // face and is drawn afresh.
    void SetLook(const FaceLook& look);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LeftDown();
    void Activate();
    void SetPressed(bool pressed);
    const QPixmap& DownPicture();

    const KeyFace& m_face;
    IKeypadOwner& m_owner;
    bool m_pressed = false;
    bool m_pressedAtDown = false;   // m_pressed when the current mouse press began
    bool m_capturing = false;       // a left-button press on this key is going on
    bool m_rightCapture = false;

    // The released key is part of the face's picture; the pressed one is
    // drawn here, once per look and device pixel ratio.
    FaceLook m_look;
    QPixmap m_down;
    FaceLook m_downLook;
};

}  // namespace vexlo
