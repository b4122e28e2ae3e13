#pragma once

#include "ui/DataControl.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QTableView>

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
};

// The rows of a data control's recordset as a small read-only table model. It reads them again when the
// control's rows change, never while a change is pending, and keeps the control's current record.
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RecordsetModel(DataControl &control, std::vector<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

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
};

// A grid showing a data control's rows; its current row is the control's current record, both ways.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    DataGrid(DataControl &data, std::vector<GridColumn> columns, const QString &name,
             QWidget *parent = nullptr);

    RecordsetModel &Model() { return *m_model; }

signals:
    // The user chose a row with the mouse or Enter; the control's current record is that row.
    void RowChosen();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ShowControlRow();

    DataControl &m_data;
    RecordsetModel *m_model;
    bool m_following = false;
};

} // namespace vestrel::ui
