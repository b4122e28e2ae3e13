/*
 * Builds the formula texts that the register report dialogs hand to a report control: name,
 * signature, rite and state formulas, a one-record selection, and each register's template prefix.
 * The functions are independent and keep no state. Field references take the "{Table.Field}" form
 * from Field, and free text passes through report::QuoteFormulaText before it enters a formula.
 * Table names are matched without regard to case, so "baptism" and "Baptism" take the same branch.
 */
#include "sacraments/rules/ReportJob.h"

#include "report/formula/FormulaText.h"

namespace vestrel::sacraments {

namespace {

// The quote that Rite and State put around their sentence. Signature takes its quote from the
// caller instead.
const QChar kSingleQuote = QLatin1Char('\'');

// Compares the table name with a Latin-1 literal, ignoring case.
bool IsTable(const QString &table, const char *name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// For example, Field("Baptism", "ID") gives "{Baptism.ID}".
QString Field(const QString &table, const QString &field)
{
    return QStringLiteral("{%1.%2}").arg(table, field);
}

// "<formula>= first + join + second" over two fields of the table.
QString JoinedNames(const QString &formula, const QString &table, const QString &first, const QString &second,
                    const QString &join)
{
    // For example, JoinedNames("Name", "Baptism", "First Name", "Last Name", " ") gives "Name=
    // {Baptism.First Name} + " then the quoted blank, then " + {Baptism.Last Name}".
    return formula + QStringLiteral("= ") + Field(table, first) + QStringLiteral(" + ") +
           report::QuoteFormulaText(join) + QStringLiteral(" + ") + Field(table, second);
}

} // namespace

const QStringList &SacramentFormulaNames()
{
    // Built on the first call; every later call returns the same object, so a caller may keep the
    // reference.
    static const QStringList names = {
        QStringLiteral("ChurchName"), QStringLiteral("ChurchAddress"), QStringLiteral("Printing Date"),
        QStringLiteral("Name"),       QStringLiteral("Groom"),         QStringLiteral("Bride"),
        QStringLiteral("State"),      QStringLiteral("Signature"),     QStringLiteral("Rite"),
        QStringLiteral("StartPage"),  QStringLiteral("Fax"),           QStringLiteral("School"),
        QStringLiteral("Teacher"),
    };
    return names;
}

QString TemplatePrefix(const QString &table)
{
    static const std::pair<const char *, const char *> prefixes[] = {
        {"Baptism", "Baptism"},  {"Confirmation", "Confirm"}, {"First Eucharist", "Firsteu"},
        {"Marriage", "Marriag"}, {"Death", "Death"},
    };
    // Entries are tried in order. A table outside the five, such as "Applicants", falls through
    // and becomes its own prefix.
    for (const auto &[name, prefix] : prefixes)
        if (IsTable(table, name))
            return QString::fromLatin1(prefix);
    return table;
}

QStringList NameFormulas(const QString &table, NameOrder order, const QString &marriageLastFirstJoin)
{
    const QString blank = QStringLiteral(" ");
    // Every table except Marriage yields exactly one formula, named "Name".
    if (!IsTable(table, "Marriage")) {
        if (order == NameOrder::FirstLast)
            return {JoinedNames(QStringLiteral("Name"), table, QStringLiteral("First Name"),
                                QStringLiteral("Last Name"), blank)};
        // Last name first: "Name= {T.Last Name} + " then the quoted ", ", then " + {T.First
        // Name}".
        return {JoinedNames(QStringLiteral("Name"), table, QStringLiteral("Last Name"),
                            QStringLiteral("First Name"), QStringLiteral(", "))};
    }
    QStringList formulas;
    // Groom comes before Bride, so a marriage always gives two formulas in that order, over fields
    // such as "Groom First Name".
    for (const QString &person : {QStringLiteral("Groom"), QStringLiteral("Bride")}) {
        const QString first = person + QStringLiteral(" First Name");
        const QString last = person + QStringLiteral(" Last Name");
        // In last-first order a marriage joins its names with marriageLastFirstJoin instead of ",
        // ".
        formulas << (order == NameOrder::FirstLast
                         ? JoinedNames(person, table, first, last, blank)
                         : JoinedNames(person, table, last, first, marriageLastFirstJoin));
    }
    return formulas;
}

QString SignatureFormula(const QString &pastor, QChar quote)
{
    return QStringLiteral("Signature= ") + report::QuoteFormulaText(pastor, quote);
}

QString RiteFormula(const QString &table, const QString &religion)
{
    // Confirmation, First Eucharist, Death and any unknown table get an empty QString.
    if (!IsTable(table, "Baptism") && !IsTable(table, "Marriage"))
        return {};
    // The religion is quoted together with the rest of the sentence. For example, "Catholic" gives
    // "Rite= " followed by the single-quoted "According to the Rite of the Catholic Church".
    return QStringLiteral("Rite= ") +
           report::QuoteFormulaText(QStringLiteral("According to the Rite of the ") + religion +
                                        QStringLiteral(" Church"),
                                    kSingleQuote);
}

QString StateFormula(const QString &stateOrProvince)
{
    return QStringLiteral("State= ") +
           report::QuoteFormulaText(QStringLiteral("And in conformity with the laws of ") + stateOrProvince,
                                    kSingleQuote);
}

QString RecordSelection(const QString &table, qint16 id)
{
    // The ID is written as a plain decimal number with no quotes. Because it is a qint16, it
    // ranges from -32768 to 32767; for example, RecordSelection("Death", 42) gives "{Death.ID} =
    // 42".
    return Field(table, QStringLiteral("ID")) + QStringLiteral(" = ") + QString::number(id);
}

} // namespace vestrel::sacraments
