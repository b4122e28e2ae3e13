/*
 * Checks CompareText and its UTF-8 counterpart CompareTextUtf8, the text order used for sorting
 * and for unique values. The first test is a table of pairs with their expected sign, and the
 * second checks the same order inside SQLite through the collation that RegisterSqlExtensions
 * installs. The third builds random words and checks that the order is antisymmetric, agrees
 * between both entry points, and sorts consistently. Each result is reduced to its sign first,
 * because only the sign carries meaning.
 */
#include "db/SqlExtensions.h"
#include "db/TextCollation.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

using vestrel::db::CompareText;
using vestrel::db::CompareTextUtf8;

namespace {

// The comparers may return any magnitude, so this folds a result to -1, 0 or 1 before it is
// compared with a case's expected order.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

TEST(TextCollation, OrdersBlankThenDigitsThenLettersIgnoringCase)
{
    struct Case
    {
        const char *a;
        const char *b;
        int order;
    };
    // The cases show blank before punctuation before digits before letters ("-" < "0", " " < "-").
    // Digits compare one character at a time, so "10" < "9". A shorter prefix comes first, so "ab"
    // < "ab ". Case alone never decides, so "Zoe" > "abe".
    const Case cases[] = {
        {" ", "0", -1},
        {"9", "a", -1},
        {"9", "A", -1},
        {" LOOSE", "0001", -1},
        {"smith", "SMITH", 0},
        {"Smith", "smithe", -1},
        {"a b", "ab", -1},
        {"ab", "ab ", -1},
        {"", " ", -1},
        {"O'Brien", "OBrien", -1},
        {"-", "0", -1},
        {" ", "-", -1},
        {"Zoe", "abe", 1},
        {"McDonald", "Mcdonald", 0},
        {"10", "9", -1},
        {"a", "B", -1},
        // Accented letters sit right after their base letter.
        {"é", "e", 1},
        {"é", "f", -1},
        {"École", "Ecole", 1},
        {"École", "Ecolf", -1},
        {"Émile", "émile", 0},
        {"Résumé", "resumes", -1},
        {"Ångström", "Angstrom", 1},
        {"Zoë", "Zoe", 1},
        {"Zoë", "Zof", -1},
        {"straße", "strasse", 1},
        {"straße", "strast", -1},
        {"Øst", "Ost", 1},
        {"Øst", "Osu", -1},
        {"Çelik", "celik", 1},
        {"ñ", "o", -1},
    };
    // Each pair is checked in both directions, so the reversed call must give the negated sign.
    // The UTF-8 path must agree with the QString path on the same text.
    for (const auto &c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(Sign(CompareText(a, b)), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareText(b, a)), -c.order) << c.b << " vs " << c.a;
        const QByteArray ua = a.toUtf8();
        const QByteArray ub = b.toUtf8();
        // The sizes are passed explicitly, so the UTF-8 comparer works from byte counts rather
        // than from a terminator.
        EXPECT_EQ(Sign(CompareTextUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))),
                  c.order)
            << c.a << " vs " << c.b;
    }
}

TEST(TextCollation, SortsAndMatchesInsideSqlite)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // This runs before the CREATE TABLE because the column declares the collation by
    // TextCollationName.
    vestrel::db::RegisterSqlExtensions(db);
    const QString create = QStringLiteral("CREATE TABLE t (name TEXT COLLATE %1 UNIQUE)")
                               .arg(QLatin1String(vestrel::db::TextCollationName));
    ASSERT_EQ(sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    const char *names[] = {"émile", "Zoe", "10 Main", "ab", "a b", " LOOSE", "Emile", "Eva", "apple"};
    for (const char *name : names) {
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1)", -1, &insert, nullptr);
        // SQLITE_STATIC fits here because each name is a string literal that outlives the
        // statement.
        sqlite3_bind_text(insert, 1, name, -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << name;
        sqlite3_finalize(insert);
    }
    // Case alone does not make a value distinct.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES ('ZOE')", nullptr, nullptr, nullptr), SQLITE_CONSTRAINT);
    QStringList order;
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM t ORDER BY name", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
        order << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    // "Emile" and "émile" are both kept, because accents make values distinct where case does not.
    // The accented one sorts right after its base letter.
    EXPECT_EQ(order.join(u'|'), QString::fromUtf8(" LOOSE|10 Main|a b|ab|apple|Emile|émile|Eva|Zoe"));
    sqlite3_close(db);
}

// Sorting and unique indexes need a consistent order: antisymmetric and transitive, on the UTF-8 path as on
// the text path, whatever mix of blanks, punctuation, digits, case and accents.
TEST(TextCollation, IsAConsistentOrder)
{
    const QString alphabet = QString::fromUtf8(" -09aAeEéÉèsSßæÆzZ");
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // A fixed-seed linear congruential step makes the same 300 words on every run. Dropping
        // the low 8 bits avoids the short cycles of an LCG's lowest bits.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<QString> words;
    for (int i = 0; i < 300; ++i) {
        QString word;
        // Lengths run from 0 to 4, so empty words are among the inputs.
        const int length = int(next() % 5);
        for (int c = 0; c < length; ++c)
            word += alphabet[qsizetype(next() % alphabet.size())];
        words.push_back(word);
    }
    // All 300 × 300 ordered pairs are tested, including each word against itself, which must give
    // 0.
    for (const QString &a : words) {
        const QByteArray ua = a.toUtf8();
        for (const QString &b : words) {
            const int ab = Sign(CompareText(a, b));
            ASSERT_EQ(ab, -Sign(CompareText(b, a))) << a.toStdString() << " / " << b.toStdString();
            const QByteArray ub = b.toUtf8();
            ASSERT_EQ(ab,
                      Sign(CompareTextUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))));
        }
    }
    std::sort(words.begin(), words.end(),
              [](const QString &a, const QString &b) { return CompareText(a, b) < 0; });
    // After sorting, every word must not exceed each word at a stride of 7 after it. Sorting with
    // a comparer that is not transitive would leave such pairs out of order.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); j += 7)
            ASSERT_LE(CompareText(words[i], words[j]), 0)
                << words[i].toStdString() << " / " << words[j].toStdString();
}
