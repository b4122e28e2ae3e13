#pragma once

#include "db/FieldType.h"
#include "ui/MessageBoxService.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What the parishioner report dialog writes into its report control for each choice: the catalogue, the
// name formats, the scopes, the orders and ranges, the day spans and the form letter's slots. Plain
// functions, so every text is checked without the dialog.
namespace vestrel::parish::parreport {

// The reports in catalogue order (the report list's index).
enum Report : int {
    kChildrenMinistries = 0,
    kChildrenRemarks = 1,
    kChildrenBirthdays = 2,
    kChildrenList = 3,
    kCompactList = 4,
    kCompleteInformation = 5,
    kFamilyList = 6,
    kByOccupation = 7,
    kMailingLabels = 8,
    kNameAndField = 9,
    kNameAddressPhone = 10,
    kWithChildren = 11,
    kWithMinistries = 12,
    kWithRemarks = 13,
    kBirthdays = 14,
    kRegistrationForm = 15,
    kSpouses = 16,
    kSpouseMinistries = 17,
    kUnusedEnvelopes = 18,
    kAnniversaries = 19,
    kFormLetter = 20,
};
inline constexpr int kReportCount = 21;

// Which file a data-file slot is given: the parish file or the ministry file of the report's folder, or the
// program's system database.
enum class DataFile { None, Parish, Ministry, System };

struct CatalogueEntry
{
    const char *caption;
    const char *mainTable; // "" for the reports without one
    std::array<DataFile, 3> files;
};
const CatalogueEntry &Catalogue(int report);
QStringList ReportCaptions();
// The template's name: "Parish4", "FormLet"; empty for the mailing labels (the label stock decides).
QString TemplateName(int report);
// "{Children.", "{Spouse." or "{Parishioners.": the main table as it opens a field reference.
QString FieldPrefix(int report);
bool NeedsMinistryFile(int report);

// The six label stocks in list order, and the template of each ("Label1" to "Label6").
const QStringList &LabelSizes();
QString LabelTemplate(int labelIndex);

// Every formula name the dialog can set; each template of the dialog declares all of them.
const QStringList &FormulaNames();

// The slots the dialog owns.
enum Slot : int {
    kSlotChurchName = 0,
    kSlotChurchAddress = 1,
    kSlotPrintingDate = 2,
    kSlotName = 3,
    kSlotEnvel = 4,
    kSlotEnvelTitle = 5,
    kSlotFieldTitle = 6,
    kSlotOtherField = 7,
};

// ---- Name formats

struct NameFormat
{
    QString caption;
    QString formula;       // the Name formula
    QString spouseFormula; // report 14: the SpouseName formula of slot 5
};
// The name formats a report offers, in list order (empty for the reports without the list).
std::vector<NameFormat> NameFormats(int report);
// The slot the Name formula goes to: 2 for the form letter, 3 otherwise.
int NameSlot(int report);

// ---- Scopes

enum class ScopeKind { Whole, Condition, ValueBasis, UserQuery };

struct Scope
{
    ScopeKind kind = ScopeKind::Whole;
    QString formula; // the condition; for a value basis the field part ("{Parishioners.Group}")
    QString records; // the start of the description
    QString basis;   // a value basis: "Group", "Language", "Marital Status" or "Team"
    QString query;   // its lookup query
};
// The scope list of a report, sorted as the list shows it; empty for the reports without one (and for 7,
// whose list holds the occupations).
QStringList ScopeEntries(int report);
Scope ScopeOf(const QString &entry);
// A value basis with its value chosen: "{Parishioners.Group} = "Choir"".
QString BasisFormula(const Scope &scope, const QString &value);
// "There is no existing Parishioners Group."
QString NoBasisValues(const Scope &scope);

// Report 7: the selection, the subtitle and the two name formulas for one occupation.
QString OccupationScope(const QString &occupation);
QString OccupationSubTitle(const QString &occupation);
QString OccupationNameFormula(const QString &occupation, bool lastNameFirst);
QString OccupationSpouseFormula(const QString &occupation, bool lastNameFirst);

// ---- Orders and ranges

enum class Order { LastName, Envelope, Street, OtherField };

// The order list after a scope choice; a value basis keeps only "By Last Name".
QStringList OrderEntries(int report, bool valueBasis);
Order OrderOf(const QString &entry);

struct RangeDefaults
{
    QString start;
    QString finish;
    QString caption;
};
RangeDefaults DefaultRange(Order order);

// The field a range runs over.
struct RangeField
{
    Order order = Order::LastName;
    QString prefix = QStringLiteral("{Parishioners.");
    QString field = QStringLiteral("Last Name");
    db::FieldType type = db::FieldType::Text;

    // A Yes/No field or "Sex": a single value, no To box.
    bool SingleValue() const;
};

// The range as formula and as words, with what the boxes show afterwards (a date rewritten, an envelope
// padded); or why it is refused.
struct RangeBound
{
    QString formula;
    QString text; // ". It includes only those whose ..."
    QString shown;
    QString shownFinish;
    std::optional<ui::Refusal> refusal;
};
// Leaving From: the lower bound alone (or the one value of a Yes/No or "Sex" field).
RangeBound FromBound(const RangeField &range, const QString &start);
// Leaving To: both bounds.
RangeBound WholeBound(const RangeField &range, const QString &start, const QString &finish);
// The sort fields of a range.
std::array<QString, 2> RangeSortFields(const RangeField &range);
// True when To lies before From, compared by the field's type.
bool FinishBeforeStart(const RangeField &range, const QString &start, const QString &finish);

// The selection at Print: the scope and the range, each in parentheses.
QString Selection(const QString &scopeFormula, const QString &rangeFormula);

// ---- Day spans (birthdays and anniversaries)

const QStringList &MonthNames();
// The month number (1 to 12) times 100 plus the day: the days of the year in order.
int DayKey(int month, int day);
// 1 to 29 in February, to 30 in April, June, September and November, to 31 otherwise.
bool ValidDay(int month, int day);
// "SubTitle= 'From Jan. 1 To Feb. 3'"
QString DaySpanSubTitle(int fromMonth, const QString &fromDay, int toMonth, const QString &toDay);
// The anniversary list's selection; a span that crosses the year end takes both of its ends.
QString AnniversarySelection(int fromKey, int toKey);

// ---- Unused envelope numbers

// The numbers from start to finish that no envelope uses: every gap below a used envelope, the gap that
// runs past finish listed up to finish; nothing above the highest used envelope. Blank and non-numeric
// envelopes (" LOOSE") are passed over.
std::vector<qint64> UnusedEnvelopeNumbers(const QStringList &usedEnvelopes, qint64 start, qint64 finish);

// ---- Form letter

// The slots 4 to 10 the Letter button writes, for the date, the greeting word and the salutation choice.
std::array<QString, 7> LetterSlots(const QString &date, const QString &dear, const QString &salutation);

} // namespace vestrel::parish::parreport
