/*
 * Holds the table rules behind the browser and the bulk dialogs: which files and tables are
 * listed, which fields and rows may not be changed, and how typed text becomes a stored value. The
 * kept-row, derived-field and link-field lists are gathered from the stores that own the tables.
 * Each list is built once, on first use, and then shared. ProtectedField checks those declared
 * lists first and then the file's own unique indexes and relations. ReadCellValue turns one typed
 * text into a QVariant of the field's type, or into a refusal sentence.
 */
#include "admin/rules/TableRules.h"

#include "datastore/FileNames.h"
#include "db/Currency.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "donations/rules/TotalDonations.h"
#include "donations/rules/WeeklyRecount.h"
#include "ministries/rules/MinistryStore.h"
#include "ministries/rules/StipendBook.h"
#include "parish/rules/FamilyStore.h"
#include "sacraments/rules/RegisterTraits.h"
#include "shared/Envelope.h"
#include "startup/SystemDb.h"
#include "ui/Formats.h"

#include <algorithm>
#include <limits>

namespace vestrel::admin {

namespace {

// Every table and field name here is matched without regard to letter case.
bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The rows, derived fields and links each store states of the tables it owns.
template <class Fact> void Append(std::vector<Fact> &all, const std::vector<Fact> &more)
{
    all.insert(all.end(), more.begin(), more.end());
}

// Built once, on the first call, by a function-local static. KeptRuleOf takes the first rule that
// matches, so the order in which the stores are appended decides which rule wins if two of them
// name the same table.
const std::vector<datastore::KeptRows> &KeptRules()
{
    static const std::vector<datastore::KeptRows> rules = [] {
        std::vector<datastore::KeptRows> all = parish::KeptFamilyRows();
        Append(all, sacraments::RegisterKeptRows());
        Append(all, ministries::StipendBook::KeptRows());
        Append(all, ministries::MinistryStore::KeptRows());
        all.push_back(startup::KeptSystemRows());
        return all;
    }();
    return rules;
}

// The pointer refers into the static vector and stays valid for the life of the program; nullptr
// means the table keeps no rows.
const datastore::KeptRows *KeptRuleOf(const QString &table)
{
    for (const datastore::KeptRows &rule : KeptRules())
        if (Same(table, rule.table))
            return &rule;
    return nullptr;
}

// ProtectedField returns the reason of the first entry that matches, so the donation fields are
// consulted before the ministry and stipend ones.
const std::vector<datastore::DerivedField> &DerivedFields()
{
    static const std::vector<datastore::DerivedField> fields = [] {
        std::vector<datastore::DerivedField> all{donations::WeeklyFields(), donations::TotalDonationsField()};
        Append(all, ministries::MinistryStore::DerivedFields());
        Append(all, ministries::StipendBook::DerivedFields());
        return all;
    }();
    return fields;
}

const std::vector<datastore::LinkField> &LinkFields()
{
    static const std::vector<datastore::LinkField> fields = [] {
        std::vector<datastore::LinkField> all = ministries::MinistryStore::LinkFields();
        Append(all, ministries::StipendBook::LinkFields());
        return all;
    }();
    return fields;
}

// For example, "ID" gives "ID identifies or links records; it cannot be changed here."
QString KeyReason(const QString &field)
{
    return field + QStringLiteral(" identifies or links records; it cannot be changed here.");
}

// The text is trimmed and must parse whole as a 64-bit integer, so "1.5", "" and "abc" fail. With
// a range of 0 to 255, "255" is stored as an int 255. Only a range whose top exceeds int keeps the
// qint64.
bool WholeNumber(const QString &text, qint64 low, qint64 high, QVariant &value)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || number < low || number > high)
        return false;
    value = high <= std::numeric_limits<int>::max() ? QVariant(static_cast<int>(number)) : QVariant(number);
    return true;
}

// For example, ("Level", "a whole number from 0 to 6") gives "Level takes a whole number from 0 to
// 6."
QString Takes(const QString &field, const QString &kind)
{
    return field + QStringLiteral(" takes ") + kind + QLatin1Char('.');
}

} // namespace

// The order is the index used elsewhere: 0 is the system file (kSystemFileIndex), and BrowseTables
// and BulkFileItems address the others by position.
QStringList BrowseFileItems()
{
    return {QStringLiteral("VestSys.mdb"),  QStringLiteral("Applican.mdb"), QStringLiteral("Ministry.mdb"),
            QStringLiteral("Parishio.mdb"), QStringLiteral("Lookup.mdb"),   QStringLiteral("Sacramen.mdb")};
}

QStringList BulkFileItems()
{
    QStringList items = BrowseFileItems();
    // Position 4 is Lookup.mdb in BrowseFileItems, so that list's order must not change without
    // this index.
    items[4] = QStringLiteral("lookup.mdb");
    return items;
}

QString DataFilePath(int index, const QString &item, const QString &systemDir, const QString &dataDir)
{
    // Only index 0 looks in systemDir. PathNoCase returns the name as it is spelt in that folder.
    return datastore::PathNoCase(index == kSystemFileIndex ? systemDir : dataDir, item);
}

// An index outside 0 to 5 gives an empty list. At level -1, System is inserted before Users, so
// the list stays in alphabetical order.
QStringList BrowseTables(int fileIndex, int accessLevel)
{
    switch (fileIndex) {
    case 0: {
        QStringList tables{QStringLiteral("Profile"), QStringLiteral("Statistics")};
        if (accessLevel == -1)
            tables << QStringLiteral("System");
        return tables << QStringLiteral("Users");
    }
    case 1:
        return {QStringLiteral("Baptism"),  QStringLiteral("Confirmation"), QStringLiteral("First Eucharist"),
                QStringLiteral("Marriage"), QStringLiteral("Mass"),         QStringLiteral("Stipend")};
    case 2:
        return {QStringLiteral("Members"), QStringLiteral("Ministries")};
    case 3:
        return {QStringLiteral("Children"),     QStringLiteral("Donations"), QStringLiteral("Funds"),
                QStringLiteral("Parishioners"), QStringLiteral("Spouse"),    QStringLiteral("Pledges"),
                QStringLiteral("Weekly")};
    case 4:
        return {QStringLiteral("Churches"), QStringLiteral("First Name"), QStringLiteral("Last Name"),
                QStringLiteral("Priests"),  QStringLiteral("Religion"),   QStringLiteral("Schools")};
    case 5:
        return {QStringLiteral("Baptism"), QStringLiteral("Confirmation"), QStringLiteral("Death"),
                QStringLiteral("First Eucharist"), QStringLiteral("Marriage")};
    default:
        return {};
    }
}

QStringList BulkTables(const db::Database &file)
{
    QStringList tables;
    const db::Collection<db::TableDef> defs = file.TableDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        const QString name = defs[i].Name();
        // The "MSys" prefix is compared with case, while System, Users and Weekly are matched in
        // any case.
        if (name.startsWith(QLatin1String("MSys"), Qt::CaseSensitive) ||
            Same(name, QStringLiteral("System")) || Same(name, QStringLiteral("Users")) ||
            Same(name, QStringLiteral("Weekly")))
            continue;
        tables << name;
    }
    return tables;
}

// The checks run in a fixed order, and the first match wins. A derived field comes first, so the
// store's own reason is shown; an empty derived field covers every field of its table. Next come
// ID in any table and the declared link fields. Last come any field in one of the table's unique
// indexes, and any field on either side of a relation in this file.
std::optional<QString> ProtectedField(const db::Database &file, const QString &table, const QString &field)
{
    for (const datastore::DerivedField &derived : DerivedFields())
        if (Same(table, derived.table) && (derived.field.isEmpty() || Same(field, derived.field)))
            return derived.reason;
    if (Same(field, QStringLiteral("ID")))
        return KeyReason(field);
    for (const datastore::LinkField &link : LinkFields())
        if (Same(table, link.table) && Same(field, link.field))
            return KeyReason(field);

    const db::Collection<db::TableDef> defs = file.TableDefs();
    // A table missing from the file skips the index check, but its relations are still searched.
    if (defs.Contains(table)) {
        const db::Collection<db::Index> indexes = defs.Item(table).Indexes();
        for (int i = 0; i < indexes.Count(); ++i) {
            if (!indexes[i].Unique())
                continue;
            for (const QString &name : indexes[i].FieldNames())
                if (Same(name, field))
                    return KeyReason(field);
        }
    }
    const db::Collection<db::Relation> relations = file.Relations();
    for (int i = 0; i < relations.Count(); ++i) {
        const db::Relation relation = relations[i];
        const db::Collection<db::Field> pairs = relation.Fields();
        for (int k = 0; k < pairs.Count(); ++k) {
            // A relation pairs a field of Table() (Name) with one of ForeignTable() (ForeignName),
            // so a field is protected on whichever side it appears.
            if ((Same(relation.Table(), table) && Same(pairs[k].Name(), field)) ||
                (Same(relation.ForeignTable(), table) && Same(pairs[k].ForeignName(), field)))
                return KeyReason(field);
        }
    }
    return std::nullopt;
}

// These lookups give an empty text, false or nothing for a table that keeps no rows, so callers
// need no separate check.
QString KeptRows(const QString &table)
{
    const datastore::KeptRows *rule = KeptRuleOf(table);
    return rule ? rule->Condition() : QString();
}

QString NotKeptRows(const QString &table)
{
    const datastore::KeptRows *rule = KeptRuleOf(table);
    return rule ? rule->OtherRows() : QString();
}

bool IsKeptRow(const QString &table, const std::function<QVariant(const QString &)> &field)
{
    const datastore::KeptRows *rule = KeptRuleOf(table);
    return rule && rule->Holds(field);
}

std::optional<QString> KeptRowRefusal(const QString &table,
                                      const std::function<QVariant(const QString &)> &field)
{
    const datastore::KeptRows *rule = KeptRuleOf(table);
    // Holds is checked first, so RefusalOf is asked only about a row the rule actually keeps.
    if (!rule || !rule->Holds(field))
        return std::nullopt;
    return rule->RefusalOf(field);
}

QString KeptRowsNote(const QString &table)
{
    const datastore::KeptRows *rule = KeptRuleOf(table);
    return rule ? rule->note : QString();
}

// Each field and the table pass through QuoteSqlName, but the condition is appended as given, so
// the caller must write it in the system's dialect.
QString SelectOf(const QStringList &fields, const QString &table, const QString &condition)
{
    QStringList names;
    for (const QString &field : fields)
        names << db::QuoteSqlName(field);
    QString sql = QStringLiteral("Select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" From ") +
                  db::QuoteSqlName(table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" Where ") + condition;
    return sql;
}

// For {Spouse 1, Children 3, Members 4}, the last part "4 Members" is taken off. The rest is
// joined as "1 Spouse, 3 Children", and " and " then puts them together before " records". A
// single entry such as {Donations 2} gives "2 Donations records".
QString CountsText(const TableCounts &counts)
{
    QStringList parts;
    for (const auto &[table, count] : counts)
        parts << ui::FormatCount(count) + QLatin1Char(' ') + table;
    if (parts.isEmpty())
        return {};
    QString text = parts.takeLast();
    if (!parts.isEmpty())
        text = parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + text;
    return text + QStringLiteral(" records");
}

CellValue ReadCellValue(const QString &table, const db::Field &field, const QString &text, bool emptyAsNull)
{
    const QString name = field.Name();
    const bool envelope = Same(name, QStringLiteral("Envelope"));
    const bool level = Same(table, QStringLiteral("Users")) && Same(name, QStringLiteral("Level"));
    const db::FieldType type = field.Type();
    const bool isText = type == db::FieldType::Text || type == db::FieldType::Memo;

    // The kind wording is chosen before any parsing so that every refusal below can name the
    // accepted form. An Envelope is limited to 6 characters whatever its declared size, and
    // Users.Level is narrowed to 0 to 6.
    QString kind;
    switch (type) {
    case db::FieldType::Boolean:
        kind = QStringLiteral("True or False");
        break;
    case db::FieldType::Byte:
        kind = QStringLiteral("a whole number from 0 to 255");
        break;
    case db::FieldType::Integer:
        kind = level ? QStringLiteral("a whole number from 0 to 6")
                     : QStringLiteral("a whole number from -32768 to 32767");
        break;
    case db::FieldType::Long:
        kind = QStringLiteral("a whole number from -2147483648 to 2147483647");
        break;
    case db::FieldType::Currency:
        kind = QStringLiteral("an amount of money");
        break;
    case db::FieldType::Single:
    case db::FieldType::Double:
        kind = QStringLiteral("a number");
        break;
    case db::FieldType::Date:
        kind = QStringLiteral("a date");
        break;
    case db::FieldType::Text:
        kind = QStringLiteral("at most %1 characters").arg(envelope ? 6 : field.Size());
        break;
    case db::FieldType::Memo:
        break;
    }

    // A text field counts as empty only when its text is empty, so spaces are kept as typed; any
    // other type counts as empty when it is blank. The cases are taken in order: an Envelope gets
    // its formatted empty value, a zero-length text gets "", and Null goes where emptyAsNull is
    // set and the field is neither required nor Boolean. Anything else is refused, with "a value"
    // as the kind for text.
    if (text.isEmpty() || (!isText && text.trimmed().isEmpty())) {
        if (envelope)
            return {shared::FormatEnvelope(text), {}};
        if (isText && field.AllowZeroLength())
            return {QString(), {}};
        if (emptyAsNull && !field.Required() && type != db::FieldType::Boolean)
            return {QVariant(), {}};
        return {{}, Takes(name, isText ? QStringLiteral("a value") : kind)};
    }

    QVariant value;
    bool ok = true;
    switch (type) {
    case db::FieldType::Boolean: {
        // Only TRUE or FALSE in any letter case is accepted after trimming; "yes" or "1" is
        // refused.
        const QString word = text.trimmed().toUpper();
        ok = word == QLatin1String("TRUE") || word == QLatin1String("FALSE");
        value = word == QLatin1String("TRUE");
        break;
    }
    case db::FieldType::Byte:
        ok = WholeNumber(text, 0, 255, value);
        break;
    case db::FieldType::Integer:
        ok = level ? WholeNumber(text, 0, 6, value) : WholeNumber(text, -32768, 32767, value);
        break;
    case db::FieldType::Long:
        ok = WholeNumber(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), value);
        break;
    case db::FieldType::Currency:
        if (const std::optional<db::Currency> amount = db::Currency::FromText(text.trimmed()))
            value = db::CurrencyValue(*amount);
        else
            ok = false;
        break;
    case db::FieldType::Single:
    case db::FieldType::Double: {
        // The number is stored even when parsing fails, but the check below discards it, because
        // ok is then false.
        const double number = text.trimmed().toDouble(&ok);
        value = number;
        break;
    }
    case db::FieldType::Date:
        if (const std::optional<QDate> date = ui::ParseDate(text.trimmed()))
            value = *date;
        else
            ok = false;
        break;
    case db::FieldType::Text:
        // The length is checked on the formatted result, not on the typed text.
        if (envelope) {
            value = shared::FormatEnvelope(text);
            ok = value.toString().size() <= 6;
        } else {
            value = text;
            // A size of 0 or less is taken as no limit. Text is stored untrimmed, and its length
            // is counted as typed.
            ok = field.Size() <= 0 || text.size() <= field.Size();
        }
        break;
    case db::FieldType::Memo:
        // A Memo has no kind and no limit, so a non-empty memo is never refused.
        value = text;
        break;
    }
    if (!ok)
        return {{}, Takes(name, kind)};
    return {value, {}};
}

} // namespace vestrel::admin
