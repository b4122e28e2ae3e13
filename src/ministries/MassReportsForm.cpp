/*
 * A dialog for printing mass schedule or stipend reports. The constructor lays it out in twips and
 * wires it up, and OpenMassReport then sets it up for the table's family; both must run before the
 * dialog is shown. The user picks a report in Combo1, and for two reports also a name or an
 * intention in Combo2. Mass reports can also take a scope (all records, or a user-defined
 * criterion), and every report takes a date range. Each choice stores a condition, a title or a
 * name in members, and Print joins them into the report job. m_dateRefused and m_reportNumber gate
 * Print until the entries are usable.
 */
#include "ministries/MassReportsForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "report/formula/FormulaText.h"
#include "shared/DialogParts.h"
#include "shared/rules/Letterhead.h"
#include "shared/rules/ProfileTable.h"
#include "shared/StateContext.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DropList.h"
#include "ui/Services.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::ministries {

namespace {

using namespace massreport;
namespace range = shared::reportrange;

// Indices into m_report.Formulas. OpenMassReport clears slots 0 through 3 as a run, so slot 1,
// which has no name here, is cleared too.
constexpr size_t kChurchName = 0, kPrintingDate = 2, kTitle = 3;

} // namespace

// Builds the whole dialog in one pass. The name list and its caption start hidden, and
// ChooseReport reveals them only for the personal schedule or masses by intention.
MassReportsForm::MassReportsForm(const startup::AppState &state, const ui::Services &services,
                                 QWidget *parent)
    : shared::ReportFrame(services, parent), m_state(state)
{
    shared::FixedDialog(this, QStringLiteral("MassReportsForm"), QStringLiteral("Mass Reports"), 5415, 4470);
    m_report.ProgramFolder = m_state.programDir;
    m_report.WindowTitle = QStringLiteral("Mass Schedule Report");

    m_lblReport = shared::ListCaption(this, QStringLiteral("lblReport"), QStringLiteral("Mass Schedule"),
                                      ui::TwipsRect(300, 60, 2535, 195));
    m_combo1 = shared::DropDownList(this, QStringLiteral("Combo1"), ui::TwipsRect(300, 240, 2535, 315), 12);
    m_lblName = shared::ListCaption(this, QStringLiteral("lblName"), QStringLiteral("Name"),
                                    ui::TwipsRect(300, 660, 2535, 195));
    m_combo2 = shared::DropDownList(this, QStringLiteral("Combo2"), ui::TwipsRect(300, 840, 2535, 315), 16);
    m_lblName->hide();
    m_combo2->hide();

    m_scopeFrame = shared::Frame(this, QStringLiteral("ScopeFrame"), QStringLiteral("Scope"),
                                 ui::TwipsRect(300, 1230, 2535, 885));
    m_allOption = shared::Option(m_scopeFrame, QStringLiteral("AllOption"), QStringLiteral("All Records"),
                                 ui::TwipsRect(180, 270, 2200, 270));
    m_userDefinedOption =
        shared::Option(m_scopeFrame, QStringLiteral("UserDefinedOption"),
                       QStringLiteral("User Defined Query"), ui::TwipsRect(180, 555, 2200, 270));

    auto *include = shared::Frame(this, QStringLiteral("Frame3D2"), QStringLiteral("Include"),
                                  ui::TwipsRect(300, 2160, 2535, 975));
    m_chkLetHead = shared::Check(include, QStringLiteral("chkLetHead"), QStringLiteral("Pa&rish Letterhead"),
                                 ui::TwipsRect(180, 300, 2250, 270));
    m_chkPrintDate = shared::Check(include, QStringLiteral("chkPrintDate"),
                                   QStringLiteral("&Date of Printing"), ui::TwipsRect(180, 600, 2250, 270));

    m_dateFrame = shared::Frame(this, QStringLiteral("DateFrame"), QStringLiteral(" Mass Date"),
                                ui::TwipsRect(3060, 2160, 2115, 975));
    shared::Caption(m_dateFrame, QStringLiteral("lblFrom"), QStringLiteral("From:"),
                    ui::TwipsRect(120, 300, 540, 255));
    m_start = shared::Box(m_dateFrame, QStringLiteral("Start"), ui::TwipsRect(660, 255, 1335, 315));
    shared::Caption(m_dateFrame, QStringLiteral("lblTo"), QStringLiteral("To:"),
                    ui::TwipsRect(120, 645, 540, 255));
    m_finish = shared::Box(m_dateFrame, QStringLiteral("Finish"), ui::TwipsRect(660, 600, 1335, 315));

    auto *selection = shared::Frame(this, QStringLiteral("SelectionFrame"),
                                    QStringLiteral("Records Included"), ui::TwipsRect(300, 3180, 4875, 1155));
    m_lblSQL =
        shared::Caption(selection, QStringLiteral("lblSQL"), QString(), ui::TwipsRect(120, 255, 4635, 840));
    m_lblSQL->setAlignment(Qt::AlignCenter);
    m_lblSQL->setWordWrap(true);
    // A hidden caption with an empty rectangle. AskCriterion writes to it together with lblSQL,
    // and ChooseAllRecords empties it.
    m_sqlUDF = shared::Caption(this, QStringLiteral("sqlUDF"), QString(), QRect());
    m_sqlUDF->hide();

    m_acceptButton = shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Print"),
                                           ui::TwipsRect(4260, 360, 795, 375));
    auto *help = shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                       ui::TwipsRect(4260, 840, 795, 375));
    auto *exit = shared::CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral(" E&xit"),
                                       ui::TwipsRect(4260, 1320, 795, 375));

    connect(m_acceptButton, &QPushButton::clicked, this, &MassReportsForm::Print);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(exit, &QPushButton::clicked, this, [this] { Exit(); });
    connect(m_combo1, &QComboBox::activated, this, &MassReportsForm::ChooseReport);
    connect(m_combo2, &QComboBox::activated, this, &MassReportsForm::ChooseName);
    connect(m_allOption, &QRadioButton::clicked, this, &MassReportsForm::ChooseAllRecords);
    connect(m_userDefinedOption, &QRadioButton::clicked, this, &MassReportsForm::ChooseUserDefined);
    // Both lists pass key presses and focus changes through eventFilter.
    m_combo1->installEventFilter(this);
    m_combo2->installEventFilter(this);
    // The second list drops open; the report list does not.
    ui::DropsOpenOnFocus(m_combo2);

    // As their returns show, the leave steps give true when focus may move off the box and false
    // when the box must be put right first. For example, LeaveStart gives false on a refused date.
    shared::RangeBoxes::Steps steps;
    steps.enterStart = [this] { m_finish->setFocus(Qt::TabFocusReason); };
    steps.enterFinish = [this] { m_acceptButton->setFocus(Qt::TabFocusReason); };
    steps.leaveStart = [this] { return LeaveStart(); };
    steps.leaveFinish = [this] { return LeaveFinish(); };
    steps.doubleClickStart = [this] { StartDoubleClick(); };
    steps.doubleClickFinish = [this] { FinishDoubleClick(); };
    WatchRange(m_start, m_finish, std::move(steps));
}

MassReportsForm::~MassReportsForm() = default;

// Returns false only when the Applicant data file cannot be made or opened; the error has already
// been shown, and MakeMassReportOpener then never runs the dialog. Each Combo1 item carries its
// report number as item data.
bool MassReportsForm::OpenMassReport(const QString &cTable)
{
    m_family = FamilyOf(cTable);
    const bool stipends = m_family == Family::Stipend;
    m_combo1->clear();
    for (const Choice &choice : Choices(m_family))
        m_combo1->addItem(choice.text, choice.reportNumber);
    // Nothing is chosen, so m_reportNumber stays -1 and Print answers "No report to print" until a
    // report is activated.
    m_combo1->setCurrentIndex(-1);
    if (stipends) {
        setWindowTitle(QStringLiteral("Stipend Reports"));
        m_lblReport->setText(QStringLiteral("Reports"));
        m_lblName->setText(QStringLiteral("Intention"));
        // With the scope hidden, stipend reports never ask for a criterion. Their
        // m_criterionCondition comes only from a chosen intention.
        m_scopeFrame->hide();
    }
    SetHelpContextID(stipends ? 1012 : 1011);
    m_lblSQL->clear();
    try {
        // The dialog reads the file at print; a missing one is made now, as the schedule's window would.
        const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
        creator.CreateIfMissing(datastore::DataFile::Applicant, QString(), [this] {
            return db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gApplicantDbFile);
        });
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    // Clears slots 0 through 3 inclusive, and the sort fields after them, so nothing from an
    // earlier report carries over.
    for (size_t slot = kChurchName; slot <= kTitle; ++slot)
        m_report.Formulas[slot].clear();
    m_report.SortFields = {};
    m_reportNumber = -1;
    m_chkLetHead->setChecked(true);
    m_chkPrintDate->setChecked(true);
    shared::CentreForm(*this, services().screen);
    return true;
}

void MassReportsForm::ChooseReport(int index)
{
    // Ignores a -1 index, which would otherwise map to report number 0 through empty item data.
    if (index < 0)
        return;
    m_reportNumber = m_combo1->itemData(index).toInt();
    // A name or an intention belongs to the report it was chosen for.
    m_report.Formulas[kTitle].clear();
    m_scheduleName.clear();
    // For stipends the criterion is the intention's condition, so it is dropped along with the
    // title to keep an old intention from filtering the new report.
    if (m_family == Family::Stipend)
        m_criterionCondition.clear();
    const bool personal = m_reportNumber == kPersonalSchedule;
    if (m_family == Family::Mass) {
        // The criterion builder reads the masses, which the personal schedule does not.
        if (personal && !m_criterionCondition.isEmpty()) {
            m_criterionCondition.clear();
            m_scopeText.clear();
            m_sqlUDF->clear();
            // Qt keeps a checked auto-exclusive radio button checked on setChecked(false).
            // Exclusivity is lifted for a moment so both options can show unset.
            m_allOption->setAutoExclusive(false);
            m_allOption->setChecked(false);
            m_userDefinedOption->setChecked(false);
            m_allOption->setAutoExclusive(true);
            ShowDescription();
        }
        // The scope is offered for every mass report except the personal schedule. Stipend reports
        // keep it hidden.
        m_scopeFrame->setVisible(!personal);
    }
    // Only these two reports retitle the date frame. Any other report keeps whatever title was
    // last set.
    if (m_reportNumber == kListOfStipends)
        m_dateFrame->setTitle(QStringLiteral("Payment Date"));
    else if (m_reportNumber == kMassesByIntention)
        m_dateFrame->setTitle(QStringLiteral("Mass Date"));

    // Both reports need a Combo2 choice before a date. Focus goes to Combo2, which drops open on
    // focus; other reports go straight to the From box.
    if (personal || m_reportNumber == kMassesByIntention) {
        if (personal)
            FillNames();
        else
            FillIntentions();
        m_combo2->setCurrentIndex(-1);
        m_lblName->show();
        m_combo2->show();
        m_combo2->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_start->setFocus(Qt::OtherFocusReason);
}

// Fills at most once per dialog. The flag is set before reading, so a failed read is not repeated,
// and any names gathered before the error are still listed.
void MassReportsForm::FillNames()
{
    if (m_namesFilled)
        return;
    m_namesFilled = true;
    QStringList names;
    try {
        const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
        // The lookup file is made first when missing, then opened; priests' names come from it.
        const db::Database lookup = creator.CreateIfMissing(datastore::DataFile::Lookup, QString(), [this] {
            return db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gLookupDbFile);
        });
        names = PriestNames(lookup);
        db::Database ministry;
        // Only a missing Ministry.mdb is passed over. Any other engine error is rethrown to the
        // outer catch, which shows it.
        try {
            ministry =
                db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + QStringLiteral("/Ministry.mdb"));
        } catch (const db::EngineError &e) {
            // No ministries yet: the priests alone.
            if (!datastore::DbCreator::IsMissingFile(e))
                throw;
        }
        if (ministry.IsOpen())
            names << MinisterNames(ministry);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    m_combo2->clear();
    m_combo2->addItems(names);
}

// Refilled on every call. Each item carries its stipend ID, which ChooseIntention turns into the
// condition; on an error the list stays empty.
void MassReportsForm::FillIntentions()
{
    m_combo2->clear();
    try {
        const db::Database applicant =
            db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gApplicantDbFile);
        for (const Intention &intention : ReadIntentions(applicant))
            m_combo2->addItem(intention.text, intention.stipendId);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
}

// In a stipend dialog Combo2 holds intentions; in a mass dialog it holds names.
void MassReportsForm::ChooseName(int index)
{
    if (index < 0)
        return;
    if (m_family == Family::Stipend)
        ChooseIntention(index);
    else
        ChooseSchedule(m_combo2->itemText(index));
}

// Writes the chosen name's masses into the profile table of the system database, where
// profile-reading reports look.
void MassReportsForm::ChooseSchedule(const QString &name)
{
    try {
        const ui::BusyCursor busy;
        const db::Database applicant =
            db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gApplicantDbFile);
        const std::vector<shared::ProfileRow> rows = ScheduleRows(ReadMasses(applicant), name);
        shared::WriteProfile(db::DBEngine::Workspaces(0).OpenDatabase(m_state.SystemDbPath()), rows);
        // Profile now holds this name's rows and no other's: the title may say so.
        m_report.Formulas[kTitle] = ScheduleTitle(name);
        m_scheduleName = name;
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    m_start->setFocus(Qt::OtherFocusReason);
}

void MassReportsForm::ChooseIntention(int index)
{
    // The condition filters by the stipend ID stored as item data, not by the shown text.
    m_criterionCondition = IntentionCondition(m_combo2->itemData(index).toInt());
    m_report.Formulas[kTitle] = IntentionTitle(m_combo2->itemText(index));
    m_start->setFocus(Qt::OtherFocusReason);
}

void MassReportsForm::ChooseAllRecords()
{
    // Drops any user-defined criterion and its hidden text. The range condition is kept.
    m_scopeText = QStringLiteral("It consists of all records");
    m_criterionCondition.clear();
    m_sqlUDF->clear();
    ShowDescription();
}

void MassReportsForm::ChooseUserDefined()
{
    // The criterion replaces the range until a date box is left again.
    m_lblSQL->clear();
    // The range is dropped so that the criterion alone selects until a date box is left again.
    m_rangeCondition.clear();
    m_rangeText.clear();
    // Builds the criterion over the Mass table of Applican.mdb and writes its text into lblSQL and
    // sqlUDF.
    const Criterion criterion = AskCriterion(m_state.gDataDir, QString(), QStringLiteral("Mass"),
                                             QStringLiteral("Applican.mdb"), m_lblSQL, m_sqlUDF);
    m_criterionCondition = criterion.condition;
    m_scopeText = criterion.scope;
    ShowDescription();
}

void MassReportsForm::ShowDescription()
{
    // The sentence combines the scope text with the range text; either may be empty.
    m_lblSQL->setText(range::RecordsSentence(m_scopeText, m_rangeText));
}

// Shows the refusal, then returns focus to the box that needs correcting.
void MassReportsForm::Refuse(const ui::Refusal &refusal, QLineEdit *box)
{
    services().boxes.Refuse(refusal);
    box->setFocus(Qt::OtherFocusReason);
}

bool MassReportsForm::LeaveStart()
{
    // Cleared first so that a refused date leaves no stale range in the selection.
    m_rangeCondition.clear();
    m_rangeText.clear();
    // An empty From stands for today.
    if (m_start->text().trimmed().isEmpty())
        m_start->setText(db::FormatDate(services().clock.Today()));
    // The range field depends on the report chosen, so the same text can bound payment dates or
    // mass dates.
    const range::Range bound = range::LowerBound(RangeField(m_reportNumber), m_start->text());
    if (bound.refusal) {
        // The flag makes Print return silently until a later leave accepts a date.
        m_dateRefused = true;
        ShowDescription();
        Refuse(*bound.refusal, m_start);
        return false;
    }
    m_dateRefused = false;
    m_rangeCondition = bound.condition;
    m_rangeText = bound.text;
    // The box is rewritten with the bound's own form of the date.
    m_start->setText(bound.start);
    ShowDescription();
    return true;
}

bool MassReportsForm::LeaveFinish()
{
    // An empty From sends focus back to it. The return is true because the finish box may be left
    // for the start box.
    if (m_start->text().trimmed().isEmpty()) {
        Refuse({QStringLiteral("Enter a starting date."), QStringLiteral("Entry error")}, m_start);
        return true;
    }
    if (m_finish->text().trimmed().isEmpty()) {
        Refuse({QStringLiteral("Enter an ending date."), QStringLiteral("Entry error")}, m_finish);
        // An empty To keeps focus in that box.
        return false;
    }
    const range::Field field = RangeField(m_reportNumber);
    const range::Range whole = range::WholeRange(field, m_start->text(), m_finish->text());
    if (whole.refusal) {
        m_dateRefused = true;
        // The box that holds no date is the one to put right.
        const bool startBad = !db::ParseDateText(m_start->text().trimmed());
        Refuse(*whole.refusal, startBad ? m_start : m_finish);
        return startBad;
    }
    m_dateRefused = false;
    m_rangeCondition = whole.condition;
    m_rangeText = whole.text;
    m_start->setText(whole.start);
    m_finish->setText(whole.finish);
    ShowDescription();
    // A finish before the start is only warned about. The range stays set and m_dateRefused stays
    // false, so Print still runs.
    if (range::FinishBelowStart(field, whole.start, whole.finish))
        Refuse(range::OrderWarning(), m_start);
    return true;
}

void MassReportsForm::StartDoubleClick()
{
    // The calendar opens on the From box's current text, then focus moves on to To.
    shared::ShowCalendar(m_start->text(), m_start, services());
    m_finish->setFocus(Qt::OtherFocusReason);
}

void MassReportsForm::FinishDoubleClick()
{
    // To is seeded with the From date so the calendar opens there.
    m_finish->setText(m_start->text());
    shared::ShowCalendar(m_finish->text(), m_finish, services());
    m_acceptButton->setFocus(Qt::OtherFocusReason);
}

void MassReportsForm::Print()
{
    // The checks run in order: a report is chosen, no date is refused, and the personal schedule
    // has a name.
    if (m_reportNumber == -1) {
        services().boxes.Show(QStringLiteral("No report to print"), QStringLiteral("Missing report"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    // The refusal has been shown; the box is to be put right first.
    if (m_dateRefused)
        return;
    if (m_reportNumber == kPersonalSchedule && m_scheduleName.isEmpty()) {
        services().boxes.Show(QStringLiteral("Name not specified."), QStringLiteral("Name"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    {
        // The busy cursor is scoped to this block, so it is gone before RunJob starts.
        const ui::BusyCursor busy;
        shared::WriteLetterhead(m_report.Formulas, m_state, m_chkLetHead->isChecked(),
                                shared::PostalCode::Trimmed);
        m_report.Formulas[kPrintingDate] = shared::PrintDateFormula(m_chkPrintDate->isChecked());
        m_report.ReportFileName = report::ReportFilePath(m_state.programDir, TemplateName(m_reportNumber));
        // Reports that read the profile take the system database, where ChooseSchedule wrote the
        // rows; the others read the Applicant file directly.
        m_report.DataFiles = {ReadsProfile(m_reportNumber) ? m_state.SystemDbPath()
                                                           : m_state.gDataDir + m_state.gApplicantDbFile,
                              QString(), QString()};
        // Joins the scope or intention condition with the date range condition.
        m_report.SelectionFormula = report::JoinFormulaConditions(m_criterionCondition, m_rangeCondition);
        const std::array<QString, 2> sort = SortFields(m_reportNumber);
        m_report.SortFields = {sort[0], sort[1]};
    }
    if (!RunJob())
        return;
    // After a job that ran, the name list is hidden, so the next report starts from Combo1.
    m_combo2->hide();
    m_lblName->hide();
    m_combo1->show();
}

bool MassReportsForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *combo = qobject_cast<QComboBox *>(watched);
    if (combo && (combo == m_combo1 || combo == m_combo2)) {
        // A key that makes a list choice is consumed here and never reaches the list.
        if (event->type() == QEvent::KeyPress &&
            shared::ListChoiceKey(combo, static_cast<QKeyEvent *>(event)))
            return true;
        // Focus entering the report list from another field hides the name list, so a new report
        // choice starts without a stale name.
        if (event->type() == QEvent::FocusIn && ui::LeavesField(static_cast<QFocusEvent *>(event)) &&
            combo == m_combo1) {
            m_combo2->hide();
            m_lblName->hide();
        }
    }
    return shared::ReportFrame::eventFilter(watched, event);
}

MassReportOpener MakeMassReportOpener(const startup::AppState &state, const ui::Services &services)
{
    // Captures state and services by reference, so both must outlive the opener. Each call builds
    // a fresh dialog on the active window, which also means names are read again.
    return [&state, &services](const QString &cTable) {
        MassReportsForm dialog(state, services, QApplication::activeWindow());
        // The dialog runs modally only when OpenMassReport succeeded.
        if (dialog.OpenMassReport(cTable))
            services.modal.Run(dialog);
    };
}

} // namespace vestrel::ministries
