// CViewport: the LCD of the calculator picture. It draws whatever the
// window-free CLcdModel holds (read under the model's display lock) and
// repaints when the model says its picture changed, from whatever thread
// says so.
#pragma once

#include <QWidget>

#include <atomic>
#include <functional>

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
    // GUI thread: called on the GUI thread with every repaint that
    // RequestRepaint scheduled, before the repaint itself.
    void SetRepaintHook(std::function<void()> hook) { m_repaintHook = std::move(hook); }

    // GUI thread: while the calculator is off its blank glass says how to
    // switch it on, as a tooltip and to assistive technologies.
    void ShowSwitchedOff(bool off);
    static QString SwitchedOffHint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CLcdModel* m_model = nullptr;
    std::atomic<bool> m_repaintQueued{false};
    std::function<void()> m_repaintHook;
};

}  // namespace vexlo
