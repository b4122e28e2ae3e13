/*
 * Loads a register form, opens and binds its files, switches between the register and applicant
 * views, and shows each record as the data control moves. Load and ChangeFile both run OpenFiles
 * and end in ShowViewMode; ApplicantClick flips FileMode and then calls ChangeFile. Reposition
 * refreshes the record count, the sex options, the applicant boxes and the caption for the current
 * row. ShowEditMode and ShowViewMode switch the edit bar, command buttons, data control and
 * read-only state of the record boxes together. The other members here are the small helpers the
 * other methods share.
 */
#include "sacraments/RegisterForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "sacraments/rules/RegisterServices.h"
#include "shared/CUI.h"
#include "shared/StateContext.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace vestrel::sacraments {

bool RegisterForm::Load()
{
    // Load resets the state of a previous opening of the form, including the pick field, the last
    // course date and the past-year directory.
    m_pickField = -1;
    m_lastCourseDate.clear();
    // This is the switch value that RestoreLookupSwitch returns to after an edit.
    m_formLookupOn = m_state.gLookupOn;
    DrawListOnOff(m_formLookupOn == 1);
    m_savedPastDir.clear();
    // Every Load starts in the register view, whatever view was last shown.
    m_fileMode = m_traits.table;
    m_title->SetCaption(m_traits.hasApplicants ? ApplicantModeOf(m_traits.table, m_traits.table).title
                                               : QString());
    m_applicantButton->setText(QStringLiteral("&Applicants"));
    m_applicantButton->setVisible(m_traits.hasApplicants);
    m_recordMode = ViewMode;
    try {
        OpenFiles();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        // A file that cannot be opened fails the load after the error is shown.
        return false;
    }
    ShowViewMode();
    if (m_traits.focusAddAfterLoad)
        FocusAddButton();
    return true;
}

void RegisterForm::ChangeFile()
{
    if (m_referenceBox) {
        // The reference box is hidden in the applicant view unless the traits keep it; the labels
        // whose buddy it is follow it.
        const bool shown = !ApplicantView() || m_traits.referenceForApplicants;
        m_referenceBox->setVisible(shown);
        for (QLabel *label : findChildren<QLabel *>()) {
            if (label->buddy() == m_referenceBox)
                label->setVisible(shown);
        }
    }
    SetApplicantMode();
    m_recordMode = ViewMode;
    // A view change drops the chosen past year.
    m_savedPastYear.clear();
    try {
        OpenFiles();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    ShowViewMode();
}

// Opens the lookup and parish files and the file the form shows, each made when missing, and binds both
// data controls to the shown file in name order.
void RegisterForm::OpenFiles()
{
    OpenFirstFiles();
    // A form whose records live in the applicant file always opens that file, in either view.
    const bool applicants = ApplicantView() || m_traits.inApplicantFile;
    m_currentFile = m_state.gDataDir + (applicants ? m_state.gApplicantDbFile : m_state.gSacramentDbFile);
    const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
    const auto open = [](const QString &path) { return db::DBEngine::Workspaces(0).OpenDatabase(path); };
    m_lookupDb = creator.CreateIfMissing(datastore::DataFile::Lookup, QString(),
                                         [&] { return open(m_state.gDataDir + m_state.gLookupDbFile); });
    // Only a form that looks families up reads the parish register.
    if (m_traits.linksFamily || !m_traits.lookupPersons.empty())
        m_parishDb = creator.CreateIfMissing(datastore::DataFile::Parish, QString(),
                                             [&] { return open(m_state.gDataDir + m_state.gParishDbFile); });
    m_shownDb =
        creator.CreateIfMissing(applicants ? datastore::DataFile::Applicant : datastore::DataFile::Sacrament,
                                m_savedPastDir, [&] { return open(m_currentFile); });

    m_data1->SetDatabase(m_shownDb);
    m_sortField = m_traits.sortField;
    m_data1->SetRecordSource(m_traits.RecordSource());
    m_data1->Refresh();
    // An empty file gets a placeholder row and is read again. That is why a file with real records
    // always has more than one row.
    if (m_data1->RecordCount() == 0 && AddPlaceholderRow(m_shownDb, m_traits.table))
        m_data1->Refresh();
    m_data2->SetDatabase(m_shownDb);
    // The second data control reads the name list from the same shown file.
    m_data2->SetRecordSource(m_traits.NameListSource());
    m_data2->Refresh();
}

void RegisterForm::ApplicantClick()
{
    if (!m_traits.hasApplicants)
        return;
    // Each click flips between the register's table and "Applicant".
    m_fileMode = ApplicantView() ? m_traits.table : QStringLiteral("Applicant");
    ChangeFile();
    FocusAddButton();
}

// What a view shows: the title, the view switch's caption, and the applicant-only commands and fields.
void RegisterForm::SetApplicantMode()
{
    const ApplicantModeView view = ApplicantModeOf(m_traits.table, m_fileMode);
    m_transferButton->setVisible(view.applicants);
    m_deleteButton->setVisible(view.applicants);
    for (const QPointer<QWidget> &panel : m_applicantPanels) {
        if (panel)
            panel->setVisible(view.applicants);
    }
    m_pastYearButton->setVisible(!view.applicants);
    // A certificate prints a register record: an applicant's ID would print whichever record has it.
    m_certificateButton->setVisible(!view.applicants);
    m_title->SetCaption(m_traits.hasApplicants ? view.title : QString());
    m_applicantButton->setText(view.applicantButton);
    m_applicantButton->setVisible(m_traits.hasApplicants);
    m_lblPastFiles->hide();
    // The form's Tag property carries the current file mode.
    setProperty("Tag", m_fileMode);
}

void RegisterForm::Reposition()
{
    if (!m_data1->IsOpen())
        return;
    const int rows = m_data1->RecordCount();
    if (rows == 0)
        return;
    // The placeholder row is not counted: 6 rows show as 5.
    m_totalRecords->setText(ui::FormatCount(rows - 1));
    // With only the placeholder row, the sex options and applicant boxes are emptied.
    if (rows == 1) {
        ShowSex(QString());
        ClearApplicantFields();
    } else if (m_data1->HasCurrent()) {
        // The sex options follow the row only in ViewMode, so a move during an edit does not
        // overwrite what was chosen.
        if (m_recordMode == ViewMode && m_optionMale)
            ShowSex(CurrentText(QStringLiteral("Sex")));
        if (ApplicantView())
            ShowApplicantFields();
    }
    // Modes below AddMode get the record's name as caption, so the "Adding New Record" caption
    // stays while adding.
    if (m_recordMode < AddMode)
        ShowRecordCaption();
    UpdateDependents();
    RecordShown();
}

void RegisterForm::ShowApplicantFields()
{
    if (m_course)
        m_course->setChecked(m_data1->Field(QStringLiteral("Course")).ToBool());
    if (m_courseDate)
        m_courseDate->setText(ui::FieldText(m_data1->Field(QStringLiteral("Course Date"))));
    if (m_phone)
        m_phone->setText(CurrentText(QStringLiteral("Telephone")));
}

void RegisterForm::ShowRecordCaption()
{
    // The placeholder alone, or a row missing either name, leaves the caption empty.
    if (!m_data1->HasCurrent() || m_data1->RecordCount() <= 1) {
        m_data1->SetCaption(QString());
        return;
    }
    const db::FieldValue last = m_data1->Field(m_traits.lastNameField);
    const db::FieldValue first = m_data1->Field(m_traits.firstNameField);
    m_data1->SetCaption(last.IsNull() || first.IsNull()
                            ? QString()
                            : last.ToString() + QStringLiteral(", ") + first.ToString());
}

void RegisterForm::ClearApplicantFields()
{
    if (m_course)
        m_course->setChecked(false);
    if (m_courseDate)
        m_courseDate->clear();
    if (m_phone)
        m_phone->clear();
}

// Male for "M", Female for "F", neither for anything else.
void RegisterForm::ShowSex(const QString &sex)
{
    if (!m_optionMale || !m_optionFemale)
        return;
    // Auto-exclusive radio buttons cannot all be unchecked in Qt, so exclusivity is lifted while
    // both are set, for example to show no sex.
    for (QRadioButton *option : {m_optionMale.data(), m_optionFemale.data()})
        option->setAutoExclusive(false);
    m_optionMale->setChecked(sex == QLatin1String("M"));
    m_optionFemale->setChecked(sex == QLatin1String("F"));
    for (QRadioButton *option : {m_optionMale.data(), m_optionFemale.data()})
        option->setAutoExclusive(true);
}

void RegisterForm::ShowEditMode()
{
    // Applicants goes out before Accept comes in: the two share Alt+A.
    m_applicantButton->setEnabled(false);
    m_editBar->show();
    m_editBar->raise();
    m_commandButtons->setEnabled(false);
    m_data1->setEnabled(false);
    m_listOnOff->show();
    SetFieldsEditable(true);
    ModeShown();
}

void RegisterForm::ShowViewMode()
{
    m_editBar->hide();
    m_commandButtons->setEnabled(true);
    // ShowViewMode sets ViewMode itself, so the failure paths of Add and Edit return the form to
    // it.
    m_recordMode = ViewMode;
    // The field an open list served loses its list colours with the list (Escape or Page Down there).
    if (ShownList() >= 0) {
        if (QWidget *served = PickBoxOf(m_focusField))
            shared::gHelper.onLostFocus(served);
    }
    HideLookupLists();
    m_listOnOff->hide();
    // No list serves a field once the lists are hidden.
    m_pickField = -1;
    m_data1->setEnabled(true);
    m_applicantButton->setEnabled(true);
    SetFieldsEditable(false);
    ResetChurchBlock();
    ModeShown();
}

void RegisterForm::HideLookupLists()
{
    for (QWidget *child : m_pickListPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The on/off switch stays; it is hidden separately.
        if (child != m_listOnOff)
            child->hide();
    }
}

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

// The record's boxes take typing only while a record is added or edited.
void RegisterForm::SetFieldsEditable(bool editable)
{
    for (const QPointer<QWidget> &control : m_recordControls) {
        if (auto *line = qobject_cast<QLineEdit *>(control))
            line->setReadOnly(!editable || m_data1->LacksField(line));
        else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
            text->setReadOnly(!editable);
    }
}

// A box that belongs to a check box (Old Faith, the course date) is open only while that box is checked.
void RegisterForm::UpdateDependents()
{
    for (const auto &[checkName, boxName] : m_traits.dependents) {
        auto *check = qobject_cast<QCheckBox *>(Named(checkName));
        QWidget *box = Named(boxName);
        if (check && box)
            box->setEnabled(check->isChecked());
    }
}

void RegisterForm::ParentId(qint16 nId)
{
    // The parents picker calls this only with a chosen family; FindParentFamily sets -1 first, so
    // a cancelled picker leaves -1.
    m_parentNo = nId;
}

void RegisterForm::ChildId(qint16 nId, bool Addch, const QString &chName)
{
    m_childNo = nId;
    m_newChild = Addch;
    m_childName = chName;
}

void RegisterForm::HelpClick()
{
    ShowHelp();
}

void RegisterForm::NotepadClick()
{
    HideTip();
    shared::OpenNotepad(m_state, services());
}

void RegisterForm::ExitForm()
{
    m_savedPastYear.clear();
    m_savedPastDir.clear();
    HideTip();
    Unload();
    // A close from the title bar is still under way here; hidden, the form no longer counts as a window
    // on show when the main panel is brought back.
    hide();
    emit Exited();
}

void RegisterForm::FocusAddButton()
{
    // Focus moves only when Add is shown and enabled, so this does nothing while the edit bar is
    // up.
    if (m_addButton->isVisibleTo(this) && m_addButton->isEnabled())
        m_addButton->setFocus();
}

void RegisterForm::HideTip()
{
    m_tips->Hide();
}

bool RegisterForm::HasRecords() const
{
    // More than one row, because one row is always the placeholder.
    return m_data1->IsOpen() && m_data1->RecordCount() > 1;
}

QString RegisterForm::CurrentText(const QString &field) const
{
    return m_data1->HasCurrent() ? m_data1->Field(field).ToString() : QString();
}

QWidget *RegisterForm::Named(const QString &name) const
{
    // An empty name would match any control.
    return name.isEmpty() ? nullptr : findChild<QWidget *>(name);
}

QLineEdit *RegisterForm::ArrayBox(int index) const
{
    // Null when the array member is missing or is not a line edit.
    return qobject_cast<QLineEdit *>(Named(m_traits.Member(index)));
}

} // namespace vestrel::sacraments
