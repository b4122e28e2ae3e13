/*
 * Runs hostile selection formulas through a whole report and checks that each one either fails
 * with a short, clear error or keeps the right families. The fixture writes a Families list
 * template and adds three families. Selected runs that report with a selection, sorted by ID, and
 * returns the kept IDs joined by commas or the error text; it also tells whether the selection ran
 * in SQL. SetTotal writes raw amounts into the parish file past its check constraints, so money
 * out of range can be tested in a summary and in a stored value.
 */
#include "db/SqlExtensions.h"
#include "report/ReportTestBase.h"

#include <sqlite3.h>

namespace vestrel::test {
namespace {

using report::ReportControl;

// Readable values in failure messages.
[[maybe_unused]] void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.left(300).toStdString() << '"';
}

QString Repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

// "{Parishioners.ID} = first or {Parishioners.ID} = first + step or ..." with `count` comparisons.
QString OrList(int count, int first, int step)
{
    // For example, OrList(3, 5, 2) gives "{Parishioners.ID} = 5 or {Parishioners.ID} = 7 or
    // {Parishioners.ID} = 9".
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << QStringLiteral("{Parishioners.ID} = %1").arg(first + i * step);
    return terms.join(QStringLiteral(" or "));
}

// Three families, listed by a plain template.
class HostileFormulaTest : public ReportTestBase
{
protected:
    void SetUp() override
    {
        ReportTestBase::SetUp();
        // The detail band prints the named formula, and the summary Total adds up Total Donations;
        // the money test expects the error to name that summary.
        WriteTemplate(QStringLiteral("Families"), R"json({
          "layout": "list",
          "tables": [{"name": "Parishioners", "file": 0}],
          "formulas": {"Name": "{Parishioners.Last Name}"},
          "summaries": [{"name": "Total", "op": "sum", "expr": "{Parishioners.Total Donations}"}],
          "bands": {"detail": {"height": 12, "items": [{"expr": "{@Name}", "x": 0, "w": 300}]}}
        })json");
        AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
        AddFamily(2, QStringLiteral("O'Brien"), QStringLiteral("Sean"));
        AddFamily(3, QStringLiteral("Roy"), QStringLiteral("Luc"));
    }

    // The families a selection keeps ("1,3"), or the run's error message.
    QString Selected(const QString &selection, bool *inSql = nullptr)
    {
        ReportControl control = Control(QStringLiteral("Families"));
        control.SelectionFormula = selection;
        // Sorted by ID so the joined list has a fixed order, such as "2,3".
        control.SortFields[0] = QStringLiteral("+{Parishioners.ID}");
        // A non-empty return from the run is its error message, which becomes the outcome.
        QString error = control.SetAction(1);
        if (!error.isEmpty())
            return error;
        const report::ReportResult &result = *control.LastResult();
        if (inSql)
            *inSql = !result.warnings.join(QString()).contains(QStringLiteral("record by record"));
        QStringList ids;
        for (int r = 0; r < int(result.rows.size()); ++r)
            ids << result.FieldValue(r, QStringLiteral("Parishioners"), QStringLiteral("ID")).Display();
        return ids.join(u',');
    }

    void SetTotal(int family, const char *amount)
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(ParishFile().toUtf8().constData(), &raw), SQLITE_OK);
        db::RegisterSqlExtensions(raw);
        // Past the field's own rules, as an older program or another tool could have written it.
        const QByteArray sql =
            QByteArrayLiteral("PRAGMA ignore_check_constraints = 1; UPDATE Parishioners SET "
                              "\"Total Donations\" = ") +
            amount + " WHERE ID = " + QByteArray::number(family);
        char *error = nullptr;
        // sqlite3_exec sets error only on failure; it is freed either way with sqlite3_free, which
        // accepts null.
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    }
};

TEST_F(HostileFormulaTest, HostileSelectionsGiveAClearErrorOrTheRightRows)
{
    struct Case
    {
        const char *what;
        QString selection;
        QString outcome; // the families kept, or a part of the error message
        // False where the selection is expected to be applied record by record instead of in SQL.
        bool inSql = true;
    };
    const QString id = QStringLiteral("{Parishioners.ID}");
    // 1 << 20 = 1,048,576 characters, for one text literal of that length.
    const QString megabyte = Repeated(QStringLiteral("x"), 1 << 20);
    // Each case's outcome is either the families kept or a part of the error. "1 MB in one text"
    // matches no name, so it expects an empty list. In "a null character in a text",
    // QStringLiteral keeps the \0 inside the literal, so 'Smith\0' does not match Smith and only
    // family 2 is kept.
    const Case cases[] = {
        {"10,000 nested parentheses",
         Repeated(QStringLiteral("("), 10000) + id + QStringLiteral(" = 1") +
             Repeated(QStringLiteral(")"), 10000),
         QStringLiteral("too complex")},
        {"100,000 nested parentheses",
         Repeated(QStringLiteral("("), 100000) + id + QStringLiteral(" = 1") +
             Repeated(QStringLiteral(")"), 100000),
         QStringLiteral("too complex")},
        {"nesting within the limit",
         Repeated(QStringLiteral("("), 50) + id + QStringLiteral(" = 1") + Repeated(QStringLiteral(")"), 50),
         QStringLiteral("1")},
        {"10,000 nots", Repeated(QStringLiteral("not "), 10000) + id + QStringLiteral(" = 1"),
         QStringLiteral("too complex")},
        {"10,000 signs", id + QStringLiteral(" = ") + Repeated(QStringLiteral("-"), 10000) + u'1',
         QStringLiteral("too complex")},
        {"100,000 plus signs", id + QStringLiteral(" = ") + Repeated(QStringLiteral("+"), 100000) + u'1',
         QStringLiteral("1")},
        {"10,000 nested calls",
         Repeated(QStringLiteral("Trim("), 10000) + QStringLiteral("{Parishioners.Last Name}") +
             Repeated(QStringLiteral(")"), 10000) + QStringLiteral(" = 'Roy'"),
         QStringLiteral("too complex")},
        // Flat chains, read and run with loops.
        {"2,000 terms of and", Repeated(id + QStringLiteral(" > 1 and "), 1999) + id + QStringLiteral(" < 9"),
         QStringLiteral("2,3")},
        {"1,000 or-ed comparisons", OrList(1000, 3, 1), QStringLiteral("3")},
        // More values than SQLite prepares in good time: the interpreter applies them.
        {"1,500 or-ed texts",
         Repeated(QStringLiteral("{Parishioners.Last Name} = 'Nobody' or "), 1499) +
             QStringLiteral("{Parishioners.Last Name} = 'roy'"),
         QStringLiteral("3"), false},
        {"a chain of money",
         QStringLiteral("{Parishioners.Total Donations}") +
             Repeated(QStringLiteral(" + {Parishioners.Total Donations}"), 999) +
             QStringLiteral(" = 0 and ") + id + QStringLiteral(" = 2"),
         QStringLiteral("2"), false},
        // More than anyone waits for.
        {"10,000 terms of +", id + Repeated(QStringLiteral(" + 0"), 9999) + QStringLiteral(" = 2"),
         QStringLiteral("too complex")},
        {"1 MB of or-ed comparisons", OrList(52000, 1, 2), QStringLiteral("too complex")},
        // Translated, but deeper than SQLite parses: the interpreter applies them.
        {"3,000 terms of +", id + Repeated(QStringLiteral(" + 0"), 2999) + QStringLiteral(" = 2"),
         QStringLiteral("2"), false},
        {"60 nots", Repeated(QStringLiteral("not "), 60) + id + QStringLiteral(" = 1"), QStringLiteral("1"),
         false},
        {"1 MB in one text", QStringLiteral("{Parishioners.Last Name} = '") + megabyte + u'\'', QString()},
        {"a null character in a text",
         QStringLiteral("{Parishioners.Last Name} = 'Smith\0' or ") + id + QStringLiteral(" = 2"),
         QStringLiteral("2")},
        {"a null character outside a text", id + QStringLiteral(" = 1\0"), QStringLiteral("is not part of")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool inSql = true;
        const QString outcome = Selected(c.selection, &inSql);
        // An empty or digit-first outcome is a family list, compared exactly along with where it
        // ran; anything else is a part of the error message.
        if (c.outcome.isEmpty() || c.outcome[0].isDigit()) {
            EXPECT_EQ(outcome, c.outcome);
            EXPECT_EQ(inSql, c.inSql);
        } else {
            EXPECT_TRUE(outcome.contains(c.outcome)) << outcome.left(300).toStdString();
            // A message holds the start of a long formula, not all of it.
            EXPECT_LT(outcome.size(), 2000);
        }
    }
}

TEST_F(HostileFormulaTest, MoneyBeyondItsRangeIsAReportErrorNamingTheFormula)
{
    // One amount like this is within range, as the later run without family 2 shows; two of them
    // added into Total are not.
    SetTotal(1, "900000000000000");
    SetTotal(2, "900000000000000");
    const QString sum = Selected(QStringLiteral("{Parishioners.ID} > 0"));
    EXPECT_TRUE(sum.contains(QStringLiteral("report summary Total"))) << sum.toStdString();
    EXPECT_TRUE(sum.contains(QStringLiteral("out of range"))) << sum.toStdString();
    EXPECT_EQ(Selected(QStringLiteral("{Parishioners.ID} > 0 and {Parishioners.ID} <> 2")),
              QStringLiteral("1,3"));

    // An amount stored past the range fails the run with a message, whatever reads it.
    SetTotal(3, "1e300");
    // Only family 3 is selected, yet its stored amount still fails the run.
    const QString stored = Selected(QStringLiteral("{Parishioners.ID} = 3"));
    EXPECT_TRUE(stored.contains(QStringLiteral("out of range"))) << stored.toStdString();
}

} // namespace
} // namespace vestrel::test
