/*
 * Builds formula text from user input: quotes a text constant by doubling its quote character, and
 * joins two selection conditions with "and", each wrapped in parentheses.
 */
#include "report/formula/FormulaText.h"

namespace vestrel::report {

QString QuoteFormulaText(const QString &text, QChar quote)
{
    QString doubled = text;
    // For example, O'Brien with quote ' becomes 'O''Brien'.
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString JoinFormulaConditions(const QString &scope, const QString &range)
{
    const QString a = scope.trimmed();
    const QString b = range.trimmed();
    // Parts are trimmed first, so a blank part counts as empty.
    if (a.isEmpty())
        return b.isEmpty() ? QString() : QLatin1Char('(') + b + QLatin1Char(')');
    if (b.isEmpty())
        return QLatin1Char('(') + a + QLatin1Char(')');
    return QLatin1Char('(') + a + QStringLiteral(") and (") + b + QLatin1Char(')');
}

} // namespace vestrel::report
