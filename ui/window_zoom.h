// CWindowZoom: how large the calculator picture is drawn, and in which
// contrast. The zoom is chosen in steps of 25 % from 100 to 300 % (View
// menu, Ctrl+plus, Ctrl+minus, Ctrl+0, Ctrl+wheel over the face) and shown
// at most as large as the available area of the window's screen allows;
// the contrast follows the desktop's palette. The window draws the face,
// the LCD and the keys at the look this gives. GUI thread.
#pragma once

#include <QObject>

#include "ui/face_painter.h"

class QKeyEvent;
class QScreen;
class QWheelEvent;

namespace vexlo {

class CCommandTable;

// What the zoom needs of the window it zooms.
class IZoomTarget {
public:
    virtual ~IZoomTarget() = default;
    // The screen the window is on.
    virtual QScreen* ZoomScreen() const = 0;
    // What the window adds round the face: frame, title bar, menu bar.
    virtual QSize ZoomExtra() const = 0;
    // Draw the face at look (zoomBefore: the zoom it was drawn at).
    virtual void ShowLook(const FaceLook& look, int zoomBefore) = 0;
};

class CWindowZoom final : public QObject {
    Q_OBJECT
public:
    CWindowZoom(IZoomTarget& target, CCommandTable& commands, QObject* parent = nullptr);

    // The zoom as shown, and the largest step that fits on the screen.
    int Percent() const { return m_look.zoomPercent; }
    int MaxPercent() const;
    // The zoom chosen last (remembered across runs), and a new choice (a
    // step of 100..300; shown as far as the screen allows).
    int Choice() const { return m_choice; }
    void Choose(int percent);
    const FaceLook& Look() const { return m_look; }
    bool HighContrast() const { return m_look.highContrast; }
    // The screen, the frame or the palette changed: the look follows.
    void Refresh();

    // Ctrl+plus, Ctrl+minus, Ctrl+0 (press and release; true when the key
    // was the zoom's) and Ctrl+wheel.
    bool HandleKey(QKeyEvent& event);
    bool HandleWheel(QWheelEvent& event);

private:
    IZoomTarget& m_target;
    CCommandTable& m_commands;
    FaceLook m_look;
    int m_choice = 100;
    int m_wheelAngle = 0;   // Ctrl+wheel turns not yet made a step
};

}  // namespace vexlo
