/*
 * Replaces the two menu-bar extension-button icons with ones drawn in code and leaves every other
 * standard icon to the wrapped style. standardIcon wraps a new CChevronEngine in a QIcon, which
 * owns it from then on. Each paint draws a double chevron as strokes only, in the colour of the
 * pen the caller's painter holds.
 */
#include "ui/app_style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vexlo {

namespace {

// The extension button of a menu bar too narrow for its menus: a double
// chevron pointing right (horizontal) or down (vertical), in the text
// colour of the widget that shows it.
class CChevronEngine : public QIconEngine {
public:
    explicit CChevronEngine(bool vertical) : m_vertical(vertical) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QSizeF size(rect.size());
        const double s = std::min(size.width(), size.height());
        const QPointF c = QRectF(rect).center();
        QPainterPath path;
        // Two chevrons, one each side of the centre: in a 20 by 20 rect, s is 20, the offsets are
        // -3.4 and 2.6, so the horizontal tips sit at c.x - 1 and c.x + 5.
        for (double offset : {-0.17, 0.13}) {
            const double a = offset * s;
            if (m_vertical) {
                path.moveTo(c.x() - 0.25 * s, c.y() + a - 0.1 * s);
                path.lineTo(c.x(), c.y() + a + 0.12 * s);
                path.lineTo(c.x() + 0.25 * s, c.y() + a - 0.1 * s);
            } else {
                path.moveTo(c.x() + a - 0.1 * s, c.y() - 0.25 * s);
                path.lineTo(c.x() + a + 0.12 * s, c.y());
                path.lineTo(c.x() + a - 0.1 * s, c.y() + 0.25 * s);
            }
        }
        // Saved and restored so the caller's pen, brush and hints come back unchanged.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        QColor colour = painter->pen().color();
        if (mode == QIcon::Disabled) colour.setAlphaF(0.4);
        // The stroke scales with the icon, a tenth of its side but never under one pixel: 2 pixels
        // at 20.
        painter->setPen(QPen(colour, std::max(1.0, s / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // A fresh pixmap's painter has no widget colour to inherit, so black is set for paint to
        // pick up.
        p.setPen(Qt::black);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // QIcon calls this when it copies its engine, so the direction has to travel with the copy.
    QIconEngine* clone() const override { return new CChevronEngine(m_vertical); }

private:
    bool m_vertical;
};

}  // namespace

QIcon CAppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    switch (icon) {
        case SP_ToolBarHorizontalExtensionButton: return QIcon(new CChevronEngine(false));
        case SP_ToolBarVerticalExtensionButton: return QIcon(new CChevronEngine(true));
        default: return QProxyStyle::standardIcon(icon, option, widget);
    }
}

}  // namespace vexlo
