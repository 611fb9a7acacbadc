#include "ui/bmp_btn.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/face_painter.h"
#include "ui/face_zoom.h"

namespace vexlo {

CBmpBtn::CBmpBtn(const KeyFace& face, IKeypadOwner& owner, QWidget* parent)
    : QWidget(parent), m_face(face), m_owner(owner) {
    setGeometry(face.left, face.top, face.Width(), face.Height());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("key%1").arg(face.controlId));
}

void CBmpBtn::SetLook(const FaceLook& look) {
    m_look = look;
    const int z = look.zoomPercent;
    setGeometry(QRect(QPoint(ZoomedLength(m_face.left, z), ZoomedLength(m_face.top, z)),
                      QPoint(ZoomedLength(m_face.right, z) - 1, ZoomedLength(m_face.bottom, z) - 1)));
    update();
}

void CBmpBtn::Activate() {
    if (m_owner.InterruptRun()) return;
    m_owner.KeyActivated(m_face.keyIndex);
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
    m_owner.KeyClick();
    // The command is handled before the key is drawn down: the display's
    // change and the lowered key come in the same paint.
    Activate();
    repaint();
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

void CBmpBtn::AccessiblePress() {
    if (m_pressed) return;
    KeyboardPress(true);
    KeyboardPress(false);
}

const QPixmap& CBmpBtn::DownPicture() {
    const qreal ratio = devicePixelRatioF();
    if (m_down.isNull() || m_down.devicePixelRatio() != ratio || m_downLook != m_look ||
        m_down.deviceIndependentSize() != QSizeF(size())) {
        m_down = QPixmap(size() * ratio);
        m_down.setDevicePixelRatio(ratio);
        QPainter p(&m_down);
        p.scale(m_look.Scale(), m_look.Scale());
        // The plate round the lowered cap hides the released cap the face
        // shows beneath.
        PaintKeyBackground(p, m_face, QSizeF(size()) / m_look.Scale(), m_look.highContrast);
        PaintKey(p, m_face, true, m_look.highContrast);
        m_downLook = m_look;
    }
    return m_down;
}

void CBmpBtn::paintEvent(QPaintEvent*) {
    // Released, the key is the face's picture of it.
    if (!m_pressed) return;
    QPainter p(this);
    p.drawPixmap(0, 0, DownPicture());
}

}  // namespace vexlo
