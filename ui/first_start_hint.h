// CFirstStartHint: the way on for a new user. The calculator starts
// switched off, as it always has, and a blank display with keys that do
// nothing looks dead; until the calculator has been switched on for the
// first time, a ring marks the ON key and a line on the face below the
// keys says how to switch it on. The window shows it while that has never
// happened and hides it for good afterwards (the settings remember).
//
// It lies on the face under the keys and the LCD, takes no mouse or
// keyboard input, and follows the face's size, zoom and contrast. GUI
// thread.
#pragma once

#include <QString>
#include <QWidget>

#include "storage/key_map.h"

namespace vexlo {

class CFaceWidget;

class CFirstStartHint : public QWidget {
    Q_OBJECT
public:
    explicit CFirstStartHint(CFaceWidget* face);

    // The line on the face ("Press ON (or F2) to switch the calculator on"),
    // shown after an arrow that points up at the key.
    void SetText(const QString& text);
    QString Text() const { return m_text; }

    // The colour of the ring and the line on the normal face.
    static QColor Colour(bool highContrast);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CFaceWidget* m_face;
    QString m_text;
};

// The line, naming the PC key the key map gives ON (if it gives one).
QString FirstStartText(const KeyMapTable& map);

}  // namespace vexlo
