#include "report/ReportResult.h"

#include <gtest/gtest.h>

#include <limits>

namespace vestrel::test {
namespace {

using namespace report;

// A value's kind, the kind of a Null, and what it shows: all a report reads of a value.
std::string Describe(const Value &v)
{
    return std::to_string(int(v.Kind())) + '/' + std::to_string(int(v.KindHint())) + ' ' +
           v.Display().toStdString();
}

// Every kind of value comes back from the table as it went in, column by column, across the blocks the rows
// are kept in; a text repeated down a column, or the same text in another column, stays itself.
TEST(RowTableTest, KeepsEveryValueAsGivenAndDropsOrReordersWholeRows)
{
    const auto row = [](int n) {
        return std::vector<Value>{
            Value::Number(n + 0.5),
            Value::Currency(std::numeric_limits<std::int64_t>::min() + n),
            Value::Date(45000.25 + n),
            Value::Boolean(n % 2 == 0),
            Value::Null(ValueKind::Date),
            Value::Null(),
            Value::Text(n % 3 ? QStringLiteral("O'Brien") : QStringLiteral("Ann %1").arg(n)),
            Value::Text(n % 3 ? QStringLiteral("Ann %1").arg(n) : QStringLiteral("O'Brien")),
            Value::Text(QString())};
    };
    RowTable rows;
    constexpr int kRows = 9000; // three blocks
    for (int n = 0; n < kRows; ++n)
        rows.push_back(row(n));
    ASSERT_EQ(rows.size(), size_t(kRows));
    for (const int n : {0, 1, 2, 3, 4095, 4096, 8191, 8192, kRows - 1}) {
        const std::vector<Value> expected = row(n);
        for (size_t c = 0; c < expected.size(); ++c)
            EXPECT_EQ(Describe(rows.At(size_t(n), c)), Describe(expected[c])) << n << ' ' << c;
    }

    // A row refused after it was read goes, also the first of a block.
    rows.push_back(row(kRows));
    rows.pop_back();
    for (int n = kRows; n > 8192; --n)
        rows.pop_back();
    ASSERT_EQ(rows.size(), 8192u);
    rows.push_back(row(77));
    EXPECT_EQ(Describe(rows.At(8192, 7)), Describe(row(77)[7]));

    rows.Keep({8192, 4096, 5});
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &[at, n] : {std::pair{0, 77}, {1, 4096}, {2, 5}})
        for (size_t c = 0; c < 9; ++c)
            EXPECT_EQ(Describe(rows.At(size_t(at), c)), Describe(row(n)[c])) << at << ' ' << c;
    rows.push_back(row(6));
    EXPECT_EQ(Describe(rows.At(3, 6)), Describe(row(6)[6]));
    rows.clear();
    EXPECT_TRUE(rows.empty());
}

} // namespace
} // namespace vestrel::test
