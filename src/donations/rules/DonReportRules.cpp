/*
 * Builds the text pieces of the donation reports: template names, which data file each table slot
 * reads, formula assignments written as "Name= value", and the record selections made from ranges,
 * funds and scopes. Reports are known by number; receipts are 12 to 15 for all donors and 21 to 24
 * for one donor, with the ReceiptForm as the offset. Text values pass through
 * report::QuoteFormulaText, with its default quote in Single and a double quote in Quoted, and
 * Join combines conditions, dropping a blank side.
 */
#include "donations/rules/DonReportRules.h"

#include "db/DateValue.h"
#include "report/formula/FormulaText.h"
#include "shared/Envelope.h"
#include "shared/rules/ReportRange.h"
#include "startup/AppState.h"

namespace vestrel::donations::donreport {

namespace {

namespace range = shared::reportrange;

QString Single(const QString &text)
{
    return report::QuoteFormulaText(text);
}

// The two pledge lists share a template choice and the envelope rule below.
bool IsPledgeList(int number)
{
    return number == kPledges || number == kCompletedPledges;
}

} // namespace

QString Join(const QString &a, const QString &b)
{
    // A blank side gives the other side trimmed: Join("", " x ") is "x", and two blanks give the
    // empty text.
    if (a.trimmed().isEmpty())
        return b.trimmed();
    if (b.trimmed().isEmpty())
        return a.trimmed();
    return report::JoinFormulaConditions(a, b);
}

QStringList ReportCaptions()
{
    return {QStringLiteral("Contributors to a Specific Fund"),
            QStringLiteral("Contributors to Special Funds"),
            QStringLiteral("Donations List by Date of Entry"),
            QStringLiteral("Donations of an Individual"),
            QStringLiteral("List of Individual Donations"),
            QStringLiteral("List of Parish Funds"),
            QStringLiteral("List of Pledges"),
            QStringLiteral("Reminder Letters for Pledges"),
            QStringLiteral("Tax Receipts"),
            QStringLiteral("Total Monthly Donations"),
            QStringLiteral("Total Weekly Donations"),
            QStringLiteral("List of Completed Pledges")};
}

int ReceiptNumber(bool oneDonor, ReceiptForm form)
{
    // For example, one donor with form 2 gives 23, and all donors with form 0 gives 12.
    return (oneDonor ? 21 : 12) + int(form);
}

bool IsReceipt(int number)
{
    return (number >= 12 && number <= 15) || (number >= 21 && number <= 24);
}

bool IsOneDonorReceipt(int number)
{
    return number >= 21 && number <= 24;
}

ReceiptForm ReceiptFormOf(int number)
{
    // Undoes ReceiptNumber: both 14 and 23 give form 2.
    return ReceiptForm(IsOneDonorReceipt(number) ? number - 21 : number - 12);
}

QString TemplateName(int number, bool sixYears)
{
    // Both receipt ranges share templates by form: 14 and 23 both use Taxrec12.
    if (IsReceipt(number))
        return QStringLiteral("Taxrec%1").arg(10 + int(ReceiptFormOf(number)));
    if (number == kFundList)
        return QStringLiteral("DonRep3");
    if (IsPledgeList(number))
        return sixYears ? QStringLiteral("DonRep5") : QStringLiteral("DonRep6");
    // Any other number n uses the template DonRep followed by n.
    return QStringLiteral("DonRep%1").arg(number);
}

std::array<DataFile, 3> DataFiles(int number, bool comparison)
{
    using enum DataFile;
    // The three slots name which database each table of the report reads; None leaves a slot
    // unset.
    if (number == kByEntryDate || number == kWeeklyTotals || number == kFundList)
        return {Parish, Parish, None};
    if (number == kByEntryDateWithNames)
        return {Parish, None, None};
    if (IsReceipt(number))
        return ReceiptFormOf(number) == ReceiptForm::Detailed ? std::array{Parish, Parish, Parish}
                                                              : std::array{Parish, Parish, System};
    // With a comparison, the individual list takes its second table from the comparison file.
    if (number == kIndividualList && comparison)
        return {Parish, Comparison, Parish};
    return {Parish, Parish, Parish};
}

const QStringList &FormulaNames()
{
    // Built on the first call and returned by reference after that.
    static const QStringList names = {
        QStringLiteral("ChurchName"),    QStringLiteral("ChurchAddress"), QStringLiteral("Printing Date"),
        QStringLiteral("TopComment"),    QStringLiteral("ChurchCity"),    QStringLiteral("Name"),
        QStringLiteral("SubTitle"),      QStringLiteral("Title"),         QStringLiteral("Envel"),
        QStringLiteral("BottomComment"), QStringLiteral("EnvelTitle"),    QStringLiteral("Signature"),
        QStringLiteral("SpecialCode"),   QStringLiteral("PastYear"),      QStringLiteral("FundTitle"),
        QStringLiteral("TaxRegNo"),      QStringLiteral("SpecialName"),   QStringLiteral("PastAmount"),
        QStringLiteral("ChangeTitle"),   QStringLiteral("FundCode"),      QStringLiteral("TaxPurposes"),
        QStringLiteral("SchedTitle"),    QStringLiteral("Change"),
    };
    return names;
}

QString Quoted(const QString &text)
{
    return report::QuoteFormulaText(text, QLatin1Char('"'));
}

QString NameFormula(int option)
{
    // 1 gives last name then first, 2 the salutation, and anything else first name then last.
    switch (option) {
    case 1:
        return QStringLiteral("Name= {Parishioners.Last Name} + ', ' + {Parishioners.First Name}");
    case 2:
        return QStringLiteral("Name= {Parishioners.Salutation}");
    default:
        break;
    }
    return QStringLiteral("Name= {Parishioners.First Name} + ' ' + {Parishioners.Last Name}");
}

std::array<QString, 2> EnvelopeFormulas(int number, bool ticked)
{
    // Unticked, both the value and its heading are blanked.
    if (!ticked)
        return {QStringLiteral("Envel= ''"), QStringLiteral("EnvelTitle= ''")};
    return {IsPledgeList(number)
                ? QStringLiteral("Envel= if {Pledges.Amount} = 0 then '' else {Parishioners.Envelope}")
                : QStringLiteral("Envel= {Parishioners.Envelope}"),
            QStringLiteral("EnvelTitle= 'Envelope'")};
}

std::array<QString, 2> SpecialFundFormulas(const FundChoice &fund)
{
    return {QStringLiteral("SpecialCode= ") + Single(QString(fund.code)),
            QStringLiteral("SpecialName= ") + Quoted(fund.name)};
}

QString FundCondition(const QString &table, QChar code)
{
    // The regular fund is stored as a blank or as the empty text.
    if (code.isSpace())
        return QStringLiteral("Trim({%1.Fund}) = ''").arg(table);
    // For example, code B on Donations gives {Donations.Fund} = followed by B quoted by Single.
    return QStringLiteral("{%1.Fund} = ").arg(table) + Single(QString(code));
}

QString EntryDateSubTitle(const QString &date, const QString &fundCaption)
{
    QString subTitle = QStringLiteral("Entry Date: ") + date;
    // The fund caption follows after five spaces, and only when there is one.
    if (!fundCaption.isEmpty())
        subTitle += QStringLiteral("     ") + fundCaption;
    return QStringLiteral("SubTitle= ") + Single(subTitle);
}

std::optional<QString> EntryDateCondition(const QString &date)
{
    const std::optional<QDate> day = db::ParseDateText(date.trimmed());
    // A date that does not parse gives no condition; the numbers go in unpadded as QDate gives
    // them.
    if (!day)
        return std::nullopt;
    return QStringLiteral("{Donations.Donation Date} = Date(%1,%2,%3)")
        .arg(day->year())
        .arg(day->month())
        .arg(day->day());
}

ScheduleKind ScheduleKindOf(const QString &entry)
{
    // Compared exactly; any other entry is taken as a schedule name.
    if (entry == QLatin1String("All Schedules"))
        return ScheduleKind::All;
    if (entry == QLatin1String("No Formal Pledge"))
        return ScheduleKind::NoFormalPledge;
    return ScheduleKind::Named;
}

QString PledgeFormula(int report, ScheduleKind kind, const QString &schedule)
{
    QString formula;
    switch (kind) {
    case ScheduleKind::All:
        formula = QStringLiteral("{Pledges.Amount} > 0");
        break;
    case ScheduleKind::NoFormalPledge:
        formula = QStringLiteral("{Pledges.Amount} = 0");
        break;
    case ScheduleKind::Named:
        formula = QStringLiteral("{Pledges.Schedule} = ") + Quoted(schedule);
        break;
    }
    // The completed list adds the paid-in-full test to whichever condition was chosen.
    if (report == kCompletedPledges)
        formula += QStringLiteral(" and {Pledges.Paid} >= {Pledges.Amount}");
    return formula;
}

QString ReminderFormula(ScheduleKind kind, const QString &schedule)
{
    // Any kind but Named gives Amount > 0, so the No Formal Pledge entry is not told apart here.
    return kind == ScheduleKind::Named ? QStringLiteral("{Pledges.Schedule} = ") + Quoted(schedule)
                                       : QStringLiteral("{Pledges.Amount} > 0");
}

QString SchedTitle(const QString &entry)
{
    return QStringLiteral("SchedTitle= ") + Quoted(QStringLiteral("Payment Schedule: ") + entry);
}

QString PledgeTitle(int report, const QString &fundName)
{
    const QString list = report == kCompletedPledges ? QStringLiteral("List of Completed Pledges")
                                                     : QStringLiteral("List of Pledges");
    // Without a fund name the title is the plain list name; with one, " for " and the name follow,
    // quoted by Quoted.
    if (fundName.isEmpty())
        return QStringLiteral("Title= ") + Single(list);
    return QStringLiteral("Title= ") + Quoted(list + QStringLiteral(" for ") + fundName);
}

std::array<QString, 2> PledgeFundColumns(bool allPledges, bool sixYears)
{
    // Without all pledges the fund column is blanked; the six-year layout shows the fund code and
    // the other layout its name.
    if (!allPledges)
        return {QStringLiteral("FundTitle= ''"), QStringLiteral("FundCode= ''")};
    return {QStringLiteral("FundTitle= 'Fund'"),
            sixYears ? QStringLiteral("FundCode= {Funds.Code}") : QStringLiteral("FundCode= {Funds.Name}")};
}

std::array<QString, 3> ReminderSlots(const startup::AppState &state, bool top, const QString &topText,
                                     bool bottom, const QString &bottomText)
{
    // A comment that is not ticked is blanked; the signature is always the pastor from state.
    return {top ? QStringLiteral("TopComment= ") + Quoted(topText) : QStringLiteral("TopComment= ''"),
            bottom ? QStringLiteral("BottomComment= ") + Quoted(bottomText)
                   : QStringLiteral("BottomComment= ''"),
            QStringLiteral("Signature= ") + Quoted(state.gPastor)};
}

ReceiptSlots ReceiptFormulas(const startup::AppState &state, bool preprinted)
{
    ReceiptSlots parts;
    parts.signature = QStringLiteral("Signature= ") + Quoted(state.gPastor);
    // Preprinted forms blank the church and tax lines but keep the signature.
    if (preprinted) {
        parts.churchName = QStringLiteral("ChurchName= ''");
        parts.churchAddress = QStringLiteral("ChurchAddress= ''");
        parts.churchCity = QStringLiteral("ChurchCity= ''");
        parts.taxRegNo = QStringLiteral("TaxRegNo= ''");
        parts.taxPurposes = QStringLiteral("TaxPurposes= ''");
        return parts;
    }
    parts.churchName = QStringLiteral("ChurchName= ") + Quoted(state.gChurchName);
    parts.churchAddress = QStringLiteral("ChurchAddress= ") + Quoted(state.gChurchStreet);
    parts.churchCity =
        QStringLiteral("ChurchCity= ") + Quoted(state.gChurchCity + QStringLiteral(", ") + state.gChurchProv +
                                                QStringLiteral("  ") + state.gChurchZip.trimmed());
    parts.taxRegNo =
        QStringLiteral("TaxRegNo= ") + Quoted(QStringLiteral("Tax Registration No. ") + state.gTaxNumber);
    parts.taxPurposes = QStringLiteral("TaxPurposes= 'Official Receipt for Income Tax Purposes'");
    return parts;
}

bool ValidPastYear(const QString &text)
{
    bool ok = false;
    // Accepts a whole number from 1000 to 3000 after trimming; anything that is not a number
    // fails.
    const int year = text.trimmed().toInt(&ok);
    return ok && year >= 1000 && year <= 3000;
}

std::array<QString, 4> ComparisonSlots(bool comparison, const QString &pastYear)
{
    // An invalid year gives PastYear the empty text.
    const QString year =
        QStringLiteral("PastYear= ") + Single(ValidPastYear(pastYear) ? pastYear.trimmed() : QString());
    // With a comparison the other three slots are left as empty texts; without one they are
    // blanked or set to zero.
    if (comparison)
        return {year, QString(), QString(), QString()};
    return {year, QStringLiteral("ChangeTitle= ''"), QStringLiteral("Change= 0"),
            QStringLiteral("PastAmount= 0")};
}

namespace {

range::Field FieldOf(const RangeInput &input)
{
    // The two fund reports range over the donation Amount as currency, whatever the order.
    if (input.report == kSpecificFund || input.report == kSpecialFunds)
        return {QStringLiteral("{Donations."), QStringLiteral("Amount"), range::Kind::Currency, {}};
    switch (input.order) {
    case Order::Envelope:
        return {
            QStringLiteral("{Parishioners."), QStringLiteral("Envelope"), range::Kind::Envelope, {}, true};
    case Order::OtherField:
        return {QStringLiteral("{Parishioners."), input.field, range::KindOf(input.field, input.type), {}};
    case Order::None:
    case Order::LastName:
        break;
    }
    // No order and last-name order both range over Last Name as text.
    return {QStringLiteral("{Parishioners."), QStringLiteral("Last Name"), range::Kind::Text, {}};
}

} // namespace

bool IsSingleValue(const RangeInput &input)
{
    return range::IsSingleValue(FieldOf(input).kind);
}

RangeResult BuildRange(const RangeInput &input)
{
    RangeResult result;
    QString start = input.start;
    QString finish = input.finish;
    const bool single = IsSingleValue(input);
    // Single-value kinds ignore To.
    if (single)
        finish.clear();
    // Both ends blank: no condition and no refusal.
    if (start.trimmed().isEmpty() && finish.trimmed().isEmpty())
        return result;
    // To without From is refused on the From box (false).
    if (start.trimmed().isEmpty()) {
        result.refusal =
            RangeRefusal{{QStringLiteral("Enter a starting value."), QStringLiteral("Entry error")}, false};
        return result;
    }
    const range::Field field = FieldOf(input);
    const range::Range built = finish.trimmed().isEmpty() ? range::LowerBound(field, start)
                                                          : range::WholeRange(field, start, finish);
    if (built.refusal) {
        // A refusal that From alone does not give lies in To.
        const bool onFinish = !range::LowerBound(field, start).refusal;
        result.refusal = RangeRefusal{*built.refusal, onFinish};
        return result;
    }
    result.condition = built.condition;
    result.start = built.start;
    // With no To, the finish stays as typed, blank.
    result.finish = finish.trimmed().isEmpty() ? finish : built.finish;
    return result;
}

bool FinishBelowStart(const RangeInput &input)
{
    // No comparison is made for a single value or when either end is blank.
    if (IsSingleValue(input) || input.start.trimmed().isEmpty() || input.finish.trimmed().isEmpty())
        return false;
    return range::FinishBelowStart(FieldOf(input), input.start, input.finish);
}

std::array<QString, 2> OrderSortFields(const RangeInput &input)
{
    switch (input.order) {
    case Order::Envelope:
        return {QStringLiteral("+{Parishioners.Envelope}"), {}};
    case Order::LastName:
        // Last-name order sorts by first name within a last name; no order gives two empty fields.
        return {QStringLiteral("+{Parishioners.Last Name}"), QStringLiteral("+{Parishioners.First Name}")};
    case Order::OtherField:
        return {QStringLiteral("+{Parishioners.") + input.field + QLatin1Char('}'), {}};
    case Order::None:
        break;
    }
    return {};
}

Selections JoinSelections(const SelectionInput &input)
{
    Selections out;
    const int number = input.number;
    // The fund list and both totals reports get no selection.
    if (number == kFundList || number == kMonthlyTotals || number == kWeeklyTotals)
        return out;
    if (number == kSpecificFund || number == kSpecialFunds) {
        // The fund and the scope choose the records; the amount range the families by their gifts.
        out.selection = Join(number == kSpecificFund ? input.fund : QString(), input.scope);
        out.groupSelection = input.range;
        return out;
    }
    QString scope = input.scope;
    // Receipts for all donors also require kGaveCondition; the one-donor receipts do not.
    if (IsReceipt(number) && !IsOneDonorReceipt(number))
        scope = Join(scope, QString::fromLatin1(kGaveCondition));
    out.selection = Join(scope, input.range);
    return out;
}

} // namespace vestrel::donations::donreport
