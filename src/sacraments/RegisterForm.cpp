/*
 * Shared base of the register forms, built on the record frame: it adds the Transfer, Certificate
 * and Applicants tools, builds the church blocks and applicant panels, and switches one form
 * between its register table and the "Applicant" file through m_fileMode. FinishLayout must run
 * after a form has built its pages, because it collects the church blocks, the applicant panels
 * and the phone, course and sex controls by object name. Church lines light their block while they
 * have the focus, and a church chosen from the pick list fills the block's remaining lines.
 * AddStarted, the ParentId and ChildId setters, and the lookup methods share the family numbers
 * and pending-lookup state of a new record.
 */
#include "sacraments/RegisterForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "sacraments/rules/RegisterServices.h"
#include "shared/CUI.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace vestrel::sacraments {

// m_fileMode starts as the register's own table, so a new form opens on the register view.
// Transfer starts hidden and Certificate starts disabled until the view shows or enables them.
RegisterForm::RegisterForm(const RegisterTraits &traits, startup::AppState &state,
                           const ui::Services &services, QWidget *parent)
    : shared::RecordFrame(traits, state, services, parent), m_traits(traits), m_fileMode(traits.table)
{
    // F11 runs whichever of the two shows: Transfer in the applicant view, Certificate in the register.
    AddTool({QStringLiteral("TransferButton"), 7, QStyle::SP_ArrowRight, 16, Qt::Key_F11,
             [this] { TransferRecords(); }})
        ->hide();
    // Its dialog is handed to the form by whoever opens it.
    AddTool({QStringLiteral("CertificateButton"), 5, QStyle::SP_FileDialogInfoView, 17, Qt::Key_F11,
             [this] { CertificateClick(); }})
        ->setEnabled(false);
    // The Applicants button stays hidden until ResetView or SetApplicantMode finds that the traits
    // have applicants.
    m_applicantButton = AddAtToolbarEnd(QStringLiteral("ApplicantButton"), QStringLiteral("&Applicants"),
                                        1335, [this] { ApplicantClick(); });
    m_applicantButton->setVisible(false);
}

RegisterForm::~RegisterForm() = default;

// Any named control that is missing, or is of another type, leaves its member null after the
// qobject_cast. Each method below tests for null before using it.
void RegisterForm::FinishLayout()
{
    // The "lblChurch" name that ChurchBlock gives each block matches this test, and so does any
    // other label named "lbl…Church".
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString name = label->objectName();
        if (name.startsWith(QLatin1String("lbl")) && name.endsWith(QLatin1String("Church")))
            m_churchBlocks.emplace_back(label);
    }
    for (const QString &name : m_traits.applicantPanels)
        m_applicantPanels.emplace_back(Named(name));
    m_course = qobject_cast<QCheckBox *>(Named(m_traits.courseBox));
    m_courseDate = qobject_cast<QLineEdit *>(Named(m_traits.courseDateBox));
    m_phone = qobject_cast<QLineEdit *>(Named(m_traits.phoneBox));
    m_referenceBox = Named(m_traits.referenceBox);
    if (m_traits.hasSexOptions) {
        m_optionMale = qobject_cast<QRadioButton *>(Named(QStringLiteral("OptionMale")));
        m_optionFemale = qobject_cast<QRadioButton *>(Named(QStringLiteral("OptionFemale")));
    }
    RecordFrame::FinishLayout();
}

// The block is a white boxed label holding four frameless lines, which are members firstIndex to
// firstIndex+3. Because they are children of the label, LightChurchBlock can reach them through
// parentWidget.
QLabel *RegisterForm::ChurchBlock(QWidget *parent, int firstIndex, const QRect &twips)
{
    auto *block = new QLabel(parent);
    block->setObjectName(QStringLiteral("lblChurch"));
    block->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    block->setFrameShape(QFrame::Box);
    block->setAutoFillBackground(true);
    ui::SetBackColor(block, ui::kWhite);
    static const char *const fields[] = {"Church of Baptism", "Church Address", "Church City",
                                         "Church Province"};
    // The block has a 30-twip margin on each side. For example, a height of 1260 gives line = 300,
    // and the lines start at y 30, 330, 630 and 930, each width−60 wide.
    const int line = (twips.height() - 60) / 4;
    for (int i = 0; i < 4; ++i) {
        QLineEdit *box = Member(block, firstIndex + i, QString::fromLatin1(fields[i]),
                                QRect(30, 30 + i * line, twips.width() - 60, line), 40);
        box->setFrame(false);
    }
    return block;
}

// Entering a church line lights its block, and entering any other field unlights whichever block
// is lit. In add mode, the course date is prefilled with the last date typed.
void RegisterForm::FieldEntered(QWidget *control, const shared::EntryControl &entry)
{
    if (entry.kind == shared::EntryKind::ChurchLine)
        LightChurchBlock(control);
    else if (m_churchBlockLit)
        ResetChurchBlock();
    if (control == m_courseDate && RecordMode() == AddMode)
        m_courseDate->setText(m_lastCourseDate);
    RecordFrame::FieldEntered(control, entry);
}

// m_lastCourseDate takes the text as it was typed, before the base call. It changes only when that
// call returns false for a date entry while editing.
bool RegisterForm::FieldLeft(QWidget *control, const shared::EntryControl &entry, bool checked)
{
    // The date as typed, before the frame's rules show it.
    const QString typed = control == m_courseDate ? m_courseDate->text() : QString();
    const bool kept = RecordFrame::FieldLeft(control, entry, checked);
    if (!kept && control == m_courseDate && entry.kind == shared::EntryKind::Date && Editing())
        m_lastCourseDate = typed;
    return kept;
}

// Lights the block that frames the line.
void RegisterForm::LightChurchBlock(QWidget *line)
{
    // Only one block can be lit, because m_churchBlockLit is a single flag. A line whose parent is
    // not a label does nothing.
    auto *block = qobject_cast<QLabel *>(line->parentWidget());
    if (m_churchBlockLit || !block)
        return;
    ui::SetColours(block, ui::kPickYellow, ui::kNavy);
    for (QLineEdit *member : block->findChildren<QLineEdit *>())
        ui::SetColours(member, ui::kPickYellow, ui::kNavy);
    m_churchBlockLit = true;
}

// Every block is repainted black on white, not just the lit one. Blocks that have been destroyed
// are skipped through their QPointer.
void RegisterForm::ResetChurchBlock()
{
    for (const QPointer<QLabel> &block : m_churchBlocks) {
        if (!block)
            continue;
        ui::SetColours(block, ui::kBlack, ui::kWhite);
        for (QLineEdit *line : block->findChildren<QLineEdit *>())
            ui::SetColours(line, ui::kBlack, ui::kWhite);
    }
    m_churchBlockLit = false;
}

bool RegisterForm::ServesChurchBlock(const QWidget *field) const
{
    const shared::EntryControl *entry = field ? m_traits.entry->Control(field->objectName()) : nullptr;
    return entry && entry->kind == shared::EntryKind::ChurchLine;
}

QWidget *RegisterForm::BlockLine(const QWidget *field, int line) const
{
    const QString name = field->objectName();
    const shared::EntryControl *entry = m_traits.entry->Control(name);
    return Named(ui::ArrayName(name.left(name.indexOf(QLatin1Char('('))), entry->code + line));
}

// The base handling always runs first. For any list other than the Churches lookup this returns
// false, leaving the field to the caller. For a church line, the lighting is reset only when a
// list item was actually chosen.
bool RegisterForm::PickListLeaving(QWidget *field, ui::SimpleCombo &combo)
{
    RecordFrame::PickListLeaving(field, combo);
    const shared::PickListField *pick = PickListOf(FocusField());
    if (!field || !pick || !pick->IsLookup(shared::LookupList::Churches))
        return false;
    if (!ServesChurchBlock(field)) {
        // The church box shows what was typed or taken.
        shared::gHelper.onLostFocus(field);
        return true;
    }
    // The church block: its first line takes the name; the block stays lit while the focus stays in it.
    if (combo.ListIndex() >= 0)
        ResetChurchBlock();
    ui::SetBoxText(field, combo.Text());
    return true;
}

bool RegisterForm::TakeOwnListValue(QWidget *field, ui::SimpleCombo &combo, const shared::PickListField &pick,
                                    shared::Step &step)
{
    if (!pick.IsLookup(shared::LookupList::Churches))
        return false;
    const QString text = combo.Text();
    const int chosen = combo.ListIndex();
    const bool block = ServesChurchBlock(field);
    if (chosen >= 0) {
        // The chosen church's row is found by the key stored as the item's data.
        const db::Recordset &church = Lists().Table().Row(combo.ItemData(chosen).toByteArray());
        const auto value = [&church](const char *name) {
            return church.Field(QString::fromLatin1(name)).ToString();
        };
        if (block) {
            ui::SetBoxText(BlockLine(field, 1), value("Church Address"));
            ui::SetBoxText(BlockLine(field, 2), value("Church City"));
            ui::SetBoxText(BlockLine(field, 3), value("Church Province"));
            step = shared::Go(pick.chosenTo);
        } else {
            ui::SetBoxText(field, text + QStringLiteral(" - ") + value("Church City") + QStringLiteral(", ") +
                                      value("Church Province"));
        }
    }
    // When nothing is chosen, or the field is a block line, the field keeps only the text as
    // typed. The city and province go to the block's own lines instead.
    if (chosen < 0 || block)
        ui::SetBoxText(field, text);
    return true;
}

// The panel starts hidden. SetApplicantMode shows the panels listed in the traits only in the
// applicant view.
QWidget *RegisterForm::ApplicantPanel(QWidget *parent, const QRect &twips)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("ApplicantBox"));
    panel->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    panel->hide();
    return panel;
}

QWidget *RegisterForm::PhoneAndCourse(QWidget *parent, const QRect &twips)
{
    // Placed over the right column: its captions end where the column's captions end.
    QWidget *panel = ApplicantPanel(parent, twips);
    // box converts the column's box position into panel coordinates. For example, with the panel
    // at x 4000 and kBox2 at 5500, the boxes sit at 1500 inside the panel and the Phone caption
    // spans 0–1440.
    const int box = kBox2 - twips.x();
    Caption(panel, QStringLiteral("Phone:"), QRect(0, 0, box - 60, kRowHeight));
    Box(panel, m_traits.phoneBox, QString(), QRect(box, 0, kBoxWidth, kRowHeight), 20);
    Check(panel, m_traits.courseBox, QStringLiteral("Course:"), QString(),
          QRect(120, kRowPitch, 1020, kRowHeight));
    Caption(panel, QStringLiteral("Date:"), QRect(1140, kRowPitch, box - 1200, kRowHeight));
    Box(panel, m_traits.courseDateBox, QString(), QRect(box, kRowPitch, kDateWidth, kRowHeight));
    return panel;
}

// The register opens on its own file, titled as its view, the view switch offering the applicants.
void RegisterForm::ResetView()
{
    // The remembered course date is cleared, so a reopened form does not prefill a date from an
    // earlier session.
    m_lastCourseDate.clear();
    m_fileMode = m_traits.table;
    TitlePanel().SetCaption(m_traits.hasApplicants ? ApplicantModeOf(m_traits.table, m_traits.table).title
                                                   : QString());
    m_applicantButton->setText(QStringLiteral("&Applicants"));
    m_applicantButton->setVisible(m_traits.hasApplicants);
}

// The reference box and the labels that have it as their buddy are hidden in the applicant view,
// unless the traits allow them there. If opening the files raises an engine error, a message is
// shown and the function returns before ShowViewMode.
void RegisterForm::ChangeFile()
{
    if (m_referenceBox) {
        const bool shown = !ApplicantView() || m_traits.referenceForApplicants;
        m_referenceBox->setVisible(shown);
        for (QLabel *label : findChildren<QLabel *>()) {
            if (label->buddy() == m_referenceBox)
                label->setVisible(shown);
        }
    }
    SetApplicantMode();
    SetRecordMode(ViewMode);
    ClearPastYear();
    try {
        OpenFiles();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    ShowViewMode();
}

// Only a form that looks families up reads the parish register.
void RegisterForm::OpenMoreFiles()
{
    // The parish database is created if it is missing, and is then opened from the data folder
    // into m_parishDb.
    if (!m_traits.linksFamily && m_traits.lookupPersons.empty())
        return;
    const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
    m_parishDb = creator.CreateIfMissing(datastore::DataFile::Parish, QString(), [this] {
        return db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gParishDbFile);
    });
}

// This toggles between the register table and "Applicant", reopening everything through ChangeFile
// before focusing Add.
void RegisterForm::ApplicantClick()
{
    if (!m_traits.hasApplicants)
        return;
    m_fileMode = ApplicantView() ? m_traits.table : QStringLiteral("Applicant");
    ChangeFile();
    FocusAddButton();
}

// ApplicantModeOf supplies, for this table and file, the applicants flag, the title and the text
// of the view button. The current file is also stored in the form's "Tag" property.
void RegisterForm::SetApplicantMode()
{
    const ApplicantModeView view = ApplicantModeOf(m_traits.table, m_fileMode);
    Named(QStringLiteral("TransferButton"))->setVisible(view.applicants);
    Named(QStringLiteral("DeleteButton"))->setVisible(view.applicants);
    for (const QPointer<QWidget> &panel : m_applicantPanels) {
        if (panel)
            panel->setVisible(view.applicants);
    }
    Named(QStringLiteral("PastYearButton"))->setVisible(!view.applicants);
    // A certificate prints a register record: an applicant's ID would print whichever record has it.
    Named(QStringLiteral("CertificateButton"))->setVisible(!view.applicants);
    TitlePanel().SetCaption(m_traits.hasApplicants ? view.title : QString());
    m_applicantButton->setText(view.applicantButton);
    m_applicantButton->setVisible(m_traits.hasApplicants);
    Named(QStringLiteral("lblPastFiles"))->hide();
    setProperty("Tag", m_fileMode);
}

// A placeholder record clears the sex options and the applicant fields. For a real applicant
// record shown in view mode, a null parent number is kept as −1 and a null child number as 0.
// LostRecordAdded restores these values later.
void RegisterForm::ShowUnboundFields(bool placeholder)
{
    if (placeholder) {
        ShowSex(QString());
        ClearApplicantFields();
        return;
    }
    if (RecordMode() == ViewMode && m_optionMale)
        ShowSex(CurrentText(QStringLiteral("Sex")));
    if (RecordMode() == ViewMode && m_traits.linksFamily && ApplicantView()) {
        const db::FieldValue parent = Data1().Field(QStringLiteral("Parent Number"));
        const db::FieldValue child = Data1().Field(QStringLiteral("Child Number"));
        m_shownParentNo = parent.IsNull() ? qint16(-1) : qint16(parent.ToInt());
        m_shownChildNo = child.IsNull() ? qint16(0) : qint16(child.ToInt());
    }
    if (ApplicantView())
        ShowApplicantFields();
}

// Each control filled here is noted in m_ownShown.
void RegisterForm::ShowApplicantFields()
{
    if (m_course) {
        m_course->setChecked(Data1().Field(QStringLiteral("Course")).ToBool());
        m_ownShown.Note(m_course);
    }
    if (m_courseDate) {
        m_courseDate->setText(ui::FieldText(Data1().Field(QStringLiteral("Course Date"))));
        m_ownShown.Note(m_courseDate);
    }
    if (m_phone) {
        ui::SetBoxText(m_phone, CurrentText(QStringLiteral("Telephone"))); // shown from its start
        m_ownShown.Note(m_phone);
    }
}

// Only the controls that exist are cleared and noted.
void RegisterForm::ClearApplicantFields()
{
    if (m_course)
        m_course->setChecked(false);
    if (m_courseDate)
        m_courseDate->clear();
    if (m_phone)
        m_phone->clear();
    for (QWidget *box : {static_cast<QWidget *>(m_course.data()), static_cast<QWidget *>(m_courseDate.data()),
                         static_cast<QWidget *>(m_phone.data())})
        if (box)
            m_ownShown.Note(box);
}

// Male for "M", Female for "F", neither for anything else.
void RegisterForm::ShowSex(const QString &sex)
{
    if (!m_optionMale || !m_optionFemale)
        return;
    for (QRadioButton *option : {m_optionMale.data(), m_optionFemale.data()})
        option->setAutoExclusive(false);
    m_optionMale->setChecked(sex == QLatin1String("M"));
    m_optionFemale->setChecked(sex == QLatin1String("F"));
    m_sexShown = ChildSex();
    for (QRadioButton *option : {m_optionMale.data(), m_optionFemale.data()})
        option->setAutoExclusive(true);
}

void RegisterForm::ParentId(qint16 nId)
{
    m_parentNo = nId;
}

// This stores the child's number, whether the child is new, and the child's name.
void RegisterForm::ChildId(qint16 nId, bool Addch, const QString &chName)
{
    m_childNo = nId;
    m_newChild = Addch;
    m_childName = chName;
}

// A family lookup is pending only on the current data, that is, when no past-year folder is saved.
// Each lookup person in the traits waits for its own lookup.
void RegisterForm::AddStarted()
{
    m_newChild = false;
    m_childNo = 0;
    // No family until the lookup of this record finds one: an earlier record's family is never stored.
    m_parentNo = -1;
    m_lookupPending = SavedPastDir().isEmpty();
    m_pendingPersons.clear();
    for (const LookupPerson &person : m_traits.lookupPersons)
        m_pendingPersons << person.array;
    // The sex describes the new person: the record shown before gives none.
    ShowSex(QString());
    if (ApplicantView())
        ClearApplicantFields();
}

// A record deleted elsewhere while it was changed is added again as it stood: its boxes as typed and its
// family link, which no box shows, as the lost row held it.
void RegisterForm::LostRecordAdded()
{
    // The parent and child numbers come from the values that ShowUnboundFields kept for the shown
    // record. Since nothing is looked up again, no lookup is left pending.
    m_newChild = false;
    m_childNo = m_shownChildNo;
    m_parentNo = m_shownParentNo;
    m_lookupPending = false;
    m_pendingPersons.clear();
}

// This returns false when no lookup is pending, and true once it has been run.
bool RegisterForm::RunLookup(const QString &lastName)
{
    if (!m_lookupPending)
        return false;
    RunPendingLookup(lastName);
    return true;
}

// A last name taken while the person's family look-up is pending runs it, then goes to the person's first
// name.
QString RegisterForm::LastNameTaken(QWidget *field, const QString &lastName)
{
    const QString name = field->objectName();
    const QString person =
        m_traits.lookupPersons.empty() ? QString() : name.left(name.indexOf(QLatin1Char('(')));
    if (!LookupPendingFor(person))
        return {};
    RunPendingLookup(lastName, person);
    return ui::ArrayName(person.isEmpty() ? m_traits.fieldArray : person, m_traits.firstNameIndex);
}

// Returning to view mode leaves no church block lit.
void RegisterForm::ModeShown()
{
    if (RecordMode() == ViewMode)
        ResetChurchBlock();
}

// No applicant view while a past year shows.
void RegisterForm::ShowYearButtons()
{
    RecordFrame::ShowYearButtons();
    m_applicantButton->setVisible(SavedPastDir().isEmpty() && m_traits.hasApplicants);
}

} // namespace vestrel::sacraments
