#pragma once

#include "db/FieldType.h"
#include "report/formula/FormulaTree.h"

#include <QDate>
#include <QVariant>

#include <functional>
#include <optional>

namespace vestrel::report {

// Where a {Table.Field} lives in the query: a qualified column expression ("t0.\"Last Name\"") and
// its type. An unknown field is std::nullopt (the translation then fails with a FormulaError).
struct SqlColumn
{
    QString expression;
    db::FieldType type = db::FieldType::Text;
};
using SqlColumnResolver = std::function<std::optional<SqlColumn>(const QString &table, const QString &field)>;

// A WHERE condition with '?' placeholders and the values bound to them, in order. No literal of
// the formula appears in the text.
struct SqlCondition
{
    QString sql;
    QVariantList parameters;
};

struct SqlTranslationOptions
{
    // {@Name} inside a selection: the formula to put in its place (nullptr: not translatable).
    std::function<const Formula *(const QString &name)> findFormula;
    // PrintDate is translatable only when the date of the run is given.
    std::optional<QDate> printDate;
    // The number of the first placeholder, so a condition can join others whose parameters come before its
    // own.
    int firstParameter = 1;
};

// Translates a selection formula into an SQLite WHERE condition that selects exactly the rows the
// interpreter would keep. std::nullopt when the formula holds anything that cannot be translated
// faithfully; the caller then filters with the interpreter. An empty formula gives "1".
// Throws FormulaError for a field the resolver does not know.
std::optional<SqlCondition> TranslateSelection(const Formula &formula, const SqlColumnResolver &resolve,
                                               const SqlTranslationOptions &options = {});

} // namespace vestrel::report
