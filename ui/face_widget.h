// The calculator's face: the client area of the main window, 563 x 371 at
// 100 %. It paints the case, the panel, the bezel, the printed legends and
// the 39 keys as they are when released, and holds the LCD and the keys'
// widgets as children (a key draws itself only while it is down).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <future>
#include <memory>
#include <optional>

#include "ui/face_cache.h"
#include "ui/face_painter.h"

namespace vexlo {

class CFaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit CFaceWidget(QWidget* parent = nullptr);
    ~CFaceWidget() override;

    // The zoom and contrast; the face takes the zoomed size.
    void SetLook(const FaceLook& look);
    const FaceLook& Look() const { return m_look; }
    // Starts drawing the face of the current look on a thread of its own,
    // so that the window's start goes on meanwhile; the first paint takes
    // the picture when its look, size and pixel ratio are still the same.
    // With a picture cache, the thread takes the stored picture of the look
    // when there is one, and stores the one it drew when there was none.
    void DrawAhead();
    // The picture cache of the faces drawn ahead from now on (the app's;
    // none in tests unless they give one). GUI thread.
    static void SetPictureCache(std::shared_ptr<const CFacePictureCache> cache);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The face of a look at a size and device pixel ratio. Any thread.
    static QImage Draw(const FaceLook& look, qreal ratio, QSize size);
    // The same, from the cache when it has it; a picture drawn here is
    // marked to be stored.
    struct Drawn {
        QImage image;
        bool toStore = false;
    };
    static Drawn DrawOrLoad(const CFacePictureCache* cache, const FaceLook& look, qreal ratio, QSize size);

    FaceLook m_look;
    // The face changes only with its look: it is drawn once per look and
    // device pixel ratio, keys included.
    QPixmap m_cache;
    FaceLook m_cacheLook;
    struct Ahead {
        FaceLook look;
        qreal ratio = 0;
        QSize size;
        std::shared_ptr<const CFacePictureCache> cache;
        std::future<Drawn> image;
    };
    std::optional<Ahead> m_ahead;   // being drawn, not yet painted
    std::future<void> m_storing;    // a picture going into the cache
};

}  // namespace vexlo
