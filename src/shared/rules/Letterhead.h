#pragma once

#include <QString>

#include <array>
#include <utility>

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::shared {

// The letterhead every report dialog hands its templates: the church's name and address line as formula
// slots 0 and 1. Church text goes in through the formula quoting helper, so "St. Mary's" prints as typed.

// How the letterhead writes the postal code: trimmed (the report dialogs) or as stored (the certificates).
// The profiles write the whole line as stored: street and telephone always, nothing trimmed.
enum class PostalCode { Trimmed, AsStored, WholeLineAsStored };

// The church's address line: street (when there is one) and city, province, two blanks and the postal
// code, then the telephone and fax when they are set.
QString ChurchAddressText(const startup::AppState &state, PostalCode postalCode);

// The letterhead formulas of slots 0 and 1: the church's name and address in double quotes, or the empty
// value '' for both when the letterhead is not wanted.
std::pair<QString, QString> LetterheadFormulas(const startup::AppState &state, bool letterhead,
                                               PostalCode postalCode);

// Writes the letterhead formulas into slots 0 and 1 of a job's formulas.
void WriteLetterhead(std::array<QString, 16> &formulas, const startup::AppState &state, bool letterhead,
                     PostalCode postalCode);

// The "Printing Date" formula: the day of printing, or the empty value when the date is not wanted.
QString PrintDateFormula(bool printed);

} // namespace vestrel::shared
