#include "datastore/AskedRows.h"

#include "datastore/WriteOrder.h"
#include "db/DBEngine.h"
#include "db/Formats.h"
#include "db/KeptFields.h"
#include "db/SqlExtensions.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <set>

namespace vestrel::datastore {

namespace {

bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A cascading relation: deleting a row of its table deletes the rows of `foreignTable` whose `foreignFields`
// hold the row's `fields`.
struct CascadeLink
{
    QString foreignTable;
    QStringList fields;
    QStringList foreignFields;
};

std::vector<CascadeLink> CascadesOf(const db::Database &file, const QString &table)
{
    std::vector<CascadeLink> links;
    const db::Collection<db::Relation> relations = file.Relations();
    for (int i = 0; i < relations.Count(); ++i) {
        const db::Relation relation = relations[i];
        if (!Same(relation.Table(), table) || !(relation.Attributes() & db::RelationDeleteCascade))
            continue;
        CascadeLink link{relation.ForeignTable(), {}, {}};
        const db::Collection<db::Field> pairs = relation.Fields();
        for (int k = 0; k < pairs.Count(); ++k) {
            link.fields << pairs[k].Name();
            link.foreignFields << pairs[k].ForeignName();
        }
        links.push_back(link);
    }
    return links;
}

// A key value as the system's dialect writes it; nothing for a Null, which no relation follows.
std::optional<QString> Literal(const QVariant &value)
{
    if (db::IsNull(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QString:
        return db::QuoteSqlText(value.toString());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return QString::number(value.toLongLong());
    }
}

// "[A] = 1 And [B] = 'x'" for one parent row; nothing when a key is Null.
std::optional<QString> KeyCondition(const QStringList &fields, const std::vector<QVariant> &values)
{
    QStringList parts;
    for (int k = 0; k < fields.size(); ++k) {
        const std::optional<QString> literal = Literal(values[static_cast<size_t>(k)]);
        if (!literal)
            return std::nullopt;
        parts << db::QuoteSqlName(fields[k]) + QStringLiteral(" = ") + *literal;
    }
    return parts.join(QStringLiteral(" And "));
}

// The dependants of many rows are read a few parents at a time: one condition of a thousand alternatives
// would pass the engine's depth of expressions.
constexpr size_t kParentsAtATime = 50;

struct Noun
{
    const char *table;
    const char *one;
    const char *many;
};

// How the words name a table's rows.
const Noun kNouns[] = {
    {"Parishioners", "family", "families"},
    {"Spouse", "spouse", "spouses"},
    {"Children", "child", "children"},
    {"Donations", "gift", "gifts"},
    {"Pledges", "pledge", "pledges"},
    {"Members", "membership", "memberships"},
    {"Ministries", "ministry", "ministries"},
    {"Funds", "fund", "funds"},
    {"Mass", "mass", "masses"},
    {"Stipend", "stipend", "stipends"},
};

QString Counted(const QString &table, int count)
{
    for (const Noun &noun : kNouns)
        if (Same(table, QLatin1String(noun.table)))
            return db::FormatCount(count) + QLatin1Char(' ') +
                   QLatin1String(count == 1 ? noun.one : noun.many);
    return db::FormatCount(count) + QLatin1Char(' ') + table +
           (count == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

// "a, b and c".
QString JoinedWithAnd(QStringList parts)
{
    if (parts.isEmpty())
        return {};
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

bool SameFile(const QString &a, const QString &b)
{
    return a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

RowSource RowsWhere(const db::Database &file, const QString &table, const QString &condition)
{
    QString sql = QStringLiteral("Select * From ") + db::QuoteSqlName(table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" Where ") + condition;
    return {file, table, [file, sql] { return file.OpenRecordset(sql, db::RecordsetType::Dynaset); }};
}

void AskedRows::Take(const RowSource &rows, Follow follow)
{
    Note(rows.file);
    m_sources.push_back({rows, follow, true});
    Read(m_sources.back());
}

void AskedRows::TakeCascadesOf(const db::Database &file, const QString &table,
                               const std::function<QVariant(const QString &)> &field)
{
    Note(file);
    for (const CascadeLink &link : CascadesOf(file, table)) {
        std::vector<QVariant> values;
        for (const QString &name : link.fields)
            values.push_back(field(name));
        if (const std::optional<QString> condition = KeyCondition(link.foreignFields, values)) {
            m_sources.push_back({RowsWhere(file, link.foreignTable, *condition), Follow::Cascades, false});
            Read(m_sources.back());
        }
    }
}

void AskedRows::TakeCompanions(const RowSource &rows)
{
    Note(rows.file);
    m_sources.push_back({rows, Follow::RowsOnly, false});
    Read(m_sources.back());
}

AskedRows AskedRows::Again() const
{
    AskedRows again;
    again.m_files = m_files;
    for (const Source &source : m_sources) {
        again.m_sources.push_back(source);
        again.Read(source);
    }
    return again;
}

void AskedRows::Read(const Source &source)
{
    ReadRows(source.rows, source.follow == Follow::Cascades, source.named, 0);
}

FoundRows &AskedRows::TableOf(const db::Database &file, const QString &table, bool named)
{
    const QString path = file.Name();
    for (FoundRows &found : m_tables)
        if (Same(found.table, table) && SameFile(found.file, path)) {
            found.named = found.named || named;
            return found;
        }
    m_tables.push_back({path, table, named, {}, {}});
    return m_tables.back();
}

void AskedRows::ReadRows(const RowSource &rows, bool follow, bool named, int depth)
{
    const std::vector<CascadeLink> links =
        follow && depth < 8 ? CascadesOf(rows.file, rows.table) : std::vector<CascadeLink>();
    // The parents' keys of each link, each parent once.
    std::vector<std::vector<std::vector<QVariant>>> keys(links.size());
    std::vector<std::set<QString>> keysSeen(links.size());
    const size_t at = static_cast<size_t>(&TableOf(rows.file, rows.table, named) - m_tables.data());
    {
        db::Recordset found = rows.open();
        const db::Collection<db::FieldValue> fields = found.Fields();
        std::vector<int> compared;
        std::vector<int> money;
        for (int k = 0; k < fields.Count(); ++k) {
            const db::FieldValue field = fields[k];
            if (db::IsKeptField(rows.table, field.Name()))
                continue;
            compared.push_back(k);
            if (field.Type() == db::FieldType::Currency)
                money.push_back(k);
        }
        std::vector<std::vector<int>> linkColumns(links.size());
        for (size_t l = 0; l < links.size(); ++l)
            for (const QString &name : links[l].fields)
                linkColumns[l].push_back(found.Field(name).ColumnIndex());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (; !found.Eof(); found.MoveNext()) {
            const QByteArray bookmark = found.Bookmark();
            qint64 number = 0;
            std::memcpy(&number, bookmark.constData(),
                        std::min<size_t>(sizeof number, static_cast<size_t>(bookmark.size())));
            QByteArray values;
            QDataStream stream(&values, QIODevice::WriteOnly);
            for (const int k : compared)
                stream << found.Field(k).Stored();
            hash.reset();
            hash.addData(values);
            FoundRows &table = m_tables[at];
            if (table.rows.emplace(number, hash.result()).second)
                for (const int k : money) {
                    const db::FieldValue amount = found.Field(k);
                    if (!amount.IsNull())
                        table.sums[fields[k].Name().toCaseFolded()] += amount.ToCurrency();
                }
            for (size_t l = 0; l < links.size(); ++l) {
                std::vector<QVariant> key;
                QStringList seen;
                for (const int k : linkColumns[l]) {
                    key.push_back(found.Field(k).Stored());
                    seen << Literal(key.back()).value_or(QStringLiteral("\x01"));
                }
                if (keysSeen[l].insert(seen.join(QChar(0)).toCaseFolded()).second)
                    keys[l].push_back(std::move(key));
            }
        }
    }
    for (size_t l = 0; l < links.size(); ++l) {
        const CascadeLink &link = links[l];
        // The table is met even when no row of it goes, so the order of the words does not hang on the rows.
        TableOf(rows.file, link.foreignTable, false);
        QStringList alternatives;
        const auto readSome = [&] {
            if (alternatives.isEmpty())
                return;
            const QString condition =
                alternatives.size() == 1
                    ? alternatives.front()
                    : QLatin1Char('(') + alternatives.join(QStringLiteral(") Or (")) + QLatin1Char(')');
            ReadRows(RowsWhere(rows.file, link.foreignTable, condition), true, false, depth + 1);
            alternatives.clear();
        };
        for (const std::vector<QVariant> &key : keys[l]) {
            if (const std::optional<QString> condition = KeyCondition(link.foreignFields, key))
                alternatives << *condition;
            if (static_cast<size_t>(alternatives.size()) == kParentsAtATime)
                readSome();
        }
        readSome();
    }
}

std::optional<QString> AskedRows::ChangedSince(const AskedRows &asked) const
{
    struct Change
    {
        QString table;
        int added = 0;
        int changed = 0;
        int removed = 0;
    };
    std::vector<Change> changes;
    const auto changeOf = [&changes](const QString &table) -> Change & {
        for (Change &change : changes)
            if (Same(change.table, table))
                return change;
        changes.push_back({table});
        return changes.back();
    };
    const auto find = [](const std::vector<FoundRows> &tables, const FoundRows &like) -> const FoundRows * {
        for (const FoundRows &found : tables)
            if (Same(found.table, like.table) && SameFile(found.file, like.file))
                return &found;
        return nullptr;
    };
    static const std::map<qint64, QByteArray> kNone;
    for (const FoundRows &before : asked.m_tables) {
        const FoundRows *now = find(m_tables, before);
        const std::map<qint64, QByteArray> &rows = now ? now->rows : kNone;
        Change &change = changeOf(before.table);
        for (const auto &[number, digest] : before.rows) {
            const auto it = rows.find(number);
            if (it == rows.end())
                ++change.removed;
            else if (it->second != digest)
                ++change.changed;
        }
        for (const auto &[number, digest] : rows)
            if (!before.rows.count(number))
                ++change.added;
    }
    for (const FoundRows &now : m_tables)
        if (!find(asked.m_tables, now))
            changeOf(now.table).added += static_cast<int>(now.rows.size());

    QStringList added;
    QStringList changed;
    QStringList removed;
    for (const Change &change : changes) {
        if (change.added)
            added << Counted(change.table, change.added);
        if (change.changed)
            changed << Counted(change.table, change.changed);
        if (change.removed)
            removed << Counted(change.table, change.removed);
    }
    QStringList clauses;
    if (!added.isEmpty())
        clauses << QStringLiteral("added ") + JoinedWithAnd(added);
    if (!changed.isEmpty())
        clauses << QStringLiteral("changed ") + JoinedWithAnd(changed);
    if (!removed.isEmpty())
        clauses << QStringLiteral("removed ") + JoinedWithAnd(removed);
    if (clauses.isEmpty())
        return std::nullopt;
    return JoinedWithAnd(clauses);
}

void AskedRows::Note(const db::Database &file)
{
    if (std::none_of(m_files.begin(), m_files.end(),
                     [&](const db::Database &known) { return SameFile(known.Name(), file.Name()); }))
        m_files.push_back(file);
}

int AskedRows::Count(const QString &table) const
{
    int count = 0;
    for (const FoundRows &found : m_tables)
        if (Same(found.table, table))
            count += static_cast<int>(found.rows.size());
    return count;
}

db::Currency AskedRows::Sum(const QString &table, const QString &field) const
{
    db::Currency sum;
    for (const FoundRows &found : m_tables)
        if (Same(found.table, table))
            if (const auto it = found.sums.find(field.toCaseFolded()); it != found.sums.end())
                sum += it->second;
    return sum;
}

std::vector<std::pair<QString, int>> AskedRows::Taken() const
{
    std::vector<std::pair<QString, int>> taken;
    for (const FoundRows &found : m_tables) {
        if (found.named || found.rows.empty())
            continue;
        const auto it = std::find_if(taken.begin(), taken.end(),
                                     [&](const auto &entry) { return Same(entry.first, found.table); });
        if (it == taken.end())
            taken.emplace_back(found.table, static_cast<int>(found.rows.size()));
        else
            it->second += static_cast<int>(found.rows.size());
    }
    return taken;
}

std::optional<QString> DeleteAsAsked(const AskedRows &asked, const std::function<void()> &write)
{
    db::Transaction transaction;
    LockInWriteOrder(asked.Files());
    const AskedRows found = asked.Again();
    if (const std::optional<QString> changed = found.ChangedSince(asked))
        return QStringLiteral("Since the question was asked, another computer or program ") + *changed +
               QStringLiteral(", so nothing was deleted.");
    write();
    transaction.Commit();
    return std::nullopt;
}

} // namespace vestrel::datastore
