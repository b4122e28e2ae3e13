#include "db/Constants.h"
#include "db/detail/Schema.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <random>

using vestrel::db::detail::SameTrigger;

namespace {

// A trigger the engine could make, with its condition in the middle.
QString Trigger(const char *condition)
{
    return QStringLiteral(
               "CREATE TRIGGER \"t\" BEFORE INSERT ON \"T\" WHEN %1 BEGIN SELECT RAISE(ABORT, '3201'); END")
        .arg(QString::fromUtf8(condition));
}

} // namespace

// Only a text that is the engine's token for token passes: spacing, comments, letter case and the quoting
// of names aside. A bracket, even one that groups nothing, a keyword spelled as a quoted name or a name as
// text makes another trigger.
TEST(TriggerMeaning, OnlyTheEnginesOwnTokensPass)
{
    struct Case
    {
        const char *name;
        const char *held;
        const char *made;
        bool same;
    };
    const Case cases[] = {
        {"spaced, cased and quoted otherwise",
         "new . [F]  is not\n\tnull and not exists(select 1 from `P` where id==NEW.\"f\")",
         "NEW.\"F\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"P\" WHERE \"ID\" = NEW.\"F\")", true},
        {"comments between the tokens", "NEW.\"A\" /* the key */ IS NULL -- or none\n OR NEW.\"B\" <> 1",
         "NEW.\"A\" IS NULL OR NEW.\"B\" != 1", true},
        {"NOT NULL grouped after IS", "NEW.\"F\" IS (NOT (NULL))", "NEW.\"F\" IS NOT NULL", false},
        {"NOT grouped with a name after IS", "OLD.\"ID\" IS (NOT (NEW.\"ID\"))",
         "OLD.\"ID\" IS NOT NEW.\"ID\"", false},
        {"NOT grouped before an equal", "(NOT (NEW.\"A\")) = 1", "NOT NEW.\"A\" = 1", false},
        {"a subquery grouped after IN", "NEW.\"A\" IN ((SELECT \"ID\" FROM \"P\"))",
         "NEW.\"A\" IN (SELECT \"ID\" FROM \"P\")", false},
        {"the whole clause grouped", "(NEW.\"A\" OR NEW.\"B\")", "NEW.\"A\" OR NEW.\"B\"", false},
        {"one name grouped", "(NEW.\"F\") IS NOT NULL", "NEW.\"F\" IS NOT NULL", false},
        {"NULL as a quoted name", "NEW.\"F\" IS NOT \"NULL\"", "NEW.\"F\" IS NOT NULL", false},
        {"NULL in brackets as a name", "NEW.\"F\" IS NOT [null]", "NEW.\"F\" IS NOT NULL", false},
        {"TRUE as a quoted name", "NEW.\"A\" IS \"TRUE\"", "NEW.\"A\" IS TRUE", false},
        {"a name as text", "NEW.\"A\" = 'B'", "NEW.\"A\" = \"B\"", false},
        {"text in another letter case", "NEW.\"A\" = 'b'", "NEW.\"A\" = 'B'", false},
        {"a name past ASCII in another letter case", "NEW.\"É\" IS NULL", "NEW.\"é\" IS NULL", false},
        {"a blob and a name beside a text", "NEW.\"A\" = x '00'", "NEW.\"A\" = x'00'", false},
        {"a number written otherwise", "NEW.\"A\" = 1.0", "NEW.\"A\" = 1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameTrigger(Trigger(c.held), Trigger(c.made)), c.same);
    }
    // What SQLite reads as nothing: a statement's end, and the one kind of trigger it makes.
    EXPECT_TRUE(
        SameTrigger(QStringLiteral("CREATE TRIGGER IF NOT EXISTS t before insert ON T FOR EACH ROW "
                                   "WHEN NEW.a IS NULL BEGIN SELECT 1; END;"),
                    QStringLiteral("CREATE TRIGGER \"t\" BEFORE INSERT ON \"T\" WHEN NEW.\"a\" IS NULL "
                                   "BEGIN SELECT 1; END")));
}

namespace {

// The differential table: trigger texts written many ways, each run in SQLite over the same random rows. Any
// two the check calls the same must store and refuse the same rows.

// What PassOver() answers while the rows are written; the script turns it.
bool passOver = false;

void PassOverFunction(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, passOver ? 1 : 0);
}

// One write of the script: a statement and its two values (0 for Null).
struct Write
{
    const char *sql;
    int a;
    int b;
};

// A fixed script over families P and their gifts C, with Null and missing families among the values, and
// PassOver() turned now and then.
std::vector<Write> Script()
{
    static const char *const statements[] = {"INSERT INTO P(ID, Name) VALUES (?1, ?2)",
                                             "INSERT INTO C(ID, PID) VALUES (?1, ?2)",
                                             "UPDATE P SET ID = ?1 WHERE ID = ?2",
                                             "UPDATE C SET PID = ?1 WHERE ID = ?2",
                                             "DELETE FROM P WHERE ID = ?1",
                                             "DELETE FROM C WHERE ID = ?1",
                                             "UPDATE P SET Name = ?1 WHERE ID = ?2",
                                             nullptr};
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> statement(0, 7);
    std::uniform_int_distribution<int> value(0, 7);
    std::vector<Write> script;
    for (int i = 0; i < 50; ++i)
        script.push_back({statements[statement(random)], value(random), value(random)});
    return script;
}

// Families P and their gifts C in SQLite, opened as the engine opens its files: a double-quoted word is a
// name, never text.
class Rows
{
public:
    Rows()
    {
        sqlite3_open(":memory:", &m_db);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_create_function(m_db, "PassOver", 0, SQLITE_UTF8, nullptr, PassOverFunction, nullptr,
                                nullptr);
        sqlite3_exec(
            m_db,
            "CREATE TABLE P(ID INTEGER, Name TEXT); CREATE TABLE C(ID INTEGER, PID INTEGER); "
            "INSERT INTO P VALUES (1, 'a'), (2, 'b'), (3, NULL); INSERT INTO C VALUES (1, 1), (2, 1), "
            "(3, 2), (4, NULL)",
            nullptr, nullptr, nullptr);
    }
    ~Rows() { sqlite3_close(m_db); }
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    // What the script's writes come to under one trigger: each write's outcome, then every row left;
    // nothing when SQLite refuses the trigger. The text SQLite keeps of it goes to `held`. The rows are
    // as they were after.
    QString Behaviour(const QString &trigger, QString *held)
    {
        sqlite3_exec(m_db, "SAVEPOINT run", nullptr, nullptr, nullptr);
        QString result;
        if (sqlite3_exec(m_db, trigger.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            *held = One("SELECT sql FROM sqlite_master WHERE type = 'trigger'");
            result = Written();
        }
        sqlite3_exec(m_db, "ROLLBACK TO run; RELEASE run", nullptr, nullptr, nullptr);
        return result;
    }

private:
    QString One(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        QString value;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return value;
    }

    QString Written()
    {
        static const std::vector<Write> script = Script();
        QString result;
        passOver = false;
        for (const Write &write : script) {
            if (!write.sql) {
                passOver = !passOver;
                continue;
            }
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(m_db, write.sql, -1, &stmt, nullptr);
            for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
                const int v = i == 1 ? write.a : write.b;
                if (v == 0)
                    sqlite3_bind_null(stmt, i);
                else
                    sqlite3_bind_int(stmt, i, v);
            }
            const int rc = sqlite3_step(stmt);
            sqlite3_finalize(stmt);
            // A refusal's words are the trigger's own; SQLite's other errors name a name as it was written,
            // in whatever letter case.
            QString words = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
            if (sqlite3_extended_errcode(m_db) != SQLITE_CONSTRAINT_TRIGGER)
                words = words.toLower();
            result += QStringLiteral("%1 %2 %3;").arg(rc).arg(words).arg(sqlite3_changes(m_db));
        }
        return result +
               One("SELECT group_concat(r, ' ') FROM (SELECT 'P' || quote(ID) || quote(Name) AS r FROM P "
                   "UNION ALL SELECT 'C' || quote(ID) || quote(PID) FROM C)");
    }

    sqlite3 *m_db = nullptr;
};

bool IsKeyword(const QString &word)
{
    const QByteArray bytes = word.toUtf8();
    return sqlite3_keyword_check(bytes.constData(), static_cast<int>(bytes.size())) != 0 ||
           word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// The tokens of a trigger as the engine writes them: quoted names, text, words, numbers, operators.
QStringList Tokens(const QString &sql)
{
    static const QRegularExpression token(
        QStringLiteral(R"("(?:[^"]|"")*"|'(?:[^']|'')*'|[A-Za-z_][A-Za-z_0-9]*|[0-9]+|==|!=|<>|<=|>=|\S)"));
    QStringList tokens;
    for (auto it = token.globalMatch(sql); it.hasNext();)
        tokens << it.next().captured();
    return tokens;
}

bool IsWord(const QString &token)
{
    return token[0].isLetterOrNumber() || token[0] == u'_';
}

// The tokens written again as another program might: spaced, commented, cased and quoted otherwise, "=="
// for "=", FOR EACH ROW added.
QString Rewritten(QStringList tokens, std::mt19937 &random)
{
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    qsizetype body = 0;
    while (body < tokens.size() && tokens[body] != QLatin1String("WHEN") &&
           tokens[body] != QLatin1String("BEGIN"))
        ++body;
    if (body < tokens.size() && pick(3) == 0)
        for (const char *word : {"ROW", "EACH", "FOR"})
            tokens.insert(body, QString::fromLatin1(word));
    const auto cased = [&](QString word) {
        for (QChar &c : word)
            if (c.unicode() < 128 && pick(2))
                c = pick(2) ? c.toUpper() : c.toLower();
        return word;
    };
    QString text;
    QString last;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        QString token = tokens[i];
        if (token.startsWith(u'"')) {
            const QString name =
                cased(token.mid(1, token.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")));
            const bool bare =
                !name.isEmpty() &&
                QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$")).match(name).hasMatch() &&
                !IsKeyword(name);
            switch (pick(bare ? 4 : 3)) {
            case 0:
                token = u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
                break;
            case 1:
                token = u'[' + name + u']';
                break;
            case 2:
                token = u'`' + name + u'`';
                break;
            default:
                token = name;
            }
        } else if (IsWord(token) && !token[0].isDigit()) {
            token = cased(token);
            if (!IsKeyword(token) && pick(3) == 0)
                token = u'"' + token + u'"';
        } else if (token == QLatin1String("=") && pick(2)) {
            token = QStringLiteral("==");
        } else if (token == QLatin1String("!=") && pick(2)) {
            token = QStringLiteral("<>");
        }
        static const char *const gaps[] = {" ", "  ", "\n", "\t", " /* x */ ", " -- x\n", ""};
        const bool joinable = last.isEmpty() || !(IsWord(last) && IsWord(token));
        text += QString::fromLatin1(gaps[pick(joinable ? 7 : 6)]) + token;
        last = token;
    }
    return text;
}

// The same trigger changed: a span of it grouped in brackets, or one of the changes the engine's own texts
// were once passed with.
QStringList Changed(const QStringList &tokens, std::mt19937 &random)
{
    QStringList changed = tokens;
    const auto pick = [&](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n - 1)(random); };
    const qsizetype when = [&] {
        for (qsizetype i = 0; i < tokens.size(); ++i)
            if (tokens[i] == QLatin1String("WHEN") || tokens[i] == QLatin1String("BEGIN"))
                return i + 1;
        return qsizetype(0);
    }();
    switch (pick(4)) {
    case 0: {
        // Brackets around a span that is balanced in itself.
        for (int tries = 0; tries < 20; ++tries) {
            const qsizetype from = when + pick(tokens.size() - when - 1);
            const qsizetype to = from + 1 + pick(std::min<qsizetype>(8, tokens.size() - from - 1));
            int depth = 0;
            bool balanced = true;
            for (qsizetype i = from; i < to && balanced; ++i) {
                depth += tokens[i] == QLatin1String("(") ? 1 : tokens[i] == QLatin1String(")") ? -1 : 0;
                balanced = depth >= 0 && tokens[i] != QLatin1String(";") &&
                           tokens[i] != QLatin1String("END") && tokens[i] != QLatin1String("BEGIN") &&
                           tokens[i] != QLatin1String("WHEN");
            }
            if (!balanced || depth != 0)
                continue;
            changed.insert(to, QStringLiteral(")"));
            changed.insert(from, QStringLiteral("("));
            return changed;
        }
        return changed;
    }
    case 1:
        // NOT put in brackets with what it denies.
        for (qsizetype i = 1; i + 1 < changed.size(); ++i)
            if (changed[i] == QLatin1String("NOT") && changed[i - 1] == QLatin1String("IS")) {
                const qsizetype end =
                    i + 2 < changed.size() && changed[i + 2] == QLatin1String(".") ? i + 4 : i + 2;
                changed.insert(end, QStringLiteral(")"));
                changed.insert(end, QStringLiteral(")"));
                changed.insert(i + 1, QStringLiteral("("));
                changed.insert(i, QStringLiteral("("));
                return changed;
            }
        return changed;
    case 2:
        // A keyword spelled as a quoted name.
        for (qsizetype i = 0; i < changed.size(); ++i)
            if (changed[i] == QLatin1String("NULL") || changed[i] == QLatin1String("TRUE")) {
                changed[i] = u'"' + changed[i] + u'"';
                return changed;
            }
        return changed;
    default:
        // A name written as text.
        for (qsizetype i = changed.size() - 1; i >= 0; --i)
            if (changed[i].startsWith(u'"') && i > 0 && changed[i - 1] != QLatin1String(".") &&
                changed[i - 1] != QLatin1String("TRIGGER")) {
                changed[i] = u'\'' + changed[i].mid(1, changed[i].size() - 2) + u'\'';
                return changed;
            }
        return changed;
    }
}

} // namespace

TEST(TriggerMeaning, TextsCalledTheSameStoreAndRefuseTheSameRows)
{
    using namespace vestrel::db;
    const auto bare = [](const QString &name) { return QuoteName(name); };
    std::vector<QString> made;
    for (const int attributes : {0, static_cast<int>(RelationDeleteCascade)})
        for (const detail::SchemaObject &object :
             detail::RelationObjects({QStringLiteral("PC"), QStringLiteral("P"), QStringLiteral("C"),
                                      QStringLiteral("ID"), QStringLiteral("PID"), attributes},
                                     bare))
            made.push_back(object.sql);
    detail::TableMeta families{
        QStringLiteral("P"),
        {{QStringLiteral("ID"), FieldType::Long}, {QStringLiteral("Name"), FieldType::Text}},
        {},
        {}};
    detail::IndexMeta key;
    key.name = QStringLiteral("Key");
    key.fields = {QStringLiteral("ID")};
    key.primary = true;
    for (const detail::SchemaObject &object : detail::IndexObjects(families, key, bare))
        if (!object.index)
            made.push_back(object.sql);
    // Conditions the engine does not write, each with changes that were once passed for it.
    const std::vector<std::vector<const char *>> conditions = {
        {"NOT NEW.\"PID\" = 1", "(NOT (NEW.\"PID\")) = 1"},
        {"NEW.\"PID\" IN (SELECT \"ID\" FROM \"P\")", "NEW.\"PID\" IN ((SELECT \"ID\" FROM \"P\"))"},
        {"NEW.\"PID\" IS NOT NULL", "NEW.\"PID\" IS (NOT (NULL))", "NEW.\"PID\" IS NOT \"NULL\""},
        {"(NEW.\"PID\" = 1) IS TRUE", "(NEW.\"PID\" = 1) IS \"TRUE\""},
        {"NEW.\"PID\" > 2 OR NEW.\"ID\" = 2 AND NEW.\"PID\" IS NULL"},
    };
    std::vector<QStringList> extra(made.size());
    for (const std::vector<const char *> &condition : conditions) {
        QStringList texts;
        for (const char *written : condition)
            texts << QStringLiteral(
                         "CREATE TRIGGER \"s\" BEFORE INSERT ON \"C\" WHEN %1 BEGIN SELECT CASE WHEN "
                         "PassOver() THEN RAISE(IGNORE) ELSE RAISE(ABORT, '1') END; END")
                         .arg(QString::fromUtf8(written));
        made.push_back(texts.takeFirst());
        extra.push_back(texts);
    }

    Rows rows;
    std::mt19937 random(94);
    int calledSame = 0;
    int ownCalledSame = 0;
    for (size_t base = 0; base < made.size(); ++base) {
        const QString &trigger = made[base];
        SCOPED_TRACE(trigger.toStdString());
        // The engine's text, the same changed in several ways, and each of those written again many ways.
        std::vector<QStringList> forms{Tokens(trigger)};
        for (const QString &changed : extra[base])
            forms.push_back(Tokens(changed));
        for (int i = 0; i < 6; ++i)
            forms.push_back(Changed(forms[0], random));
        struct Text
        {
            QString held;
            QString behaviour;
            size_t form;
        };
        std::vector<Text> texts;
        for (size_t form = 0; form < forms.size(); ++form)
            for (int i = 0; i < 3; ++i) {
                const QString sql = i == 0 ? forms[form].join(u' ') : Rewritten(forms[form], random);
                Text text{QString(), QString(), form};
                text.behaviour = rows.Behaviour(sql, &text.held);
                if (!text.behaviour.isEmpty())
                    texts.push_back(text);
            }
        ASSERT_FALSE(texts.empty());
        ASSERT_EQ(texts[0].form, 0U) << "SQLite refused the engine's text";
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                if (!SameTrigger(texts[i].held, texts[j].held))
                    continue;
                ++calledSame;
                EXPECT_EQ(texts[i].behaviour, texts[j].behaviour) << "called the same:\n"
                                                                  << texts[i].held.toStdString() << "\n"
                                                                  << texts[j].held.toStdString();
            }
            // The engine's own text, however written again, is still its own.
            if (texts[i].form == 0) {
                EXPECT_TRUE(SameTrigger(texts[i].held, trigger)) << texts[i].held.toStdString();
                ++ownCalledSame;
            }
        }
    }
    // The table is not empty of pairs to compare.
    EXPECT_GT(calledSame, 500);
    EXPECT_GT(ownCalledSame, 30);
}
