// The look of the calculator: a dark case with a brushed-aluminium display
// panel on top, a gold rule between panel and keypad, a black bezel around
// the LCD, the name plate, and dark key caps whose front lip carries the
// blue g legend. The f key is gold and the g key blue, matching the legends
// they shift to.
#include "ui/face_painter.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "ui/face_zoom.h"

namespace vexlo {

namespace {

const QColor kCaseEdge(0x16, 0x17, 0x1a);
const QColor kPlateTop(0x2e, 0x2f, 0x35);
const QColor kPlateBottom(0x23, 0x24, 0x28);
const QColor kMetalTop(0xd9, 0xdc, 0xe1);
const QColor kMetalBottom(0xa4, 0xa8, 0xb0);
const QColor kGoldRule(0xc8, 0x92, 0x2e);
const QColor kBezel(0x15, 0x16, 0x19);
const QColor kEngrave(0x25, 0x26, 0x2a);

constexpr QRectF kPlate(5, 5, kFaceWidth - 10, kFaceHeight - 10);
constexpr double kPanelBottom = 112;      // the metal panel ends here
constexpr double kPlateRadius = 11;

// The bezel around the LCD glass.
constexpr QRectF kBezelRect(kLcdLeft - 14, kLcdTop - 13, kLcdWidth + 28, kLcdHeight + 26);

struct KeyColours {
    QColor topHigh, topLow, frontHigh, frontLow, legend;
};

const KeyColours kPlainKey{QColor(0x5b, 0x5c, 0x63), QColor(0x42, 0x43, 0x49),
                           QColor(0x33, 0x34, 0x39), QColor(0x27, 0x28, 0x2c),
                           QColor(0xf3, 0xf3, 0xf1)};
const KeyColours kFKey{QColor(0xf0, 0xae, 0x4a), QColor(0xd3, 0x8c, 0x25),
                       QColor(0xb3, 0x70, 0x1a), QColor(0x96, 0x5c, 0x13),
                       QColor(0x22, 0x18, 0x0a)};
const KeyColours kGKey{QColor(0x67, 0xa4, 0xee), QColor(0x3f, 0x7e, 0xcc),
                       QColor(0x31, 0x67, 0xa9), QColor(0x26, 0x55, 0x8e),
                       QColor(0x0b, 0x17, 0x28)};

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QRectF KeyRect(const KeyFace& k) { return QRectF(k.left, k.top, k.Width(), k.Height()); }

// The exchange sign of x<>y, x<>I and x<>(i) is drawn as two half-arrows
// of our own: at legend sizes a font's double arrow blurs into a smudge.
constexpr char16_t kExchange = u'\u21C4';

double ExchangeWidth(const QFontMetricsF& fm) { return fm.xHeight() * 1.45; }

void DrawExchange(QPainter& p, double left, double baseline, const QFontMetricsF& fm) {
    const double w = ExchangeWidth(fm);
    const double x0 = left + w * 0.08, x1 = left + w * 0.92;
    const double h = fm.xHeight();
    const double yTop = baseline - h * 0.78, yBottom = baseline - h * 0.26;
    const double barb = h * 0.36;
    QPen pen(p.pen().color(), std::max(0.8, fm.height() * 0.085));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(x0, yTop), QPointF(x1, yTop), QPointF(x1 - barb, yTop - barb)}));
    p.drawPolyline(QPolygonF({QPointF(x1, yBottom), QPointF(x0, yBottom), QPointF(x0 + barb, yBottom + barb)}));
    p.restore();
}

double LegendWidth(const QString& text, const QFontMetricsF& fm) {
    double w = 0;
    for (const QString& part : text.split(QChar(kExchange))) w += fm.horizontalAdvance(part);
    return w + text.count(QChar(kExchange)) * ExchangeWidth(fm);
}

// Text centred on a point, squeezed to a width when one is given. Returns
// the width drawn.
double DrawCentred(QPainter& p, const QString& text, QPointF centre, const QFont& font, double maxWidth = 0) {
    QFont f = font;
    QFontMetricsF fm(f);
    double w = LegendWidth(text, fm);
    if (maxWidth > 0 && w > maxWidth) {
        f.setStretch(std::max(60, static_cast<int>(100 * maxWidth / w)));
        fm = QFontMetricsF(f);
        w = LegendWidth(text, fm);
    }
    p.setFont(f);
    const double baseline = centre.y() + (fm.ascent() - fm.descent()) / 2;
    double x = centre.x() - w / 2;
    const QStringList parts = text.split(QChar(kExchange));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            DrawExchange(p, x, baseline, fm);
            x += ExchangeWidth(fm);
        }
        p.drawText(QPointF(x, baseline), parts[i]);
        x += fm.horizontalAdvance(parts[i]);
    }
    return w;
}

// The shapes that tell f from g without colour: a square-cornered frame and
// a round-ended one, round a legend of a width centred on a point.
void FrameLegend(QPainter& p, QPointF centre, double width, double height, bool round, const QColor& colour) {
    const QRectF r(centre.x() - width / 2 - 2.5, centre.y() - height / 2, width + 5, height);
    p.save();
    p.setPen(QPen(colour, 0.9));
    p.setBrush(Qt::NoBrush);
    if (round) p.drawRoundedRect(r, height / 2, height / 2);
    else p.drawRect(r);
    p.restore();
}

// Brushed metal: a cool gradient with fine horizontal hairlines. The
// hairlines come from a fixed pseudo-random sequence so the picture is the
// same on every start.
void PaintMetal(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, kMetalTop);
    g.setColorAt(0.55, QColor(0xc1, 0xc4, 0xca));
    g.setColorAt(1.0, kMetalBottom);
    p.fillRect(r, g);
    // Each hairline a band half a pixel high: a rectangle fills much faster
    // than a stroked line.
    uint32_t seed = 0x2545F491u;
    for (double y = r.top(); y < r.bottom(); y += 0.75) {
        seed = seed * 1664525u + 1013904223u;
        const int a = static_cast<int>((seed >> 24) % 22);
        const bool light = (seed >> 8) & 1u;
        const QRectF band(r.left(), y - 0.25, r.width(), std::min(0.5, r.bottom() - (y - 0.25)));
        p.fillRect(band, light ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a / 2));
    }
}

void PaintCase(QPainter& p) {
    p.fillRect(QRectF(0, 0, kFaceWidth, kFaceHeight), kCaseEdge);

    QPainterPath plate;
    plate.addRoundedRect(kPlate, kPlateRadius, kPlateRadius);

    // Keypad plate: the whole rounded face first.
    QLinearGradient body(0, kPanelBottom, 0, kPlate.bottom());
    body.setColorAt(0.0, kPlateTop);
    body.setColorAt(1.0, kPlateBottom);
    p.fillPath(plate, body);

    // Display panel: brushed metal over the top part of the plate, then the
    // case again outside the plate's rounded top corners (cheaper than
    // clipping every hairline to the rounded plate).
    PaintMetal(p, QRectF(kPlate.left(), kPlate.top(), kPlate.width(), kPanelBottom - kPlate.top()));
    QPainterPath corners;
    corners.addRect(QRectF(kPlate.left(), kPlate.top(), kPlate.width(), kPlateRadius));
    p.fillPath(corners.subtracted(plate), kCaseEdge);
    p.save();
    // A soft shadow the panel casts onto the keypad, then the gold rule.
    QLinearGradient shade(0, kPanelBottom, 0, kPanelBottom + 8);
    shade.setColorAt(0.0, QColor(0, 0, 0, 90));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(kPlate.left(), kPanelBottom, kPlate.width(), 8), shade);
    p.fillRect(QRectF(kPlate.left(), kPanelBottom - 2, kPlate.width(), 2), kGoldRule);
    p.fillRect(QRectF(kPlate.left(), kPanelBottom - 2, kPlate.width(), 0.6), QColor(255, 226, 160, 150));
    p.restore();

    // Edge light on the plate's rim.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(kPlate.adjusted(0.5, 0.5, -0.5, -0.5), kPlateRadius, kPlateRadius);
    p.setPen(QPen(QColor(0, 0, 0, 140), 1.0));
    p.drawRoundedRect(kPlate.adjusted(-0.5, -0.5, 0.5, 0.5), kPlateRadius + 1, kPlateRadius + 1);
}

void PaintBezel(QPainter& p) {
    // The bezel sits a little into the metal: a light lower edge and a dark
    // upper one.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(kBezelRect.adjusted(-1, -1, 1, 1.6), 8, 8);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(kBezelRect.adjusted(-1.2, -1.4, 1, 0.6), 8, 8);

    QLinearGradient g(kBezelRect.topLeft(), kBezelRect.bottomLeft());
    g.setColorAt(0.0, QColor(0x22, 0x23, 0x27));
    g.setColorAt(1.0, kBezel);
    p.setBrush(g);
    p.drawRoundedRect(kBezelRect, 7, 7);

    // A dark frame right around the glass.
    const QRectF glass(kLcdLeft, kLcdTop, kLcdWidth, kLcdHeight);
    p.setBrush(QColor(0x08, 0x08, 0x0a));
    p.drawRoundedRect(glass.adjusted(-2.5, -2.5, 2.5, 2.5), 2.5, 2.5);

    // Small print under the glass.
    p.setPen(QColor(0x8a, 0x8d, 0x94));
    QFont small = LegendFont(6.5, true, false);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    DrawCentred(p, QStringLiteral("CONTINUOUS MEMORY"), QPointF(glass.center().x(), kBezelRect.bottom() - 5.5),
                small);
}

// The chevron on the mark's tile: a "V" made of two bars, the right one
// shorter, an RPN stack arrow.
QPainterPath MarkChevron(const QRectF& tile) {
    QPainterPath v;
    const double cx = tile.center().x(), top = tile.top() + 9, bottom = tile.bottom() - 9;
    v.moveTo(cx - 12, top);
    v.lineTo(cx - 6.5, top);
    v.lineTo(cx, bottom - 9);
    v.lineTo(cx + 6.5, top);
    v.lineTo(cx + 12, top);
    v.lineTo(cx + 2.8, bottom);
    v.lineTo(cx - 2.8, bottom);
    v.closeSubpath();
    return v;
}

// The mark on the left of the panel: a gold rounded tile with a chevron.
void PaintMark(QPainter& p, bool highContrast) {
    const QRectF tile(26, 39, 40, 40);
    p.setPen(Qt::NoPen);
    if (highContrast) {
        // A plain gold tile with a black chevron.
        p.setBrush(face_colours::kHighF);
        p.drawRoundedRect(tile, 8, 8);
        p.setBrush(face_colours::kHighBackground);
        p.drawPath(MarkChevron(tile));
        return;
    }
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(tile.translated(0, 1.2), 8, 8);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0.0, QColor(0xf2, 0xb5, 0x55));
    g.setColorAt(1.0, QColor(0xc4, 0x7f, 0x1d));
    p.setBrush(g);
    p.drawRoundedRect(tile, 8, 8);
    p.setPen(QPen(QColor(255, 240, 210, 150), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(0.6, 0.6, -0.6, -0.6), 7.5, 7.5);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1e, 0x17, 0x0c));
    p.drawPath(MarkChevron(tile));
}

void PaintNamePlate(QPainter& p, bool highContrast) {
    const double left = kBezelRect.right() + 18;
    const double right = kPlate.right() - 18;
    const double centre = (left + right) / 2;

    QFont name = LegendFont(33, true, false);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    name.setItalic(true);
    const QString text = QStringLiteral("Vexlo");
    // Stamped into the metal: a light edge below, the dark letters above.
    if (!highContrast) {
        p.setPen(QColor(255, 255, 255, 150));
        DrawCentred(p, text, QPointF(centre, 55.8), name);
    }
    p.setPen(highContrast ? face_colours::kHighLine : QColor(0x1c, 0x1d, 0x21));
    DrawCentred(p, text, QPointF(centre, 54.8), name);

    // A gold rule and the subtitle.
    p.fillRect(QRectF(left + 14, 74, right - left - 28, 1.4), highContrast ? face_colours::kHighF : kGoldRule);
    QFont sub = LegendFont(7.2, true, false);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 1.9);
    p.setPen(highContrast ? face_colours::kHighLine : kEngrave);
    DrawCentred(p, QStringLiteral("PROGRAMMER  RPN"), QPointF(centre, 84), sub);
}

void PaintPrintedLegends(QPainter& p, bool highContrast) {
    const QColor colour = highContrast ? face_colours::kHighF : face_colours::kFLegend;
    p.setPen(colour);
    const QFont font = LegendFont(8.4);
    for (const KeyFace& k : kKeyFaces) {
        if (k.fLegend.empty()) continue;
        const QRectF r = KeyRect(k);
        const QPointF centre(r.center().x(), r.top() - 6.5);
        // The high-contrast frames need room between neighbours.
        const double width = DrawCentred(p, Utf8(k.fLegend), centre, font, highContrast ? 44 : 52);
        if (highContrast) FrameLegend(p, centre, width, 11, false, colour);
    }

    // Group labels: a bracket over the keys with the word in its middle.
    const QFont groupFont = LegendFont(7.6);
    for (const KeyGroupLabel& g : kKeyGroupLabels) {
        const KeyFace* a = KeyFaceOfId(g.firstId);
        const KeyFace* b = KeyFaceOfId(g.lastId);
        const double y = a->top - 17.5;
        const double x0 = a->left + 2, x1 = b->right - 2;
        const QString text = Utf8(g.text);
        QFont f = groupFont;
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        const double w = QFontMetricsF(f).horizontalAdvance(text) + 8;
        const double mid = (x0 + x1) / 2;
        QPen pen(colour, 1.0);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(x0, y + 3), QPointF(x0, y));
        p.drawLine(QPointF(x0, y), QPointF(mid - w / 2, y));
        p.drawLine(QPointF(mid + w / 2, y), QPointF(x1, y));
        p.drawLine(QPointF(x1, y), QPointF(x1, y + 3));
        DrawCentred(p, text, QPointF(mid, y), f);
    }
}

// The high-contrast case: black, a white rim, the LCD framed in white.
void PaintHighContrastFace(QPainter& p) {
    using namespace face_colours;
    p.fillRect(QRectF(0, 0, kFaceWidth, kFaceHeight), kHighBackground);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kHighLine, 1.5));
    p.drawRoundedRect(kPlate.adjusted(0.75, 0.75, -0.75, -0.75), kPlateRadius, kPlateRadius);
    p.fillRect(QRectF(kPlate.left(), kPanelBottom - 2, kPlate.width(), 2), kHighF);

    p.setPen(QPen(kHighLine, 2.0));
    p.drawRoundedRect(kBezelRect, 7, 7);
    QFont small = LegendFont(6.5, true, false);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    p.setPen(kHighLine);
    DrawCentred(p, QStringLiteral("CONTINUOUS MEMORY"), QPointF(kBezelRect.center().x(), kBezelRect.bottom() - 5.5),
                small);
}

}  // namespace

namespace {

// Relative luminance and contrast ratio as the web's accessibility
// guidelines define them.
double Luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

bool IsHighContrastPalette(const QPalette& palette) {
    constexpr double kHighContrast = 19.0;
    return ContrastRatio(palette.color(QPalette::Window), palette.color(QPalette::WindowText)) >= kHighContrast &&
           ContrastRatio(palette.color(QPalette::Button), palette.color(QPalette::ButtonText)) >= kHighContrast;
}

QFont LegendFont(double pixelSize, bool bold, bool condensed) {
    QFont f;
    if (condensed)
        f.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                       QStringLiteral("DejaVu Sans"), QStringLiteral("Arial Narrow"), QStringLiteral("Arial")});
    else
        f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    // Pixel sizes, not point sizes: the face is laid out in pixels and must
    // not grow with the screen's font settings.
    f.setPixelSize(static_cast<int>(pixelSize + 0.5));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void PaintFace(QPainter& p, bool highContrast) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (highContrast) {
        PaintHighContrastFace(p);
    } else {
        PaintCase(p);
        PaintBezel(p);
    }
    PaintMark(p, highContrast);
    PaintNamePlate(p, highContrast);
    PaintPrintedLegends(p, highContrast);
    p.restore();
}

namespace {

// A normal cap: a front lip below the top face, with shadow and edge lights.
void PaintCapBody(QPainter& p, const KeyColours& c, const QRectF& cap, const QRectF& top, double w, double h) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(QRectF(1.2, 2.0, w - 2.4, h - 2.0), 4, 4);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(QRectF(0.4, 1.0, w - 0.8, h - 0.6), 4.5, 4.5);

    QLinearGradient front(0, top.bottom(), 0, cap.bottom());
    front.setColorAt(0.0, c.frontHigh);
    front.setColorAt(1.0, c.frontLow);
    p.setBrush(front);
    p.drawRoundedRect(cap, 3.6, 3.6);

    QLinearGradient face(0, top.top(), 0, top.bottom());
    face.setColorAt(0.0, c.topHigh);
    face.setColorAt(1.0, c.topLow);
    p.setBrush(face);
    p.drawRoundedRect(top, 3.2, 3.2);

    // Edge lights: a bright line along the top, a crease where face meets lip.
    p.setPen(QPen(QColor(255, 255, 255, 70), 0.8));
    p.drawLine(QPointF(top.left() + 3, top.top() + 0.6), QPointF(top.right() - 3, top.top() + 0.6));
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
    p.drawLine(QPointF(top.left() + 2, top.bottom() + 0.3), QPointF(top.right() - 2, top.bottom() + 0.3));
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cap, 3.6, 3.6);
}

// A high-contrast cap: black with a white outline; the f key a gold square,
// the g key a blue round-ended cap.
void PaintHighContrastCap(QPainter& p, const KeyFace& key, const QRectF& cap) {
    using namespace face_colours;
    double radius = 3.6;
    QColor fill = kHighBackground;
    QColor line = kHighLine;
    if (key.keyIndex == kKeyPrefixF) {
        radius = 0.8;
        fill = line = kHighF;
    } else if (key.keyIndex == kKeyPrefixG) {
        radius = cap.height() / 2;
        fill = line = kHighG;
    }
    p.setPen(QPen(line, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(cap.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
}

}  // namespace

namespace {

constexpr double kFrontHeight = 9.5;   // the cap's front lip

enum class CapKind { Plain, F, G };

CapKind KindOf(const KeyFace& key) {
    return key.keyIndex == kKeyPrefixF ? CapKind::F : key.keyIndex == kKeyPrefixG ? CapKind::G : CapKind::Plain;
}

// The cap in key pixels: the whole cap, and its top face above the lip.
QRectF CapRect(const KeyFace& key) { return QRectF(1.0, 0.5, key.Width() - 2.0, key.Height() - 2.5); }
QRectF TopRect(const QRectF& cap) {
    return QRectF(cap.left() + 0.6, cap.top(), cap.width() - 1.2, cap.height() - kFrontHeight);
}

// The cap without its legends (the same for every key of a kind and size).
void PaintKeyBody(QPainter& p, const KeyFace& key, bool highContrast) {
    const QRectF cap = CapRect(key);
    if (highContrast) {
        PaintHighContrastCap(p, key, cap);
        return;
    }
    const CapKind kind = KindOf(key);
    const KeyColours& c = kind == CapKind::F ? kFKey : kind == CapKind::G ? kGKey : kPlainKey;
    PaintCapBody(p, c, cap, TopRect(cap), key.Width(), key.Height());
}

void PaintKeyLegends(QPainter& p, const KeyFace& key, bool highContrast) {
    const CapKind kind = KindOf(key);
    const bool shiftKey = kind != CapKind::Plain;
    const QRectF cap = CapRect(key);
    const QRectF top = TopRect(cap);
    QColor legend = kind == CapKind::F ? kFKey.legend : kind == CapKind::G ? kGKey.legend : kPlainKey.legend;
    if (highContrast) legend = shiftKey ? face_colours::kHighBackground : face_colours::kHighLine;

    // Main legend on the top face.
    const QString label = Utf8(key.label);
    p.setPen(legend);
    if (key.Height() > 40) {
        // ENTER: the letters stacked down the tall key.
        const QFont f = LegendFont(10.5);
        const double step = 11.5;
        const double first = top.center().y() - step * (label.size() - 1) / 2.0;
        for (int i = 0; i < label.size(); ++i)
            DrawCentred(p, label.mid(i, 1), QPointF(top.center().x(), first + i * step), f);
    } else if (key.keyIndex == kKeyDot) {
        // The decimal point: a round dot sitting low on the key face.
        p.setPen(Qt::NoPen);
        p.setBrush(legend);
        p.drawEllipse(QPointF(top.center().x(), top.center().y() + 3.5), 2.3, 2.3);
    } else {
        const bool single = label.size() == 1;
        // On the high-contrast shift keys the letter stands in the key's
        // middle: they have no lip.
        const QPointF centre = highContrast && shiftKey ? cap.center() : top.center();
        DrawCentred(p, label, centre, LegendFont(single ? 15 : 10.5, true, !single), top.width() - 4);
    }

    // g legend on the lip.
    if (!key.gLegend.empty()) {
        const QColor colour = highContrast ? face_colours::kHighG : face_colours::kGLegend;
        // On the high-contrast key the legend's frame must clear the cap's
        // outline.
        const QPointF centre(cap.center().x(), cap.bottom() - (highContrast ? 6.5 : kFrontHeight / 2 - 0.2));
        p.setPen(colour);
        const double width =
            DrawCentred(p, Utf8(key.gLegend), centre, LegendFont(7.6), cap.width() - (highContrast ? 10 : 5));
        if (highContrast) FrameLegend(p, centre, width, 7.6, true, colour);
    }
}

void BeginKeyPainting(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

}  // namespace

void PaintKey(QPainter& p, const KeyFace& key, bool pressed, bool highContrast) {
    p.save();
    BeginKeyPainting(p);
    if (pressed) p.translate(0, 2);
    PaintKeyBody(p, key, highContrast);
    PaintKeyLegends(p, key, highContrast);
    p.restore();
}

void PaintKeyBackground(QPainter& p, const KeyFace& key, QSizeF area, bool highContrast) {
    const QRectF whole(QPointF(0, 0), area);
    if (highContrast) {
        p.fillRect(whole, face_colours::kHighBackground);
        return;
    }
    // The keypad plate's gradient, seen through the key's rectangle.
    QLinearGradient body(0, kPanelBottom - key.top, 0, kPlate.bottom() - key.top);
    body.setColorAt(0.0, kPlateTop);
    body.setColorAt(1.0, kPlateBottom);
    p.fillRect(whole, body);
}

void PaintKeyCaps(QPainter& p, int zoomPercent, bool highContrast) {
    // Caps of one kind and size look alike but for their legends: each body
    // is drawn once, at the device's resolution, and copied pixel for pixel
    // to every key of its kind; the legends are drawn on each.
    std::map<std::tuple<CapKind, int, int>, QImage> bodies;
    const double scale = zoomPercent / 100.0;
    for (const KeyFace& key : kKeyFaces) {
        p.save();
        BeginKeyPainting(p);
        // Where the key's own widget has its corner.
        p.translate(ZoomedLength(key.left, zoomPercent) / scale, ZoomedLength(key.top, zoomPercent) / scale);
        const QTransform device = p.deviceTransform();
        if (device.type() <= QTransform::TxScale && device.m11() == device.m22()) {
            const double ratio = device.m11();
            QImage& body = bodies[{KindOf(key), key.Width(), key.Height()}];
            if (body.isNull()) {
                body = QImage(QSizeF(key.Width() * ratio, key.Height() * ratio).toSize() + QSize(1, 1),
                              QImage::Format_ARGB32_Premultiplied);
                body.setDevicePixelRatio(ratio);
                body.fill(Qt::transparent);
                QPainter bp(&body);
                BeginKeyPainting(bp);
                PaintKeyBody(bp, key, highContrast);
            }
            p.drawImage(QPointF(0, 0), body);
        } else {
            PaintKeyBody(p, key, highContrast);
        }
        PaintKeyLegends(p, key, highContrast);
        p.restore();
    }
}

namespace {

// The application icon in 64 x 64 units: a small calculator with its metal
// panel, green glass and keys, the f key gold and the g key blue.
void PaintAppIcon(QPainter& p, int size) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 64.0, size / 64.0);
    // Case.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x23, 0x24, 0x28));
    p.drawRoundedRect(QRectF(2, 8, 60, 48), 7, 7);
    // Metal panel with the green glass.
    QLinearGradient metal(0, 8, 0, 26);
    metal.setColorAt(0, kMetalTop);
    metal.setColorAt(1, kMetalBottom);
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(4, 10, 56, 16), 5, 5);
    p.setBrush(QColor(0x15, 0x16, 0x19));
    p.drawRoundedRect(QRectF(10, 12.5, 44, 11), 2, 2);
    p.setBrush(QColor(0xb9, 0xc2, 0xa6));
    p.drawRect(QRectF(12, 14.5, 40, 7));
    p.setBrush(QColor(0x1d, 0x21, 0x1a));
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(30 + i * 5.2, 16, 3.4, 4));
    p.fillRect(QRectF(4, 26, 56, 1.5), kGoldRule);
    // Keys: a 6 x 3 grid, the f key gold and the g key blue.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 6; ++col) {
            QColor k(0x5b, 0x5c, 0x63);
            if (row == 2 && col == 1) k = QColor(0xe3, 0xa5, 0x3e);
            if (row == 2 && col == 2) k = QColor(0x4f, 0x8f, 0xdc);
            p.setBrush(k);
            p.drawRoundedRect(QRectF(6.5 + col * 8.7, 30.5 + row * 8.2, 7, 5.6), 1.4, 1.4);
        }
    }
}

// Draws the icon at the size asked for, once per size: nothing is drawn
// for sizes nobody shows.
class CAppIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int edge = std::max(1, std::min(size.width(), size.height()));
        auto it = m_drawn.find(edge);
        if (it != m_drawn.end()) return it->second;
        QPixmap pm(edge, edge);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        PaintAppIcon(p, edge);
        p.end();
        m_drawn.emplace(edge, pm);
        return pm;
    }

    // The sizes a window manager takes for the title bar and task list;
    // the launcher has its own scalable icon.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    QIconEngine* clone() const override { return new CAppIconEngine(*this); }

private:
    std::map<int, QPixmap> m_drawn;
};

}  // namespace

QIcon MakeAppIcon() { return QIcon(new CAppIconEngine); }

}  // namespace vexlo
