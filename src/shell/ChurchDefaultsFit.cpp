#include "shell/ChurchDefaultsFit.h"

#include "datastore/Schema.h"

namespace vestrel::shell {

namespace {

enum class Value { City, Province, CityAndProvince, Pastor, Religion };

// A record box filled with a church value when its record is new: the file's layout, table and field, and
// how its window names it.
struct FilledBox
{
    Value value;
    const datastore::DatabaseSpec &(*file)();
    const char *table;
    const char *field;
    const char *box; // "a new family's State/Prov."
};

const FilledBox kFilledBoxes[] = {
    {Value::City, &datastore::ParishSchema, "Parishioners", "City", "a new family's City"},
    {Value::Province, &datastore::ParishSchema, "Parishioners", "Province", "a new family's State/Prov."},
    {Value::Religion, &datastore::ParishSchema, "Parishioners", "Religion", "a new family's Religion"},
    {Value::CityAndProvince, &datastore::SacramentSchema, "Baptism", "Birth Place",
     "a new baptism's Birth Place"},
    {Value::Religion, &datastore::SacramentSchema, "Baptism", "Father Religion", "a new baptism's Religion"},
    {Value::Pastor, &datastore::SacramentSchema, "Death", "Minister", "a new death's Minister"},
    {Value::Pastor, &datastore::ApplicantSchema, "Mass", "Celebrant", "a new mass's Celebrant"},
    {Value::Pastor, &datastore::ApplicantSchema, "Mass", "Preacher", "a new mass's Preacher"},
};

QString ValueOf(Value value, const ChurchDefaultValues &values)
{
    switch (value) {
    case Value::City:
        return values.city;
    case Value::Province:
        return values.province;
    case Value::CityAndProvince:
        return values.city + QStringLiteral(", ") + values.province;
    case Value::Pastor:
        return values.pastor;
    case Value::Religion:
        return values.religion;
    }
    return QString();
}

QString NameOf(Value value)
{
    switch (value) {
    case Value::City:
        return QStringLiteral("The city");
    case Value::Province:
        return QStringLiteral("The province");
    case Value::CityAndProvince:
        return QStringLiteral("The city and province");
    case Value::Pastor:
        return QStringLiteral("The pastor's name");
    case Value::Religion:
        return QStringLiteral("The religion");
    }
    return QString();
}

int SizeOf(const FilledBox &box)
{
    const datastore::TableSpec *table = box.file().Table(QString::fromLatin1(box.table));
    const datastore::FieldSpec *field = table ? table->Field(QString::fromLatin1(box.field)) : nullptr;
    return field ? field->size : 0;
}

} // namespace

QString DefaultsThatDoNotFitText(const ChurchDefaultValues &values, const ChurchDefaultValues &before)
{
    QStringList lines;
    for (Value kind :
         {Value::City, Value::Province, Value::CityAndProvince, Value::Pastor, Value::Religion}) {
        const QString value = ValueOf(kind, values);
        if (value == ValueOf(kind, before))
            continue;
        QStringList boxes;
        for (const FilledBox &box : kFilledBoxes) {
            const int size = SizeOf(box);
            if (box.value == kind && size > 0 && value.size() > size)
                boxes << QString::fromLatin1(box.box) + QStringLiteral(" (at most ") + QString::number(size) +
                             QLatin1Char(')');
        }
        if (boxes.isEmpty())
            continue;
        const QString last = boxes.takeLast();
        const QString named =
            boxes.isEmpty() ? last : boxes.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
        lines << NameOf(kind) + QStringLiteral(" \"") + value + QStringLiteral("\" has ") +
                     QString::number(value.size()) + QStringLiteral(" characters, more than ") + named +
                     (boxes.isEmpty() ? QStringLiteral(" holds.") : QStringLiteral(" hold."));
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral(
               "The church's details are saved, but some are longer than the records they fill:\n") +
           lines.join(QLatin1Char('\n')) +
           QStringLiteral("\nOn a new record such a box is left empty for you to type.");
}

} // namespace vestrel::shell
