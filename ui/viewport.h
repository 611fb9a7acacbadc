// CViewport: the LCD of the calculator picture. It draws whatever the
// window-free CLcdModel holds (read under the model's display lock) and
// repaints when the model says its picture changed, from whatever thread
// says so.
#pragma once

#include <QWidget>

#include <atomic>

#include "display/lcd_model.h"

namespace vexlo {

class CViewport : public QWidget {
    Q_OBJECT
public:
    explicit CViewport(QWidget* parent = nullptr);

    // The model to draw; nullptr shows the empty glass.
    void Attach(const CLcdModel* model) { m_model = model; update(); }

    // Any thread: schedule a repaint on the GUI thread. Requests that arrive
    // while one is still queued are merged into it.
    void RequestRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CLcdModel* m_model = nullptr;
    std::atomic<bool> m_repaintQueued{false};
};

}  // namespace vexlo
