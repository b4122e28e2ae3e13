/*
 * Turns the From and To text of a report dialog into a selection-formula condition and the
 * sentence that describes it, or into a Refusal saying why a box must be filled in again. ValueOf
 * checks and converts one bound by the field's Kind into a Bound. LowerBound, WholeRange and
 * StartRange join Bounds into a Range. RecordsSentence joins that description to a scope sentence,
 * and FinishBelowStart with OrderWarning serves the check for a range given backwards.
 */
#include "shared/rules/ReportRange.h"

#include "db/Currency.h"
#include "db/DateValue.h"
#include "db/Formats.h"
#include "db/TextCollation.h"
#include "report/formula/FormulaText.h"
#include "shared/Envelope.h"

#include <QRegularExpression>

namespace vestrel::shared::reportrange {

namespace {

using db::FieldType;

// Refusals made here carry only text and title, so they take whatever icon a two-field Refusal
// defaults to.
Refusal EntryError(const QString &text)
{
    return {text, QStringLiteral("Entry error")};
}

// The description names the field by its words, falling back to the formula name when no words
// were given.
QString Words(const Field &field)
{
    return field.words.isEmpty() ? field.name : field.words;
}

// One bound written as the formula compares it, or why the text is no value of the field.
struct Bound
{
    std::optional<Refusal> refusal;
    QString value;     // the right-hand side of the comparison
    QString shown;     // what the box shows
    QString said = {}; // what the description says; what the box shows when empty
};

// Bounds built with three values leave said empty, so the description uses the shown text.
QString Said(const Bound &bound)
{
    return bound.said.isEmpty() ? bound.shown : bound.said;
}

// The refusal applies only when the field asks for it; otherwise any length goes on to
// FormatEnvelope. The comparison uses the padded, quoted text, while the description keeps the
// number as typed, trimmed.
Bound EnvelopeBound(const Field &field, const QString &text)
{
    if (field.envelopeOfSixAtMost && text.trimmed().size() > 6)
        return {EntryError(QStringLiteral("An envelope number has at most six characters.")), {}, {}, {}};
    const QString padded = FormatEnvelope(text);
    return {std::nullopt, report::QuoteFormulaText(padded), padded, text.trimmed()};
}

Bound DateBound(const QString &text)
{
    // A date that does not parse is refused under the "Date error" title. A good date goes into
    // the formula as Date(year,month,day), e.g. Date(2020,3,9), and is shown in the program's date
    // format.
    const std::optional<QDate> date = db::ParseDateText(text.trimmed());
    if (!date)
        return {Refusal{QStringLiteral("Enter a valid date."), QStringLiteral("Date error")}, {}, {}};
    return {std::nullopt,
            QStringLiteral("Date(%1,%2,%3)").arg(date->year()).arg(date->month()).arg(date->day()),
            db::FormatDate(*date)};
}

Bound IntegerBound(const Field &field, const QString &text)
{
    // The one-to-six-digit pattern keeps toLongLong far from overflow before the range test.
    // "40000" passes the pattern but fails the 32767 limit, and "1234567" fails the pattern.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    const QString trimmed = text.trimmed();
    const qlonglong value = trimmed.toLongLong();
    if (!whole.match(trimmed).hasMatch() || value < -32768 || value > 32767)
        return {Refusal{QStringLiteral("Enter a whole number from -32768 to 32767 for %1.").arg(Words(field)),
                        QStringLiteral("Error"), ui::MsgIcon::Stop},
                {},
                {}};
    return {std::nullopt, QString::number(value), trimmed};
}

Bound CurrencyBound(const Field &field, const QString &text)
{
    const std::optional<db::Currency> amount = db::Currency::FromText(text.trimmed());
    if (!amount)
        return {Refusal{QStringLiteral("Enter an amount for %1.").arg(Words(field)), QStringLiteral("Error"),
                        ui::MsgIcon::Stop},
                {},
                {}};
    // Four decimals, then trailing zeros and a bare point are dropped: 12.5 gives "12.5000" and
    // then "12.5"; 12 gives "12.0000", then "12.", then "12".
    QString number = QString::number(amount->ToDouble(), 'f', 4);
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return {std::nullopt, number, text.trimmed()};
}

Bound BooleanBound(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Any letter case is accepted, but the formula and the box both get the canonical spelling, so
    // "true" becomes True.
    for (const QString &value : {QStringLiteral("True"), QStringLiteral("False")})
        if (trimmed.compare(value, Qt::CaseInsensitive) == 0)
            return {std::nullopt, value, value};
    return {EntryError(QStringLiteral("You can only use True or False.")), {}, {}};
}

Bound ValueOf(const Field &field, const QString &text)
{
    switch (field.kind) {
    case Kind::Date:
        return DateBound(text);
    case Kind::Integer:
        return IntegerBound(field, text);
    case Kind::Currency:
        return CurrencyBound(field, text);
    case Kind::Boolean:
        return BooleanBound(text);
    case Kind::Sex:
        // Only the first letter of a Sex bound counts, upper-cased and quoted: "female" compares
        // as "F".
        return {std::nullopt, report::QuoteFormulaText(text.trimmed().left(1).toUpper()), text};
    case Kind::Envelope:
        return EnvelopeBound(field, text);
    case Kind::LastName:
    case Kind::Text:
        break;
    }
    // LastName and Text bounds are quoted as typed, without trimming.
    return {std::nullopt, report::QuoteFormulaText(text), text};
}

QString Reference(const Field &field)
{
    // The prefix carries the opening brace and table, so "{Table." and "Age" give "{Table.Age}".
    return field.prefix + field.name + QLatin1Char('}');
}

QString Opening(const Field &field)
{
    // LastName's wording keeps its capital "Includes".
    return (field.kind == Kind::LastName ? QStringLiteral(". It Includes only those whose ")
                                         : QStringLiteral(". It includes only those whose ")) +
           Words(field);
}

} // namespace

Kind KindOf(const QString &name, FieldType type)
{
    switch (type) {
    case FieldType::Date:
        return Kind::Date;
    case FieldType::Boolean:
        return Kind::Boolean;
    case FieldType::Integer:
        return Kind::Integer;
    case FieldType::Currency:
        return Kind::Currency;
    default:
        break;
    }
    // Any other field type is text, unless its name is Sex in any letter case.
    return name.compare(QLatin1String("Sex"), Qt::CaseInsensitive) == 0 ? Kind::Sex : Kind::Text;
}

bool IsSingleValue(Kind kind)
{
    return kind == Kind::Boolean || kind == Kind::Sex;
}

Range LowerBound(const Field &field, const QString &start)
{
    Range range;
    // An empty start is refused before any kind-specific check, so ValueOf never sees blank text
    // from here.
    if (start.trimmed().isEmpty()) {
        range.refusal = EntryError(QStringLiteral("Enter a starting value."));
        return range;
    }
    const Bound bound = ValueOf(field, start);
    if (bound.refusal) {
        range.refusal = bound.refusal;
        return range;
    }
    range.start = bound.shown;
    if (IsSingleValue(field.kind)) {
        // Single-value fields test equality and are described as "is X". Others get "{T.Age} >=
        // 18" and ". It includes only those whose Age is from 18 on".
        range.condition = Reference(field) + QStringLiteral(" = ") + bound.value;
        range.text = Opening(field) + QStringLiteral(" is ") + Said(bound);
    } else {
        range.condition = Reference(field) + QStringLiteral(" >= ") + bound.value;
        range.text = Opening(field) + QStringLiteral(" is from ") + Said(bound) + QStringLiteral(" on");
    }
    return range;
}

Range WholeRange(const Field &field, const QString &start, const QString &finish)
{
    Range range = LowerBound(field, start);
    // A single-value field ignores To entirely, so its result is exactly LowerBound's.
    if (range.refusal || IsSingleValue(field.kind))
        return range;
    if (finish.trimmed().isEmpty()) {
        // A missing or bad finish discards the start built above as well: the result holds only
        // the refusal.
        range = {EntryError(QStringLiteral("Enter an ending value.")), {}, {}, {}, {}};
        return range;
    }
    const Bound bound = ValueOf(field, finish);
    if (bound.refusal)
        return {bound.refusal, {}, {}, {}, {}};
    range.finish = bound.shown;
    range.condition += QStringLiteral(" and ") + Reference(field) + QStringLiteral(" <= ") + bound.value;
    // The start's Bound is worked out again because the Range keeps only its shown form, and the
    // description needs Said.
    range.text = Opening(field) + QStringLiteral(" is between ") + Said(ValueOf(field, start)) +
                 QStringLiteral(" and ") + Said(bound);
    return range;
}

Range StartRange(const Field &field, const QString &start, const QString &finish)
{
    // A To value that is refused does not block leaving From: the range falls back to the lower
    // bound alone. A bad From is refused either way.
    if (!IsSingleValue(field.kind) && !finish.trimmed().isEmpty()) {
        Range whole = WholeRange(field, start, finish);
        if (!whole.refusal)
            return whole;
    }
    return LowerBound(field, start);
}

QString RecordsSentence(const QString &scope, const QString &range)
{
    // Example: scope "Members." and range ". It includes only those whose Age is from 18 on"
    // become "Members. It includes only those whose Age is from 18 on.".
    QString sentence = scope.trimmed();
    while (sentence.endsWith(QLatin1Char('.')))
        sentence = sentence.chopped(1).trimmed();
    QString rest = range;
    // The range's sentence opens with the full stop that ends the scope's; without a scope it opens alone.
    if (sentence.isEmpty()) {
        rest = rest.trimmed();
        if (rest.startsWith(QLatin1Char('.')))
            rest = rest.mid(1).trimmed();
    }
    sentence = (sentence + rest).trimmed();
    // Stripping again keeps a single full stop even when the range's text itself ends in one.
    while (sentence.endsWith(QLatin1Char('.')))
        sentence = sentence.chopped(1).trimmed();
    return sentence.isEmpty() ? QString() : sentence + QLatin1Char('.');
}

bool FinishBelowStart(const Field &field, const QString &start, const QString &finish)
{
    switch (field.kind) {
    case Kind::Date: {
        const std::optional<QDate> from = db::ParseDateText(start.trimmed());
        const std::optional<QDate> to = db::ParseDateText(finish.trimmed());
        // Unparsable dates or amounts never count as backwards; integer text that does not parse
        // reads as 0.
        return from && to && *to < *from;
    }
    case Kind::Integer:
        return finish.trimmed().toLongLong() < start.trimmed().toLongLong();
    case Kind::Currency: {
        const auto from = db::Currency::FromText(start.trimmed());
        const auto to = db::Currency::FromText(finish.trimmed());
        return from && to && *to < *from;
    }
    case Kind::Envelope:
        // Envelopes compare in their formatted form, so padding decides the order rather than the
        // typed text.
        return FormatEnvelope(finish) < FormatEnvelope(start);
    default:
        break;
    }
    // LastName, Text, Sex and Boolean fields compare as text in the program's collation.
    return db::CompareText(finish, start) < 0;
}

Refusal OrderWarning()
{
    return {QStringLiteral("FROM value must be less than or equal to TO value."), QStringLiteral("Error")};
}

} // namespace vestrel::shared::reportrange
