/*
 * Lists the storage registers as ID and value rows, reading the shared calculator state under its
 * lock and writing the model only after the lock is released. Refresh picks the least work that
 * still matches the state: a full rebuild when the register count changed, a rewrite of every
 * value when forced or when the number format changed, else only the rows whose raw value differs
 * from the remembered one. m_shownFormat and m_shownValues record what the rows were written from,
 * and each writer updates them along with the text.
 */
#include "ui/register_view.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

#include "engine/calc_state.h"
#include "engine/host.h"
#include "storage/view_placement.h"

namespace vexlo {

namespace {

// Room beside a cell's text, on each side.
constexpr int kCellPadding = 6;

// Keeps a stray count inside 0..kRegisterPoolSize, so a negative count yields no rows.
int RegisterCount(const CalcState& s) { return std::clamp(s.m_registerCount, 0, kRegisterPoolSize); }

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Registers 0 to 15 show two spaces and one hex digit (10 gives "R  A"), 16 to 31 a dot and the
// hex digit of i-16 (17 gives "R .1"), the rest three zero-padded decimal digits (32 gives
// "R032").
QString RegisterRowId(int i) {
    if (i < 16) return QStringLiteral("R  %1").arg(i, 0, 16).toUpper();
    if (i < 32) return QStringLiteral("R .%1").arg(i - 16, 0, 16).toUpper();
    return QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
}

CRegisterView::CRegisterView(CAuxViews& views, const CalcState& state, QWidget* owner)
    : CAuxView(views, state, kViewRegisters, kRegisterViewKey, tr("Register View"), owner) {
    setObjectName(QStringLiteral("registerView"));
    m_list = new CViewList(this);
    m_list->setObjectName(QStringLiteral("registerList"));
    m_list->setAccessibleName(tr("Registers"));
    //: the column of register names (R 0, R .1, R032, ...)
    m_model = new CTextListModel({tr("ID"), tr("Value")},
                                 {Qt::AlignLeft, Qt::AlignRight}, this);
    m_list->setModel(m_model);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

QSize CRegisterView::DefaultSize() const { return SideViewSize(280); }

QList<int> CRegisterView::DefaultColumnWidths() const {
    // The ID a seventh of the list, the value the other six; the ID column
    // never so narrow that the IDs are cut.
    const int w = std::max(1, m_list->ColumnsWidth() / 7);
    // Every ID is four characters in the fixed font, so "R405" measures them all; the padding goes
    // on both sides.
    const int id = m_list->fontMetrics().horizontalAdvance(QStringLiteral("R405")) + 2 * kCellPadding;
    const int first = std::max(w, id);
    // The value takes what is left of seven sevenths: with 700 pixels w is 100, and an ID width of
    // 120 leaves the value 580.
    return {first, std::max(1, 7 * w - first)};
}

// Uses the remembered mode, complement and format rather than the state's, so one rewritten row
// matches the others until Refresh sees the format change.
QString CRegisterView::ValueText(int i) const {
    return Latin1(RegisterText(m_state.m_registers[static_cast<std::size_t>(i)].m_value, m_shownFormat.currentMode,
                               m_shownFormat.currentComplement, m_shownFormat));
}

void CRegisterView::RebuildRegisterRows() {
    std::vector<std::array<QString, 2>> rows;
    {
        std::lock_guard lock(m_state.m_lock);
        m_shownFormat = RegisterTextFormat::Of(m_state);
        const int count = RegisterCount(m_state);
        rows.reserve(static_cast<std::size_t>(count));
        // m_shownValues is resized only here, so its length follows the row count of the last
        // rebuild.
        m_shownValues.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            rows.push_back({RegisterRowId(i), ValueText(i)});
            m_shownValues[static_cast<std::size_t>(i)] = m_state.m_registers[static_cast<std::size_t>(i)].m_value;
        }
    }
    m_valueWrites += static_cast<int>(rows.size());
    m_model->SetRows(std::move(rows));
}

void CRegisterView::RefreshRegisterValues() {
    QStringList values;
    {
        std::lock_guard lock(m_state.m_lock);
        m_shownFormat = RegisterTextFormat::Of(m_state);
        // Never beyond the rows already there nor the registers that exist, which also keeps the
        // m_shownValues index in range.
        const int count = std::min(m_model->rowCount(), RegisterCount(m_state));
        values.reserve(count);
        for (int i = 0; i < count; ++i) {
            values.append(ValueText(i));
            m_shownValues[static_cast<std::size_t>(i)] = m_state.m_registers[static_cast<std::size_t>(i)].m_value;
        }
    }
    m_valueWrites += static_cast<int>(values.size());
    m_model->SetColumn(1, values);
}

void CRegisterView::RefreshRegisterRow(int i) {
    if (i < 0 || i >= m_model->rowCount()) return;
    QString text;
    {
        std::lock_guard lock(m_state.m_lock);
        // Checked again under the lock: the count may have shrunk since Refresh listed the changed
        // rows.
        if (i >= RegisterCount(m_state)) return;
        text = ValueText(i);
        m_shownValues[static_cast<std::size_t>(i)] = m_state.m_registers[static_cast<std::size_t>(i)].m_value;
    }
    ++m_valueWrites;
    m_model->SetText(i, 1, text);
}

void CRegisterView::SyncRegisterRows() {
    int count = 0;
    {
        std::lock_guard lock(m_state.m_lock);
        count = RegisterCount(m_state);
    }
    if (count == m_model->rowCount()) return;
    // The list stays where it was: the row at the top stays at the top (R 0
    // when the list was not scrolled), as far as the rows left allow.
    const int top = m_list->TopRow();
    RebuildRegisterRows();
    const int rows = m_model->rowCount();
    if (rows > 0) m_list->scrollTo(m_model->index(std::min(top, rows - 1), 0), QAbstractItemView::PositionAtTop);
}

void CRegisterView::SelectRegister(int i) {
    if (i < 0 || i >= m_model->rowCount()) return;
    m_list->SelectRow(i);
}

// Changed rows are collected under one lock and written afterwards; each RefreshRegisterRow takes
// the lock again and reads its value anew. selectLine is not used here.
void CRegisterView::Refresh(bool force, bool) {
    int count = 0;
    bool formatChanged = false;
    std::vector<int> changed;
    {
        std::lock_guard lock(m_state.m_lock);
        count = RegisterCount(m_state);
        formatChanged = RegisterTextFormat::Of(m_state) != m_shownFormat;
        if (count == m_model->rowCount() && !force && !formatChanged) {
            for (int i = 0; i < count; ++i)
                if (m_state.m_registers[static_cast<std::size_t>(i)].m_value !=
                    m_shownValues[static_cast<std::size_t>(i)])
                    changed.push_back(i);
        }
    }
    if (count != m_model->rowCount()) {
        SyncRegisterRows();
    } else if (force || formatChanged) {
        RefreshRegisterValues();
    } else {
        for (int i : changed) RefreshRegisterRow(i);
    }
}

}  // namespace vexlo
