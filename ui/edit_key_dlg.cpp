#include "ui/edit_key_dlg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/key_translation.h"

namespace vexlo {

namespace {

QFont HeldFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

}  // namespace

CEditKeyDlg::CEditKeyDlg(const QString& current, QWidget* mapDialog)
    : QDialog(mapDialog, Qt::Dialog | Qt::FramelessWindowHint), m_mapDialog(mapDialog) {
    setObjectName(QStringLiteral("editKeyDialog"));
    // No title bar is shown; the title still names the window for the
    // desktop and for screen readers.
    setWindowTitle(tr("Assign Key"));
    setFocusPolicy(Qt::StrongFocus);

    // Without a title bar the dialog draws its own edge.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* hint = new QLabel(tr("Press any Modifiers and then the Key to assign."), frame);
    // The modifier keys by the names their keycaps have in the language.
    m_ctrlLabel = new QLabel(QCoreApplication::translate("KeyNames", "Ctrl"), frame);
    m_shiftLabel = new QLabel(QCoreApplication::translate("KeyNames", "Shift"), frame);
    m_altLabel = new QLabel(QCoreApplication::translate("KeyNames", "Alt"), frame);
    const QFontMetrics held(HeldFont(font()));
    for (QLabel* label : {m_ctrlLabel, m_shiftLabel, m_altLabel}) {
        label->setAlignment(Qt::AlignCenter);
        // Room for the bold text, so nothing moves when a modifier lights up.
        label->setMinimumSize(held.horizontalAdvance(label->text()) + 12, held.height() + 4);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
    m_ctrlLabel->setObjectName(QStringLiteral("ctrlLabel"));
    m_shiftLabel->setObjectName(QStringLiteral("shiftLabel"));
    m_altLabel->setObjectName(QStringLiteral("altLabel"));
    auto* currentCaption = new QLabel(tr("Current Assignment:"), frame);
    auto* currentText = new QLabel(current, frame);
    currentText->setObjectName(QStringLiteral("currentAssignment"));

    auto* cancel = new QPushButton(tr("Cancel"), frame);
    auto* remove = new QPushButton(tr("Remove"), frame);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    remove->setObjectName(QStringLiteral("removeButton"));
    // The buttons take no keys: every key is the capture's.
    for (QPushButton* button : {cancel, remove}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, [this] { done(kRemoved); });

    auto* modifiers = new QHBoxLayout;
    modifiers->addWidget(m_ctrlLabel);
    modifiers->addWidget(m_shiftLabel);
    modifiers->addWidget(m_altLabel);
    modifiers->addStretch();
    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(currentCaption);
    currentRow->addWidget(currentText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(hint);
    layout->addLayout(modifiers);
    layout->addLayout(currentRow);
    layout->addLayout(buttons);
}

void CEditKeyDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // At the Keyboard Map's left edge, half its own height above that
    // dialog's top, but not above the top of the screen.
    if (m_mapDialog) {
        const QRect map = m_mapDialog->frameGeometry();
        int top = map.top() - height() / 2;
        if (QScreen* screen = m_mapDialog->screen()) top = std::max(top, screen->availableGeometry().top());
        move(map.left(), top);
    }
    setFocus(Qt::OtherFocusReason);
}

bool CEditKeyDlg::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // No shortcut takes a key from the capture.
            event->accept();
            return true;
        case QEvent::KeyPress:
            KeyDown(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::KeyRelease:
            KeyUp(static_cast<QKeyEvent*>(event));
            return true;
        default:
            return QDialog::event(event);
    }
}

QLabel* CEditKeyDlg::LabelOf(int qtKey) const {
    switch (qtKey) {
        case Qt::Key_Control: return m_ctrlLabel;
        case Qt::Key_Shift: return m_shiftLabel;
        case Qt::Key_Alt: return m_altLabel;
        default: return nullptr;
    }
}

bool CEditKeyDlg::IsLit(Qt::Key modifier) const {
    const QLabel* label = LabelOf(modifier);
    return label && label->font().bold();
}

void CEditKeyDlg::Light(QLabel* label, bool on) { label->setFont(on ? HeldFont(font()) : font()); }

void CEditKeyDlg::KeyDown(QKeyEvent* event) {
    if (QLabel* label = LabelOf(event->key())) {
        Light(label, true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int vk = VirtualKeyFromQt(event->key(), modifiers.testFlag(Qt::KeypadModifier));
    // A key the map cannot name (a dead key, AltGr): wait for another.
    if (vk == 0) return;
    m_key = vk;
    m_ctrl = modifiers.testFlag(Qt::ControlModifier);
    m_shift = modifiers.testFlag(Qt::ShiftModifier);
    m_alt = modifiers.testFlag(Qt::AltModifier);
    accept();
}

void CEditKeyDlg::KeyUp(QKeyEvent* event) {
    if (QLabel* label = LabelOf(event->key())) Light(label, false);
}

}  // namespace vexlo
