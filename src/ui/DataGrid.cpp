#include "ui/DataGrid.h"

#include "db/EngineError.h"
#include "ui/FirstKey.h"
#include "ui/FormBase.h"
#include "ui/WholeValues.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace vestrel::ui {

namespace {

// The editors of an editable grid: a masked column's editor echoes dots.
class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(const RecordsetModel &model, QObject *parent) : QStyledItemDelegate(parent), m_model(model)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor);
            line && m_model.Columns()[static_cast<size_t>(index.column())].masked)
            line->setEchoMode(QLineEdit::Password);
        return editor;
    }

private:
    const RecordsetModel &m_model;
};

} // namespace

namespace {

// Rows come into the model in steps of this many, and are read in blocks of this many.
constexpr int kFetchStep = 256;
constexpr int kBlockRows = 64;
// Blocks kept at a time: a few screens either way of the rows shown.
constexpr size_t kBlocksKept = 32;

} // namespace

RecordsetModel::RecordsetModel(DataControl &control, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_data(control), m_columns(std::move(columns))
{
    connect(&m_data, &DataControl::RowsChanged, this, &RecordsetModel::Reload);
    Reload();
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fetched;
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

bool RecordsetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_fetched < m_total;
}

void RecordsetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        FetchTo(m_fetched + kFetchStep - 1);
}

void RecordsetModel::FetchTo(int row)
{
    const int rows = row < 0 ? m_total : std::min(m_total, row + 1);
    // Whoever hears of the rows coming may ask for more: they come once these are in.
    if (rows <= m_fetched || m_fetching)
        return;
    m_fetching = true;
    beginInsertRows(QModelIndex(), m_fetched, rows - 1);
    m_fetched = rows;
    endInsertRows();
    m_fetching = false;
}

bool RecordsetModel::ReadBlock(int first, Block &block) const
{
    // The control's cursor serves the form as well: it is put back where it was, and never moved while a
    // change is pending on it.
    if (!m_data.IsOpen() || m_data.EditMode() != db::EditMode::None)
        return false;
    db::Recordset &records = m_data.Recordset();
    const bool bof = records.Bof();
    const bool eof = !bof && records.Eof();
    // The current record may be gone (deleted elsewhere): the cursor goes back onto it all the same, never
    // onto the block's last row, which the form would then take for its record.
    const QByteArray current = bof || eof ? QByteArray() : records.Place();
    const int last = std::min(m_total, first + kBlockRows);
    bool read = true;
    try {
        records.SetAbsolutePosition(first);
        for (int row = first; row < last && !records.Eof(); ++row) {
            QStringList cells;
            std::vector<QVariant> values;
            cells.reserve(static_cast<int>(m_columns.size()));
            values.reserve(m_columns.size());
            for (const GridColumn &column : m_columns) {
                const db::FieldValue field = records.Field(column.field);
                cells << (column.format ? column.format(field) : FieldText(field));
                values.push_back(field.Value());
            }
            block.cells.push_back(std::move(cells));
            block.values.push_back(std::move(values));
            block.bookmarks.push_back(records.Bookmark());
            if (row + 1 < last)
                records.MoveNext();
        }
    } catch (const db::EngineError &) {
        // Rows gone since they were counted: the rest of the block shows empty until the rows are counted
        // again.
        read = !block.cells.empty();
    }
    try {
        if (!current.isEmpty()) {
            records.SetBookmark(current);
        } else if (records.RecordCount() > 0) {
            if (bof) {
                records.MoveFirst();
                records.MovePrevious();
            } else if (eof) {
                records.MoveLast();
                records.MoveNext();
            }
        }
    } catch (const db::EngineError &) {
        // The current record is gone: the cursor stands on it still, and the control finds that out as it
        // would have.
    }
    return read;
}

const RecordsetModel::Block *RecordsetModel::BlockOf(int row) const
{
    if (row < 0 || row >= m_total)
        return nullptr;
    const int first = row - row % kBlockRows;
    auto found = m_blocks.find(first);
    if (found == m_blocks.end()) {
        Block block;
        if (!ReadBlock(first, block))
            return nullptr;
        if (m_blocks.size() >= kBlocksKept) {
            auto oldest =
                std::min_element(m_blocks.begin(), m_blocks.end(),
                                 [](const auto &a, const auto &b) { return a.second.used < b.second.used; });
            m_blocks.erase(oldest);
        }
        found = m_blocks.emplace(first, std::move(block)).first;
    }
    found->second.used = ++m_uses;
    return &found->second;
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const GridColumn &column = m_columns[static_cast<size_t>(index.column())];
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole)
        return role == Qt::TextAlignmentRole
                   ? QVariant::fromValue(Editable() && column.check ? Qt::AlignCenter : column.alignment)
                   : QVariant();
    QString cell;
    const auto typed =
        index.row() == m_pendingRow ? m_pendingShown.find(index.column()) : m_pendingShown.end();
    if (typed != m_pendingShown.end()) {
        cell = typed->second;
    } else if (const Block *block = BlockOf(index.row())) {
        const size_t at = static_cast<size_t>(index.row() % kBlockRows);
        if (at < block->cells.size())
            cell = block->cells[at].at(index.column());
    }
    if (Editable() && column.check)
        return role == Qt::CheckStateRole ? QVariant(cell.isEmpty() ? Qt::Unchecked : Qt::Checked)
                                          : QVariant();
    if (role == Qt::DisplayRole)
        return cell;
    if (role == Qt::EditRole && Editable())
        return column.masked ? QString() : cell;
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[static_cast<size_t>(section)].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !Editable() || (m_editing.readOnly && m_editing.readOnly(index.column())))
        return flags;
    return flags | (m_columns[static_cast<size_t>(index.column())].check ? Qt::ItemIsUserCheckable
                                                                         : Qt::ItemIsEditable);
}

bool RecordsetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    m_lastRefusal.clear();
    if (!index.isValid() || !Editable() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const bool check = m_columns[static_cast<size_t>(index.column())].check;
    if (role != (check ? Qt::CheckStateRole : Qt::EditRole))
        return false;
    // Typing goes on in one row at a time: the grid writes a row before it leaves it.
    if (m_pendingRow >= 0 && m_pendingRow != index.row() && !WritePending())
        return false;
    const QVariant typed = check ? QVariant(value.toInt() == Qt::Checked) : QVariant(value.toString());
    QVariant stored;
    QString shown;
    if (const std::optional<QString> refusal =
            m_editing.checkCell(index.row(), index.column(), typed, stored, shown)) {
        m_lastRefusal = *refusal;
        return false;
    }
    if (m_pendingRow != index.row() && m_editing.beginRow)
        m_editing.beginRow(Bookmark(index.row()), RowAsShown(index.row()));
    m_pendingRow = index.row();
    m_pending[index.column()] = stored;
    m_pendingShown[index.column()] = shown;
    emit dataChanged(index, index);
    return true;
}

void RecordsetModel::SetEditing(GridEditing editing)
{
    beginResetModel();
    m_editing = std::move(editing);
    m_pending.clear();
    m_pendingShown.clear();
    m_pendingRow = -1;
    endResetModel();
}

bool RecordsetModel::WritePending()
{
    if (m_pendingRow < 0)
        return true;
    if (!m_editing.writeRow(Bookmark(m_pendingRow), m_pending))
        return false;
    DropPending();
    return true;
}

void RecordsetModel::DropPending()
{
    m_pending.clear();
    m_pendingShown.clear();
    m_pendingRow = -1;
    Reload();
}

int RecordsetModel::RowOfCurrent() const
{
    if (!m_data.HasCurrent() || m_data.EditMode() == db::EditMode::Add)
        return -1;
    // A record deleted elsewhere stays the current row until the control moves off it.
    const QByteArray current = m_data.Recordset().Place();
    // The rows kept first: the grid's own moves land among them.
    for (const auto &[first, block] : m_blocks)
        for (size_t i = 0; i < block.bookmarks.size(); ++i)
            if (block.bookmarks[i] == current)
                return first + static_cast<int>(i);
    const int position = m_data.Recordset().AbsolutePosition();
    return position < m_total ? position : -1;
}

QByteArray RecordsetModel::Bookmark(int row) const
{
    const Block *block = row < rowCount() ? BlockOf(row) : nullptr;
    const size_t at = static_cast<size_t>(row % kBlockRows);
    return block && at < block->bookmarks.size() ? block->bookmarks[at] : QByteArray();
}

std::vector<std::pair<QString, QVariant>> RecordsetModel::RowAsShown(int row) const
{
    std::vector<std::pair<QString, QVariant>> shown;
    const Block *block = row < rowCount() ? BlockOf(row) : nullptr;
    const size_t at = static_cast<size_t>(row % kBlockRows);
    if (!block || at >= block->values.size())
        return shown;
    for (size_t c = 0; c < m_columns.size(); ++c)
        shown.emplace_back(m_columns[c].field, block->values[at][c]);
    return shown;
}

void RecordsetModel::Reload()
{
    // Moving the cursor would drop a pending change; the rows are counted once it has ended. Typed cells not
    // yet written are kept the same way.
    if (m_data.EditMode() != db::EditMode::None || m_pendingRow >= 0)
        return;
    beginResetModel();
    m_blocks.clear();
    m_total = m_data.IsOpen() ? m_data.RecordCount() : 0;
    // The rows the view had reached stay in reach, so a change does not scroll the grid back, and so does the
    // current record's row. No rows come in while the reset is being heard: whoever hears it after one that
    // asked for more would hear of rows inserted into a model it has not seen reset yet.
    m_fetched = std::min(m_total, std::max({m_fetched, kFetchStep, RowOfCurrent() + 1}));
    m_fetching = true;
    endResetModel();
    m_fetching = false;
}

DataGrid::DataGrid(DataControl &control, std::vector<GridColumn> columns, const QString &name,
                   QWidget *parent)
    : QTableView(parent), m_data(control), m_model(new RecordsetModel(control, std::move(columns), this))
{
    setObjectName(name);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    for (size_t c = 0; c < m_model->Columns().size(); ++c)
        setColumnHidden(static_cast<int>(c), m_model->Columns()[c].hidden);
    connect(&m_data, &DataControl::Reposition, this, &DataGrid::ShowControlRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::ShowControlRow);
    ShowControlRow();
    TellsWholeCells(this);
}

void DataGrid::SetEditing(GridEditing editing)
{
    m_model->SetEditing(std::move(editing));
    setItemDelegate(new GridDelegate(*m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Rows are chosen for deletion by their record selectors only, never by being current.
    clearSelection();
    ShowControlRow();
    clearSelection();
}

bool DataGrid::WriteRow()
{
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            const bool refused = m_reopen.has_value();
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (refused)
                return false;
        }
    }
    return m_model->WritePending();
}

void DataGrid::commitData(QWidget *editor)
{
    // An editor already closed (one losing the focus as it goes) has nothing more to give.
    if (m_reopen || indexWidget(currentIndex()) != editor)
        return;
    const QModelIndex index = currentIndex();
    QAbstractItemView::commitData(editor);
    if (!m_model->LastRefusal().isEmpty()) {
        auto *line = qobject_cast<QLineEdit *>(editor);
        m_reopen.emplace(index, line ? line->text() : QString());
    }
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!m_reopen) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // The refusal is said once the editor is gone and the key that closed it is over; then the cell opens
    // again with what was typed.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const auto [index, typed] = *m_reopen;
    const QString reason = m_model->LastRefusal();
    QTimer::singleShot(0, this, [this, index = index, typed = typed, reason] {
        m_reopen.reset();
        emit CellRefused(reason);
        if (!index.isValid())
            return;
        m_following = true;
        setCurrentIndex(index);
        m_following = false;
        edit(index);
        if (auto *line = qobject_cast<QLineEdit *>(indexWidget(index)))
            line->setText(typed);
    });
}

int DataGrid::ChosenRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty())
        return selected.first().row();
    const int row = currentIndex().row();
    return row >= 0 && !m_chosen.isEmpty() && m_model->Bookmark(row) == m_chosen ? row : -1;
}

void DataGrid::ChooseRow(int row)
{
    if (row < 0 || row >= m_model->RowsStored())
        return;
    m_model->FetchTo(row);
    const QModelIndex index = m_model->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
    m_following = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_following = false;
    scrollTo(index);
    NoteChosen();
}

void DataGrid::NoteChosen()
{
    const int row = currentIndex().row();
    m_chosen = row >= 0 ? m_model->Bookmark(row) : QByteArray();
}

void DataGrid::ShowControlRow()
{
    const int row = m_model->RowOfCurrent();
    if (row >= 0)
        m_model->FetchTo(row);
    m_following = true;
    if (row < 0)
        clearSelection();
    else
        setCurrentIndex(m_model->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
    m_following = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid() || current.row() == previous.row())
        return;
    if (m_data.EditMode() != db::EditMode::None)
        return;
    // A row is written when it is left; a refused write keeps it current, and the user's choice.
    if (m_model->PendingRow() >= 0 && m_model->PendingRow() == previous.row()) {
        if (!m_model->WritePending()) {
            m_following = true;
            setCurrentIndex(m_model->index(previous.row(), previous.column()));
            m_following = false;
            m_moveRefused = true;
            NoteChosen();
            return;
        }
    }
    try {
        m_data.GoTo(m_model->Bookmark(current.row()));
        NoteChosen();
    } catch (const db::EngineError &) {
        // The row is gone from the file: the grid shows the rows as they are now instead.
        m_model->Reload();
    }
}

void DataGrid::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!m_moveRefused)
        QTableView::setSelection(rect, command);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    m_moveRefused = false;
    QTableView::mousePressEvent(event);
    m_moveRefused = false;
    // A click on the row already current chooses it too.
    if (indexAt(event->position().toPoint()).isValid())
        NoteChosen();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // The end of the table is its last row, not the last one the view has reached so far.
    if (event->key() == Qt::Key_End && event->modifiers().testFlag(Qt::ControlModifier))
        m_model->FetchTo(-1);
    if (m_model->Editable()) {
        const QModelIndex current = currentIndex();
        if (TypesCharacter(event) && current.isValid() && !(m_model->flags(current) & Qt::ItemIsEditable) &&
            !(m_model->flags(current) & Qt::ItemIsUserCheckable)) {
            NoteChosen();
            emit ReadOnlyTyped(current.column());
            return;
        }
        m_moveRefused = false;
        QTableView::keyPressEvent(event);
        m_moveRefused = false;
        // A key that leaves the row where it is (Up on the first row, Tab, typing) chooses it too.
        if (currentIndex().isValid())
            NoteChosen();
        return;
    }
    if (IsEnterKey(event->key()) && currentIndex().isValid()) {
        emit RowChosen();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (m_model->Editable())
        return;
    if (indexAt(event->position().toPoint()).isValid())
        emit RowChosen();
}

} // namespace vestrel::ui
