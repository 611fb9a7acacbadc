#include "ui/first_start_hint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/face_painter.h"
#include "ui/face_widget.h"
#include "ui/key_layout.h"
#include "ui/key_names.h"

namespace vexlo {

namespace {

// Where the ring and the line go, in face pixels at 100 %: the ring a few
// pixels round the ON key, the line in the free strip under the bottom row
// of keys, starting below ON.
constexpr double kRingMargin = 3.5;
constexpr double kRingRadius = 7.0;
constexpr double kRingWidth = 2.0;
constexpr double kLineTop = 351.0;
constexpr double kLineHeight = 12.0;
constexpr double kLinePixelSize = 10.5;

}  // namespace

QString FirstStartText(const KeyMapTable& map) {
    for (const KeyMapEntry& entry : map)
        if (entry.keyIndex == kKeyOn && entry.flags != 0)
            return QCoreApplication::translate("FirstStartHint", "Press ON (or %1) to switch the calculator on")
                .arg(KeystrokeName(entry.flags, entry.key));
    return QCoreApplication::translate("FirstStartHint", "Press ON to switch the calculator on");
}

CFirstStartHint::CFirstStartHint(CFaceWidget* face) : QWidget(face), m_face(face) {
    setObjectName(QStringLiteral("firstStartHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(face->rect());
    // Under the keys and the LCD: it draws round the ON key, never on it.
    lower();
    face->installEventFilter(this);
}

void CFirstStartHint::SetText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    update();
}

QColor CFirstStartHint::Colour(bool highContrast) {
    // Neither the f gold nor the g blue: green, as a power lamp.
    return highContrast ? face_colours::kHighLine : QColor(0x8e, 0xdc, 0x6a);
}

bool CFirstStartHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_face && event->type() == QEvent::Resize) setGeometry(m_face->rect());
    return QWidget::eventFilter(watched, event);
}

void CFirstStartHint::paintEvent(QPaintEvent*) {
    const FaceLook& look = m_face->Look();
    const KeyFace* on = KeyFaceOfIndex(kKeyOn);
    if (!on) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(look.Scale(), look.Scale());
    const QColor colour = Colour(look.highContrast);

    const QRectF ring = QRectF(on->left, on->top, on->Width(), on->Height())
                            .adjusted(-kRingMargin, -kRingMargin, kRingMargin, kRingMargin);
    p.setPen(QPen(colour, kRingWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(ring, kRingRadius, kRingRadius);

    p.setFont(LegendFont(kLinePixelSize));
    p.setPen(colour);
    // An arrow up to the key, then the line.
    p.drawText(QRectF(on->left - 1, kLineTop, kFaceWidth - 2 * on->left, kLineHeight),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u25B2 ") + m_text);
}

}  // namespace vexlo
