/*
 * Types a list of key codes by tapping the matching calculator buttons in slices, letting the
 * event loop run between slices. A slice yields only once it has tapped at least kMinKeysPerSlice
 * keys and kSliceMs has passed; a zero-interval single-shot timer then resumes it. Type replaces
 * any sequence already in progress, and Stop drops whatever is left.
 */
#include "ui/paste_typer.h"

#include <QElapsedTimer>

#include "ui/bmp_btn.h"

namespace vexlo {

CPasteTyper::CPasteTyper(std::function<CBmpBtn*(int)> button, std::function<bool()> canType, QObject* parent)
    : QObject(parent), m_button(std::move(button)), m_canType(std::move(canType)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CPasteTyper::TypeSlice);
}

void CPasteTyper::Type(std::vector<int> keys) {
    Stop();
    m_keys = std::move(keys);
    m_next = 0;
    TypeSlice();
}

void CPasteTyper::Stop() {
    m_timer.stop();
    m_keys.clear();
    m_next = 0;
}

void CPasteTyper::TypeSlice() {
    QElapsedTimer slice;
    slice.start();
    int typed = 0;
    while (IsActive()) {
        // Checked before every key; when it turns false, the rest of the sequence is dropped, not
        // paused.
        if (!m_canType()) {
            Stop();
            return;
        }
        if (typed >= kMinKeysPerSlice && slice.elapsed() >= kSliceMs) {
            m_timer.start();
            return;
        }
        CBmpBtn* button = m_button(m_keys[m_next++]);
        ++typed;
        // A key code with no button still counts toward the slice and is skipped.
        if (!button) continue;
        m_pressing = true;
        button->Tap();
        m_pressing = false;
    }
    Stop();
}

}  // namespace vexlo
