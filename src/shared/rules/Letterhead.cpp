/*
 * Builds the church letterhead for report jobs. ChurchAddressText joins the church fields of the
 * app state into one address line. LetterheadFormulas quotes the name and that line as the
 * "ChurchName=" and "ChurchAddress=" formulas, and WriteLetterhead stores them in slots 0 and 1.
 * PrintDateFormula gives the separate printing-date formula.
 */
#include "shared/rules/Letterhead.h"

#include "report/formula/FormulaText.h"
#include "startup/AppState.h"

namespace vestrel::shared {

QString ChurchAddressText(const startup::AppState &state, PostalCode postalCode)
{
    // The whole-line form keeps every field as stored. A blank street still leaves its ", ", and
    // the Phone label is written even when the phone is empty; only an empty fax is left out.
    if (postalCode == PostalCode::WholeLineAsStored) {
        QString address = state.gChurchStreet + QStringLiteral(", ") + state.gChurchCity +
                          QStringLiteral(", ") + state.gChurchProv + QStringLiteral("  ") + state.gChurchZip +
                          QStringLiteral("   Phone: ") + state.gChurchPhone;
        if (!state.gChurchFax.isEmpty())
            address += QStringLiteral("   Fax: ") + state.gChurchFax;
        return address;
    }
    // A street that is blank after trimming drops out with its comma, so the line starts at the
    // city: street "  " and city "Kingston" give "Kingston, ...".
    QString address = state.gChurchStreet.trimmed().isEmpty()
                          ? state.gChurchCity
                          : state.gChurchStreet + QStringLiteral(", ") + state.gChurchCity;
    // Only Trimmed trims the postal code; AsStored keeps any blanks the stored value holds.
    address += QStringLiteral(", ") + state.gChurchProv + QStringLiteral("  ") +
               (postalCode == PostalCode::Trimmed ? state.gChurchZip.trimmed() : state.gChurchZip);
    if (!state.gChurchPhone.trimmed().isEmpty())
        address += QStringLiteral("   Phone: ") + state.gChurchPhone.trimmed();
    if (!state.gChurchFax.trimmed().isEmpty())
        address += QStringLiteral("   Fax: ") + state.gChurchFax.trimmed();
    return address;
}

std::pair<QString, QString> LetterheadFormulas(const startup::AppState &state, bool letterhead,
                                               PostalCode postalCode)
{
    // Both slots still get a formula, the empty value '', so the caller writes the same two names
    // either way.
    if (!letterhead)
        return {QStringLiteral("ChurchName= ''"), QStringLiteral("ChurchAddress= ''")};
    const QChar quote = QLatin1Char('"');
    return {QStringLiteral("ChurchName= ") + report::QuoteFormulaText(state.gChurchName, quote),
            QStringLiteral("ChurchAddress= ") +
                report::QuoteFormulaText(ChurchAddressText(state, postalCode), quote)};
}

void WriteLetterhead(std::array<QString, 16> &formulas, const startup::AppState &state, bool letterhead,
                     PostalCode postalCode)
{
    // std::tie assigns the pair's two parts into slots 0 and 1 in one step.
    std::tie(formulas[0], formulas[1]) = LetterheadFormulas(state, letterhead, postalCode);
}

QString PrintDateFormula(bool printed)
{
    return printed ? QStringLiteral("Printing Date= PrintDate") : QStringLiteral("Printing Date= ''");
}

} // namespace vestrel::shared
