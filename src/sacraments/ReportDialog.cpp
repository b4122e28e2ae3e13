/*
 * Builds the frames, options, range boxes and buttons that the report dialogs share, then turns
 * the user's choices into the fields of m_report that the report job reads. OpenForm reads the
 * chosen table's field names and types from the data file and then calls Load. Load clears the
 * boxes and formula slots, applies the defaults through SetNameFormula and ChooseAllRecords, and
 * then calls the subclass's LoadChoices. The scope choice sets m_criterionCondition and
 * m_scopeText, and leaving a range box sets m_rangeCondition and m_rangeText. Both pairs feed the
 * description label, and at Print they are combined into the selection formula before RunJob.
 */
#include "sacraments/ReportDialog.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/TableDef.h"
#include "sacraments/rules/ReportJob.h"
#include "sacraments/rules/ReportTexts.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/RangeBoxes.h"
#include "shared/ReportFrame.h"
#include "shared/StateContext.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace vestrel::sacraments {

namespace {

using shared::Box;
using shared::Caption;
using shared::Check;
using shared::Frame;
using shared::Option;
using shared::reportrange::Kind;

// The options and check boxes of a frame stand one under the other at the frame's left.
QRect OptionRow(int topTwips)
{
    // Only the top changes from row to row. Left, width and height are fixed, so callers step the
    // top by a set amount for each row.
    return ui::TwipsRect(180, topTwips, 3000, 285);
}

// Same as an option row, but 120 twips narrower, for check boxes.
QRect CheckRow(int topTwips)
{
    return ui::TwipsRect(180, topTwips, 2880, 285);
}

} // namespace

// Only creates the controls here; their captions and their visibility for a table come later, from
// Load and LoadChoices. The range boxes are handed to WatchRange last, so that entering, leaving
// and double-clicking them run the steps set up below.
ReportDialog::ReportDialog(const startup::AppState &state, const ui::Services &services,
                           std::function<void()> onExit, const QString &dataFile, QWidget *parent)
    : shared::ReportFrame(services, parent), m_state(state), m_onExit(std::move(onExit)), m_dataFile(dataFile)
{
    // The program folder and the title go into m_report at once. Print later adds the template
    // path, the data file and the selection formula.
    m_report.ProgramFolder = m_state.programDir;
    m_report.WindowTitle = QStringLiteral("Sacrament Report");
    SetHelpContextID(1901);

    m_reportFrame = Frame(this, QStringLiteral("ReportFrame"), QStringLiteral("Report"),
                          ui::TwipsRect(240, 120, 3360, 1860));
    // Five options are made with empty captions at tops 300, 600, 900, 1200 and 1500 (i = 4 gives
    // 300 + 4 * 300 = 1500). LoadChoices gives them their text, and a dialog may hide any it does
    // not use.
    for (int i = 0; i < int(m_reportOptions.size()); ++i)
        m_reportOptions[size_t(i)] = Option(m_reportFrame, QStringLiteral("ReportOption%1").arg(i + 1),
                                            QString(), OptionRow(300 + i * 300));

    m_scopeFrame = Frame(this, QStringLiteral("ScopeFrame"), QStringLiteral("Scope"),
                         ui::TwipsRect(240, 2100, 3360, 900));
    m_allOption =
        Option(m_scopeFrame, QStringLiteral("AllOption"), QStringLiteral("All Records"), OptionRow(300));
    m_userDefinedOption = Option(m_scopeFrame, QStringLiteral("UserDefinedOption"),
                                 QStringLiteral("User Defined Query"), OptionRow(570));

    m_nameFrame = Frame(this, QStringLiteral("NameFrame"), QStringLiteral("Name Format"),
                        ui::TwipsRect(240, 3120, 3360, 900));
    m_firstNameOption = Option(m_nameFrame, QStringLiteral("FirstNameOption"),
                               QStringLiteral("First and Last Name"), OptionRow(300));
    m_lastNameOption = Option(m_nameFrame, QStringLiteral("LastNameOption"),
                              QStringLiteral("Last, First Name"), OptionRow(570));

    m_rangeFrame = Frame(this, QStringLiteral("RangeFrame"), QStringLiteral(" Last Name"),
                         ui::TwipsRect(3720, 1440, 3240, 1200));
    m_lblFrom = Caption(m_rangeFrame, QStringLiteral("lblFrom"), QStringLiteral("From:"),
                        ui::TwipsRect(180, 360, 720, 285));
    m_start = Box(m_rangeFrame, QStringLiteral("Start"), ui::TwipsRect(900, 300, 2160, 330));
    m_lblTo = Caption(m_rangeFrame, QStringLiteral("lblTo"), QStringLiteral("To:"),
                      ui::TwipsRect(180, 780, 720, 285));
    m_finish = Box(m_rangeFrame, QStringLiteral("Finish"), ui::TwipsRect(900, 720, 2160, 330));

    m_includeFrame = Frame(this, QStringLiteral("IncludeFrame"), QStringLiteral("Include"),
                           ui::TwipsRect(3720, 2760, 3240, 900));
    m_chkLetHead = Check(m_includeFrame, QStringLiteral("chkLetHead"), QStringLiteral("Pa&rish Letterhead"),
                         CheckRow(300));
    m_chkPrintDate = Check(m_includeFrame, QStringLiteral("chkPrintDate"),
                           QStringLiteral("&Date of Printing"), CheckRow(570));
    // The reference box is placed on the print-date row and starts hidden.
    m_chkRef =
        Check(m_includeFrame, QStringLiteral("chkRef"), QStringLiteral("Baptism Reference"), CheckRow(570));
    m_chkRef->hide();

    m_selectionFrame = Frame(this, QStringLiteral("SelectionFrame"), QStringLiteral("Records Included"),
                             ui::TwipsRect(240, 4140, 6720, 960));
    m_lblSQL =
        Caption(m_selectionFrame, QStringLiteral("lblSQL"), QString(), ui::TwipsRect(120, 270, 6480, 630));
    m_lblSQL->setAlignment(Qt::AlignCenter);
    m_lblSQL->setWordWrap(true);
    // A hidden label with no geometry. AskCriterion fills it alongside m_lblSQL, and
    // ChooseAllRecords and ResetCommon clear it.
    m_sqlUDF = Caption(this, QStringLiteral("sqlUDF"), QString(), QRect());
    m_sqlUDF->hide();

    auto *print = shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Print"),
                                        ui::TwipsRect(960, 5280, 1335, 420));
    auto *exit = shared::CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral(" E&xit"),
                                       ui::TwipsRect(2940, 5280, 1335, 420));
    auto *help = shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                       ui::TwipsRect(4920, 5280, 1335, 420));
    // Kept so that FocusPrint can send the focus to Print from the range steps and from the
    // subclasses.
    m_acceptButton = print;
    connect(print, &QPushButton::clicked, this, &ReportDialog::Print);
    connect(exit, &QPushButton::clicked, this, &ReportDialog::Exit);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });

    connect(m_allOption, &QRadioButton::clicked, this, &ReportDialog::ChooseAllRecords);
    connect(m_userDefinedOption, &QRadioButton::clicked, this, &ReportDialog::ChooseUserDefined);
    // Either name option rewrites the name slots as soon as it is clicked, so m_report always
    // follows the option shown.
    for (QRadioButton *option : {m_firstNameOption, m_lastNameOption})
        connect(option, &QRadioButton::clicked, this, &ReportDialog::SetNameFormula);
    // WatchRange runs these callbacks on the range boxes. Enter in Start runs StartEnter, and
    // Enter in Finish goes to Print. Leaving either box validates it, and its bool result says
    // whether the focus may leave. The double-clicks open the date or value helpers, and startKeys
    // tells whether Start gets its own key handling.
    shared::RangeBoxes::Steps steps;
    steps.enterStart = [this] { StartEnter(); };
    steps.enterFinish = [this] { FocusPrint(); };
    steps.leaveStart = [this] { return LeaveStart(); };
    steps.leaveFinish = [this] { return LeaveFinish(); };
    steps.doubleClickStart = [this] { StartDoubleClick(); };
    steps.doubleClickFinish = [this] { FinishDoubleClick(); };
    steps.startKeys = [this] { return StartHasKeys(); };
    WatchRange(m_start, m_finish, std::move(steps));
}

ReportDialog::~ReportDialog() = default;

bool ReportDialog::OpenForm(const QString &SacTable, const QString &PastDir)
{
    m_sacTable = SacTable;
    m_fieldPrefix = sacraments::FieldPrefix(SacTable);
    // An empty folder means the current data folder. current is true only when the two folders are
    // equal, and only then may a missing file be created.
    m_pastDir = PastDir.isEmpty() ? m_state.gDataDir : PastDir;
    const bool current = m_pastDir == m_state.gDataDir;
    // Any data file other than the applicant file is treated as the sacrament file by the creator.
    const datastore::DataFile file = m_dataFile == m_state.gApplicantDbFile ? datastore::DataFile::Applicant
                                                                            : datastore::DataFile::Sacrament;
    try {
        // Opening is wrapped in a lambda so that the creator can call it after making the file,
        // while a past folder calls it directly. The path is the folder with m_dataFile appended.
        const auto open = [this] { return db::DBEngine::Workspaces(0).OpenDatabase(m_pastDir + m_dataFile); };
        db::Database database;
        if (current) {
            const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
            database = creator.CreateIfMissing(file, QString(), open);
        } else {
            database = open();
        }
        // Both collections are cleared first, so reopening with another table keeps no fields from
        // the previous one. Types are keyed by lower-cased name so that TypeOf matches in any
        // case, while the names keep their case for the field list.
        m_fieldTypes.clear();
        m_fieldNames.clear();
        for (const db::Field &field : database.TableDefs().Item(m_sacTable).Fields()) {
            m_fieldTypes.insert(field.Name().toLower(), field.Type());
            m_fieldNames << field.Name();
        }
    } catch (const db::EngineError &e) {
        // A missing file or an invalid path in a past folder gets its own message naming the file
        // (its first character dropped) and the folder. Every other engine error shows its
        // description. In both cases the dialog is not loaded.
        if (!current && (datastore::DbCreator::IsMissingFile(e) || e.Is(db::ErrorNumber::InvalidPath)))
            services().boxes.Show(QStringLiteral("There is no %1 in %2.").arg(m_dataFile.mid(1), m_pastDir),
                                  QStringLiteral("Error"), ui::MsgIcon::Stop);
        else
            services().boxes.Error(e.Description());
        return false;
    }
    // Load runs only after the fields are read, because the range kinds it sets up depend on
    // TypeOf.
    Load();
    return true;
}

// The shared loading steps, then the dialog's own.
void ReportDialog::Load()
{
    setWindowTitle(m_sacTable + QStringLiteral(" Reports"));
    m_start->clear();
    m_finish->clear();
    for (size_t slot = kChurchName; slot <= kLastSlot; ++slot)
        m_report.Formulas[slot].clear();
    // Sort entry 0 is the table's last-name field. Entry 1 is the bride's last name for Marriage
    // and the first name for other tables. ResetCommon clears entry 1 again when a report is
    // chosen.
    m_report.SortFields[0] = SortEntry(m_sacTable, LastNameField(m_sacTable));
    m_report.SortFields[1] = IsTable(m_sacTable, "Marriage")
                                 ? SortEntry(m_sacTable, QStringLiteral("Bride Last Name"))
                                 : SortEntry(m_sacTable, QStringLiteral("First Name"));
    m_rangeField = LastNameField(m_sacTable);
    // Each option is checked before the method that reads it runs, so the name formula and the
    // scope match the boxes the user sees.
    m_lastNameOption->setChecked(true);
    SetNameFormula();
    m_allOption->setChecked(true);
    ChooseAllRecords();
    m_chkLetHead->setChecked(true);
    m_chkPrintDate->setChecked(true);
    // The subclass runs after the shared defaults, so its captions, report number and formulas
    // override them. The form is centred last.
    LoadChoices();
    shared::CentreForm(*this, services().screen);
}

db::FieldType ReportDialog::TypeOf(const QString &field) const
{
    // A name not in m_fieldTypes falls back to Text, so the range rules treat an unknown field as
    // text.
    return m_fieldTypes.value(field.toLower(), db::FieldType::Text);
}

shared::reportrange::Field ReportDialog::ChosenRangeField() const
{
    // While the subclass orders by last name, the table's last-name rule applies whatever
    // m_rangeField holds. Otherwise the kind comes from the field's name and its stored type.
    if (OrdersByLastName())
        return LastNameRange(m_sacTable);
    return {m_fieldPrefix, m_rangeField, shared::reportrange::KindOf(m_rangeField, TypeOf(m_rangeField)), {}};
}

// Clears both conditions, every formula slot from kChurchName to kLastSlot and sort entry 1. It
// then refills the range boxes and the description for the current range field.
void ReportDialog::ResetCommon()
{
    m_criterionCondition.clear();
    m_rangeCondition.clear();
    for (size_t slot = kChurchName; slot <= kLastSlot; ++slot)
        m_report.Formulas[slot].clear();
    m_report.SortFields[1].clear();
    // DefaultRange reads ChosenRangeField, so the boxes get values that suit the kind of the
    // current field.
    DefaultRange();
    m_chkPrintDate->show();
    // The conditions are gone, so the scope shows what now applies: all records.
    m_allOption->setChecked(true);
    m_scopeText = AllRecordsScope();
    m_rangeText.clear();
    m_sqlUDF->clear();
    // m_rangeText was just cleared, so the description holds only the all-records scope.
    SetDescription(SelectionDescription(m_scopeText, m_rangeText));
    // isVisibleTo(this) tests the frame's own shown state relative to the dialog, so the check
    // works even before the dialog itself is on screen.
    if (m_nameFrame->isVisibleTo(this))
        SetNameFormula();
}

void ReportDialog::DefaultRange()
{
    // For a date the year is the working year or, when that is empty, the clock's current year, so
    // the boxes read 01/01/Y and 31/12/Y. A Yes/No field gets True with Finish empty. Every other
    // kind gets A to Zzzz.
    switch (ChosenRangeField().kind) {
    case Kind::Date: {
        const QString year = m_state.gCurrentYear.isEmpty() ? QString::number(services().clock.Today().year())
                                                            : m_state.gCurrentYear;
        m_start->setText(QStringLiteral("01/01/") + year);
        m_finish->setText(QStringLiteral("31/12/") + year);
        break;
    }
    case Kind::Boolean:
        m_start->setText(QStringLiteral("True"));
        m_finish->clear();
        break;
    default:
        m_start->setText(QStringLiteral("A"));
        m_finish->setText(QStringLiteral("Zzzz"));
        break;
    }
}

void ReportDialog::SetCertificateFormulas(bool trimmed)
{
    // The flag decides whether the pastor, religion and state are used as stored or trimmed. The
    // state slot is emptied for every table except Marriage.
    const auto value = [trimmed](const QString &text) { return trimmed ? text.trimmed() : text; };
    m_report.Formulas[kSignature] = SignatureFormula(value(m_state.gPastor), QLatin1Char('\''));
    m_report.Formulas[kRite] = RiteFormula(m_sacTable, value(m_state.gChurchReligion));
    m_report.Formulas[kState] =
        IsTable(m_sacTable, "Marriage") ? StateFormula(value(m_state.gStateOrProvince)) : QString();
}

void ReportDialog::SetNameFormula()
{
    // With two formulas, the second partner goes to the bride slot. With only one, the bride slot
    // keeps whatever it already held.
    const NameOrder order = m_firstNameOption->isChecked() ? NameOrder::FirstLast : NameOrder::LastFirst;
    const QStringList formulas = NameFormulas(m_sacTable, order);
    m_report.Formulas[kName] = formulas.value(0);
    if (formulas.size() > 1)
        m_report.Formulas[kBride] = formulas.value(1);
}

// Drops any user query and range sentence. The range condition becomes the table's all-records
// condition, which Print combines with the now-empty criterion.
void ReportDialog::ChooseAllRecords()
{
    m_scopeText = AllRecordsScope();
    m_criterionCondition.clear();
    m_sqlUDF->clear();
    m_rangeText.clear();
    m_rangeCondition = AllRecordsCondition(m_sacTable);
    ShowDescription();
}

void ReportDialog::ChooseUserDefined()
{
    // The query replaces the range, so its sentence and bounds go with its condition.
    m_lblSQL->clear();
    m_rangeCondition.clear();
    m_rangeText.clear();
    m_start->clear();
    m_finish->clear();
    // AskCriterion writes into both labels and returns the condition and scope text. Whatever it
    // returns, even an empty condition, replaces the previous criterion.
    const Criterion criterion =
        AskCriterion(m_state.gDataDir, m_pastDir, m_sacTable, m_dataFile.mid(1), m_lblSQL, m_sqlUDF);
    m_criterionCondition = criterion.condition;
    m_scopeText = criterion.scope;
    ShowDescription();
}

void ReportDialog::SetRangeField(const QString &field, const QString &caption)
{
    // m_rangeField is set before ChosenRangeField is read, so the single-value check sees the new
    // field, unless the last-name order overrides it.
    m_rangeField = field;
    m_rangeFrame->setTitle(caption);
    ShowSingleValue(shared::reportrange::IsSingleValue(ChosenRangeField().kind));
}

// A single value hides To and Finish and relabels From as Value. LeaveStart then passes an empty
// finish, because Finish is hidden.
void ReportDialog::ShowSingleValue(bool single)
{
    m_lblTo->setVisible(!single);
    m_finish->setVisible(!single);
    m_lblFrom->setText(single ? QStringLiteral("Value") : QStringLiteral("From:"));
}

void ReportDialog::SetDescription(const QString &text)
{
    m_lblSQL->setText(text);
}

void ReportDialog::ShowDescription()
{
    SetDescription(SelectionDescription(m_scopeText, m_rangeText));
}

void ReportDialog::FocusStart()
{
    // With the range frame hidden, the subclass decides where the focus goes.
    if (m_rangeFrame->isVisibleTo(this))
        m_start->setFocus(Qt::OtherFocusReason);
    else
        FocusWithoutRange();
}

void ReportDialog::FocusPrint()
{
    m_acceptButton->setFocus(Qt::OtherFocusReason);
}

void ReportDialog::ChoiceError(const QString &text)
{
    services().boxes.Plain(text);
}

void ReportDialog::ShowRefusal(const shared::reportrange::Refusal &refusal)
{
    services().boxes.Refuse(refusal);
}

bool ReportDialog::LeaveStart()
{
    // A choice that hid the range has already set the conditions it wants.
    if (!m_rangeFrame->isVisibleTo(this))
        return true;
    m_rangeCondition.clear();
    // The old condition is cleared first, so a refused value leaves no range at all. Finish is
    // read only while it is visible.
    const QString finish = m_finish->isVisibleTo(this) ? m_finish->text() : QString();
    const shared::reportrange::Range range =
        shared::reportrange::StartRange(ChosenRangeField(), m_start->text(), finish);
    // A refusal keeps the condition empty. Returning false, with the focus back on Start, keeps
    // the user in the box unless Start is blank.
    if (range.refusal) {
        ShowRefusal(*range.refusal);
        // An empty From lets the user go on; the range then stays empty.
        if (m_start->text().trimmed().isEmpty())
            return true;
        m_start->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_rangeCondition = range.condition;
    m_rangeText = range.text;
    // The boxes are rewritten with the normalised values from the rule. An empty finish from the
    // rule leaves Finish as the user typed it.
    m_start->setText(range.start);
    if (!range.finish.isEmpty())
        m_finish->setText(range.finish);
    ShowDescription();
    return true;
}

bool ReportDialog::LeaveFinish()
{
    if (!m_rangeFrame->isVisibleTo(this))
        return true;
    // A blank Start is refused and the focus moves to Start. The result is true because Finish is
    // not the box taking the focus back.
    if (m_start->text().trimmed().isEmpty()) {
        ShowRefusal({QStringLiteral("Enter a starting value."), QStringLiteral("Entry error")});
        m_start->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const shared::reportrange::Field field = ChosenRangeField();
    // Unlike StartRange, WholeRange checks both boxes together.
    const shared::reportrange::Range range =
        shared::reportrange::WholeRange(field, m_start->text(), m_finish->text());
    if (range.refusal) {
        ShowRefusal(*range.refusal);
        m_finish->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_rangeCondition = range.condition;
    m_rangeText = range.text;
    m_start->setText(range.start);
    m_finish->setText(range.finish);
    ShowDescription();
    // A finish below the start is still stored and described, but the order warning is shown and
    // the focus goes back to Start.
    if (shared::reportrange::FinishBelowStart(field, range.start, range.finish)) {
        ShowRefusal(shared::reportrange::OrderWarning());
        m_start->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void ReportDialog::StartEnter()
{
    // A Yes/No field checks its value, and a Sex field is validated at once through LeaveStart.
    // Any other kind moves to Finish when it is shown; a hidden Finish leaves the focus in Start.
    const Kind kind = ChosenRangeField().kind;
    if (kind == Kind::Boolean)
        CheckBooleanValue();
    else if (kind == Kind::Sex)
        LeaveStart();
    else if (m_finish->isVisible())
        m_finish->setFocus(Qt::TabFocusReason);
}

void ReportDialog::CheckBooleanValue()
{
    const QString value = m_start->text().trimmed();
    // An empty box is filled with True and the focus stays in Start.
    if (value.isEmpty()) {
        m_start->setText(QStringLiteral("True"));
        return;
    }
    // The comparison ignores case, so true or FALSE passes and is left as typed.
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 &&
        value.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0) {
        ShowRefusal({QStringLiteral("You can only use True or False."), QStringLiteral("Entry error")});
        return;
    }
    FocusPrint();
}

void ReportDialog::StartDoubleClick()
{
    // For a date, the calendar opens on Start's text, then the focus moves to Finish if it is
    // shown. For Yes/No the value is checked. Other kinds ignore the double-click.
    const Kind kind = ChosenRangeField().kind;
    if (kind == Kind::Date) {
        shared::ShowCalendar(m_start->text(), m_start, services());
        if (m_finish->isVisible())
            m_finish->setFocus(Qt::OtherFocusReason);
    } else if (kind == Kind::Boolean) {
        CheckBooleanValue();
    }
}

void ReportDialog::FinishDoubleClick()
{
    // Finish first takes Start's text so that the calendar opens on the start date. Any other kind
    // moves the focus to Print.
    if (ChosenRangeField().kind == Kind::Date) {
        m_finish->setText(m_start->text());
        shared::ShowCalendar(m_finish->text(), m_finish, services());
    } else {
        FocusPrint();
    }
}

void ReportDialog::WriteLetterheadAndDate()
{
    // The letterhead slots follow the letterhead box. The print-date slot is emptied whenever its
    // box is hidden, whatever its checked state.
    shared::WriteLetterhead(m_report.Formulas, m_state, m_chkLetHead->isChecked(), PostalCode::Trimmed);
    m_report.Formulas[kPrintingDate] =
        m_chkPrintDate->isVisibleTo(this) ? shared::PrintDateFormula(m_chkPrintDate->isChecked()) : QString();
}

void ReportDialog::Print()
{
    // -1 remains until LoadChoices or a report choice sets a number.
    if (m_reportNumber == -1) {
        services().boxes.Show(QStringLiteral("No report to print"), QStringLiteral("Missing report"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    // A false from the subclass's checks stops printing before any file name or selection formula
    // is written.
    if (!PrintChecks())
        return;
    {
        // The busy cursor covers only the building of formulas and is released before RunJob.
        const ui::BusyCursor busy;
        // The name slots follow the option shown, whatever an earlier choice left in them.
        if (m_nameFrame->isVisibleTo(this))
            SetNameFormula();
        WriteLetterheadAndDate();
        // The template name is the table's prefix followed by the report number; report 3, for
        // example, gives the prefix with 3 appended.
        m_report.ReportFileName = report::ReportFilePath(
            m_state.programDir, TemplatePrefix(m_sacTable) + QString::number(m_reportNumber));
        m_report.DataFiles[0] = m_pastDir + m_dataFile;
        // The criterion and range conditions are combined only here, so changes made after leaving
        // the boxes reach the report only when Print is pressed.
        m_report.SelectionFormula = SelectionFormula(m_criterionCondition, m_rangeCondition);
    }
    RunJob();
}

void ReportDialog::Exit()
{
    // The base Exit runs first, then the callback given to the constructor, if one was given.
    shared::ReportFrame::Exit();
    if (m_onExit)
        m_onExit();
}

} // namespace vestrel::sacraments
