/*
 * A flat table model over a vector of rows held in m_rows. SetRows replaces every row at once
 * inside a model reset, and SetTag changes one row's tag, signalling only that cell. The data
 * method gives alignment and display text per column. ShownTag and SwitchedTag turn a stored tag
 * into the text the grid shows and the text a switch gives.
 */
#include "parish/TagModel.h"

namespace vestrel::parish {

void TagModel::SetRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TagModel::SetTag(int row, const QString &tag)
{
    // at() throws std::out_of_range for a bad row before any signal is sent.
    m_rows.at(size_t(row)).tag = tag;
    const QModelIndex cell = index(row, TagColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int TagModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so any valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TagModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TagModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = m_rows[size_t(index.row())];
    // The tag is centred, the envelope right-aligned and every other column left-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() == TagColumn        ? QVariant(Qt::AlignCenter)
               : index.column() == EnvelopeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                  : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TagColumn:
        return row.tag;
    case LastNameColumn:
        return row.lastName;
    case FirstNameColumn:
        return row.firstName;
    case EnvelopeColumn:
        return row.envelope;
    case StreetColumn:
        return row.street;
    case CityColumn:
        return row.city;
    case IdColumn:
        return row.id;
    default:
        return {};
    }
}

QString ShownTag(const QVariant &userTag)
{
    // A null tag shows as two blanks, which SwitchedTag treats like any tag that is not "X".
    return userTag.isNull() ? QStringLiteral("  ") : userTag.toString();
}

QString SwitchedTag(const QString &shown)
{
    // "X" becomes one blank, and anything else, including two blanks, becomes "X".
    return shown == QLatin1String("X") ? QStringLiteral(" ") : QStringLiteral("X");
}

} // namespace vestrel::parish
