#pragma once

#include "profiles/rules/ProfileBuilder.h"
#include "profiles/rules/ProfileKinds.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vestrel::profiles {

// The rules of the Profiles window that need no widgets: its outline, the formulas and templates of each
// profile, the checks of the range boxes and the defaults of the past-year folder boxes.

// One entry of the outline: a profile, or a group heading (no profile). The demographic profiles name their
// table.
struct OutlineEntry
{
    const char *text;
    int indent;
    std::optional<ProfileKind> profile;
    const char *table;
    const char *name;

    bool IsHeading() const { return !profile; }
};

const std::array<OutlineEntry, 30> &OutlineEntries();

// The name the window shows for a chosen entry: the demographic profiles are named by their table.
QString ProfileName(const OutlineEntry &entry);

// Formula 3 set when a profile is chosen (empty: none at the choice), and formula 4.
QString ChoiceTitleFormula(ProfileKind profile, const QString &name, const QString &table);
QString ChoiceItemFormula(ProfileKind profile);
// Formula 4 of the demographic profiles: the criterion's description, trimmed.
QString CriterionSubTitle(const QString &description);
// Formula 3 of the overall statistical profile, set at each print.
QString StatisticsTitleFormula();

// The report slots from which a profile's own further formulas are set at each print.
inline constexpr size_t kFirstOwnFormulaSlot = 5;
// The amount-given page's formulas for the gifts in scope that fell in no range, and the donors whose
// average gift did.
std::vector<QString> OutsideRangesFormulas(const OutsideRanges &outside);
// The ministries page names its columns by the years the window names: the current files' year, then the
// five before it.
QString MinistryYearsFormula(int currentYear);

// The checks made when the focus enters a range box. Each gives the message to show, or nothing.
// Entering FromRange(i), i > 0: the row above.
std::optional<QString> CheckRowAbove(const QString &fromAbove, const QString &toAbove);
// Entering ToRange(i): its own row's From, against the To above it for i > 0 (toAbove is then given).
std::optional<QString> CheckFrom(const QString &from, const std::optional<QString> &toAbove);
// What the range boxes hold: ages in whole years, or amounts of money.
enum class RangeUnit { Years, Dollars };
// Enter in ToRange(i): the next row's From, the value plus one year, or plus one cent for money so that no
// gift falls between two ranges; empty when the value is no number.
QString NextFrom(const QString &to, RangeUnit unit);

// The year a past-year folder box stands for: the working year less (i + 1); this calendar year's when
// the working year is not a number.
int PastYear(const QString &workingYear, int todayYear, int i);
// What a past-year folder box offers when it gets the focus empty.
QString DefaultPastFolder(const QString &dataFolder, int year);

} // namespace vestrel::profiles
