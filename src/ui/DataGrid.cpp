#include "ui/DataGrid.h"

#include "db/EngineError.h"
#include "ui/FormBase.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace vestrel::ui {

RecordsetModel::RecordsetModel(DataControl &control, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_data(control), m_columns(std::move(columns))
{
    connect(&m_data, &DataControl::RowsChanged, this, &RecordsetModel::Reload);
    Reload();
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_cells[static_cast<size_t>(index.row())].at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[static_cast<size_t>(index.column())].alignment);
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[static_cast<size_t>(section)].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

int RecordsetModel::RowOfCurrent() const
{
    if (!m_data.HasCurrent() || m_data.EditMode() == db::EditMode::Add)
        return -1;
    const QByteArray current = m_data.Recordset().Bookmark();
    for (size_t i = 0; i < m_bookmarks.size(); ++i)
        if (m_bookmarks[i] == current)
            return static_cast<int>(i);
    return -1;
}

QByteArray RecordsetModel::Bookmark(int row) const
{
    return row >= 0 && row < rowCount() ? m_bookmarks[static_cast<size_t>(row)] : QByteArray();
}

void RecordsetModel::Reload()
{
    // Moving the cursor would drop a pending change; the rows are read once it has ended.
    if (m_data.EditMode() != db::EditMode::None)
        return;
    beginResetModel();
    m_bookmarks.clear();
    m_cells.clear();
    db::Recordset &records = m_data.Recordset();
    if (m_data.IsOpen() && m_data.RecordCount() > 0) {
        const QByteArray current = m_data.HasCurrent() ? records.Bookmark() : QByteArray();
        for (records.MoveFirst(); !records.Eof(); records.MoveNext()) {
            QStringList row;
            for (const GridColumn &column : m_columns) {
                const db::FieldValue field = records.Field(column.field);
                row << (column.format ? column.format(field) : FieldText(field));
            }
            m_cells.push_back(row);
            m_bookmarks.push_back(records.Bookmark());
        }
        if (!current.isEmpty())
            records.SetBookmark(current);
        else
            records.MoveFirst();
    }
    endResetModel();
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
}

void DataGrid::ShowControlRow()
{
    const int row = m_model->RowOfCurrent();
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
    try {
        m_data.GoTo(m_model->Bookmark(current.row()));
    } catch (const db::EngineError &) {
        // The row is gone from the file: the grid shows the rows as they are now instead.
        m_model->Reload();
    }
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (IsEnterKey(event->key()) && currentIndex().isValid()) {
        emit RowChosen();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        emit RowChosen();
}

} // namespace vestrel::ui
