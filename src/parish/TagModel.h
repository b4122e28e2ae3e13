#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace vestrel::parish {

// The rows of the tagging grid: every family's tag, last name, first name, envelope, street and city
// (families can share a name), each row holding its family's ID, so a row finds its family again whatever its
// text.
class TagModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Row
    {
        QString tag; // "X", one blank, or two blanks for a Null tag
        QString lastName;
        QString firstName;
        QString envelope;
        QString street;
        QString city;
        int id = 0;
    };
    enum Column {
        TagColumn,
        LastNameColumn,
        FirstNameColumn,
        EnvelopeColumn,
        StreetColumn,
        CityColumn,
        IdColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<Row> rows);
    const Row &At(int row) const { return m_rows.at(size_t(row)); }
    void SetTag(int row, const QString &tag);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> m_rows;
};

// A tag as the grid shows it: two blanks for Null, the stored text otherwise.
QString ShownTag(const QVariant &userTag);
// What a switch makes of a shown tag: "X" becomes one blank, anything else "X".
QString SwitchedTag(const QString &shown);

} // namespace vestrel::parish
