#include "ui/viewport.h"

#include <QAccessible>
#include <QPainter>
#include <QThread>

#include "display/spoken_text.h"
#include "ui/face_zoom.h"
#include "ui/key_layout.h"
#include "ui/lcd_painter.h"
#include "ui/spoken_words.h"

namespace vexlo {

CViewport::CViewport(QWidget* parent) : QWidget(parent), m_words(TranslatedSpokenWords()) {
    setFixedSize(kLcdWidth, kLcdHeight);
    // Every paint covers the whole glass: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // The display holds the keyboard focus, so a screen reader reads it
    // first and follows its changes.
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("lcd"));
    m_announceLater.setSingleShot(true);
    connect(&m_announceLater, &QTimer::timeout, this, &CViewport::Announce);
}

void CViewport::Attach(const CLcdModel* model) {
    m_model = model;
    RefreshSpokenText();
    update();
}

void CViewport::SetLook(const FaceLook& look) {
    m_look = look;
    const int z = look.zoomPercent;
    setFixedSize(ZoomedLength(kLcdLeft + kLcdWidth, z) - ZoomedLength(kLcdLeft, z),
                 ZoomedLength(kLcdTop + kLcdHeight, z) - ZoomedLength(kLcdTop, z));
    move(ZoomedLength(kLcdLeft, z), ZoomedLength(kLcdTop, z));
    update();
}

void CViewport::RequestRepaint() {
    const unsigned request = ++m_requests;
    // A key typed in the window runs at once on the GUI thread: the LCD is
    // marked for the paint that draws the pressed key too, not one later.
    if (QThread::currentThread() == thread()) {
        update();
        m_requestsMarked = request;
    }
    if (m_repaintQueued.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_repaintQueued = false;
            if (m_repaintHook) m_repaintHook();
            // Painted already unless a request came after the last mark.
            if (m_requests.load() != m_requestsMarked) update();
            RefreshSpokenText();
        },
        Qt::QueuedConnection);
}

void CViewport::RefreshSpokenText() {
    QString spoken;
    if (m_model) {
        const CLcdModel::Snapshot snap = m_model->Read();
        const char point = m_pointChar ? m_pointChar() : '.';
        spoken = QString::fromStdString(SpokenDisplay(snap.text, snap.running, snap.annunciators, point, m_words));
    } else {
        spoken = QString::fromStdString(SpokenDisplayValue({}, false, '.', m_words));
    }
    if (spoken == m_spoken) return;
    m_spoken = spoken;
    // Nobody hears a window that is not shown yet.
    if (!isVisible()) return;
    // The latest text goes out when the pending announcement does.
    if (m_announceLater.isActive()) return;
    const qint64 since = m_lastAnnounce.isValid() ? m_lastAnnounce.elapsed() : kAnnounceGapMs;
    if (since >= kAnnounceGapMs) Announce();
    else m_announceLater.start(static_cast<int>(kAnnounceGapMs - since));
}

void CViewport::Announce() {
    m_lastAnnounce.start();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    emit announced(m_spoken);
}

QString CViewport::SwitchedOffHint() {
    //: the display's tooltip while the calculator is off; ON is the key's legend
    return tr("Off \u2014 press ON (F2) to switch on");
}

void CViewport::ShowSwitchedOff(bool off) {
    const QString hint = off ? SwitchedOffHint() : QString();
    if (toolTip() == hint) return;
    setToolTip(hint);
    setAccessibleDescription(hint);
}

QTransform CViewport::ToLcd() const {
    const double scale = m_look.Scale();
    QTransform t;
    t.translate(kLcdLeft * scale - x(), kLcdTop * scale - y());
    t.scale(scale, scale);
    return t;
}

const QImage& CViewport::Glass() {
    const qreal ratio = devicePixelRatioF();
    const GlassKey key{size(), pos(), ratio, m_look.Scale(), m_look.highContrast};
    if (!m_glass.isNull() && key == m_glassKey) return m_glass;
    // Everything but the ink, in the device's pixels: each paint then starts
    // with a copy of it.
    QImage glass((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    glass.setDevicePixelRatio(ratio);
    QPainter p(&glass);
    // The glass on the zoomed face starts between pixels; it is drawn where
    // it belongs, on the dark frame round the glass.
    p.fillRect(rect(), m_look.highContrast ? face_colours::kHighBackground : QColor(0x08, 0x08, 0x0a));
    p.setTransform(ToLcd());
    PaintLcdGlass(p, m_look.highContrast);
    p.end();
    m_glass = std::move(glass);
    m_ink.Prepare(ToLcd() * QTransform::fromScale(ratio, ratio), ratio, m_look.highContrast);
    m_glassKey = key;
    return m_glass;
}

void CViewport::paintEvent(QPaintEvent*) {
    CLcdModel::Snapshot snap;
    if (m_model) {
        snap = m_model->Read();
    } else {
        snap.visible = false;
    }
    const QImage& glass = Glass();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), glass);
    m_ink.Paint(p, snap);
}

}  // namespace vexlo
