/*
 * Builds the stack view, a grid of read-only line edits for the calculator's memory, status and
 * stack registers, and keeps those edits in step with the shared calculator state. The constructor
 * lays out one captioned field per kFields entry, in table order, and the Field indices used by
 * RefreshStack address the same m_edits slots. RefreshStack takes a snapshot under the state's
 * lock and compares it with the last one shown. It formats only the fields whose value changed, or
 * all fields after a mode, complement or format change. The line edits are written only after the
 * lock is released.
 */
#include "ui/visible_stack.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>

#include <mutex>
#include <optional>

#include "engine/calc_state.h"
#include "engine/host.h"
#include "storage/view_placement.h"
#include "ui/key_layout.h"

namespace vexlo {

namespace {

struct FieldInfo {
    const char* label;   // the calculator's names; "Last X" is translated
    const char* name;    // the object's name, for tests; the accessible name is the label without ":"
    bool value;          // a number: right-aligned, fixed pitch
};

// Entry order is the field index: the constructor's f and RefreshStack's kT, kX, kMem and the rest
// all index m_edits in this order.
constexpr std::array<FieldInfo, CVisibleStack::kFieldCount> kFields = {{
    {"MEM:", "MEM", false},
    {"STATUS:", "STATUS", false},
    {"T:", "T", true},
    {"Z:", "Z", true},
    {"Y:", "Y", true},
    {"X:", "X", true},
    {QT_TRANSLATE_NOOP("vexlo::CVisibleStack", "Last X:"), "Last X", true},
    {"I:", "I", true},
}};

}  // namespace

CVisibleStack::CVisibleStack(CAuxViews& views, const CalcState& state, QWidget* owner)
    : CAuxView(views, state, kViewStack, kStackViewKey, tr("Vexlo Stack"), owner) {
    setObjectName(QStringLiteral("stackView"));
    auto* grid = new QGridLayout(this);
    // Columns 1 and 3 hold the edits, so extra width is split between the MEM and STATUS edits,
    // while each value edit spans both.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int f = 0; f < kFieldCount; ++f) {
        const FieldInfo& info = kFields[static_cast<std::size_t>(f)];
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        // The register names (T, X, I, MEM, ...) are the calculator's
        // own; only "Last X" has a translation.
        const QString label = tr(info.label);
        edit->setObjectName(QString::fromLatin1(info.name));
        // The accessible name drops the trailing colon, so "Last X:" is read as "Last X".
        edit->setAccessibleName(label.endsWith(QLatin1Char(':')) ? label.chopped(1) : label);
        if (info.value) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit->setFont(fixed);
        }
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        m_edits[static_cast<std::size_t>(f)] = edit;
        // MEM and STATUS share the first row; each value has a row of its
        // own across the whole width.
        if (f == kMem) {
            grid->addWidget(caption, 0, 0);
            grid->addWidget(edit, 0, 1);
        } else if (f == kStatus) {
            grid->addWidget(caption, 0, 2);
            grid->addWidget(edit, 0, 3);
        } else {
            grid->addWidget(caption, f - 1, 0);
            grid->addWidget(edit, f - 1, 1, 1, 3);
        }
    }
}

QSize CVisibleStack::DefaultSize() const {
    // As wide as the calculator, as high as the fields need.
    return QSize(parentWidget() ? parentWidget()->width() : kFaceWidth, sizeHint().height());
}

// The second flag is ignored here.
void CVisibleStack::Refresh(bool force, bool) { RefreshStack(force); }

void CVisibleStack::RefreshStack(bool force) {
    std::array<std::optional<std::string>, kFieldCount> texts;
    {
        std::lock_guard lock(m_state.m_lock);
        const StackSnapshot now = TakeStackSnapshot(m_state);
        // A mode, complement or format change alters how every value is written, so all fields are
        // redone. The same happens on the first call, when m_shown holds nothing yet.
        const bool all = force || !m_hasShown || now.mode != m_shown.mode ||
                         now.complement != m_shown.complement || now.format != m_shown.format;
        auto value = [&](Field f, uint64_t v, uint64_t old) {
            if (all || v != old) texts[f] = StackValueText(now, v);
        };
        value(kT, now.t, m_shown.t);
        value(kZ, now.z, m_shown.z);
        value(kY, now.y, m_shown.y);
        value(kX, now.x, m_shown.x);
        value(kLastX, now.lastX, m_shown.lastX);
        if (all || now.indexValue != m_shown.indexValue || now.indexExtension != m_shown.indexExtension)
            texts[kI] = StackIndexText(m_state, now);
        if (all || now.mem != m_shown.mem) texts[kMem] = now.mem;
        if (all || now.status != m_shown.status) texts[kStatus] = now.status;
        // The whole snapshot is kept, including fields that were not rewritten, so the next call
        // compares against it.
        m_shown = now;
        m_hasShown = true;
    }
    // Widgets are updated outside the lock, so the state is not held while the line edits repaint.
    for (int f = 0; f < kFieldCount; ++f) {
        const auto& text = texts[static_cast<std::size_t>(f)];
        if (!text) continue;
        // The text is taken as Latin-1, byte for byte, with its length given explicitly.
        m_edits[static_cast<std::size_t>(f)]->setText(QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
        // This counts only the fields actually rewritten.
        ++m_fieldWrites;
    }
}

}  // namespace vexlo
