// The calculator's face: the client area of the main window, 563 x 371 at
// 100 %. It paints the case, the panel, the bezel, the printed legends and
// the 39 keys as they are when released, and holds the LCD and the keys'
// widgets as children (a key draws itself only while it is down).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <future>
#include <optional>

#include "ui/face_painter.h"

namespace vexlo {

class CFaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit CFaceWidget(QWidget* parent = nullptr);

    // The zoom and contrast; the face takes the zoomed size.
    void SetLook(const FaceLook& look);
    const FaceLook& Look() const { return m_look; }
    // Starts drawing the face of the current look on a thread of its own,
    // so that the window's start goes on meanwhile; the first paint takes
    // the picture when its look, size and pixel ratio are still the same.
    void DrawAhead();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The face of a look at a size and device pixel ratio. Any thread.
    static QImage Draw(const FaceLook& look, qreal ratio, QSize size);

    FaceLook m_look;
    // The face changes only with its look: it is drawn once per look and
    // device pixel ratio, keys included.
    QPixmap m_cache;
    FaceLook m_cacheLook;
    struct Ahead {
        FaceLook look;
        qreal ratio = 0;
        QSize size;
        std::future<QImage> image;
    };
    std::optional<Ahead> m_ahead;   // being drawn, not yet painted
};

}  // namespace vexlo
