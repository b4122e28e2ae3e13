/*
 * Turns a criterion of up to two condition lines into a condition, written either as SQL or as a
 * report-engine formula, and into a matching sentence, and it checks each value typed into the
 * criterion's boxes. Condition and Description walk the lines in the same way: first the first
 * line, then the second line, but only while UsesSecondLine holds. Each line goes through a helper
 * that picks the field reference, the operator's code or words, and a value written by the field's
 * type. CheckStart and CheckEnd run when a box is left, and EndBeforeStart orders the two ends of
 * a range. The operator table and the number patterns are built once and shared.
 */
#include "shared/CriterionRules.h"

#include "db/DateValue.h"
#include "db/SqlExtensions.h"
#include "db/TextCollation.h"
#include "report/formula/FormulaText.h"
#include "shared/Envelope.h"

#include <QLocale>
#include <QRegularExpression>

namespace vestrel::shared::criterion {

namespace {

using db::FieldType;

// Message titles shared by the refusals below.
const QString kInvalidValue = QStringLiteral("Invalid value");
const QString kEntryError = QStringLiteral("Entry Error");
const QString kDateError = QStringLiteral("Date error");
const QString kNotADate = QStringLiteral("Enter a valid date.");

// Matched by name with case ignored, so CheckStart applies the envelope rules before any type
// rule, whatever type the field has.
bool IsEnvelope(const FieldSpec &field)
{
    return field.name.compare(QLatin1String("Envelope"), Qt::CaseInsensitive) == 0;
}

bool IsSex(const FieldSpec &field)
{
    return field.name.compare(QLatin1String("Sex"), Qt::CaseInsensitive) == 0;
}

bool IsWhole(FieldType type)
{
    return type == FieldType::Byte || type == FieldType::Integer || type == FieldType::Long;
}

bool IsDecimal(FieldType type)
{
    return type == FieldType::Currency || type == FieldType::Single || type == FieldType::Double;
}

// A number as it goes into either form: digits with an optional sign and decimals, written the
// same way whatever the user typed around them ("+007" is 7, ".5" is 0.5).
std::optional<QString> NumberText(FieldType type, const QString &text)
{
    // At most 15 digits in the whole part, so toLongLong below cannot overflow, and the text stays
    // exact when read as a double.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]{1,15}(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString trimmed = text.trimmed();
    if (IsWhole(type)) {
        if (!whole.match(trimmed).hasMatch())
            return std::nullopt;
        // Going through toLongLong drops the sign and leading zeros: "+007" gives "7" and "-0"
        // gives "0".
        return QString::number(trimmed.toLongLong());
    }
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    // Decimals are normalised by hand and keep their trailing zeros. For example, "-00.50" loses
    // its sign, then drops one leading zero to become "0.50", and ends as "-0.50"; "5." gives "5".
    QString number = trimmed;
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative || number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);
    if (number.startsWith(QLatin1Char('.')))
        number.prepend(QLatin1Char('0'));
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    // Stops at the last digit or at the zero just before the point, so "000" gives "0" and "0.5"
    // stays as it is.
    while (number.size() > 1 && number.startsWith(QLatin1Char('0')) && number.at(1) != QLatin1Char('.'))
        number.remove(0, 1);
    return negative ? QLatin1Char('-') + number : number;
}

// SQL gets only the quoted column name; the formula names the field as {table.field}, using the
// criterion's table.
QString FieldReference(const Criterion &criterion, const FieldSpec &field)
{
    if (criterion.form == Form::Sql)
        return db::QuoteSqlName(field.name);
    return QLatin1Char('{') + criterion.table + QLatin1Char('.') + field.name + QLatin1Char('}');
}

// A checked value as it stands inside the condition.
QString ValuePart(const Criterion &criterion, const FieldSpec &field, const QString &value)
{
    const bool sql = criterion.form == Form::Sql;
    if (field.type == FieldType::Date) {
        // The value was checked by CheckStart, so here it is only parsed again. SQL gets DateValue
        // of the date in the program's format, and the formula gets Date(year,month,day) in
        // numbers.
        const QDate date = db::ParseDateText(value).value_or(QDate());
        if (sql)
            return QStringLiteral(" DateValue(") + db::QuoteSqlText(db::FormatDate(date)) + QLatin1Char(')');
        return QStringLiteral(" Date(%1,%2,%3)").arg(date.year()).arg(date.month()).arg(date.day());
    }
    // Any value other than "TRUE" (case ignored) is written as False.
    if (field.type == FieldType::Boolean)
        return value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("True")
                                                                              : QStringLiteral("False");
    // Numbers are written unquoted in their normalised form; a value that cannot be read as a
    // number becomes 0.
    if (IsWhole(field.type) || IsDecimal(field.type))
        return NumberText(field.type, value).value_or(QStringLiteral("0"));
    // Text goes through its form's own quoting, so a quote the user typed cannot end the literal.
    return sql ? db::QuoteSqlText(value) : report::QuoteFormulaText(value, QLatin1Char('"'));
}

QString ConjunctionCode(Conjunction conjunction)
{
    return conjunction == Conjunction::Or ? QStringLiteral(" or ") : QStringLiteral(" and ");
}

QString ConjunctionWords(Conjunction conjunction)
{
    return conjunction == Conjunction::Or ? QStringLiteral("; or those whose ")
                                          : QStringLiteral("; and whose ");
}

// An empty start becomes an IsNull test, negated for "Not Equal to", whatever the range settings
// are. On the second line the conjunction comes first.
QString LineCondition(const Criterion &criterion, const Line &line, bool second)
{
    const QString reference = FieldReference(criterion, line.field);
    const QString lead = second ? ConjunctionCode(criterion.conjunction) : QString();
    if (line.start.isEmpty()) {
        const bool notNull = line.op == kNotEqual;
        const QString call = notNull ? QStringLiteral("Not IsNull(") : QStringLiteral("IsNull(");
        return lead + (second ? QStringLiteral(" ") : QString()) + call + reference + QLatin1Char(')');
    }
    const QString value = ValuePart(criterion, line.field, line.start);
    if (!line.IsRange())
        return lead + reference + Operators()[line.op].code + value;
    // The formula writes a range as two comparisons joined by "and"; SQL writes it with the
    // operator's "between" code.
    if (criterion.form == Form::Formula) {
        QString text = lead + reference + QStringLiteral(" >= ") + value;
        if (line.hasEnd)
            text += QStringLiteral(" and ") + reference + QStringLiteral(" <= ") +
                    ValuePart(criterion, line.field, line.end);
        return text;
    }
    QString text = lead + reference + Operators()[line.op].code + value;
    if (line.hasEnd)
        text += QStringLiteral(" and ") + ValuePart(criterion, line.field, line.end);
    return text;
}

// The first line opens the sentence, and the second follows its conjunction's words. Values appear
// exactly as the box shows them, not normalised.
QString LineWords(const Criterion &criterion, const Line &line, bool second)
{
    const QString field = second ? ConjunctionWords(criterion.conjunction) + line.field.name
                                 : QStringLiteral("It consists of those whose ") + line.field.name;
    if (line.start.isEmpty())
        return field + (line.op == kNotEqual ? QStringLiteral(" is not Null") : QStringLiteral(" is Null"));
    QString words = field + Operators()[line.op].words + line.start;
    if (line.IsRange() && line.hasEnd)
        words += QStringLiteral(" and ") + line.end;
    return words;
}

// The normalised text always uses '.', so it is read with the C locale rather than the user's
// locale.
std::optional<double> NumberValue(FieldType type, const QString &text)
{
    const std::optional<QString> number = NumberText(type, text);
    if (!number)
        return std::nullopt;
    return QLocale::c().toDouble(*number);
}

} // namespace

// List order matches the indexes kEqual = 0, kNotEqual = 1 and kRange = 6; a line's op indexes
// this table directly.
const std::array<Operator, 7> &Operators()
{
    static const std::array<Operator, 7> operators = {{
        {QStringLiteral("Equal to"), QStringLiteral(" = "), QStringLiteral(" is equal to ")},
        {QStringLiteral("Not Equal to "), QStringLiteral(" <> "), QStringLiteral(" is not equal to ")},
        {QStringLiteral("Greater or Equal"), QStringLiteral(" >= "),
         QStringLiteral(" is greater than or equal to ")},
        {QStringLiteral("Less or Equal"), QStringLiteral(" <= "),
         QStringLiteral(" is less than or equal to ")},
        {QStringLiteral("Greater than"), QStringLiteral(" > "), QStringLiteral(" is greater than ")},
        {QStringLiteral("Less than"), QStringLiteral(" < "), QStringLiteral(" is less than ")},
        {QStringLiteral("Within a Range"), QStringLiteral(" between "), QStringLiteral(" is between ")},
    }};
    return operators;
}

QString Condition(const Criterion &criterion)
{
    // Without a first line there is no condition at all, even if the second line is set.
    const Line &first = criterion.lines[0];
    if (!first.hasStart)
        return QString();
    QString condition = LineCondition(criterion, first, false);
    if (criterion.UsesSecondLine())
        condition += LineCondition(criterion, criterion.lines[1], true);
    return condition;
}

QString Description(const Criterion &criterion)
{
    const Line &first = criterion.lines[0];
    // A single blank, not an empty text, while nothing is set.
    if (!first.hasStart)
        return QStringLiteral(" ");
    QString words = LineWords(criterion, first, false);
    if (criterion.UsesSecondLine())
        words += LineWords(criterion, criterion.lines[1], true);
    return words + QLatin1Char('.');
}

Checked CheckStart(const FieldSpec &field, int op, const QString &text, const QDate &today)
{
    // A pasted control character (a NUL, a tab, a line break) would only fail when the condition runs, with
    // the engine's words; the box refuses it and keeps what can be seen of the value.
    QString visible = text;
    // Any character of category Other_Control counts, not only the tab and line breaks named in
    // the message.
    visible.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    if (visible.size() != text.size())
        return {text, Refusal{QStringLiteral("A field value can not hold a control character such as a tab or "
                                             "a line break."),
                              kEntryError, visible, false}};
    // An empty value returns a null string for the box, which Line treats as a Null test. Its
    // refusal sets toOperator, so the user picks a different operator instead of retyping.
    if (text.isEmpty()) {
        if (op == kEqual || op == kNotEqual)
            return {QString(), std::nullopt};
        return {text, Refusal{QStringLiteral(
                                  "An empty field value can only use 'Equal to' or 'Not equal to' operator"),
                              kInvalidValue, std::nullopt, true}};
    }
    if (IsEnvelope(field)) {
        // The length is checked on the trimmed text, and FormatEnvelope then gives the text the
        // box shows.
        if (text.trimmed().size() > 6)
            return {text, Refusal{QStringLiteral("An envelope number has at most six characters."),
                                  kEntryError, std::nullopt, false}};
        return {FormatEnvelope(text), std::nullopt};
    }
    if (IsSex(field)) {
        // The match is exact: a lowercase "m" is refused, and the box is emptied.
        if (text != QLatin1String("M") && text != QLatin1String("F"))
            return {text,
                    Refusal{QStringLiteral("Type M or F only"), QStringLiteral("Sex"), QString(), false}};
        return {text, std::nullopt};
    }
    if (field.type == FieldType::Boolean) {
        const QString upper = text.toUpper();
        if (upper != QLatin1String("TRUE") && upper != QLatin1String("FALSE"))
            return {text, Refusal{QStringLiteral("You can only use True or False."), kEntryError,
                                  std::nullopt, false}};
        return {text, std::nullopt};
    }
    if (field.type == FieldType::Date) {
        // An unreadable date is replaced in the box with today's date, in the program's format.
        if (!db::ParseDateText(text))
            return {text, Refusal{kNotADate, kDateError, db::FormatDate(today), false}};
        return {text, std::nullopt};
    }
    // Only the check uses NumberText; the box keeps the text as typed, and normalisation happens
    // when the condition is written.
    if (IsWhole(field.type) && !NumberText(field.type, text))
        return {text, Refusal{QStringLiteral("Enter a whole number for ") + field.name + QLatin1Char('.'),
                              kEntryError, std::nullopt, false}};
    if (IsDecimal(field.type) && !NumberText(field.type, text))
        return {text, Refusal{QStringLiteral("Enter a number for ") + field.name + QLatin1Char('.'),
                              kEntryError, std::nullopt, false}};
    return {text, std::nullopt};
}

// An empty end is refused, and the box is given the start value back.
Checked CheckEnd(const FieldSpec &field, const QString &start, const QString &text)
{
    if (text.isEmpty())
        return {text, Refusal{QStringLiteral("You can not use an empty ending value."), kInvalidValue, start,
                              false}};
    // A bad date is caught here so that its refusal also returns the start, not today. An Envelope
    // field skips this step and follows the envelope rules in CheckStart.
    if (field.type == FieldType::Date && !IsEnvelope(field) && !db::ParseDateText(text))
        return {text, Refusal{kNotADate, kDateError, start, false}};
    // The end follows the same rules as the start, but an empty end was refused above.
    return CheckStart(field, kRange, text, QDate());
}

bool EndBeforeStart(const FieldSpec &field, const QString &start, const QString &end)
{
    // If either end cannot be read, the result is false and the order is not refused. For example,
    // numbers "9" and "10" are in order, though as text "10" would sort first.
    if (field.type == FieldType::Date) {
        const std::optional<QDate> from = db::ParseDateText(start);
        const std::optional<QDate> to = db::ParseDateText(end);
        return from && to && *to < *from;
    }
    if (IsWhole(field.type) || IsDecimal(field.type)) {
        const std::optional<double> from = NumberValue(field.type, start);
        const std::optional<double> to = NumberValue(field.type, end);
        return from && to && *to < *from;
    }
    // The remaining fields are compared with the database's text collation.
    return db::CompareText(end, start) < 0;
}

Refusal OrderRefusal()
{
    // No boxText is set, so the box keeps what was typed.
    return {QStringLiteral("FROM value must be less than or equal to TO value."), QStringLiteral("Error"),
            std::nullopt, false};
}

} // namespace vestrel::shared::criterion
