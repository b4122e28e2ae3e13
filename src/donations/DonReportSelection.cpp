/*
 * Handles the selection side of the donations report form: the scope radio buttons for all,
 * envelope users or one fund, and a user-defined query, plus the fund list, the sort order and the
 * From/To range boxes. The handlers keep m_scopeFormula, m_rangeFormula and, for pledge lists,
 * m_pledgeFundFormula current, and SetUpJob joins them at print time. Range handling goes through
 * RangeInputNow, which takes a snapshot of the order, field, type and box texts, and BuildRange,
 * which turns that snapshot into a condition or a refusal. When m_resetting is set the radio
 * handlers return at once.
 */
#include "donations/DonReportForm.h"

#include "db/EngineError.h"
#include "report/formula/FormulaText.h"
#include "shared/Envelope.h"
#include "shared/rules/ReportRange.h"
#include "shared/SortChoices.h"
#include "shared/SortOrderDialog.h"
#include "shared/UserDefinedCriterionForm.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::donations {

using namespace donreport;

namespace {

bool IsPledgeList(int report)
{
    return report == kPledges || report == kCompletedPledges;
}

} // namespace

void DonReportForm::ChooseScope(QRadioButton *option)
{
    if (m_resetting)
        return;
    const int report = m_chosenReport;
    if (option == m_allOption) {
        m_fundList->hide();
        // For the entry-date report the all option only clears the fund; its date scope is built
        // at print time.
        if (report == kByEntryDate) {
            m_rangeFormula.clear();
            m_lblFund->clear();
            return;
        }
        m_sqlUDF->hide();
        // Pledge lists keep the pledge condition as the scope, drop the fund part and restore the
        // title and fund columns for all funds.
        if (IsPledgeList(report)) {
            m_report.Formulas[kSlotTitle] = PledgeTitle(report);
            m_pledgeFundFormula.clear();
            m_scopeFormula = m_pledgeFormula;
            const std::array<QString, 2> columns = PledgeFundColumns(true, m_sixYear->isChecked());
            m_report.Formulas[kSlot6] = columns[0];
            m_report.Formulas[kSlot7] = columns[1];
            return;
        }
        // Other reports lose any scope and rebuild the range without messages.
        m_scopeFormula.clear();
        RebuildRange(false);
        return;
    }
    if (option == m_envelopeOption) {
        // For the entry-date report and pledge lists this option means one fund, picked from the
        // list.
        if (report == kByEntryDate || IsPledgeList(report)) {
            ShowFundList();
            return;
        }
        m_sqlUDF->hide();
        // Other reports select envelope users by a fixed condition.
        m_scopeFormula = QString::fromLatin1(kEnvelopeUsers);
        RebuildRange(false);
        return;
    }
    // Any other option is the user-defined query.
    AskUserQuery();
}

void DonReportForm::AskUserQuery()
{
    m_fundList->hide();
    m_sqlUDF->hide();
    // Cleared first, so the condition read back below is empty unless the callback fills it.
    m_sqlUDF->clear();
    // The query replaces a field range, bounds and all; the amount range of the fund reports stays.
    if (m_chosenReport != kSpecificFund && m_chosenReport != kSpecialFunds) {
        m_rangeFormula.clear();
        m_start->clear();
        m_finish->clear();
    }
    // The callback puts the description in m_lblSQL and the condition in m_sqlUDF, and the
    // condition is read back from m_sqlUDF once Ask returns.
    shared::UserDefinedCriterionForm::Ask(
        services(), m_state.gDataDir, m_reportFolder, QStringLiteral("Parishioners"),
        QStringLiteral("Parishio.mdb"), shared::criterion::Form::Formula,
        [this](const QString &description, const QString &condition) {
            m_lblSQL->setText(description);
            m_sqlUDF->setText(condition);
        },
        this);
    const QString condition = m_sqlUDF->text();
    // Pledge lists join the query to the pledge condition in place of any fund.
    if (IsPledgeList(m_chosenReport)) {
        m_pledgeFundFormula.clear();
        m_scopeFormula = Join(m_pledgeFormula, condition);
    } else {
        m_scopeFormula = condition;
    }
    RebuildRange(false);
}

void DonReportForm::ShowFundList()
{
    m_fundList->clear();
    // Funds with an empty name are left out and the rest come in code order.
    try {
        // The funds of the folder the dialog reads, so a past year's codes match its gifts.
        db::Recordset funds =
            m_database.OpenRecordset(QStringLiteral("Select * from Funds Where Name <> '' Order By Code"),
                                     db::RecordsetType::Snapshot);
        for (; !funds.Eof(); funds.MoveNext()) {
            const QString code = funds.Field("Code").ToString();
            auto *item = new QListWidgetItem(funds.Field("Name").ToString(), m_fundList);
            // Only the code's first character is kept, as an int in UserRole, and an empty code
            // becomes a space: a code of B2 stores 66, the code point of B.
            item->setData(Qt::UserRole, int(code.isEmpty() ? QChar(' ').unicode() : code.at(0).unicode()));
        }
    } catch (const db::EngineError &e) {
        // On error the list stays hidden and empty.
        services().boxes.Error(e.Description());
        return;
    }
    m_fundList->show();
    m_fundList->raise();
    m_fundList->setFocus();
}

void DonReportForm::ChooseFund(int row)
{
    QListWidgetItem *item = m_fundList->item(row);
    if (!item)
        return;
    // The stored int is turned back into the one-character code.
    const QChar code(item->data(Qt::UserRole).toInt());
    const QString name = item->text();
    m_accept->setFocus();
    m_fundList->hide();
    if (m_chosenReport == kByEntryDate) {
        // The entry-date report filters Donations by fund through m_rangeFormula and shows the
        // fund label, which SetUpJob adds to the subtitle.
        m_rangeFormula = FundCondition(QStringLiteral("Donations"), code);
        m_lblFund->setText(QStringLiteral("Fund: ") + name);
        m_lblFund->show();
        return;
    }
    if (IsPledgeList(m_chosenReport)) {
        // Pledge lists filter Pledges by fund, join that to the pledge condition, title the report
        // with the fund name and show the name in the m_sqlUDF box.
        m_pledgeFundFormula = FundCondition(QStringLiteral("Pledges"), code);
        m_scopeFormula = Join(m_pledgeFormula, m_pledgeFundFormula);
        m_report.Formulas[kSlotTitle] = PledgeTitle(m_chosenReport, name);
        const std::array<QString, 2> columns = PledgeFundColumns(false, false);
        m_report.Formulas[kSlot6] = columns[0];
        m_report.Formulas[kSlot7] = columns[1];
        m_sqlUDF->setText(name);
        m_sqlUDF->show();
    }
}

void DonReportForm::ChooseOrder(QRadioButton *option)
{
    if (m_resetting)
        return;
    // The entry-date report only sorts, by envelope or not at all, and leaves the range frame as
    // it is.
    if (m_chosenReport == kByEntryDate) {
        m_report.SortFields = {};
        if (option == m_byEnvelope)
            m_report.SortFields[0] = QStringLiteral("+{Donations.Envelope}");
        return;
    }
    m_rangeFrame->show();
    m_lblTo->show();
    m_finish->show();
    m_lblFrom->setText(QStringLiteral("From:"));
    if (option == m_byOther) {
        m_list1->clear();
        try {
            // Field names come from the Parishioners table of the report folder's parish database;
            // on a read error the message is shown and the list stays empty.
            for (const shared::FieldInfo &field : shared::ReadTableFields(
                     m_reportFolder + m_state.gParishDbFile, QStringLiteral("Parishioners")))
                if (field.type != db::FieldType::Memo) // a memo cannot be sorted on
                    m_list1->addItem(field.name);
        } catch (const db::EngineError &e) {
            services().boxes.Error(e.Description());
            return;
        }
        // The range frame stays hidden until a field is picked in ChooseRangeField.
        m_rangeFrame->hide();
        m_fieldPict->show();
        m_fieldPict->raise();
        m_list1->setFocus();
        return;
    }
    const bool envelope = option == m_byEnvelope;
    m_order = envelope ? Order::Envelope : Order::LastName;
    m_rangeField = envelope ? QStringLiteral("Envelope") : QStringLiteral("Last Name");
    m_rangeType = db::FieldType::Text;
    // Default bounds cover the whole range: envelopes 1 to 999999, names A to Zzz.
    m_start->setText(envelope ? QStringLiteral("1") : QStringLiteral("A"));
    m_finish->setText(envelope ? QStringLiteral("999999") : QStringLiteral("Zzz"));
    m_rangeFrame->setTitle(envelope ? QStringLiteral("Envelope") : QStringLiteral("Last Name"));
    // Sort fields are taken from the snapshot only after the order and the default bounds are set.
    m_report.SortFields = OrderSortFields(RangeInputNow());
    m_start->setFocus();
}

void DonReportForm::ChooseRangeField(const QString &field)
{
    m_order = Order::OtherField;
    m_rangeField = field;
    // Text is the type kept when the field is not found or the table cannot be read.
    m_rangeType = db::FieldType::Text;
    try {
        for (const shared::FieldInfo &info :
             shared::ReadTableFields(m_reportFolder + m_state.gParishDbFile, QStringLiteral("Parishioners")))
            if (info.name.compare(field, Qt::CaseInsensitive) == 0)
                m_rangeType = info.type;
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    m_rangeFrame->setTitle(field);
    m_start->clear();
    m_finish->clear();
    // Old bounds and the old condition are dropped, since they belonged to another field.
    m_rangeFormula.clear();
    m_report.SortFields = OrderSortFields(RangeInputNow());
    // A single-value field hides To and relabels From as Value.
    const bool single = IsSingleValue(RangeInputNow());
    m_lblTo->setVisible(!single);
    m_finish->setVisible(!single);
    m_lblFrom->setText(single ? QStringLiteral("Value") : QStringLiteral("From:"));
    m_rangeFrame->show();
    m_start->setFocus();
    m_fieldPict->hide();
}

RangeInput DonReportForm::RangeInputNow() const
{
    RangeInput input;
    input.report = m_chosenReport;
    input.order = m_order;
    input.field = m_rangeField;
    input.type = m_rangeType;
    input.start = m_start->text();
    input.finish = m_finish->text();
    return input;
}

bool DonReportForm::RebuildRange(bool tell)
{
    // There is nothing to build for the entry-date report or while the range frame is hidden, and
    // both cases count as success.
    if (m_chosenReport == kByEntryDate || !m_rangeFrame->isVisibleTo(this))
        return true;
    const RangeResult range = BuildRange(RangeInputNow());
    if (range.refusal) {
        // tell is false for the silent rebuilds after a scope change and true when the user leaves
        // or confirms a box.
        if (tell)
            services().boxes.Refuse(*range.refusal);
        return false;
    }
    m_rangeFormula = range.condition;
    // Normalised bounds replace the typed ones only when BuildRange returns them.
    if (!range.start.isEmpty())
        m_start->setText(range.start);
    if (!range.finish.isEmpty())
        m_finish->setText(range.finish);
    return true;
}

bool DonReportForm::LeaveRangeBox(QLineEdit *box)
{
    // With no report chosen, leaving a box is always allowed.
    if (m_chosenReport < 0)
        return true;
    // A date that is not one becomes today, as the calendar would give.
    if (box == m_start && m_order == Order::OtherField && m_rangeType == db::FieldType::Date &&
        !m_start->text().trimmed().isEmpty() && !db::ParseDateText(m_start->text().trimmed())) {
        services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                              ui::MsgIcon::Information);
        m_start->setText(db::FormatDate(services().clock.Today()));
        return false;
    }
    if (!RebuildRange(true))
        return false;
    // An order problem only brings a warning: focus moves to From, but true is still returned.
    if (box == m_finish && FinishBelowStart(RangeInputNow())) {
        services().boxes.Refuse(shared::reportrange::OrderWarning());
        m_start->setFocus();
    }
    return true;
}

void DonReportForm::StartEnter()
{
    const RangeInput input = RangeInputNow();
    // Date fields open the calendar on From and then move on to To.
    if (m_order == Order::OtherField && m_rangeType == db::FieldType::Date) {
        shared::ShowCalendar(m_start->text(), m_start, services());
        m_finish->setFocus();
        return;
    }
    if (IsSingleValue(input)) {
        // An empty Boolean value defaults to True.
        if (m_rangeType == db::FieldType::Boolean && m_start->text().trimmed().isEmpty())
            m_start->setText(QStringLiteral("True"));
        if (RebuildRange(true))
            m_accept->setFocus();
        return;
    }
    // Envelope bounds of up to six characters go through FormatEnvelope; longer text is left as
    // typed.
    if (m_order == Order::Envelope && m_start->text().trimmed().size() <= 6)
        m_start->setText(shared::FormatEnvelope(m_start->text()));
    m_finish->setFocus();
}

void DonReportForm::FinishEnter()
{
    if (m_order == Order::OtherField && m_rangeType == db::FieldType::Date) {
        // To is seeded from From, so the calendar starts from the From date.
        m_finish->setText(m_start->text());
        shared::ShowCalendar(m_finish->text(), m_finish, services());
    }
    if (m_order == Order::Envelope && m_finish->text().trimmed().size() <= 6)
        m_finish->setText(shared::FormatEnvelope(m_finish->text()));
    m_accept->setFocus();
}

} // namespace vestrel::donations
