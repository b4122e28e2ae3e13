#pragma once

#include <QChar>
#include <QString>

namespace vestrel::report {

// Puts user or church text into formula text as a text constant between the given quote
// characters, doubling that quote inside, so "O'Brien" cannot end the constant early.
QString QuoteFormulaText(const QString &text, QChar quote = QLatin1Char('\''));

// Joins two selection parts with " and ", each in parentheses so an "or" inside one cannot escape
// it. An empty part is left out; both empty gives the empty text.
QString JoinFormulaConditions(const QString &scope, const QString &range);

} // namespace vestrel::report
