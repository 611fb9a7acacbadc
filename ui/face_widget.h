// The calculator's face: the client area of the main window, 563 x 371 at
// 100 %. It paints the case, the panel, the bezel, the printed legends and
// the 39 keys as they are when released, and holds the LCD and the keys'
// widgets as children (a key draws itself only while it is down).
#pragma once

#include <QPixmap>
#include <QWidget>

#include "ui/face_painter.h"

namespace vexlo {

class CFaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit CFaceWidget(QWidget* parent = nullptr);

    // The zoom and contrast; the face takes the zoomed size.
    void SetLook(const FaceLook& look);
    const FaceLook& Look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FaceLook m_look;
    // The face changes only with its look: it is drawn once per look and
    // device pixel ratio, keys included.
    QPixmap m_cache;
    FaceLook m_cacheLook;
};

}  // namespace vexlo
