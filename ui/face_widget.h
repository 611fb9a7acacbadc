// The calculator's face: the client area of the main window, 563 x 371. It
// paints the case, the panel, the bezel and the printed legends, and holds
// the LCD and the 39 keys as children.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace vexlo {

class CFaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit CFaceWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The face never changes: it is drawn once per device pixel ratio.
    QPixmap m_cache;
};

}  // namespace vexlo
