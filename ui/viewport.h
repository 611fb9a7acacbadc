// CViewport: the LCD of the calculator picture. It draws whatever the
// window-free CLcdModel holds (read under the model's display lock) and
// repaints when the model says its picture changed, from whatever thread
// says so.
//
// It is also what a screen reader finds of the display: an accessible text
// whose name is the value as read ("123 decimal, carry"). A change is
// announced at once, but never more often than a few times a second, so a
// running program does not flood the reader.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>

#include "display/lcd_model.h"
#include "display/spoken_text.h"
#include "ui/face_painter.h"
#include "ui/lcd_painter.h"

namespace vexlo {

class CViewport : public QWidget {
    Q_OBJECT
public:
    explicit CViewport(QWidget* parent = nullptr);

    // The model to draw; nullptr shows the empty glass.
    void Attach(const CLcdModel* model);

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

    // The face's zoom and contrast: the LCD takes its place on the zoomed
    // face and is drawn at that size.
    void SetLook(const FaceLook& look);

    // The decimal point character in use, asked on the GUI thread whenever
    // the display is put into words. Without one, ".".
    void SetPointCharSource(std::function<char()> source) { m_pointChar = std::move(source); }
    // The display as read aloud.
    QString SpokenText() const { return m_spoken; }

    // The shortest time between two announcements of a changed display.
    static constexpr int kAnnounceGapMs = 250;

signals:
    // A changed display was announced to assistive technology.
    void announced(const QString& spokenText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RefreshSpokenText();
    void Announce();
    // The transform from LCD to widget pixels.
    QTransform ToLcd() const;
    // The picture of the glass without ink for the present look, size and
    // pixel ratio, made again (with the pictures of the ink) when one of
    // them changed.
    const QImage& Glass();

    struct GlassKey {
        QSize size;
        QPoint pos;
        qreal ratio = 0;
        double scale = 0;
        bool highContrast = false;
        bool operator==(const GlassKey&) const = default;
    };

    const CLcdModel* m_model = nullptr;
    std::atomic<bool> m_repaintQueued{false};
    // Repaint requests so far, and the count when the GUI thread last marked
    // the LCD for painting at once.
    std::atomic<unsigned> m_requests{0};
    unsigned m_requestsMarked = 0;
    FaceLook m_look;
    std::function<char()> m_pointChar;
    SpokenWords m_words;   // in the language of the moment the LCD was made
    QString m_spoken;
    QElapsedTimer m_lastAnnounce;
    QTimer m_announceLater;
    std::function<void()> m_repaintHook;
    QImage m_glass;
    CLcdInkPictures m_ink;
    GlassKey m_glassKey;
};

}  // namespace vexlo
