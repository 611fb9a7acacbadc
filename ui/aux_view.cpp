/*
 * Implements the window behaviour shared by the auxiliary views: keys that would end a dialog are
 * swallowed, and a close is reported once to CAuxViews. SetOuterSize and MoveOuter take outer
 * sizes and corners, but the frame is known only after the window system has framed the window.
 * Until then they use an estimate and keep the wanted values pending. moveEvent, resizeEvent and a
 * short poll started by showEvent call ApplyOuterSizeOnceFramed, which corrects to the real frame
 * and clears what is pending.
 */
#include "ui/aux_view.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "ui/aux_views.h"

namespace vexlo {

namespace {

// How long a view that has just shown waits for its frame.
constexpr int kFramePollMs = 20;
// 50 polls of 20 ms: about a second of waiting.
constexpr int kFramePolls = 50;

}  // namespace

QMargins WindowFrameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // Frame 100,50 to 407,457 round client 108,80 to 399,449 gives margins 8, 30, 8, 8.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

CAuxView::CAuxView(CAuxViews& views, const CalcState& state, unsigned view, std::string_view settingsKey,
                   const QString& title, QWidget* owner)
    : QDialog(owner), m_views(views), m_state(state), m_view(view), m_settingsKey(settingsKey) {
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // A view of the calculator, not a question to answer: a title and a
    // close box, no help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Without an owner the title bar keeps the default icon.
    if (owner) setWindowIcon(owner->windowIcon());
}

QSize CAuxView::SideViewSize(int width) const {
    // Without a parent the height falls back to 420.
    return QSize(width, parentWidget() ? parentWidget()->height() : 420);
}

void CAuxView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Neither ends the view.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CAuxView::SetOuterSize(const QSize& outer, const QMargins& frameEstimate) {
    const QMargins frame = WindowFrameOf(*this);
    if (!frame.isNull()) {
        m_pendingOuter = QSize();
        // A 300 by 400 outer size with margins 8, 30, 8, 8 becomes a 284 by 362 client.
        resize(outer.shrunkBy(frame));
        return;
    }
    // Kept so the estimated frame can be replaced by the real one later.
    m_pendingOuter = outer;
    resize(outer.shrunkBy(frameEstimate));
}

QRect CAuxView::OuterRect(const QMargins& frameEstimate) const {
    if (!WindowFrameOf(*this).isNull()) return frameGeometry();
    return QRect(pos(), size().grownBy(frameEstimate));
}

void CAuxView::MoveOuter(const QPoint& topLeft) {
    move(topLeft);
    if (WindowFrameOf(*this).isNull()) m_pendingTopLeft = topLeft;
    else m_pendingTopLeft.reset();
}

void CAuxView::ApplyOuterSizeOnceFramed() {
    if (!m_pendingOuter.isValid() && !m_pendingTopLeft) return;
    const QMargins frame = WindowFrameOf(*this);
    if (frame.isNull()) return;
    if (m_pendingOuter.isValid()) {
        const QSize client = m_pendingOuter.shrunkBy(frame);
        // Pending values are cleared before resize and move, because those send resize and move
        // events that call this function again; cleared first, the second call returns at once.
        m_pendingOuter = QSize();
        if (size() != client) resize(client);
    }
    if (m_pendingTopLeft) {
        const QPoint topLeft = *m_pendingTopLeft;
        m_pendingTopLeft.reset();
        if (pos() != topLeft) move(topLeft);
    }
}

void CAuxView::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    ApplyOuterSizeOnceFramed();
}

void CAuxView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ApplyOuterSizeOnceFramed();
}

void CAuxView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    WatchForFrame(kFramePolls);
}

void CAuxView::WatchForFrame(int pollsLeft) {
    ApplyOuterSizeOnceFramed();
    // Stops once nothing is pending or the polls run out; with this as the timer's context, no
    // poll fires after the view is deleted.
    if ((m_pendingOuter.isValid() || m_pendingTopLeft) && pollsLeft > 0)
        QTimer::singleShot(kFramePollMs, this, [this, pollsLeft] { WatchForFrame(pollsLeft - 1); });
}

void CAuxView::closeEvent(QCloseEvent* event) {
    // The placement is saved while the window still has it.
    if (!m_closed) {
        // m_closed keeps a second close event from saving the placement again.
        m_closed = true;
        m_views.ViewClosing(*this);
    }
    event->accept();
}

}  // namespace vexlo
