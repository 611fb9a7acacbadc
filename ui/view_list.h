// The lists of the register and program views: a two-column table in
// report style (grid lines, whole-row single selection, headers that do
// not sort, no row numbers), read-only, over a model of plain texts.
// GUI thread.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <array>
#include <vector>

namespace vexlo {

// Rows of two texts under two headings; each column has its alignment.
class CTextListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    CTextListModel(std::array<QString, 2> headings, std::array<Qt::Alignment, 2> alignments, QObject* parent);

    // Replaces every row.
    void SetRows(std::vector<std::array<QString, 2>> rows);
    // Rewrites one cell; nothing when the row does not exist.
    void SetText(int row, int column, const QString& text);
    // Rewrites a column of the existing rows (texts beyond them are ignored).
    void SetColumn(int column, const QStringList& texts);
    QString Text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::array<QString, 2> m_headings;
    std::array<Qt::Alignment, 2> m_alignments;
    std::vector<std::array<QString, 2>> m_rows;
};

// A table view set up as the views' list.
class CViewList : public QTableView {
    Q_OBJECT
public:
    explicit CViewList(QWidget* parent);

    // Rows from the first visible one to the last, and how many a page
    // shows.
    int TopRow() const;
    int RowsPerPage() const;
    // Selects a row, gives it the current index and scrolls it into view.
    void SelectRow(int row);
    int SelectedRow() const;
    // The width the columns share: the list's client width less a vertical
    // scroll bar.
    int ColumnsWidth() const;
};

}  // namespace vexlo
