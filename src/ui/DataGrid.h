#pragma once

#include "ui/DataControl.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QTableView>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vestrel::ui {

// One column of a grid bound to a data control: its heading, the field it shows, how it is aligned
// and formatted (FieldText when no formatter is given), and whether it is hidden.
struct GridColumn
{
    QString header;
    QString field;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    DataControl::Formatter format = {};
    bool hidden = false;
    // Editable grids: a Yes/No field shown as a check box, and a field whose editor shows dots.
    bool check = false;
    bool masked = false;
};

// How an editable grid's cells are changed; the form holds the rules, the grid only keeps what was typed.
struct GridEditing
{
    // Why a column takes no typing; nothing when it does.
    std::function<std::optional<QString>(int column)> readOnly;
    // A typed cell (text, or a bool for a check box): fills the value to store and the text to show, or
    // gives why it is refused.
    std::function<std::optional<QString>(int row, int column, const QVariant &typed, QVariant &stored,
                                         QString &shown)>
        checkCell;
    // Writes the typed cells (by column) to the row's record; false when it failed (the form said why).
    std::function<bool(const QByteArray &bookmark, const std::map<int, QVariant> &cells)> writeRow;
};

// The rows of a data control's recordset as a small table model, read-only unless given GridEditing. It
// reads them again when the control's rows change, never while a change is pending, and keeps the control's
// current record. Editable, it keeps one row's typed cells until the row is written or dropped; no role
// gives the stored value of a masked column.
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RecordsetModel(DataControl &control, std::vector<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void SetEditing(GridEditing editing);
    bool Editable() const { return static_cast<bool>(m_editing.writeRow); }
    const GridEditing &Editing() const { return m_editing; }
    // The row whose typed cells are not yet written; -1 when none.
    int PendingRow() const { return m_pendingRow; }
    // Writes the pending row (true when there was none); on failure the typed cells stay.
    bool WritePending();
    // Forgets the typed cells and reads the rows again.
    void DropPending();
    // Why the last setData was refused; empty when it was not.
    QString LastRefusal() const { return m_lastRefusal; }

    const std::vector<GridColumn> &Columns() const { return m_columns; }
    // The row of the control's current record; -1 when none is shown.
    int RowOfCurrent() const;
    QByteArray Bookmark(int row) const;
    // Reads the rows again.
    void Reload();

private:
    DataControl &m_data;
    std::vector<GridColumn> m_columns;
    std::vector<QByteArray> m_bookmarks;
    std::vector<QStringList> m_cells;
    GridEditing m_editing;
    int m_pendingRow = -1;
    std::map<int, QVariant> m_pending;
    QString m_lastRefusal;
};

// A grid showing a data control's rows; its current row is the control's current record, both ways.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    DataGrid(DataControl &data, std::vector<GridColumn> columns, const QString &name,
             QWidget *parent = nullptr);

    RecordsetModel &Model() { return *m_model; }

    // Makes the grid editable: cells change in place, a row is written when it is left (or by WriteRow),
    // rows are selected by their record selectors, several at once.
    void SetEditing(GridEditing editing);
    // Closes an open cell editor, keeping its text, and writes the pending row; false when it was refused.
    bool WriteRow();
    // A cell editor is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

signals:
    // The user chose a row with the mouse or Enter; the control's current record is that row.
    void RowChosen();
    // Editable grids: a key was typed on a column that takes none.
    void ReadOnlyTyped(int column);
    // Editable grids: a typed cell was refused; the cell opens again with the text typed.
    void CellRefused(const QString &reason);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void ShowControlRow();

    DataControl &m_data;
    RecordsetModel *m_model;
    bool m_following = false;
    // A refused cell to open again: where, and the text typed.
    std::optional<std::pair<QPersistentModelIndex, QString>> m_reopen;
};

} // namespace vestrel::ui
