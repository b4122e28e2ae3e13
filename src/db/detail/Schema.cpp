#include "db/detail/Schema.h"

#include "db/Constants.h"
#include "db/EngineError.h"
#include "db/TextCollation.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace vestrel::db::detail {

namespace {

// Applies a change inside a savepoint, so a failure leaves the file and the definitions as they were.
template <class Fn> void Atomically(Connection &connection, Fn &&change)
{
    // The savepoint nests inside a transaction the caller already has open, or opens one of its
    // own when none is open, so a definition change commits or rolls back with the caller's work.
    connection.Exec(QStringLiteral("SAVEPOINT definition"));
    try {
        // Inside the try, so a failure to take the write lock also goes through the rollback
        // below.
        connection.LockForWriting();
        change();
        connection.Exec(QStringLiteral("RELEASE definition"));
    } catch (...) {
        // Called on the raw handle with its result ignored, so the exception being rethrown is the
        // change's own and not one from the rollback. ROLLBACK TO leaves the savepoint open, hence
        // the RELEASE after it.
        sqlite3_exec(connection.Handle(), "ROLLBACK TO definition; RELEASE definition", nullptr, nullptr,
                     nullptr);
        // Reloaded on both paths, so the connection's definitions always match the file as it now
        // stands: unchanged after a failure, changed after success.
        connection.ReloadDefinitions();
        throw;
    }
    connection.ReloadDefinitions();
}

// The constraint is named by the error number, a space and the field, quoted. For NumericOverflow
// on a field Paid, the name is that number followed by " Paid", so a failed check's name leads
// with the number to report.
QString Constraint(ErrorNumber number, const QString &field, const QString &check)
{
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
        .arg(QuoteName(QString::number(static_cast<int>(number)) + u' ' + field), check);
}

// The column definition with the constraints that carry the engine's error numbers.
QString ColumnDefinition(const FieldMeta &field)
{
    // The column's name is quoted once and used both to declare the column and in each of its
    // checks.
    const QString name = QuoteName(field.name);
    QString sql = name;
    const auto typeCheck = [&](const QString &types) {
        return QStringLiteral("typeof(%1) IN (%2)").arg(name, types);
    };
    switch (field.type) {
    // Boolean returns here with NOT NULL DEFAULT 0, so it never gets the Required constraint
    // below. Null is refused by NOT NULL itself.
    case FieldType::Boolean:
        return sql + QStringLiteral(" INTEGER NOT NULL DEFAULT 0") +
               Constraint(ErrorNumber::ConversionError, field.name, name + QStringLiteral(" IN (0, 1)"));
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        // The ranges are 0..255 for Byte, the 16-bit range for Integer and the 32-bit range for
        // Long. A Null passes BETWEEN, because SQLite fails a CHECK only on false, so a Null is
        // refused only by the Required check.
        const qint64 low = field.type == FieldType::Byte      ? 0
                           : field.type == FieldType::Integer ? -32768
                                                              : INT32_MIN;
        const qint64 high = field.type == FieldType::Byte      ? 255
                            : field.type == FieldType::Integer ? 32767
                                                               : INT32_MAX;
        sql += QStringLiteral(" INTEGER") +
               Constraint(ErrorNumber::ConversionError, field.name,
                          typeCheck(QStringLiteral("'integer', 'null'"))) +
               Constraint(ErrorNumber::NumericOverflow, field.name,
                          QStringLiteral("%1 BETWEEN %2 AND %3")
                              .arg(name, QString::number(low), QString::number(high)));
        break;
    }
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Date:
        // Both real and integer storage classes are accepted, because whole numbers written to
        // these fields may be held as integers.
        sql += QStringLiteral(" REAL") + Constraint(ErrorNumber::ConversionError, field.name,
                                                    typeCheck(QStringLiteral("'real', 'integer', 'null'")));
        // Money beyond the money type's range could be stored but never read back. The bound is the
        // largest double that still fits (the range's own end, 922337203685477.5807, is not a double).
        if (field.type == FieldType::Currency)
            sql +=
                Constraint(ErrorNumber::NumericOverflow, field.name,
                           QStringLiteral("%1 BETWEEN -922337203685477.5 AND 922337203685477.5").arg(name));
        break;
    case FieldType::Text:
        // length() counts characters in text, so a Text field of size 50 takes 50 characters.
        // Normalise and CheckField keep the size between 1 and 255.
        sql += QStringLiteral(" TEXT COLLATE ") + QLatin1String(TextCollationName) +
               Constraint(ErrorNumber::FieldTooSmall, field.name,
                          QStringLiteral("length(%1) <= %2").arg(name, QString::number(field.size)));
        // length(NULL) is Null, so this check refuses only the empty string, never a Null.
        if (!field.allowZeroLength)
            sql += Constraint(ErrorNumber::ZeroLengthString, field.name,
                              QStringLiteral("length(%1) > 0").arg(name));
        break;
    case FieldType::Memo:
        sql += QStringLiteral(" TEXT COLLATE ") + QLatin1String(TextCollationName);
        if (!field.allowZeroLength)
            sql += Constraint(ErrorNumber::ZeroLengthString, field.name,
                              QStringLiteral("length(%1) > 0").arg(name));
        break;
    }
    // Reached by every type but Boolean. A Null is refused here only when the field is Required.
    if (field.required)
        sql += Constraint(ErrorNumber::NullValue, field.name, name + QStringLiteral(" IS NOT NULL"));
    return sql;
}

// Runs after Normalise, so a Text size of 0 has already become 50. Any other Text size outside
// 1..255 is refused.
void CheckField(const FieldMeta &field)
{
    if (field.name.trimmed().isEmpty())
        throw EngineError(ErrorNumber::NoFieldDefined);
    switch (field.type) {
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Date:
    case FieldType::Memo:
        return;
    case FieldType::Text:
        if (field.size < 1 || field.size > 255)
            throw EngineError(ErrorNumber::InvalidFieldType);
        return;
    }
    // Reached only by a type value outside the enum's cases.
    throw EngineError(ErrorNumber::InvalidFieldType);
}

// The body of a trigger that refuses a row with the engine's error number, or passes over it while an Execute
// without FailOnError runs.
QString Refusal(ErrorNumber number)
{
    // When PassOver() is true the offending row is skipped silently. Otherwise the whole statement
    // aborts, with the error number as its message text.
    return QStringLiteral("SELECT CASE WHEN PassOver() THEN RAISE(IGNORE) ELSE RAISE(ABORT, '%1') END;")
        .arg(static_cast<int>(number));
}

QString TriggerName(const QString &table, const QString &what)
{
    // For example, table Orders with "round.insert" gives the one quoted name
    // "Orders.round.insert".
    return QuoteName(table + u'.' + what);
}

// Money is kept to four decimals whatever wrote it: the layer rounds its own writes, these triggers round the
// writes of SQL statements.
void DropRoundingTriggers(Connection &connection, const QString &table)
{
    // IF EXISTS lets this run on tables that never had money fields, and so never had these
    // triggers.
    connection.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1%2; DROP TRIGGER IF EXISTS %1%3;")
                        .arg(connection.Prefix(), TriggerName(table, QStringLiteral("round.insert")),
                             TriggerName(table, QStringLiteral("round.update"))));
}

void CreateRoundingTriggers(Connection &connection, const TableMeta &meta)
{
    // Money fields Paid and Due give the WHEN `NEW."Paid" <> round(NEW."Paid", 4) OR NEW."Due" <>
    // ...` and one SET for both. A Null makes its comparison Null, not true, so a Null is left
    // alone.
    QStringList conditions;
    QStringList sets;
    for (const FieldMeta &field : meta.fields) {
        if (field.type != FieldType::Currency)
            continue;
        const QString name = QuoteName(field.name);
        conditions << QStringLiteral("NEW.%1 <> round(NEW.%1, 4)").arg(name);
        sets << QStringLiteral("%1 = round(%1, 4)").arg(name);
    }
    // A table with no money field gets no rounding triggers.
    if (conditions.isEmpty())
        return;
    const QString table = QuoteName(meta.name);
    // AFTER triggers, so the row already has its rowid to rewrite. The WHEN limits the UPDATE to
    // rows that need it, and a rounded row no longer meets it.
    for (const QString &event : {QStringLiteral("insert"), QStringLiteral("update")})
        connection.Exec(
            QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 WHEN %4 BEGIN UPDATE %3 SET %5 "
                           "WHERE rowid = NEW.rowid; END")
                .arg(connection.Prefix() + TriggerName(meta.name, QStringLiteral("round.") + event),
                     event.toUpper(), table, conditions.join(QStringLiteral(" OR ")),
                     sets.join(QStringLiteral(", "))));
}

void InsertFieldMeta(Connection &connection, const QString &table, const FieldMeta &field)
{
    // Ordinal is the field's shown position and Seq its creation order. Both are set by the caller
    // before this runs.
    Statement::Run(
        connection,
        QStringLiteral("INSERT INTO ") + connection.Prefix() +
            QStringLiteral("MSysFields(TableName, FieldName, Type, Size, Required, "
                           "AllowZeroLength, Ordinal, Seq) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
        {table, field.name, static_cast<int>(field.type), field.size, field.required ? 1 : 0,
         field.allowZeroLength ? 1 : 0, field.ordinal, field.seq});
}

// Text of size 0 takes the default of 50. Any other Text size is left for CheckField to judge.
void Normalise(FieldMeta &field)
{
    if (field.type == FieldType::Text && field.size == 0)
        field.size = 50;
    // Sizes other than Text's come only from the type, whatever the caller passed, and Memo's is
    // 0.
    if (field.type != FieldType::Text)
        field.size = DefaultSize(field.type);
    // Only the two text types can hold an empty string, so the flag is cleared for the rest.
    if (field.type != FieldType::Text && field.type != FieldType::Memo)
        field.allowZeroLength = false;
}

const TableMeta &ExistingTable(const Connection &connection, const QString &table)
{
    // A missing table is reported as ItemNotFound.
    const TableMeta *meta = connection.Table(table);
    if (!meta)
        throw EngineError(ErrorNumber::ItemNotFound);
    return *meta;
}

// How a statement names an object of the connection's file: qualified by its schema. SQLite keeps the text
// without the schema, as Bare() names it.
ObjectName Qualifier(const Connection &connection)
{
    // The lambda keeps a reference to the connection, so it must not be used after the connection
    // is gone.
    return [&connection](const QString &name) { return connection.Qualified(name); };
}

// Quoted but unqualified, to build statements that compare with the text SQLite holds for its
// objects.
QString Bare(const QString &name)
{
    return QuoteName(name);
}

} // namespace

// The width in bytes of each type's values. Memo has no fixed width and gives 0, as does any value
// outside the enum.
int DefaultSize(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Byte:
        return 1;
    case FieldType::Integer:
        return 2;
    case FieldType::Long:
    case FieldType::Single:
        return 4;
    case FieldType::Currency:
    case FieldType::Double:
    case FieldType::Date:
        return 8;
    case FieldType::Text:
        return 50;
    case FieldType::Memo:
        return 0;
    }
    return 0;
}

// A ';'-separated index field list, with an optional sort sign and brackets. For example, "+[Last
// Name]; -Age" gives "Last Name" and "Age". A part left empty, such as "+", is dropped.
QStringList ParseFieldList(const QString &list)
{
    QStringList names;
    for (QString part : list.split(u';', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.startsWith(u'+') || part.startsWith(u'-'))
            part = part.mid(1).trimmed();
        if (part.startsWith(u'[') && part.endsWith(u']'))
            part = part.mid(1, part.size() - 2);
        if (!part.isEmpty())
            names << part;
    }
    return names;
}

namespace {

// Longer than any trigger the engine makes by far: a held text past it is another tool's (or damage), and
// is not read through on every open.
constexpr qsizetype LongestTriggerText = 64 * 1024;

// Characters as SQLite's tokenizer sorts them. Its blanks are ASCII only, and every character past ASCII
// belongs to a name.
bool IsBlank(QChar c)
{
    // Only these five ASCII blanks separate tokens, so any other whitespace character is read as
    // part of a name.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// '$' and every character past ASCII continue a name. A bare name never starts with '$', which
// opens a variable.
bool IsNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDigit(c) || c == u'_' || c == u'$' ||
           c.unicode() > 127;
}

// A token: its kind, then its text, with ASCII letters in lower case where `fold` (SQLite folds no others
// when it compares names and keywords).
QString Token(char16_t kind, QStringView text, bool fold)
{
    // For example, Token(u'n', "Name", true) gives "nname". With fold false, the text is kept as
    // written after its kind.
    QString token;
    token.reserve(text.size() + 1);
    token += QChar(kind);
    for (const QChar c : text)
        token += fold && c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    return token;
}

// Whether a bare word, as a name token, is one of SQLite's keywords, or one of the two words SQLite reads as
// a value only when bare (a quoted "true" is a name).
bool IsKeyword(const QString &name)
{
    // Built once, on first use, from SQLite's own keyword list. Each entry is kept in Token form
    // ("n" plus the word in lower case), so it matches a bare word before its kind is changed to
    // "k".
    static const QSet<QString> keywords = [] {
        // TRUE and FALSE are not in SQLite's keyword list, so they are added. Only bare words come
        // here, so a quoted "true" stays a name.
        QSet<QString> words{QStringLiteral("ntrue"), QStringLiteral("nfalse")};
        for (int i = 0; i < sqlite3_keyword_count(); ++i) {
            const char *word = nullptr;
            int size = 0;
            if (sqlite3_keyword_name(i, &word, &size) == SQLITE_OK)
                words.insert(Token(u'n', QString::fromLatin1(word, size), true));
        }
        return words;
    }();
    return keywords.contains(name);
}

// The end of a quoted name or text that opened at `i`, its closing quote doubled inside; past the end of
// the text when it is never closed.
qsizetype QuotedEnd(const QString &sql, qsizetype i, QChar close)
{
    // Returns the index just past the closing quote. For 'it''s' at 0, the doubled quote at 3 and
    // 4 is stepped over and 7 is returned. Brackets have no doubling, so the first ']' always
    // closes.
    const qsizetype n = sql.size();
    for (qsizetype j = i + 1; j < n; ++j) {
        if (sql[j] != close)
            continue;
        if (close == u']' || j + 1 >= n || sql[j + 1] != close)
            return j + 1;
        ++j;
    }
    // n + 1 makes a caller's length run to the end of the text. For the unclosed `"abc` (n = 4),
    // the name is mid(1, 5 - 0 - 2) = "abc".
    return n + 1;
}

// The end of a number that starts at `i`, as SQLite reads one: hexadecimal, or digits with a fraction
// and an exponent.
qsizetype NumberEnd(const QString &sql, qsizetype i)
{
    // "0x" starts a hexadecimal number only when a hex digit follows, otherwise only "0" is read.
    // An exponent is read only with digits after it, so "1.5e+3" is one number while in "2e" only
    // "2" is.
    const qsizetype n = sql.size();
    const auto at = [&](qsizetype k) { return k < n ? sql[k] : QChar(); };
    qsizetype j = i;
    if (at(j) == u'0' && (at(j + 1) == u'x' || at(j + 1) == u'X') && IsHexDigit(at(j + 2))) {
        j += 2;
        while (IsHexDigit(at(j)))
            ++j;
        return j;
    }
    while (IsDigit(at(j)))
        ++j;
    if (at(j) == u'.') {
        ++j;
        while (IsDigit(at(j)))
            ++j;
    }
    if ((at(j) == u'e' || at(j) == u'E') &&
        (IsDigit(at(j + 1)) || ((at(j + 1) == u'+' || at(j + 1) == u'-') && IsDigit(at(j + 2))))) {
        j += 2;
        while (IsDigit(at(j)))
            ++j;
    }
    return j;
}

// The operators of two characters or more; "==" is SQLite's "=" and "<>" its "!=".
QStringView Operator(const QString &sql, qsizetype i, qsizetype &size)
{
    // Longer forms come before their prefixes (for example, "->>" before "->"). "==" maps to "="
    // and "<>" to "!=", so either spelling gives the same token.
    static constexpr std::pair<QStringView, QStringView> operators[] = {
        {u"->>", u"->>"}, {u"->", u"->"}, {u"==", u"="},  {u"<=", u"<="}, {u"<>", u"!="},
        {u"<<", u"<<"},   {u">=", u">="}, {u">>", u">>"}, {u"!=", u"!="}, {u"||", u"||"}};
    // At the end of the text this view may hold fewer than three characters, and startsWith then
    // simply fails for the longer operators.
    const QStringView rest = QStringView(sql).mid(i, 3);
    for (const auto &[written, meant] : operators)
        if (rest.startsWith(written)) {
            size = written.size();
            return meant;
        }
    // Any other character, such as a bracket, a comma or ';', is one token of its own.
    size = 1;
    return rest.left(1);
}

// A statement's tokens as SQLite reads them, however it is spaced, commented, cased or quoted: keywords in
// lower case, names without their quotes ("x", [x], `x` and a bare x are one name) and with their ASCII
// letters in lower case, as SQLite compares them; text, blobs and numbers as written.
QStringList MeaningTokens(const QString &sql)
{
    // Each token says what it is by its first character, so that no name is ever taken for a keyword:
    // k a keyword, n a name, s a text, x a blob, 0 a number, v a variable, o an operator or bracket.
    QStringList tokens;
    const qsizetype n = sql.size();
    const auto at = [&](qsizetype k) { return k < n ? sql[k] : QChar(); };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == u'-' && at(i + 1) == u'-') {
            // The comment runs to the newline, which the next pass skips as a blank.
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            // A block comment never closed runs to the end of the text.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            // Text as written, its quotes doubled inside.
            const qsizetype end = QuotedEnd(sql, i, c);
            // The text keeps its quotes and case, so 'A' and 'a' stay different tokens.
            tokens << Token(u's', QStringView(sql).mid(i, end - i), false);
            i = end;
        } else if ((c == u'x' || c == u'X') && at(i + 1) == u'\'') {
            const qsizetype end = QuotedEnd(sql, i + 1, u'\'');
            // The blob's quotes are kept, the x is not.
            tokens << Token(u'x', QStringView(sql).mid(i + 1, end - i - 1), false);
            i = end;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = QuotedEnd(sql, i, close);
            // The quotes are dropped and ASCII letters folded, so "Name", [name], `NAME` and a
            // bare Name give one token.
            QString name = Token(u'n', QStringView(sql).mid(i + 1, end - i - 2), true);
            // A doubled quote inside "..." or `...` stands for one quote. Brackets have no escape.
            if (close != u']')
                name.replace(QString(2, close), QString(close));
            tokens << name;
            i = end;
        } else if (IsDigit(c) || (c == u'.' && IsDigit(at(i + 1)))) {
            const qsizetype end = NumberEnd(sql, i);
            tokens << Token(u'0', QStringView(sql).mid(i, end - i), false);
            i = end;
        } else if (IsNameChar(c) && c != u'$') {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            QString word = Token(u'n', QStringView(sql).mid(i, j - i), true);
            // Only bare words can be keywords. Quoted names keep the kind "n".
            if (IsKeyword(word))
                word[0] = u'k';
            tokens << word;
            i = j;
        } else if (c == u'?' || c == u':' || c == u'@' || c == u'#' || c == u'$') {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            tokens << Token(u'v', QStringView(sql).mid(i, j - i), false);
            i = j;
        } else {
            qsizetype size = 1;
            tokens << Token(u'o', Operator(sql, i, size), false);
            i += size;
        }
    }
    return tokens;
}

} // namespace

// The index is named "table.index", so two tables may each have an index of one name. Field names
// take the spelling of their definition when the field exists. `named` qualifies the names for
// making the objects, or leaves them bare for comparing with what SQLite holds.
std::vector<SchemaObject> IndexObjects(const TableMeta &meta, const IndexMeta &index, const ObjectName &named)
{
    QStringList columns;
    QStringList nullChecks;
    for (const QString &name : index.fields) {
        const FieldMeta *field = meta.Field(name);
        const QString column = QuoteName(field ? field->name : name);
        columns << column;
        nullChecks << QStringLiteral("NEW.%1 IS NULL").arg(column);
    }
    const QString indexName = meta.name + u'.' + index.name;
    // A primary key is always made as a unique index.
    const bool unique = index.unique || index.primary;
    QStringList fields;
    for (const QString &name : index.fields) {
        const FieldMeta *field = meta.Field(name);
        fields << (field ? field->name : name);
    }
    // The entry marks the object as an index and records its table, its uniqueness and its field
    // names in order, which SameIndex compares with.
    std::vector<SchemaObject> objects{
        {indexName,
         QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
             .arg(unique ? QStringLiteral("UNIQUE ") : QString(), named(indexName), QuoteName(meta.name),
                  columns.join(QStringLiteral(", "))),
         true, meta.name, unique, fields}};
    // A primary key holds no Null.
    if (index.primary)
        for (const QString &event : {QStringLiteral("INSERT"), QStringLiteral("UPDATE")}) {
            // For example, the primary key PK of Orders gives the triggers "Orders.PK.key.insert"
            // and "Orders.PK.key.update", each refusing a row with a Null in any key field.
            const QString trigger = indexName + QStringLiteral(".key.") + event.toLower();
            objects.push_back(
                {trigger,
                 QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN %5 END")
                     .arg(named(trigger), event, QuoteName(meta.name),
                          nullChecks.join(QStringLiteral(" OR ")), Refusal(ErrorNumber::NullInKey))});
        }
    return objects;
}

// p is the parent (relation.table), c the dependant (relation.foreignTable). Every object is named
// "relation.<name>." plus its role, so Whole and Remake can find them by name.
std::vector<SchemaObject> RelationObjects(const RelationMeta &relation, const ObjectName &named)
{
    const QString p = QuoteName(relation.table);
    const QString c = QuoteName(relation.foreignTable);
    const QString pk = QuoteName(relation.field);
    const QString fk = QuoteName(relation.foreignField);
    const QString prefix = QStringLiteral("relation.") + relation.name + u'.';
    std::vector<SchemaObject> objects;
    // A dependant needs its parent.
    for (const QString &event : {QStringLiteral("INSERT"), QStringLiteral("UPDATE OF ") + fk}) {
        // Only the INSERT event starts with 'I'. "UPDATE OF ..." gives the orphan.update trigger.
        const QString trigger = prefix + (event.startsWith(u'I') ? QStringLiteral("orphan.insert")
                                                                 : QStringLiteral("orphan.update"));
        // A Null foreign key is allowed. Only a non-Null key with no parent row is refused.
        objects.push_back(
            {trigger,
             QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN NEW.%4 IS NOT NULL AND NOT "
                            "EXISTS (SELECT 1 FROM %5 WHERE %6 = NEW.%4) BEGIN %7 END")
                 .arg(named(trigger), event, c, fk, p, pk, Refusal(ErrorNumber::RelatedRecordRequired))});
    }
    // A parent key with dependants stays as it is.
    const QString update = prefix + QStringLiteral("parent.update");
    // IS NOT, unlike <>, treats Null as a value, so changing a key from or to Null is also caught
    // when dependants hold the old key.
    objects.push_back(
        {update, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN OLD.%2 IS NOT NEW.%2 "
                                "AND EXISTS (SELECT 1 FROM %4 WHERE %5 = OLD.%2) BEGIN %6 END")
                     .arg(named(update), pk, p, c, fk, Refusal(ErrorNumber::RelatedRecordsExist))});
    const QString remove = prefix + QStringLiteral("parent.delete");
    // With cascade, deleting a parent deletes its dependants after it. Without cascade, a parent
    // with dependants cannot be deleted.
    if (relation.attributes & RelationDeleteCascade)
        objects.push_back(
            {remove, QStringLiteral(
                         "CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4 = OLD.%5; END")
                         .arg(named(remove), p, c, fk, pk)});
    else
        objects.push_back(
            {remove, QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 WHEN EXISTS (SELECT 1 FROM %3 "
                                    "WHERE %4 = OLD.%5) BEGIN %6 END")
                         .arg(named(remove), p, c, fk, pk, Refusal(ErrorNumber::RelatedRecordsExist))});
    return objects;
}

namespace {

// The tokens of a trigger's statement, less those SQLite reads as nothing: "IF NOT EXISTS" after CREATE
// TRIGGER, "FOR EACH ROW" before its WHEN or BEGIN (every trigger SQLite makes is one), a closing ";".
QStringList TriggerTokens(const QString &sql)
{
    // For example, "CREATE TRIGGER IF NOT EXISTS t AFTER INSERT ON x FOR EACH ROW BEGIN ... END;"
    // gives the same tokens as the statement without "IF NOT EXISTS", "FOR EACH ROW" and the final
    // ";".
    QStringList tokens = MeaningTokens(sql);
    const auto is = [&](qsizetype i, const char *token) {
        return i >= 0 && i < tokens.size() && tokens[i] == QLatin1String(token);
    };
    if (!tokens.isEmpty() && tokens.back() == QLatin1String("o;"))
        tokens.removeLast();
    // The search starts past CREATE TRIGGER and stops at the first WHEN or BEGIN, which is where
    // FOR EACH ROW would end.
    qsizetype body = 2;
    while (body < tokens.size() && !is(body, "kwhen") && !is(body, "kbegin"))
        ++body;
    // Removed before IF NOT EXISTS, which sits earlier, so the positions 2 to 4 checked next still
    // hold.
    if (is(body - 3, "kfor") && is(body - 2, "keach") && is(body - 1, "krow"))
        tokens.remove(body - 3, 3);
    if (is(0, "kcreate") && is(1, "ktrigger") && is(2, "kif") && is(3, "knot") && is(4, "kexists"))
        tokens.remove(2, 3);
    return tokens;
}

} // namespace

// Whether a trigger SQLite holds is the one the engine made: token for token.
bool SameTrigger(const QString &held, const QString &made)
{
    // The length is checked first, so a very long held text is never tokenized.
    return held.size() <= LongestTriggerText && TriggerTokens(held) == TriggerTokens(made);
}

namespace {

// An index or trigger SQLite holds: its type, name as stored, table and statement.
struct HeldObject
{
    QString type;
    QString name;
    QString table;
    QString sql;
};

// The collation SQLite gives a column of a table where an index names none: the column's own.
QString ColumnCollation(Connection &connection, const QString &table, const QString &column)
{
    // SQLite gives the declared collation here, or BINARY when the column names none. On failure
    // the result is empty, which matches no index collation SQLite reports.
    const char *collation = nullptr;
    if (sqlite3_table_column_metadata(connection.Handle(), connection.SchemaName().toUtf8().constData(),
                                      table.toUtf8().constData(), column.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !collation)
        return QString();
    return QString::fromUtf8(collation);
}

// Whether a held index means what the engine made: same table, uniqueness and fields in order, each
// ascending under its column's own collation, over every row. How its statement was written is no matter.
bool SameIndex(Connection &connection, const HeldObject &held, const SchemaObject &made)
{
    // Table names are compared without regard to case, as SQLite matches ASCII names.
    if (held.type != QLatin1String("index") || held.table.compare(made.table, Qt::CaseInsensitive) != 0)
        return false;
    {
        // In its own scope, so this statement is finished before the key query runs.
        Statement list(connection, QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list(?1, ?2) "
                                                  "WHERE name = ?3"));
        list.Bind(1, held.table);
        list.Bind(2, connection.SchemaName());
        list.Bind(3, held.name);
        // A missing index, a difference in uniqueness, or a partial index (one that leaves out
        // rows) all count as not the same.
        if (!list.Step() || (list.Int64(0) != 0) != made.unique || list.Int64(1) != 0)
            return false;
    }
    Statement keys(connection, QStringLiteral("SELECT name, desc, coll FROM pragma_index_xinfo(?1, ?2) WHERE "
                                              "key ORDER BY seqno"));
    keys.Bind(1, held.name);
    keys.Bind(2, connection.SchemaName());
    qsizetype i = 0;
    while (keys.Step()) {
        const QString column = keys.Text(0);
        // Every key column must match the made field at the same position, be ascending (desc 0),
        // and use its column's own collation.
        if (i >= made.columns.size() || column.compare(made.columns[i], Qt::CaseInsensitive) != 0 ||
            keys.Int64(1) != 0 ||
            keys.Text(2).compare(ColumnCollation(connection, held.table, column), Qt::CaseInsensitive) != 0)
            return false;
        ++i;
    }
    // The held index must have exactly as many key columns as the made one, no fewer.
    return i == made.columns.size();
}

// The tables, indexes and triggers SQLite holds for the file: the indexes and triggers by lower-case name,
// and the tables' lower-case names.
struct Held
{
    Connection *connection;
    // Keyed by lower-case name, so lookups ignore case as SQLite's names do.
    QHash<QString, HeldObject> objects;
    QSet<QString> tables;

    // Whether the objects made for a definition are all there, meaning what the engine made: another tool
    // (or a later build) may have written their statements otherwise.
    bool Whole(const std::vector<SchemaObject> &made) const
    {
        // An empty list is whole. A made object that is missing, of the wrong type, or different
        // in meaning makes the whole definition lost.
        return std::all_of(made.begin(), made.end(), [this](const SchemaObject &object) {
            const auto it = objects.constFind(object.name.toLower());
            if (it == objects.constEnd())
                return false;
            if (object.index)
                return SameIndex(*connection, *it, object);
            return it->type == QLatin1String("trigger") && SameTrigger(it->sql, object.sql);
        });
    }
    // A table SQLite lacks is said as such where it is used, not as a lost key.
    bool HasTables(std::initializer_list<QString> names) const
    {
        return std::all_of(names.begin(), names.end(),
                           [this](const QString &name) { return tables.contains(name.toLower()); });
    }
};

Held HeldObjects(Connection &connection)
{
    Held held{&connection, {}, {}};
    // Prefix names the connection's schema, so only the file's own objects are read.
    Statement objects(connection,
                      QStringLiteral("SELECT type, name, tbl_name, sql FROM %1sqlite_master WHERE "
                                     "type IN ('table', 'index', 'trigger')")
                          .arg(connection.Prefix()));
    while (objects.Step()) {
        if (objects.Text(0) == QLatin1String("table"))
            held.tables.insert(objects.Text(1).toLower());
        else
            held.objects.insert(objects.Text(1).toLower(), HeldObject{objects.Text(0), objects.Text(1),
                                                                      objects.Text(2), objects.Text(3)});
    }
    return held;
}

// A unique index (or primary key) whose objects are not all there.
bool LostKey(const Held &held, const TableMeta &table, const IndexMeta &index)
{
    // Only unique indexes and primary keys are checked. A missing table is left to be reported
    // where it is used.
    return (index.unique || index.primary) && held.HasTables({table.name}) &&
           !held.Whole(IndexObjects(table, index, Bare));
}

bool LostRelation(const Held &held, const RelationMeta &relation)
{
    return held.HasTables({relation.table, relation.foreignTable}) &&
           !held.Whole(RelationObjects(relation, Bare));
}

QString KeyWords(const IndexMeta &index, const TableMeta &table)
{
    return QStringLiteral("the key %1 of its table %2").arg(index.name, table.name);
}

QString RelationWords(const RelationMeta &relation)
{
    return QStringLiteral("the relation %1 of its tables %2 and %3")
        .arg(relation.name, relation.table, relation.foreignTable);
}

// Whether a query of the file yields a row.
bool Any(Connection &connection, const QString &sql)
{
    Statement found(connection, sql);
    return found.Step();
}

// Drops what is left of the objects and makes them again with the engine's statements.
void Remake(Connection &connection, const std::vector<SchemaObject> &objects)
{
    // Every object is dropped before any is made, so a leftover object under one of the names
    // cannot block its creation.
    for (const SchemaObject &object : objects)
        connection.Exec(QStringLiteral("DROP %1 IF EXISTS %2")
                            .arg(object.index ? QStringLiteral("INDEX") : QStringLiteral("TRIGGER"),
                                 connection.Qualified(object.name)));
    for (const SchemaObject &object : objects)
        connection.Exec(object.sql);
}

} // namespace

// Returns words for the first lost key (tables, then their indexes, in order), else for the first
// lost relation, else nothing.
std::optional<QString> LostObject(Connection &connection)
{
    const Held held = HeldObjects(connection);
    for (const TableMeta *table : connection.Tables())
        for (const IndexMeta &index : table->indexes)
            if (LostKey(held, *table, index))
                return KeyWords(index, *table);
    for (const RelationMeta &relation : connection.Relations())
        if (LostRelation(held, relation))
            return RelationWords(relation);
    return std::nullopt;
}

void RemakeLostObjects(Connection &connection)
{
    // Read once, before the savepoint. The objects this repair remakes are not read again.
    const Held held = HeldObjects(connection);
    // All repairs share one savepoint: a refusal for any key or relation rolls back those already
    // remade.
    Atomically(connection, [&] {
        for (const TableMeta *table : connection.Tables())
            for (const IndexMeta &index : table->indexes) {
                if (!LostKey(held, *table, index))
                    continue;
                QStringList nulls;
                QStringList columns;
                for (const QString &name : index.fields) {
                    const FieldMeta *field = table->Field(name);
                    columns << QuoteName(field ? field->name : name);
                    nulls << columns.back() + QStringLiteral(" IS NULL");
                }
                const QString rows = connection.Qualified(table->name);
                // For a key of A and B, this looks for a row where "A IS NULL OR B IS NULL".
                if (index.primary && Any(connection, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                                         .arg(rows, nulls.join(QStringLiteral(" OR ")))))
                    throw EngineError(ErrorNumber::NullInKey,
                                      QStringLiteral("%1 cannot be made again: a record of %2 has none.")
                                          .arg(KeyWords(index, *table), table->name));
                // As in SQLite's unique index, a row with a Null in the key is the same as no other.
                if (Any(connection,
                        QStringLiteral(
                            "SELECT 1 FROM %1 WHERE NOT (%2) GROUP BY %3 HAVING count(*) > 1 LIMIT 1")
                            .arg(rows, nulls.join(QStringLiteral(" OR ")),
                                 columns.join(QStringLiteral(", ")))))
                    throw EngineError(
                        ErrorNumber::DuplicateKey,
                        QStringLiteral("%1 cannot be made again: two records of %2 have the same.")
                            .arg(KeyWords(index, *table), table->name));
                Remake(connection, IndexObjects(*table, index, Qualifier(connection)));
            }
        for (const RelationMeta &relation : connection.Relations()) {
            if (!LostRelation(held, relation))
                continue;
            // Looks for a dependant with a non-Null key that matches no parent row, which the
            // remade triggers would never allow.
            if (Any(connection,
                    QStringLiteral(
                        "SELECT 1 FROM %1 WHERE %2 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %3 WHERE %4 = "
                        "%1.%2) LIMIT 1")
                        .arg(connection.Qualified(relation.foreignTable), QuoteName(relation.foreignField),
                             connection.Qualified(relation.table), QuoteName(relation.field))))
                throw EngineError(
                    ErrorNumber::RelatedRecordRequired,
                    QStringLiteral("%1 cannot be made again: records of %2 have no record of %3.")
                        .arg(RelationWords(relation), relation.foreignTable, relation.table));
            Remake(connection, RelationObjects(relation, Qualifier(connection)));
        }
    });
}

namespace {

// Far past any number the engine gives in use; only another program puts a row there.
constexpr qint64 FarRowNumber = qint64(1) << 62;

// Rows another program numbered at the far end leave the table no number to add with: they take the numbers
// after the table's other rows. Nothing outside the file names a row by its number, and a repair has the
// file to itself.
void RenumberFarRows(Connection &connection, const TableMeta &table)
{
    const QString rows = connection.Qualified(table.name);
    std::vector<qint64> far;
    {
        Statement list(
            connection,
            QStringLiteral("SELECT _rowid_ FROM %1 WHERE _rowid_ >= ?1 ORDER BY _rowid_").arg(rows));
        list.BindInt64(1, FarRowNumber);
        while (list.Step())
            far.push_back(list.Int64(0));
    }
    if (far.empty())
        return;
    // For example, a table with rows 1, 2 and 5 and one row at 2^62 + 3 gives next = 5, and that
    // row moves to 6.
    qint64 next = 0;
    {
        Statement highest(
            connection,
            QStringLiteral("SELECT coalesce(max(_rowid_), 0) FROM %1 WHERE _rowid_ < ?1").arg(rows));
        highest.BindInt64(1, FarRowNumber);
        if (highest.Step())
            next = highest.Int64(0);
    }
    // The far rows move in ascending order and take consecutive numbers after the highest ordinary
    // row.
    for (const qint64 rowid : far) {
        Statement move(connection, QStringLiteral("UPDATE %1 SET _rowid_ = ?1 WHERE _rowid_ = ?2").arg(rows));
        move.BindInt64(1, ++next);
        move.BindInt64(2, rowid);
        move.Step();
    }
}

} // namespace

// The marks are collected before the savepoint. SQLite's LIKE ignores ASCII case, so a mark
// written in another case is found too.
void ResetRowMarks(Connection &connection)
{
    QStringList keys;
    {
        Statement marks(connection, QStringLiteral("SELECT Key FROM %1MSysVestrel WHERE Key LIKE 'LastRow %'")
                                        .arg(connection.Prefix()));
        while (marks.Step())
            keys << marks.Text(0);
    }
    const QString drop = QStringLiteral("DELETE FROM %1MSysVestrel WHERE Key = ?1").arg(connection.Prefix());
    Atomically(connection, [&] {
        // Far rows are renumbered first, so the highest row each mark takes below is an ordinary
        // number.
        for (const TableMeta *table : connection.Tables())
            RenumberFarRows(connection, *table);
        for (const QString &key : keys) {
            // The table name follows "LastRow " (8 characters). For example, "LastRow Orders"
            // names Orders.
            const TableMeta *table = connection.Table(key.mid(QStringLiteral("LastRow ").size()));
            // A mark for a table that no longer exists is only dropped.
            if (!table) {
                Statement::Run(connection, drop, {key});
                continue;
            }
            // Kept under the engine's own spelling of the key, whatever another program wrote.
            Statement::Run(connection, drop, {key});
            // The mark becomes the table's current highest row number. An empty table gives m Null
            // and gets no mark.
            Statement::Run(
                connection,
                QStringLiteral("INSERT OR REPLACE INTO %1MSysVestrel(Key, Value) SELECT ?1, m FROM "
                               "(SELECT max(_rowid_) AS m FROM %2) WHERE m IS NOT NULL")
                    .arg(connection.Prefix(), connection.Qualified(table->name)),
                {Connection::RowMarkKey(table->name)});
        }
    });
}

void CreateTable(Connection &connection, const QString &table, std::vector<FieldMeta> fields)
{
    // Names starting with MSys, in any case, are kept for the definition tables.
    if (table.trimmed().isEmpty() || table.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
        throw EngineError(ErrorNumber::InvalidName);
    // Tables and queries share one set of names.
    if (connection.Table(table) || connection.Query(table))
        throw EngineError(ErrorNumber::TableExists, QStringLiteral("Table '%1' already exists.").arg(table));
    if (fields.empty())
        throw EngineError(ErrorNumber::NoFieldDefined);
    QStringList columns;
    // Fields are compared only with those before them, so the second of two names differing only
    // in case is refused. Seq is the field's position, and a negative ordinal takes the position
    // as well.
    for (size_t i = 0; i < fields.size(); ++i) {
        FieldMeta &field = fields[i];
        Normalise(field);
        CheckField(field);
        for (size_t j = 0; j < i; ++j)
            if (fields[j].name.compare(field.name, Qt::CaseInsensitive) == 0)
                throw EngineError(ErrorNumber::FieldDefinedTwice);
        field.seq = static_cast<int>(i);
        if (field.ordinal < 0)
            field.ordinal = static_cast<int>(i);
        // Every column is built and checked before the savepoint, so a bad field fails before
        // anything is written.
        columns << ColumnDefinition(field);
    }
    Atomically(connection, [&] {
        connection.Exec(QStringLiteral("CREATE TABLE %1 (%2)")
                            .arg(connection.Qualified(table), columns.join(QStringLiteral(", "))));
        for (const FieldMeta &field : fields)
            InsertFieldMeta(connection, table, field);
        // The rounding triggers are made from the new fields, because the connection's definitions
        // are reloaded only after the savepoint ends.
        TableMeta meta{table, fields, {}, {}};
        CreateRoundingTriggers(connection, meta);
    });
}

void DropTable(Connection &connection, const QString &table)
{
    const TableMeta &meta = ExistingTable(connection, table);
    // A table named on either side of any relation cannot be dropped.
    for (const RelationMeta &relation : connection.Relations())
        if (relation.table.compare(table, Qt::CaseInsensitive) == 0 ||
            relation.foreignTable.compare(table, Qt::CaseInsensitive) == 0)
            throw EngineError(ErrorNumber::FieldInRelation);
    const QString name = meta.name;
    Atomically(connection, [&] {
        // SQLite drops the table's indexes and triggers with it, so only the definition rows
        // remain to be deleted.
        connection.Exec(QStringLiteral("DROP TABLE %1").arg(connection.Qualified(name)));
        for (const char *definitions : {"MSysFields", "MSysIndexes"})
            Statement::Run(connection,
                           QStringLiteral("DELETE FROM %1 WHERE TableName = ?1")
                               .arg(connection.Qualified(QString::fromLatin1(definitions))),
                           {name});
    });
}

void AddField(Connection &connection, const QString &table, FieldMeta field)
{
    const TableMeta &meta = ExistingTable(connection, table);
    Normalise(field);
    CheckField(field);
    if (meta.Field(field.name))
        throw EngineError(ErrorNumber::FieldDefinedTwice);
    // The new field goes after all others: its Seq is always the highest plus one, and its ordinal
    // is too unless the caller gave one.
    int maxOrdinal = -1;
    int maxSeq = -1;
    for (const FieldMeta &existing : meta.fields) {
        maxOrdinal = std::max(maxOrdinal, existing.ordinal);
        maxSeq = std::max(maxSeq, existing.seq);
    }
    if (field.ordinal < 0)
        field.ordinal = maxOrdinal + 1;
    field.seq = maxSeq + 1;
    TableMeta changed = meta;
    changed.fields.push_back(field);
    const QString name = meta.name;
    Atomically(connection, [&] {
        // The rounding triggers list every money field, so they are dropped and made again with
        // the new field included.
        DropRoundingTriggers(connection, name);
        connection.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                            .arg(connection.Qualified(name), ColumnDefinition(field)));
        InsertFieldMeta(connection, name, field);
        CreateRoundingTriggers(connection, changed);
    });
}

void DropField(Connection &connection, const QString &table, const QString &field)
{
    const TableMeta &meta = ExistingTable(connection, table);
    const FieldMeta *existing = meta.Field(field);
    if (!existing)
        throw EngineError(ErrorNumber::ItemNotFound);
    // A field used by a relation on either side, or by any index, cannot be dropped.
    for (const RelationMeta &relation : connection.Relations())
        if ((relation.table.compare(table, Qt::CaseInsensitive) == 0 &&
             relation.field.compare(field, Qt::CaseInsensitive) == 0) ||
            (relation.foreignTable.compare(table, Qt::CaseInsensitive) == 0 &&
             relation.foreignField.compare(field, Qt::CaseInsensitive) == 0))
            throw EngineError(ErrorNumber::FieldInRelation);
    for (const IndexMeta &index : meta.indexes)
        for (const QString &name : index.fields)
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                throw EngineError(ErrorNumber::FieldInIndex);
    // A table must keep at least one field, so its last field cannot be dropped.
    if (meta.fields.size() == 1)
        throw EngineError(ErrorNumber::FieldInIndex);
    TableMeta changed = meta;
    changed.fields.erase(changed.fields.begin() + meta.FieldIndex(field));
    const QString name = meta.name;
    const QString fieldName = existing->name;
    Atomically(connection, [&] {
        // SQLite refuses to drop a column that a trigger names, so the rounding triggers go first
        // and are made again for the remaining fields.
        DropRoundingTriggers(connection, name);
        connection.Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                            .arg(connection.Qualified(name), QuoteName(fieldName)));
        Statement::Run(connection,
                       QStringLiteral("DELETE FROM %1MSysFields WHERE TableName = ?1 AND FieldName = ?2")
                           .arg(connection.Prefix()),
                       {name, fieldName});
        CreateRoundingTriggers(connection, changed);
    });
}

void SetFieldOrdinal(Connection &connection, const QString &table, const QString &field, int ordinal)
{
    const TableMeta &meta = ExistingTable(connection, table);
    if (!meta.Field(field))
        throw EngineError(ErrorNumber::ItemNotFound);
    // Only the shown position in MSysFields changes. The table itself is left as it is.
    Atomically(connection, [&] {
        Statement::Run(
            connection,
            QStringLiteral("UPDATE %1MSysFields SET Ordinal = ?3 WHERE TableName = ?1 AND FieldName = ?2")
                .arg(connection.Prefix()),
            {meta.name, field, ordinal});
    });
}

void CreateIndex(Connection &connection, const QString &table, const IndexMeta &index)
{
    const TableMeta &meta = ExistingTable(connection, table);
    // An index needs a name and at least one field.
    if (index.name.trimmed().isEmpty() || index.fields.isEmpty())
        throw EngineError(ErrorNumber::NoFieldDefined);
    if (meta.Index(index.name))
        throw EngineError(ErrorNumber::IndexExists);
    if (index.primary)
        for (const IndexMeta &other : meta.indexes)
            if (other.primary)
                throw EngineError(ErrorNumber::PrimaryKeyExists);
    for (const QString &name : index.fields) {
        const FieldMeta *field = meta.Field(name);
        if (!field)
            throw EngineError(ErrorNumber::ItemNotFound);
        // Memo fields cannot take part in an index.
        if (field->type == FieldType::Memo)
            throw EngineError(ErrorNumber::CannotSortMemo);
    }
    const bool unique = index.unique || index.primary;
    const QString tableName = meta.name;
    // Seq counts across every index of the file, not per table, and is 0 for the first. It is read
    // before the savepoint.
    const int seq = [&] {
        Statement count(
            connection,
            QStringLiteral("SELECT coalesce(max(Seq), -1) + 1 FROM %1MSysIndexes").arg(connection.Prefix()));
        count.Step();
        return static_cast<int>(count.Int64(0));
    }();
    // If SQLite cannot make a unique index because rows repeat a key, the savepoint rolls back and
    // nothing is recorded.
    Atomically(connection, [&] {
        for (const SchemaObject &object : IndexObjects(meta, index, Qualifier(connection)))
            connection.Exec(object.sql);
        Statement::Run(
            connection,
            QStringLiteral("INSERT INTO %1MSysIndexes(TableName, IndexName, Fields, IsPrimary, "
                           "IsUnique, Seq) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                .arg(connection.Prefix()),
            {tableName, index.name, index.fields.join(u';'), index.primary ? 1 : 0, unique ? 1 : 0, seq});
    });
}

void DropIndex(Connection &connection, const QString &table, const QString &index)
{
    const TableMeta &meta = ExistingTable(connection, table);
    const IndexMeta *existing = meta.Index(index);
    if (!existing)
        throw EngineError(ErrorNumber::ItemNotFound);
    const QString tableName = meta.name;
    const QString indexName = existing->name;
    Atomically(connection, [&] {
        // The two key triggers exist only for a primary key, so they are dropped with IF EXISTS.
        connection.Exec(
            QStringLiteral("DROP INDEX %1; DROP TRIGGER IF EXISTS %2; DROP TRIGGER IF EXISTS %3;")
                .arg(connection.Qualified(tableName + u'.' + indexName),
                     connection.Prefix() + TriggerName(tableName, indexName + QStringLiteral(".key.insert")),
                     connection.Prefix() +
                         TriggerName(tableName, indexName + QStringLiteral(".key.update"))));
        Statement::Run(connection,
                       QStringLiteral("DELETE FROM %1MSysIndexes WHERE TableName = ?1 AND IndexName = ?2")
                           .arg(connection.Prefix()),
                       {tableName, indexName});
    });
}

void CreateRelation(Connection &connection, const RelationMeta &relation)
{
    // Relation names are unique across the file, without regard to case.
    for (const RelationMeta &other : connection.Relations())
        if (other.name.compare(relation.name, Qt::CaseInsensitive) == 0)
            throw EngineError(ErrorNumber::ObjectExists);
    const TableMeta &parent = ExistingTable(connection, relation.table);
    const TableMeta &child = ExistingTable(connection, relation.foreignTable);
    const FieldMeta *key = parent.Field(relation.field);
    const FieldMeta *foreign = child.Field(relation.foreignField);
    if (!key || !foreign)
        throw EngineError(ErrorNumber::ItemNotFound);
    // Stored with the tables' and fields' own spellings, not the caller's.
    const RelationMeta made{relation.name, parent.name,   child.name,
                            key->name,     foreign->name, relation.attributes};
    Atomically(connection, [&] {
        for (const SchemaObject &object : RelationObjects(made, Qualifier(connection)))
            connection.Exec(object.sql);
        Statement::Run(
            connection,
            QStringLiteral("INSERT INTO %1MSysRelations(Name, TableName, ForeignTable, FieldName, "
                           "ForeignName, Attributes) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                .arg(connection.Prefix()),
            {made.name, made.table, made.foreignTable, made.field, made.foreignField, made.attributes});
    });
}

void CreateQuery(Connection &connection, const QString &name, const QString &sql)
{
    // The query's SQL is stored as given and is not parsed here.
    if (name.trimmed().isEmpty())
        throw EngineError(ErrorNumber::InvalidName);
    if (connection.Query(name) || connection.Table(name))
        throw EngineError(ErrorNumber::ObjectExists);
    Atomically(connection, [&] {
        Statement::Run(
            connection,
            QStringLiteral("INSERT INTO %1MSysQueries(Name, SQL) VALUES (?1, ?2)").arg(connection.Prefix()),
            {name, sql});
    });
}

void SetQuerySql(Connection &connection, const QString &name, const QString &sql)
{
    // A name that matches no query updates no row and raises nothing.
    Atomically(connection, [&] {
        Statement::Run(
            connection,
            QStringLiteral("UPDATE %1MSysQueries SET SQL = ?2 WHERE Name = ?1").arg(connection.Prefix()),
            {name, sql});
    });
}

void DropQuery(Connection &connection, const QString &name)
{
    // A missing query is reported as ItemNotFound.
    if (!connection.Query(name))
        throw EngineError(ErrorNumber::ItemNotFound);
    Atomically(connection, [&] {
        Statement::Run(connection,
                       QStringLiteral("DELETE FROM %1MSysQueries WHERE Name = ?1").arg(connection.Prefix()),
                       {name});
    });
}

} // namespace vestrel::db::detail
