#pragma once

#include "db/FieldType.h"
#include "ui/MessageBoxService.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vestrel::startup {
struct AppState;
}

// What the donation report dialog writes into its report control for each choice: the report list, the
// templates and data files, the formulas of its parts, the scope, range and pledge conditions, and the
// selections they join into at Print. Plain functions, so every text is checked without the dialog.
namespace vestrel::donations::donreport {

// The reports in list order (the position in the report list).
enum Report : int {
    kSpecificFund = 0,
    kSpecialFunds = 1,
    kByEntryDate = 2,
    kIndividual = 3,
    kIndividualList = 4,
    kFundList = 5,
    kPledges = 6,
    kReminders = 7,
    kTaxReceipts = 8,
    kMonthlyTotals = 9,
    kWeeklyTotals = 10,
    kCompletedPledges = 11,
};
inline constexpr int kReportCount = 12;
// Report 2 printed with the donors' names.
inline constexpr int kByEntryDateWithNames = 20;

QStringList ReportCaptions();

// The four receipt forms in the order of their options.
enum class ReceiptForm : int { Weekly = 0, Monthly = 1, Yearly = 2, Detailed = 3 };

// The receipt numbers: 12..15 for all donors, 21..24 for the one donor of report 3.
int ReceiptNumber(bool oneDonor, ReceiptForm form);
bool IsReceipt(int number);
bool IsOneDonorReceipt(int number);
ReceiptForm ReceiptFormOf(int number);

// The template's base name for a report or receipt number: "DonRep0", "DonRep3" for the fund list,
// "DonRep5"/"DonRep6" for the pledge lists, "Taxrec10".."Taxrec13" for the receipts.
QString TemplateName(int number, bool sixYears);

// What each data-file slot is given: the parish file of the dialog's folder, the comparison year's
// parish file, the system database, or nothing.
enum class DataFile { None, Parish, Comparison, System };
std::array<DataFile, 3> DataFiles(int number, bool comparison);

// Every formula name the dialog can set; each template of the dialog declares all of them.
const QStringList &FormulaNames();

// The parts. Slot 2 holds Printing Date, TopComment (report 7) or ChurchCity (receipts); 3 the name
// format (SubTitle for report 2); 9 every Title of the pledge lists; 10 report 4's PastAmount, so the
// comparison's formulas never share a slot.
enum Slot : int {
    kSlotChurchName = 0,
    kSlotChurchAddress = 1,
    kSlotDate = 2,
    kSlotName = 3,
    kSlotEnvel = 4,
    kSlotEnvelTitle = 5,
    kSlot6 = 6,
    kSlot7 = 7,
    kSlot8 = 8,
    kSlotTitle = 9,
    kSlotPastAmount = 10,
};
inline constexpr int kSlotCount = 11;

// ---- Text into formulas

// Text between double quotes, a quote inside doubled, so a name or message stays a value.
QString Quoted(const QString &text);

// The name format options: 0 first and last name, 1 last name first, 2 the salutation.
QString NameFormula(int option);

// Slots 4 and 5 for "Envelope Number": the envelope (blank on the pledge lists for a family without a
// pledge) and its column title, or both empty.
std::array<QString, 2> EnvelopeFormulas(int number, bool ticked);

// ---- Report 0: one fund

struct FundChoice
{
    QChar code; // ' ' for the regular fund
    QString name;
};
std::array<QString, 2> SpecialFundFormulas(const FundChoice &fund); // parts 6 and 7
QString FundCondition(const QString &table, QChar code);            // "{Donations.Fund} = 'A'"
// Report 2's subtitle with the entry date and the fund shown beside it, if any.
QString EntryDateSubTitle(const QString &date, const QString &fundCaption);
// Report 2's date condition; nothing for a text that is not a date.
std::optional<QString> EntryDateCondition(const QString &date);

// ---- Pledges (reports 6, 7, 11)

enum class ScheduleKind { All, NoFormalPledge, Named };
// The schedule list's special entries: "All Schedules", "No Formal Pledge" (report 6 only).
ScheduleKind ScheduleKindOf(const QString &entry);
// Reports 6 and 11: the pledge condition of a schedule; report 11 takes the completed pledges (paid at
// least the amount, since postings keep raising Paid).
QString PledgeFormula(int report, ScheduleKind kind, const QString &schedule);
// Report 7: the pledges still owing of a schedule.
QString ReminderFormula(ScheduleKind kind, const QString &schedule);
QString SchedTitle(const QString &entry);
// Slot 9: the list's title, for all pledges or for one fund.
QString PledgeTitle(int report, const QString &fundName = QString());
// Slots 6 and 7 for "All Pledges" (FundTitle 'Fund' and the fund's code or name) or for one fund (both '').
std::array<QString, 2> PledgeFundColumns(bool allPledges, bool sixYears);

// ---- Report 7's messages and the receipts' church block

// Slots 2, 4 and 5 of report 7.
std::array<QString, 3> ReminderSlots(const startup::AppState &state, bool top, const QString &topText,
                                     bool bottom, const QString &bottomText);
// The receipts' parts 0, 1, 2, 5, 6 and 7 (church, street, city line, signature, tax number, heading),
// empty but in place on a preprinted form.
struct ReceiptSlots
{
    QString churchName, churchAddress, churchCity, signature, taxRegNo, taxPurposes;
};
ReceiptSlots ReceiptFormulas(const startup::AppState &state, bool preprinted);

// ---- Report 4's comparison year

// A past year is a whole number from 1000 to 3000.
bool ValidPastYear(const QString &text);
// Slots 6, 7, 8 and 10 at Print: with a comparison the year and the template's own change formulas;
// without one the empty year, no change title, and zeros.
std::array<QString, 4> ComparisonSlots(bool comparison, const QString &pastYear);

// ---- Ranges

enum class Order { None, Envelope, LastName, OtherField };

struct RangeInput
{
    int report = -1;
    Order order = Order::None;
    QString field = QStringLiteral("Last Name"); // the Parishioners field of Order::OtherField
    db::FieldType type = db::FieldType::Text;
    QString start;
    QString finish;
};

struct RangeRefusal : ui::Refusal
{
    bool onFinish = false; // the focus goes to To rather than From
};

struct RangeResult
{
    std::optional<RangeRefusal> refusal;
    QString condition;
    QString start; // the bounds as the boxes show them afterwards
    QString finish;
};

// The range of the boxes as they stand: nothing when both are empty, From alone, or both; reports 0 and 1
// take amounts of single donations, the others the order's field (envelopes right-aligned to six).
RangeResult BuildRange(const RangeInput &input);
// To below From (compared by the field's kind): the order warning's text.
bool FinishBelowStart(const RangeInput &input);
// The sort fields of an order.
std::array<QString, 2> OrderSortFields(const RangeInput &input);
// A Yes/No field or "Sex": one value, no To box.
bool IsSingleValue(const RangeInput &input);

// ---- Scope and the selections at Print

inline constexpr const char *kEnvelopeUsers = "Trim({Parishioners.Envelope}) <> ''";
// What the all-donor receipts add: families that gave, without the loose collections.
inline constexpr const char *kGaveCondition = "{Parishioners.Total Donations} > 0 and {Parishioners.ID} <> 0";

// Two conditions, each in parentheses, joined by " and " (so an "or" stays inside its part); one alone as it
// is.
QString Join(const QString &a, const QString &b);

struct SelectionInput
{
    int number = -1;
    QString fund;  // report 0's fund
    QString scope; // the scope option's condition (a pledge condition for 6, 11 and 7)
    QString range;
};
struct Selections
{
    QString selection;
    QString groupSelection;
};
Selections JoinSelections(const SelectionInput &input);

} // namespace vestrel::donations::donreport
