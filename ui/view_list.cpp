/*
 * Implements a two-column text model and the table view that shows it. CTextListModel keeps rows
 * of two strings in a vector. It reports edits either as a full model reset (SetRows) or as
 * dataChanged ranges (SetText, SetColumn), so a view over it learns which cells changed. CViewList
 * is set up once in its constructor as a read-only, single-row-selection list with rows of a fixed
 * height. Its helpers compute rows and pages from that height and from the current selection
 * model.
 */
#include "ui/view_list.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>

#include <algorithm>

namespace vexlo {

CTextListModel::CTextListModel(std::array<QString, 2> headings, std::array<Qt::Alignment, 2> alignments,
                               QObject* parent)
    : QAbstractTableModel(parent), m_headings(std::move(headings)), m_alignments(alignments) {}

void CTextListModel::SetRows(std::vector<std::array<QString, 2>> rows) {
    // The reset brackets the swap, so views over the model drop every index and selection into the
    // old rows before the vector changes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void CTextListModel::SetText(int row, int column, const QString& text) {
    // An out-of-range row or column is silently ignored; the column is bounded to 0 or 1 because
    // each row holds exactly two strings.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column > 1) return;
    m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    const QModelIndex cell = index(row, column);
    // Only this one cell and only the display role are reported as changed; alignments never
    // change after construction.
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void CTextListModel::SetColumn(int column, const QStringList& texts) {
    if (column < 0 || column > 1) return;
    // Only existing rows are rewritten. With 5 rows and 8 texts, count is 5 and the last 3 texts
    // are dropped; with 3 texts, rows 3 and 4 keep their old text.
    const int count = std::min(static_cast<int>(m_rows.size()), static_cast<int>(texts.size()));
    // Returning here also keeps index(-1, column) out of the range reported below.
    if (count == 0) return;
    for (int row = 0; row < count; ++row)
        m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = texts[row];
    emit dataChanged(index(0, column), index(count - 1, column), {Qt::DisplayRole});
}

QString CTextListModel::Text(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column > 1) return {};
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int CTextListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows, so no cell has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CTextListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CTextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() > 1) return {};
    switch (role) {
        case Qt::DisplayRole:
        // Assistive technologies get the same text as the display.
        case Qt::AccessibleTextRole: return Text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // The column's horizontal alignment is combined with vertical centring, so AlignRight
            // becomes AlignRight | AlignVCenter.
            return QVariant::fromValue(m_alignments[static_cast<std::size_t>(index.column())] | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant CTextListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the two column headings exist; vertical sections get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section > 1) return {};
    switch (role) {
        case Qt::DisplayRole: return m_headings[static_cast<std::size_t>(section)];
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(m_alignments[static_cast<std::size_t>(section)] | Qt::AlignVCenter);
        default: return {};
    }
}

CViewList::CViewList(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Rows of one text line, as a list has them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 6 pixels. RowsPerPage divides by this same value,
    // so changing it changes the page arithmetic.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
}

int CViewList::TopRow() const {
    // rowAt(0) is -1 when no row is at the top of the viewport, as with an empty model; that case
    // becomes row 0.
    const int row = rowAt(0);
    return row < 0 ? 0 : row;
}

int CViewList::RowsPerPage() const {
    const int height = verticalHeader()->defaultSectionSize();
    // Only whole rows count, and never fewer than one: a 100-pixel viewport with 20-pixel rows
    // gives 5, and a 10-pixel one gives 1.
    return height > 0 ? std::max(1, viewport()->height() / height) : 1;
}

void CViewList::SelectRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    const QModelIndex cell = model()->index(row, 0);
    // ClearAndSelect with Rows replaces any selection with the whole row and moves the current
    // index along with it.
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(cell, QAbstractItemView::EnsureVisible);
}

int CViewList::ColumnsWidth() const {
    // The scroll bar's extent is subtracted whether or not a bar is showing, so the result does
    // not depend on whether the list currently scrolls.
    return contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int CViewList::SelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // The result is -1 when nothing is selected or there is no selection model; single selection
    // allows at most one row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace vexlo
