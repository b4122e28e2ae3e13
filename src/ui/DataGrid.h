#pragma once

#include "ui/DataControl.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <utility>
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
    // Writes the typed cells (by column) to the row's record; false when they stay to be written (the form
    // said why), true when written or when they went with a record another program took away.
    std::function<bool(const QByteArray &bookmark, const std::map<int, QVariant> &cells)> writeRow;
    // A row's first cell was typed: the change of its record begins here, not when the row is written, on
    // the row as the grid shows it (RecordsetModel::RowAsShown).
    std::function<void(const QByteArray &bookmark, const std::vector<std::pair<QString, QVariant>> &shown)>
        beginRow;
};

// The rows of a data control's recordset as a table model, read-only unless given GridEditing. It is lazy:
// the rows come into the model in steps as the view scrolls to them (canFetchMore, fetchMore), and a row's
// cells are read and formatted only when the view asks for them, a few blocks of rows kept at a time; so a
// table of any size shows at once and holds only what is shown. It counts and reads the rows again when the
// control's rows change, never while a change is pending, and leaves the control's current record where it
// was. Editable, it keeps one row's typed cells until the row is written or dropped; no role gives the stored
// value of a masked column.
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
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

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
    // The rows of the recordset, whether or not the view has reached them yet.
    int RowsStored() const { return m_total; }
    // Brings rows into the model up to `row` (every row for -1), as scrolling there would.
    void FetchTo(int row);
    // The row of the control's current record; -1 when none is shown.
    int RowOfCurrent() const;
    QByteArray Bookmark(int row) const;
    // The stored values of the fields a row shows (field and value), as they were read to show it: what a
    // change or delete of that row compares the file's row with. Empty when the row cannot be read.
    std::vector<std::pair<QString, QVariant>> RowAsShown(int row) const;
    // Counts the rows again and forgets the rows read.
    void Reload();

private:
    // A run of rows read together, with their bookmarks, formatted cells and the values they show.
    struct Block
    {
        std::vector<QByteArray> bookmarks;
        std::vector<QStringList> cells;
        std::vector<std::vector<QVariant>> values;
        quint64 used = 0;
    };
    // The block of a row, read when it is not kept; nullptr when it cannot be read now (a change is pending
    // on the control, whose cursor must not move) or at all.
    const Block *BlockOf(int row) const;
    bool ReadBlock(int first, Block &block) const;

    DataControl &m_data;
    std::vector<GridColumn> m_columns;
    int m_total = 0;
    int m_fetched = 0;
    bool m_fetching = false;
    mutable std::map<int, Block> m_blocks;
    mutable quint64 m_uses = 0;
    GridEditing m_editing;
    int m_pendingRow = -1;
    std::map<int, QVariant> m_pending;
    std::map<int, QString> m_pendingShown;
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
    // The row the user chose: the first row selected whole (by its record selector), else the current row
    // when the user put it there by a key or a click, never one the grid went to by itself (on opening, as
    // the rows were read again, after a deletion); -1 when none.
    int ChosenRow() const;
    // Makes a row current and chosen, selected whole, as a click on its record selector does.
    void ChooseRow(int row);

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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void ShowControlRow();
    // The current row is the user's choice.
    void NoteChosen();

    DataControl &m_data;
    RecordsetModel *m_model;
    bool m_following = false;
    // The bookmark of the row the user chose last; it counts while that row is current.
    QByteArray m_chosen;
    // A move refused by the row's write is over: the click or key that made it selects nothing more.
    bool m_moveRefused = false;
    // A refused cell to open again: where, and the text typed.
    std::optional<std::pair<QPersistentModelIndex, QString>> m_reopen;
};

} // namespace vestrel::ui
