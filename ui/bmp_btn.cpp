#include "ui/bmp_btn.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/face_painter.h"

namespace vexlo {

CBmpBtn::CBmpBtn(const KeyFace& face, IKeypadOwner& owner, QWidget* parent)
    : QWidget(parent), m_face(face), m_owner(owner) {
    setGeometry(face.left, face.top, face.Width(), face.Height());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("key%1").arg(face.controlId));
    setAccessibleName(QString::fromUtf8(face.label.data(), static_cast<qsizetype>(face.label.size())));
}

void CBmpBtn::Activate() {
    if (m_owner.InterruptRun()) return;
    m_owner.KeyActivated(m_face.controlId);
}

void CBmpBtn::SetPressed(bool pressed) {
    if (m_pressed == pressed) return;
    m_pressed = pressed;
    m_owner.KeyHeldChanged(m_face.keyIndex, pressed);
}

void CBmpBtn::KeyboardPress(bool down) {
    if (!down) {
        SetPressed(false);
        repaint();
        return;
    }
    if (m_pressed) {
        // Auto-repeat of a held PC key: no second key, but a running
        // program still hears it.
        m_owner.InterruptRun();
        return;
    }
    SetPressed(true);
    repaint();
    m_owner.KeyClick();
    Activate();
}

void CBmpBtn::LeftDown() {
    m_capturing = true;
    m_pressedAtDown = m_pressed;
    if (m_pressed) return;
    SetPressed(true);
    m_owner.KeyClick();
    // The command is handled before the key is drawn down.
    Activate();
    repaint();
}

void CBmpBtn::Tap() {
    if (m_pressed) {
        Activate();
        return;
    }
    LeftDown();
    m_capturing = false;
    SetPressed(false);
    repaint();
}

void CBmpBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        LeftDown();
    } else if (event->button() == Qt::RightButton) {
        // The right button presses nothing.
        m_rightCapture = true;
    }
    event->accept();
}

void CBmpBtn::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is a second press.
    if (event->button() == Qt::LeftButton) LeftDown();
    event->accept();
}

void CBmpBtn::mouseMoveEvent(QMouseEvent* event) {
    if (!m_capturing || !(event->buttons() & Qt::LeftButton)) return;
    // Inside the key it shows the opposite of its state at the press,
    // outside the state at the press. Moving back in activates nothing.
    const bool inside = rect().contains(event->position().toPoint());
    const bool shown = inside ? !m_pressedAtDown : m_pressedAtDown;
    if (shown != m_pressed) {
        SetPressed(shown);
        repaint();
    }
}

void CBmpBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        m_rightCapture = false;
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !m_capturing) return;
    m_capturing = false;
    if (rect().contains(event->position().toPoint()) && m_pressed) {
        SetPressed(false);
        repaint();
    }
    event->accept();
}

void CBmpBtn::CancelMode() {
    if (!m_capturing) return;
    m_capturing = false;
    if (m_pressed != m_pressedAtDown) {
        SetPressed(m_pressedAtDown);
        repaint();
    }
}

void CBmpBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintKey(p, m_face, m_pressed);
}

}  // namespace vexlo
