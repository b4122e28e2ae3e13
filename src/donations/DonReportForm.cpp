/*
 * Runs the non-modal donations report dialog over a parish database. OpenForm opens the database
 * in a past-year folder or the current data folder, and reloads only when the folder changes. Load
 * refills the report list and calls ResetReportOptions, which puts every option, caption and
 * formula of m_report back to its defaults. ChooseReport resets, then configures widgets and
 * formulas for one report and fills the second combo where the report needs a choice. ChooseInList
 * turns that choice into formulas. The order matters: m_chosenReport is set before the lists are
 * filled and before a choice is read.
 */
#include "donations/DonReportForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/DialogOpener.h"
#include "shared/DialogParts.h"
#include "shared/FamilyChoice.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/WholeValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace vestrel::donations {

using namespace donreport;

namespace {

constexpr int kHelpContext = 1102;

// Sets a radio button without running its click, and lets its group leave every option off.
void SetOption(QRadioButton *option, bool on)
{
    // An auto-exclusive button that is checked ignores setChecked(false), so exclusivity is turned
    // off around the change.
    const QSignalBlocker block(option);
    option->setAutoExclusive(false);
    option->setChecked(on);
    option->setAutoExclusive(true);
}

} // namespace

// The dialog is non-modal. Program folder and title go into m_report once, and the layout is built
// once for every later Load.
DonReportForm::DonReportForm(const startup::AppState &state, const ui::Services &services, QWidget *parent)
    : shared::ReportFrame(services, parent), m_state(state)
{
    setModal(false);
    SetHelpContextID(kHelpContext);
    m_report.ProgramFolder = m_state.programDir;
    m_report.WindowTitle = QStringLiteral("Donations Report");
    BuildLayout();
}

DonReportForm::~DonReportForm() = default;

// An empty PastDir means the current data folder. Reopening the folder already loaded returns at
// once and keeps the chosen report and options. When the open fails, the error is shown,
// m_database and m_reportFolder keep the old folder, and the result is false.
bool DonReportForm::OpenForm(const QString &PastDir)
{
    const QString folder = PastDir.isEmpty() ? m_state.gDataDir : PastDir;
    if (m_loaded && folder == m_reportFolder)
        return true;
    db::Database database;
    try {
        database = db::DBEngine::Workspaces(0).OpenDatabase(folder + m_state.gParishDbFile);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    // Another folder: its lists and reports replace the open ones, so nothing of the old folder lingers.
    m_database = database;
    m_reportFolder = folder;
    return Load();
}

// The report list is refilled with its signals blocked and no row chosen. The dialog is centred
// only on its first load, and this always returns true.
bool DonReportForm::Load()
{
    {
        const QSignalBlocker block(m_combo1);
        m_combo1->clear();
        m_combo1->addItems(ReportCaptions());
        m_combo1->setCurrentIndex(-1);
    }
    m_receiptFormChosen = false;
    // Clearing the comparison folder means the Past Year box of the individual list starts
    // unchecked.
    m_comparisonFolder.clear();
    ResetReportOptions();
    m_chkEnvel->setChecked(false);
    if (!m_loaded)
        shared::CentreForm(*this, services().screen);
    m_loaded = true;
    return true;
}

// m_resetting stays true for the whole reset. The range starts as Last Name over text, no sort
// order and no receipt form. Captions are restored because ChooseReport renames shared widgets.
// All and first-name options are left on and every other option off, and the slots, sort fields,
// data files and selection formulas of m_report are emptied.
void DonReportForm::ResetReportOptions()
{
    m_resetting = true;
    m_pledgeFormula.clear();
    m_pledgeFundFormula.clear();
    m_scopeFormula.clear();
    m_rangeFormula.clear();
    m_fundFormula.clear();
    m_rangeField = QStringLiteral("Last Name");
    m_rangeType = db::FieldType::Text;
    m_order = Order::None;
    m_start->clear();
    m_finish->clear();
    m_chosenReport = -1;
    m_receiptForm.reset();
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             m_entryDatePict, m_pastFilePict, m_commentsFrame, m_receiptFrame, m_pledgePaidFrame, m_fundList,
             m_fieldPict, m_lblName, m_lblFund, m_txtDate, m_sqlUDF, m_combo2})
        hidden->hide();
    {
        const QSignalBlocker block(m_combo2);
        m_combo2->clear();
    }
    m_sqlUDF->clear();
    m_lblSQL->clear();
    m_lblFund->clear();
    for (QWidget *shown : std::initializer_list<QWidget *>{
             m_nameFrame, m_include, m_scopeFrame, m_orderFrame, m_rangeFrame, m_chkLetHead, m_chkPrintDate,
             m_chkEnvel, m_userOption, m_byOther, m_lblTo, m_finish})
        shown->show();
    // Signals are blocked, so checking the three boxes runs none of their handlers.
    for (QCheckBox *box : {m_chkLetHead, m_chkPrintDate, m_chkEnvel}) {
        const QSignalBlocker block(box);
        box->setChecked(true);
    }
    m_allOption->setText(QStringLiteral("All Parishioners"));
    m_envelopeOption->setText(QStringLiteral("Envelope Users Only"));
    m_byLastName->setText(QStringLiteral("By Last Name"));
    m_include->setTitle(QStringLiteral("Include"));
    m_chkLetHead->setText(QStringLiteral("Pa&rish Letterhead"));
    m_chkPrintDate->setText(QStringLiteral("&Date of Printing"));
    m_chkEnvel->setText(QStringLiteral("&Envelope Number"));
    m_lblFieldName->setText(QStringLiteral("Field Name"));
    m_lblFrom->setText(QStringLiteral("From:"));
    m_rangeFrame->setTitle(QStringLiteral(" Last Name"));
    for (QRadioButton *option : {m_byEnvelope, m_byLastName, m_byOther, m_envelopeOption, m_userOption,
                                 m_lastName, m_salutation, m_oneYear, m_sixYear})
        SetOption(option, false);
    for (QRadioButton *option : m_receiptOption)
        SetOption(option, false);
    SetOption(m_allOption, true);
    SetOption(m_firstName, true);
    for (QString &slot : m_report.Formulas)
        slot.clear();
    m_report.SortFields = {};
    m_report.DataFiles = {};
    m_report.SelectionFormula.clear();
    m_report.GroupSelectionFormula.clear();
    m_report.ReportFileName.clear();
    m_resetting = false;
}

// An index outside the report range is ignored. Otherwise the form is reset, then only what the
// report needs is shown. Focus goes to Accept unless the report needs a fund, donor, schedule or
// date first.
void DonReportForm::ChooseReport(int index)
{
    if (index < 0 || index >= kReportCount)
        return;
    ResetReportOptions();
    m_chosenReport = index;
    QWidget *focus = m_accept;
    switch (index) {
    case kSpecificFund:
    case kSpecialFunds:
        m_orderFrame->hide();
        m_rangeFrame->setTitle(QStringLiteral("Donation Amount"));
        if (index == kSpecificFund) {
            ui::ShowWhole(m_lblName, QStringLiteral("Fund:"));
            m_lblName->show();
            FillFunds(m_combo2);
            m_combo2->show();
            focus = m_combo2;
        }
        break;
    case kByEntryDate: {
        // The entry-date report reuses shared widgets under other captions, and prefills the date
        // with today.
        const QSignalBlocker block(m_chkEnvel);
        m_chkEnvel->setText(QStringLiteral("Name of Donor"));
        m_chkEnvel->setChecked(false);
        m_allOption->setText(QStringLiteral("All Funds"));
        m_envelopeOption->setText(QStringLiteral("Specific Fund Only"));
        m_userOption->hide();
        m_nameFrame->hide();
        m_byLastName->setText(QStringLiteral("By Order of Entries"));
        m_byOther->hide();
        m_rangeFrame->hide();
        m_text2->setText(db::FormatDate(services().clock.Today()));
        m_entryDatePict->show();
        m_entryDatePict->raise();
        focus = m_text2;
        break;
    }
    case kIndividual:
    case kTaxReceipts: {
        m_chkLetHead->hide();
        m_chkEnvel->hide();
        const QSignalBlocker block(m_chkPrintDate);
        m_chkPrintDate->setText(QStringLiteral("Preprinted Form"));
        m_chkPrintDate->setChecked(false);
        m_include->setTitle(QStringLiteral("Use"));
        m_receiptFrame->show();
        if (index == kIndividual) {
            // An individual statement is sorted on the donation envelope and chosen by donor, so
            // range, scope and order are hidden.
            m_report.SortFields[0] = QStringLiteral("+{Donations.Envelope}");
            m_rangeFrame->hide();
            m_scopeFrame->hide();
            m_orderFrame->hide();
            ui::ShowWhole(m_lblName, QStringLiteral("Name:"));
            m_lblName->show();
            FillDonors();
            m_combo2->show();
            focus = m_combo2;
        }
        break;
    }
    case kIndividualList: {
        const QSignalBlocker block(m_chkEnvel);
        m_chkEnvel->setText(QStringLiteral("Past Year"));
        // Past Year starts checked only when a comparison folder is set, and Load clears that
        // folder.
        m_chkEnvel->setChecked(!m_comparisonFolder.isEmpty());
        break;
    }
    case kFundList:
    case kMonthlyTotals:
    case kWeeklyTotals:
        for (QWidget *hidden : std::initializer_list<QWidget *>{m_chkEnvel, m_rangeFrame, m_nameFrame,
                                                                m_scopeFrame, m_orderFrame})
            hidden->hide();
        break;
    case kPledges:
    case kCompletedPledges:
    case kReminders:
        // Reminders turn the two check boxes into top and bottom message switches, both off.
        if (index == kReminders) {
            for (QWidget *hidden : std::initializer_list<QWidget *>{m_scopeFrame, m_orderFrame, m_rangeFrame})
                hidden->hide();
            const QSignalBlocker top(m_chkPrintDate);
            const QSignalBlocker bottom(m_chkEnvel);
            m_chkPrintDate->setText(QStringLiteral("Top Message"));
            m_chkEnvel->setText(QStringLiteral("Bottom Message"));
            m_chkPrintDate->setChecked(false);
            m_chkEnvel->setChecked(false);
        } else {
            m_allOption->setText(QStringLiteral("All Pledges"));
            m_envelopeOption->setText(QStringLiteral("Specific Fund Only"));
            m_pledgePaidFrame->show();
            SetOption(m_oneYear, true);
            // Pledge reports start over all schedules. The scope equals the pledge formula until
            // ChooseInList narrows it to a schedule.
            m_pledgeFormula = PledgeFormula(index, ScheduleKind::All, {});
            m_scopeFormula = m_pledgeFormula;
            m_report.Formulas[kSlotTitle] = PledgeTitle(index);
            m_report.Formulas[kSlot8] = QStringLiteral("SchedTitle= ' '");
            const std::array<QString, 2> columns = PledgeFundColumns(true, false);
            m_report.Formulas[kSlot6] = columns[0];
            m_report.Formulas[kSlot7] = columns[1];
        }
        m_report.Formulas[kSlotName] = NameFormula(0);
        ui::ShowWhole(m_lblName, QStringLiteral("Sched."));
        m_lblName->show();
        FillSchedules();
        m_combo2->show();
        focus = m_combo2;
        break;
    default:
        break;
    }
    // Reminders set the name slot in their own case. The entry-date, fund-list and weekly and
    // monthly total reports get none, and every other report gets format 0.
    if (index != kReminders && index != kByEntryDate && index != kFundList && index != kMonthlyTotals &&
        index != kWeeklyTotals)
        m_report.Formulas[kSlotName] = NameFormula(0);
    focus->setFocus();
}

// Only funds with a name are listed, ordered by code. Each item keeps the first character of its
// code as an int, or a space when the code is empty, which ChooseInList turns back into a QChar.
// For code "B2" the item data is 'B'. On a database error, the items added so far stay.
void DonReportForm::FillFunds(QComboBox *combo)
{
    const QSignalBlocker block(combo);
    combo->clear();
    try {
        db::Recordset funds =
            m_database.OpenRecordset(QStringLiteral("Select * from Funds where Name <> '' Order By Code"),
                                     db::RecordsetType::Snapshot);
        for (; !funds.Eof(); funds.MoveNext()) {
            const QString code = funds.Field("Code").ToString();
            combo->addItem(funds.Field("Name").ToString(),
                           int(code.isEmpty() ? QChar(' ').unicode() : code.at(0).unicode()));
        }
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    combo->setCurrentIndex(-1);
    shared::FitDropDownToEntries(*combo);
}

// Each item shows the donor's name with the family's place and keeps the parishioner ID as its
// data.
void DonReportForm::FillDonors()
{
    const QSignalBlocker block(m_combo2);
    m_combo2->clear();
    const ui::BusyCursor busy;
    try {
        // Each donor with the family's place, as families can share a name.
        const std::unordered_map<int, shared::FamilyPlace> places = shared::FamilyPlaces(m_database);
        db::Recordset donors = datastore::StoredQuery(m_database, QStringLiteral("FullNameQuery"))
                                   .OpenRecordset(db::RecordsetType::Snapshot);
        for (; !donors.Eof(); donors.MoveNext()) {
            const int id = donors.Field("ID").ToInt();
            const QString name = donors.Field("Last Name").ToString() + QStringLiteral(", ") +
                                 donors.Field("First Name").ToString();
            m_combo2->addItem(shared::FamilyChoiceText(name, places, id), id);
        }
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    m_combo2->setCurrentIndex(-1);
    shared::FitDropDownToEntries(*m_combo2);
}

// Null schedules are skipped, and "All Schedules" is appended even after a database error. "No
// Formal Pledge" depends on m_chosenReport, which ChooseReport sets before calling this.
void DonReportForm::FillSchedules()
{
    const QSignalBlocker block(m_combo2);
    m_combo2->clear();
    const ui::BusyCursor busy;
    try {
        db::Recordset schedules = m_database.OpenRecordset(
            QStringLiteral("Select distinct Schedule from pledges order by Schedule"),
            db::RecordsetType::Snapshot);
        for (; !schedules.Eof(); schedules.MoveNext())
            if (!schedules.Field("Schedule").IsNull())
                m_combo2->addItem(schedules.Field("Schedule").ToString());
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    m_combo2->addItem(QStringLiteral("All Schedules"));
    if (m_chosenReport == kPledges)
        m_combo2->addItem(QStringLiteral("No Formal Pledge"));
    m_combo2->setCurrentIndex(-1);
    shared::FitDropDownToEntries(*m_combo2);
}

// A negative index, as from a cleared combo, is ignored.
void DonReportForm::ChooseInList(int index)
{
    if (index < 0)
        return;
    const QString item = m_combo2->itemText(index);
    switch (m_chosenReport) {
    case kSpecificFund: {
        const FundChoice fund{QChar(m_combo2->itemData(index).toInt()), item};
        const std::array<QString, 2> parts = SpecialFundFormulas(fund);
        m_report.Formulas[kSlot6] = parts[0];
        m_report.Formulas[kSlot7] = parts[1];
        ui::ShowWhole(m_lblName, QStringLiteral("Fund: ") + item);
        m_fundFormula = FundCondition(QStringLiteral("Donations"), fund.code);
        break;
    }
    case kPledges:
    case kCompletedPledges: {
        // The scope joins the schedule formula with the fund formula when "Specific Fund Only" is
        // checked, or with the user's SQL text when the user option is checked.
        m_pledgeFormula = PledgeFormula(m_chosenReport, ScheduleKindOf(item), item);
        m_report.Formulas[kSlot8] = SchedTitle(item);
        QString other;
        if (m_envelopeOption->isChecked())
            other = m_pledgeFundFormula;
        else if (m_userOption->isChecked())
            other = m_sqlUDF->text();
        m_scopeFormula = Join(m_pledgeFormula, other);
        break;
    }
    case kReminders:
        m_scopeFormula = ReminderFormula(ScheduleKindOf(item), item);
        break;
    default:
        // Individual statements are handled in the default branch. ID 42 gives the scope
        // "{Parishioners.ID} = 42".
        if (m_chosenReport == kIndividual)
            m_scopeFormula =
                QStringLiteral("{Parishioners.ID} = ") + QString::number(m_combo2->itemData(index).toInt());
        break;
    }
    m_accept->setFocus();
}

void DonReportForm::ChooseNameFormat(int option)
{
    m_report.Formulas[kSlotName] = NameFormula(option);
}

// The range cannot be entered until a report is chosen. Focus goes back to the report list through
// a zero-delay timer, which runs once control returns to the event loop after the current
// handling.
bool DonReportForm::MayEnterRange()
{
    if (m_chosenReport >= 0)
        return true;
    services().boxes.Show(QStringLiteral("Choose a report to print."), QStringLiteral("No report"),
                          ui::MsgIcon::Information);
    QTimer::singleShot(0, m_combo1, [this] { m_combo1->setFocus(); });
    return false;
}

// Escape cancels the entry-date panel, or closes the past-file panel with its folder cleared.
// Anywhere else it exits the dialog.
bool DonReportForm::PreviewKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (focus && m_entryDatePict->isAncestorOf(focus)) {
        CancelDate();
        return true;
    }
    if (focus && m_pastFilePict->isAncestorOf(focus)) {
        m_pastDir->clear();
        AcceptPastYear();
        return true;
    }
    Exit();
    return true;
}

bool DonReportForm::eventFilter(QObject *watched, QEvent *event)
{
    // Each pointer is non-null only when the watched object is of that type, so the tests below
    // pick the widget kind.
    auto *combo = qobject_cast<QComboBox *>(watched);
    auto *box = qobject_cast<QLineEdit *>(watched);
    auto *list = qobject_cast<QListWidget *>(watched);
    auto *message = qobject_cast<QPlainTextEdit *>(watched);

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (combo && shared::ListChoiceKey(combo, key))
            return true;
        if (list && shared::ListChoiceKey(list, key))
            return true;
        // Enter is swallowed in message boxes so it adds no line break.
        if (message && ui::IsEnterKey(key->key()))
            return true;
        if (box == m_text2 && ui::IsEnterKey(key->key())) {
            // A date that does not parse is reported and replaced with today, and the panel stays
            // open.
            if (db::ParseDateText(m_text2->text().trimmed()))
                AcceptDate();
            else {
                services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                                      ui::MsgIcon::Information);
                m_text2->setText(db::FormatDate(services().clock.Today()));
            }
            return true;
        }
        if (box == m_pastYr && (ui::IsEnterKey(key->key()) || key->key() == Qt::Key_Down)) {
            m_pastDir->setFocus();
            return true;
        }
        if (box == m_pastDir && ui::IsEnterKey(key->key())) {
            AcceptPastYear();
            return true;
        }
    }

    if (event->type() == QEvent::MouseButtonDblClick) {
        if (box == m_text2) {
            DateEnter();
            return true;
        }
        if (box == m_pastDir) {
            AcceptPastYear();
            return true;
        }
    }

    if (event->type() == QEvent::FocusIn && ui::LeavesField(static_cast<QFocusEvent *>(event))) {
        if (box)
            shared::gHelper.onGotFocus(this, box, QStringLiteral(" "));
        // A message box is highlighted while it has focus, and its style is cleared when focus
        // leaves.
        if (message)
            message->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #000080; color: #ffff00; }"));
    }

    if (event->type() == QEvent::FocusOut && ui::LeavesField(static_cast<QFocusEvent *>(event))) {
        if (list == m_list1)
            m_fieldPict->hide();
        if (message)
            message->setStyleSheet(QString());
        // A past year that fails ValidPastYear is cleared when the box is left.
        if (box == m_pastYr && !ValidPastYear(m_pastYr->text()))
            m_pastYr->clear();
        if (box)
            shared::gHelper.onLostFocus(box);
    }
    return shared::ReportFrame::eventFilter(watched, event);
}

// The returned function takes the report folder. Building it is left to shared::OneDialogOpener
// for this dialog type.
std::function<void(const QString &folder)> MakeDonReportOpener(const startup::AppState &state,
                                                               const ui::Services &services)
{
    return shared::OneDialogOpener<DonReportForm>(state, services);
}

} // namespace vestrel::donations
