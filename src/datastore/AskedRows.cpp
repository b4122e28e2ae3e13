/*
 * Records the rows a deletion question was about and checks, just before deleting, that they are
 * still the same. Each source (rows named directly, a row's cascading dependants, or companion
 * rows) is read into a per-file, per-table map from a row number taken from its bookmark to a byte
 * digest of its compared values, with currency fields summed along the way. Sources marked to
 * follow cascades are read recursively through the file's delete-cascade relations. DeleteAsAsked
 * opens a transaction, locks the files, rereads every source through Again and compares the result
 * with ChangedSince, calling the caller's write only when nothing differs.
 */
#include "datastore/AskedRows.h"

#include "datastore/WriteOrder.h"
#include "db/DBEngine.h"
#include "db/Formats.h"
#include "db/KeptFields.h"
#include "db/SqlExtensions.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <set>

namespace vestrel::datastore {

namespace {

bool Same(const QString &a, const QString &b)
{
    // Table and field names are matched without regard to case throughout, so "donations" and
    // "Donations" are the same table.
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

// Only relations whose primary side is `table` and that carry the delete-cascade attribute are
// kept; each field pair is split into the parent's column and the dependant's column, in the
// relation's order.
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

// The parameter type a key is bound as, from its value as the file holds it.
QString ParameterType(const QVariant &value)
{
    // Strings bind as STRING and doubles as DOUBLE; every other kind, including null and date
    // values, is declared LONG.
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("STRING");
    case QMetaType::Double:
        return QStringLiteral("DOUBLE");
    default:
        return QStringLiteral("LONG");
    }
}

// The dependants of many rows are read some parents at a time, by one statement whose text is the same for
// each lot, so it is translated once; one condition of a thousand alternatives would pass the engine's depth
// of expressions.
constexpr size_t kParentsAtATime = 50;

// The rows of `table` whose `fields` hold one of `keys` (no key Null), read by one statement with the keys
// bound, its alternatives filled up to `width` by the last key again.
RowSource DependantsOf(const db::Database &file, const QString &table, const QStringList &fields,
                       std::vector<std::vector<QVariant>> keys, size_t width)
{
    // With two key fields and width 2 the text is "PARAMETERS k0_0 LONG, k0_1 STRING, k1_0 LONG,
    // k1_1 STRING; Select * From T Where (A = k0_0 And B = k0_1) Or (A = k1_0 And B = k1_1)",
    // names quoted by QuoteSqlName; with three keys and width 50, alternatives 3 to 49 all take
    // the third key.
    QStringList declared;
    QStringList alternatives;
    for (size_t k = 0; k < width; ++k) {
        // The caller passes at least one key, so keys.size() - 1 never underflows; a short last
        // lot repeats its final key, which matches the same rows again and adds nothing.
        const std::vector<QVariant> &key = keys[std::min(k, keys.size() - 1)];
        QStringList parts;
        for (int f = 0; f < fields.size(); ++f) {
            const QString name = QStringLiteral("k%1_%2").arg(k).arg(f);
            declared << name + QLatin1Char(' ') + ParameterType(key[static_cast<size_t>(f)]);
            parts << db::QuoteSqlName(fields[f]) + QStringLiteral(" = ") + name;
        }
        alternatives << QLatin1Char('(') + parts.join(QStringLiteral(" And ")) + QLatin1Char(')');
    }
    const QString sql = QStringLiteral("PARAMETERS ") + declared.join(QStringLiteral(", ")) +
                        QStringLiteral("; Select * From ") + db::QuoteSqlName(table) +
                        QStringLiteral(" Where ") + alternatives.join(QStringLiteral(" Or "));
    // The keys travel inside the opener, because Again calls it a second time and must bind the
    // same values.
    return {file, table, [file, sql, keys = std::move(keys), width, count = fields.size()] {
                db::QueryDef query = file.CreateQueryDef({}, sql);
                // Bound in the order declared.
                const db::Collection<db::Parameter> parameters = query.Parameters();
                int at = 0;
                for (size_t k = 0; k < width; ++k)
                    for (int f = 0; f < count; ++f) {
                        db::Parameter parameter = parameters[at++];
                        parameter = keys[std::min(k, keys.size() - 1)][static_cast<size_t>(f)];
                    }
                return query.OpenRecordset(db::RecordsetType::Dynaset);
            }};
}

// A row's values as compared: each stored value with its kind, so that only the same values compare equal.
void AppendValue(QByteArray &out, const QVariant &value)
{
    // Numbers go in as their raw in-memory bytes, so digests are only comparable within one
    // running program, which is how ChangedSince uses them.
    const auto raw = [&out](const auto &number) {
        out.append(reinterpret_cast<const char *>(&number), sizeof number);
    };
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        out += 'n';
        return;
    case QMetaType::LongLong:
        out += 'i';
        raw(value.toLongLong());
        return;
    case QMetaType::Double:
        out += 'd';
        raw(value.toDouble());
        return;
    // The byte length precedes the bytes so that two fields appended one after the other cannot
    // run into each other and read as different values.
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out += 'b';
        raw(bytes.size());
        out += bytes;
        return;
    }
    // Text carries its type id and length, so the number 5 stored as a long and the text "5" give
    // different digests.
    default: {
        const QString text = value.toString();
        out += 's';
        raw(value.typeId());
        raw(text.size());
        out.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
        return;
    }
    }
}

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

// A listed table gives, for example, "1 family" or a count followed by "families"; any other table
// gives its name followed by "record" or "records".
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
    // One part is returned alone; {"a", "b", "c"} gives "a, b and c"; an empty list gives an empty
    // string.
    if (parts.isEmpty())
        return {};
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

bool SameFile(const QString &a, const QString &b)
{
    // Database paths are compared case-folded, so one file reached under two spellings counts
    // once.
    return a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

// An empty condition reads the whole table.
RowSource RowsWhere(const db::Database &file, const QString &table, const QString &condition)
{
    QString sql = QStringLiteral("Select * From ") + db::QuoteSqlName(table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" Where ") + condition;
    return {file, table, [file, sql] { return file.OpenRecordset(sql, db::RecordsetType::Dynaset); }};
}

void AskedRows::Take(const RowSource &rows, Follow follow)
{
    // Take marks its table as named, which keeps it out of Taken, and follows cascades or not as
    // `follow` says.
    Note(rows.file);
    m_sources.push_back({rows, follow, true});
    Read(m_sources.back());
}

void AskedRows::TakeCascadesOf(const db::Database &file, const QString &table,
                               const std::function<QVariant(const QString &)> &field)
{
    // Reads the direct cascading dependants of one row whose values `field` supplies by column
    // name; each relation becomes its own source with a single key and width 1, read later by
    // Again in the same way.
    Note(file);
    for (const CascadeLink &link : CascadesOf(file, table)) {
        std::vector<QVariant> key;
        for (const QString &name : link.fields)
            key.push_back(field(name));
        // A Null key has no dependants: the relation follows none.
        if (std::any_of(key.begin(), key.end(), [](const QVariant &value) { return db::IsNull(value); }))
            continue;
        m_sources.push_back({DependantsOf(file, link.foreignTable, link.foreignFields, {std::move(key)}, 1),
                             Follow::Cascades, false});
        Read(m_sources.back());
    }
}

void AskedRows::TakeCompanions(const RowSource &rows)
{
    Note(rows.file);
    // Companion rows are checked for changes but are neither named nor followed through cascades.
    m_sources.push_back({rows, Follow::RowsOnly, false});
    Read(m_sources.back());
}

AskedRows AskedRows::Again() const
{
    // The new object starts with no rows; each source is opened again in the order it was first
    // taken, so the tables are met in the same order.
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
    // A table met again, even through another source, joins its earlier entry; `named` stays set
    // once any source named it.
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
    // Cascades are followed at most eight levels below the first rows; rows deeper than that are
    // neither read nor compared.
    const std::vector<CascadeLink> links =
        follow && depth < 8 ? CascadesOf(rows.file, rows.table) : std::vector<CascadeLink>();
    // The parents' keys of each link, each parent once; a parent with a Null key has no dependants.
    std::vector<std::vector<std::vector<QVariant>>> keys(links.size());
    std::vector<std::set<QByteArray>> keysSeen(links.size());
    // The table's position is kept instead of a reference, since TableOf appends to m_tables and
    // may move its elements.
    const size_t at = static_cast<size_t>(&TableOf(rows.file, rows.table, named) - m_tables.data());
    {
        db::Recordset found = rows.open();
        const db::Collection<db::FieldValue> fields = found.Fields();
        std::vector<int> compared;
        std::vector<std::pair<int, QString>> money;
        for (int k = 0; k < fields.Count(); ++k) {
            const db::FieldValue field = fields[k];
            // Fields that db::IsKeptField reports for the table are left out of the digest unless
            // `alsoCompared` names them, so a change in those alone does not count as a change.
            if (db::IsKeptField(rows.table, field.Name()) &&
                !rows.alsoCompared.contains(field.Name(), Qt::CaseInsensitive))
                continue;
            compared.push_back(k);
            if (field.Type() == db::FieldType::Currency)
                money.emplace_back(k, field.Name().toCaseFolded());
        }
        std::vector<std::vector<int>> linkColumns(links.size());
        for (size_t l = 0; l < links.size(); ++l)
            for (const QString &name : links[l].fields)
                linkColumns[l].push_back(found.Field(name).ColumnIndex());
        for (; !found.Eof(); found.MoveNext()) {
            const QByteArray bookmark = found.Bookmark();
            // The row number is the first eight bytes of the bookmark, zero-filled when the
            // bookmark is shorter; rows of the two reads are matched by this number.
            qint64 number = 0;
            std::memcpy(&number, bookmark.constData(),
                        std::min<size_t>(sizeof number, static_cast<size_t>(bookmark.size())));
            QByteArray values;
            values.reserve(static_cast<qsizetype>(compared.size() * 12));
            for (const int k : compared)
                AppendValue(values, found.Field(k).Stored());
            FoundRows &table = m_tables[at];
            // A row reached twice, for example through two parents, is stored once and its amounts
            // are summed only the first time.
            if (table.rows.emplace(number, std::move(values)).second)
                for (const auto &[k, name] : money) {
                    const db::FieldValue amount = found.Field(k);
                    if (!amount.IsNull())
                        table.sums[name] += amount.ToCurrency();
                }
            for (size_t l = 0; l < links.size(); ++l) {
                std::vector<QVariant> key;
                QByteArray seen;
                for (const int k : linkColumns[l]) {
                    key.push_back(found.Field(k).Stored());
                    // Text keys are case-folded only for this de-duplication, so "SMITH" and
                    // "Smith" as parent keys are queried once; the key bound stays as stored.
                    AppendValue(seen, key.back().typeId() == QMetaType::QString
                                          ? QVariant(key.back().toString().toCaseFolded())
                                          : key.back());
                }
                if (std::none_of(key.begin(), key.end(),
                                 [](const QVariant &value) { return db::IsNull(value); }) &&
                    keysSeen[l].insert(seen).second)
                    keys[l].push_back(std::move(key));
            }
        }
    }
    for (size_t l = 0; l < links.size(); ++l) {
        const CascadeLink &link = links[l];
        // The table is met even when no row of it goes, so the order of the words does not hang on the rows.
        TableOf(rows.file, link.foreignTable, false);
        // With no keys the width is 0 and the loop does not run; with 120 keys the lots are 50, 50
        // and 20, the last padded to 50.
        const size_t width = std::min(kParentsAtATime, keys[l].size());
        for (size_t first = 0; first < keys[l].size(); first += width) {
            const auto begin = keys[l].begin() + static_cast<std::ptrdiff_t>(first);
            const auto end =
                keys[l].begin() + static_cast<std::ptrdiff_t>(std::min(first + width, keys[l].size()));
            // Dependants are always followed further and never named, so they show in Taken.
            ReadRows(DependantsOf(rows.file, link.foreignTable, link.foreignFields, {begin, end}, width),
                     true, false, depth + 1);
        }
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
    // Changes are grouped by table name alone, so the same table in two files reports one total.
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
    // For each table of the earlier read, a row number that is gone counts as removed, one whose
    // digest differs as changed, and a new number as added; a table missing now counts all its old
    // rows as removed.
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
    // A table met only in the new read counts all its rows as added.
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
    // The result reads, for instance, "added 2 gifts and changed 1 family"; nullopt means the two
    // reads agree in every table.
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
    // The count covers every file that holds the table.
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
        // Only rows reached through cascades or companions are listed, per table across files;
        // tables with no rows are left out.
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
    // The files are locked in the transaction before the reread, so the rows compared are the rows
    // `write` then deletes.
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
