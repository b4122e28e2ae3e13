/*
 * Adds, edits, checks, saves, cancels, deletes and transfers register records, moving the form
 * between ViewMode, AddMode and EditMode. AddRecord readies a new row with carried-over and
 * default values and arms the family look-up, while EditRecord opens the current row with the
 * look-up disarmed. AcceptRecord checks the required names and the dates, then writes the fields
 * no box is bound to and saves inside a transaction. The family and church steps come after that
 * save, so a failure there leaves the record stored. Accept and Cancel both restore the pick-list
 * switch remembered at Load; Delete and Transfer act only in the applicant view.
 */
#include "sacraments/RegisterForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "sacraments/rules/RegisterServices.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>

namespace vestrel::sacraments {

void RegisterForm::AddRecord()
{
    HideTip();
    // Add starts only from ViewMode with an open data control, so a second Add while adding or
    // editing is ignored.
    if (m_recordMode != ViewMode || !m_data1->IsOpen())
        return;
    // The carried boxes are read before AddNew empties the record. They are written back after the
    // defaults, so a carried value wins over a default for the same box.
    QHash<QString, QString> kept;
    for (const QString &name : m_traits.carriedOnAdd) {
        if (QWidget *box = Named(name))
            kept.insert(name, ui::BoxText(box));
    }
    m_newChild = false;
    m_childNo = 0;
    // No family until the lookup of this record finds one: an earlier record's family is never stored.
    m_parentNo = -1;
    // The look-up is armed only for the current year: while a past year's register is open
    // (m_savedPastDir set), a new record is never linked to a family.
    m_lookupPending = m_savedPastDir.isEmpty();
    m_pendingPersons.clear();
    // Each person's array is pending on its own; LookupPendingFor reads this list whenever the
    // traits name lookupPersons.
    for (const LookupPerson &person : m_traits.lookupPersons)
        m_pendingPersons << person.array;
    // The mode changes before NextId can fail; each failure path calls ShowViewMode, which puts
    // the form back in ViewMode.
    m_recordMode = AddMode;

    int id = 0;
    try {
        id = NextId();
        // An ID above kHighestRecordId ends the add before AddNew, so no half-made row is left
        // open.
        if (id > kHighestRecordId) {
            services().boxes.Show(QStringLiteral("No record can be added to the ") + m_traits.table +
                                      QStringLiteral(" table: its records have used every ID up to ") +
                                      QString::number(kHighestRecordId) + QLatin1Char('.'),
                                  QStringLiteral("Record Error"), ui::MsgIcon::Exclamation);
            ShowViewMode();
            return;
        }
        m_data1->AddNew();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
        ShowViewMode();
        return;
    }
    // The ID is held here until Accept; WriteUnboundFields writes it into the ID field only when
    // adding.
    m_newId = id;
    m_data1->SetCaption(QStringLiteral("Adding New Record"));
    for (const AddDefault &value : m_traits.defaultsOnAdd) {
        if (QWidget *box = Named(value.box))
            ui::SetBoxText(box, value.value == ChurchDefault::Religion ? m_state.gChurchReligion
                                : value.value == ChurchDefault::Pastor ? m_state.gPastor
                                                                       : m_state.CityAndProvince());
    }
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
        ui::SetBoxText(Named(it.key()), it.value());
    // The applicant boxes are unbound, so AddNew does not empty them; without this a new applicant
    // would show the previous one's course and phone.
    if (ApplicantView())
        ClearApplicantFields();
    m_churchBlockLit = false;
    // The boxes that depend on check boxes follow the state the new row and the carried values
    // leave.
    UpdateDependents();
    ShowEditMode();
    ShowFirstPage();
    if (QWidget *first = AddFocus())
        first->setFocus();
}

int RegisterForm::NextId()
{
    // The new ID comes from the shown file through the traits' max-ID query; AddRecord refuses it
    // when it passes kHighestRecordId.
    return NextRecordId(m_shownDb, m_traits.maxIdQuery);
}

QWidget *RegisterForm::AddFocus() const
{
    // The new record starts in the last-name member of the field array; when the form lacks it,
    // AddRecord moves no focus.
    return ArrayBox(m_traits.lastNameIndex);
}

void RegisterForm::EditRecord()
{
    HideTip();
    // RequireRecords has already told the user when only the placeholder row is there.
    if (m_recordMode != ViewMode || !RequireRecords())
        return;
    if (OnPlaceholderRow()) {
        NoRecord(QStringLiteral("There is no record to edit."));
        return;
    }
    try {
        m_data1->Edit();
    } catch (const db::EngineError &e) {
        // No current record (3021) ends Edit without a word, as the registers always have: the box above
        // already said when there is nothing to edit.
        if (!e.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Plain(e.Description());
        return;
    }
    m_recordMode = EditMode;
    // The pick lists stay closed while a record is changed, until Accept or Cancel.
    if (m_traits.editClosesLists) {
        // The global switch goes off for the whole edit; RestoreLookupSwitch brings back the value
        // remembered at Load when the edit ends by Accept or Cancel.
        m_state.gLookupOn = 0;
        DrawListOnOff(false);
    }
    // An edited record is never linked to a family: only an add arms the look-up.
    m_lookupPending = false;
    m_pendingPersons.clear();
    m_churchBlockLit = false;
    m_data1->SetCaption(m_traits.editingCaption);
    ShowEditMode();
    if (QWidget *first = EditFocus())
        first->setFocus();
}

QWidget *RegisterForm::EditFocus() const
{
    return ArrayBox(m_traits.lastNameIndex);
}

bool RegisterForm::CheckAccept()
{
    // With no required boxes in the traits, the last- and first-name members are the ones
    // required.
    QStringList required = m_traits.requiredBoxes;
    if (required.isEmpty())
        required = {m_traits.Member(m_traits.lastNameIndex), m_traits.Member(m_traits.firstNameIndex)};
    for (const QString &name : required) {
        const auto *box = qobject_cast<const QLineEdit *>(Named(name));
        // A required box that is missing or is no line edit counts as empty, so that form refuses
        // every save.
        if (!box || box->text().trimmed().isEmpty()) {
            services().boxes.Show(m_traits.missingNameText, QStringLiteral("Missing Name"),
                                  m_traits.missingNameExclamation ? ui::MsgIcon::Exclamation
                                                                  : ui::MsgIcon::Information);
            return false;
        }
    }
    // The dates are checked only once every required name is present.
    return DatesValid();
}

// The fields no box is bound to: the new record's ID, the sex, and an applicant's course, telephone and
// family numbers.
void RegisterForm::WriteUnboundFields(qint16 childNumber)
{
    db::Recordset &row = m_data1->Recordset();
    const bool adding = m_recordMode == AddMode;
    // Only an add writes the ID; an edit keeps the one stored.
    if (adding)
        row.Field(QStringLiteral("ID")) = m_newId;
    if (m_optionMale && m_optionFemale) {
        // With neither option checked a single space is written, the same value m_sexShown starts
        // with.
        row.Field(QStringLiteral("Sex")) = m_optionMale->isChecked()     ? QStringLiteral("M")
                                           : m_optionFemale->isChecked() ? QStringLiteral("F")
                                                                         : QStringLiteral(" ");
    }
    // WriteOwnFields runs in both views, before the applicant-only fields.
    WriteOwnFields(row);
    if (!ApplicantView())
        return;
    if (m_course)
        row.Field(QStringLiteral("Course")) = m_course->isChecked();
    if (m_phone)
        row.Field(QStringLiteral("Telephone")) =
            m_phone->text().isEmpty() ? QVariant() : QVariant(m_phone->text());
    if (m_courseDate) {
        // An emptied box clears the date; CheckAccept has refused a text that is no date.
        const std::optional<QDate> date = ui::ParseDate(m_courseDate->text());
        row.Field(QStringLiteral("Course Date")) = date ? QVariant(*date) : QVariant();
    }
    // The family numbers are written only for a new applicant. childNumber is either the number
    // just added to the family or the one picked in the look-up.
    if (adding && m_traits.linksFamily) {
        row.Field(QStringLiteral("Parent Number")) = int(m_parentNo);
        row.Field(QStringLiteral("Child Number")) = int(childNumber);
    }
}

QString RegisterForm::ChildSex() const
{
    if (!m_optionMale)
        return QString();
    // Anything but a checked Male gives "F", even with neither option checked. The result is empty
    // only when the form has no Male option.
    return m_optionMale->isChecked() ? QStringLiteral("M") : QStringLiteral("F");
}

void RegisterForm::AcceptRecord()
{
    HideTip();
    if (m_recordMode != EditMode && m_recordMode != AddMode)
        return;
    if (!CheckAccept())
        return;
    const bool adding = m_recordMode == AddMode;
    ChildOfRecord child;
    child.lastName = ArrayBox(m_traits.lastNameIndex)->text();
    child.firstName = ArrayBox(m_traits.firstNameIndex)->text();
    child.registerView = !ApplicantView();
    if (QWidget *birth = Named(m_traits.childBirthDateBox))
        child.birthDate = ui::ParseDate(ui::BoxText(birth));
    child.sex = ChildSex();

    // An applicant who is a new child of the family is added to it in the same transaction as the record,
    // so the record holds the child's number and the transfer later marks that child.
    const bool applicantChild = adding && m_newChild && ApplicantView() && m_traits.linksFamily;
    try {
        ui::ChangeSave save(*m_data1);
        db::Transaction transaction;
        // Anyone other than a new applicant child keeps the child number the look-up picked.
        qint16 childNumber = m_childNo;
        if (applicantChild)
            childNumber = AddChildFromSacrament(m_state.gDataDir, m_parentNo, m_traits.table, child);
        // This comes after AddChildFromSacrament so the row gets the number the family gave the
        // new child.
        WriteUnboundFields(childNumber);
        m_data1->UpdateRecord();
        transaction.Commit();
        save.Done();
    } catch (const db::EngineError &e) {
        ShowAcceptError(e.Description());
        return;
    }
    // These run only after a successful save. On an error the form stays in its mode, so the user
    // can correct the record and accept again.
    RestoreLookupSwitch();
    ShowRecordCaption();

    // The family step of a new register record, and the church of baptism: the record stays saved whatever
    // they meet.
    const bool linksRecord = adding && m_traits.linksFamily && !ApplicantView();
    try {
        if (linksRecord && m_newChild)
            AddChildFromSacrament(m_state.gDataDir, m_parentNo, m_traits.table, child);
        else if (linksRecord)
            MarkChildSacrament(m_state.gDataDir, m_parentNo, m_childNo, m_traits.table);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    // Churches are saved for adds and edits in both views. Their errors use the form's own
    // accept-error box, and the save is not undone.
    try {
        SaveChurches();
    } catch (const db::EngineError &e) {
        ShowAcceptError(e.Description());
    }
    ShowViewMode();
    m_data1->ShowCurrent();
    FocusAddButton();
}

// The placeholder row has no last name; every saved record has one. A register without names knows it by
// its ID.
bool RegisterForm::OnPlaceholderRow() const
{
    // In the applicant file the placeholder row is known by an ID of 0 instead of an empty last
    // name.
    if (m_traits.inApplicantFile)
        return !m_data1->HasCurrent() || m_data1->Field(QStringLiteral("ID")).ToInt() == 0;
    return !m_data1->HasCurrent() || CurrentText(m_traits.lastNameField).trimmed().isEmpty();
}

bool RegisterForm::RequireRecords()
{
    // HasRecords needs more than one row, because an empty file is given a placeholder row when it
    // is opened.
    if (HasRecords())
        return true;
    NoRecord(m_traits.NoRecordText());
    return false;
}

void RegisterForm::NoRecord(const QString &text)
{
    services().boxes.Show(text, QStringLiteral("No record"), ui::MsgIcon::Information);
}

void RegisterForm::SaveChurches()
{
    const int first = m_traits.churchBlockFirst;
    // A negative churchBlockFirst means the form has no church block to save.
    if (first < 0)
        return;
    const auto text = [this](int index) {
        const QLineEdit *box = ArrayBox(index);
        return box ? box->text() : QString();
    };
    // The block is four consecutive array members, for example churchBlockFirst 10 gives members
    // 10 to 13. A missing member adds an empty line.
    AddChurchOfBaptism(m_lookupDb, {text(first), text(first + 1), text(first + 2), text(first + 3)});
}

void RegisterForm::ShowAcceptError(const QString &text)
{
    if (m_traits.acceptError == AcceptErrorBox::Plain)
        services().boxes.Plain(text);
    else
        services().boxes.Error(text);
}

void RegisterForm::RestoreLookupSwitch()
{
    // m_formLookupOn is the switch as Load found it; the list is drawn on only when that value is
    // 1.
    m_state.gLookupOn = m_formLookupOn;
    DrawListOnOff(m_formLookupOn == 1);
}

void RegisterForm::CancelRecord()
{
    HideTip();
    if (m_recordMode != EditMode && m_recordMode != AddMode)
        return;
    RestoreLookupSwitch();
    m_data1->CancelUpdate();
    ShowViewMode();
    // A cancelled add, or a current row lacking either name, moves to the first row instead of
    // showing the current one.
    if (!m_data1->HasCurrent() || CurrentText(m_traits.lastNameField).isEmpty() ||
        CurrentText(m_traits.firstNameField).isEmpty())
        m_data1->MoveFirst();
    else
        m_data1->ShowCurrent();
    if (m_traits.cancelFocusesAdd)
        FocusAddButton();
}

void RegisterForm::DeleteRecord()
{
    HideTip();
    // Only the applicant view deletes; register records cannot be deleted from this form.
    if (!ApplicantView() || m_recordMode != ViewMode || !RequireRecords())
        return;
    // The placeholder row stays whatever is shown.
    if (!m_data1->HasCurrent() || m_data1->Field(QStringLiteral("ID")).ToInt() == 0) {
        NoRecord(QStringLiteral("There is no record to delete."));
        return;
    }
    // The question names the current row's first name, a space, then its last name.
    if (!services().boxes.AskYesNo(QStringLiteral("Delete ") + RecordName() + QLatin1Char('?'),
                                   m_traits.deleteTitle))
        return;
    try {
        m_data1->DeleteRecord();
        // The refresh drops the deleted row from the data control.
        m_data1->Refresh();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
    }
}

QString RegisterForm::RecordName() const
{
    return CurrentText(m_traits.firstNameField) + QLatin1Char(' ') + CurrentText(m_traits.lastNameField);
}

void RegisterForm::TransferRecords()
{
    HideTip();
    if (!ApplicantView() || m_recordMode != ViewMode || !RequireRecords())
        return;
    // The same date is given in the question and passed to TransferApplicants.
    const QDate today = services().clock.Today();
    const QString question =
        m_traits.transferQuestionStart + QStringLiteral("occurred prior to ") + db::FormatLongDate(today) +
        QStringLiteral(" will be transferred to the permanent ") +
        (m_traits.transferTarget.isEmpty() ? m_traits.table + QStringLiteral(" table in the sacrament file")
                                           : m_traits.transferTarget) +
        QStringLiteral(".") + m_state.gCR + m_state.gCR + QString(15, QLatin1Char(' ')) +
        QStringLiteral("Proceed with the transfer?");
    if (!services().boxes.AskYesNo(question, QStringLiteral("Transfer Records")))
        return;

    // When TransferApplicants returns no count and no error, no message is shown.
    std::optional<int> moved;
    QString failure;
    {
        // The busy cursor ends with this block, before any message box opens.
        ui::BusyCursor busy;
        try {
            moved = TransferApplicants(m_state.gDataDir, m_traits.table, today);
        } catch (const db::EngineError &e) {
            failure = e.Description();
        }
    }
    if (!failure.isEmpty())
        services().boxes.Show(failure + m_state.gCR + QStringLiteral("Transfer operation aborted."),
                              QStringLiteral("Transfer Records"), ui::MsgIcon::Exclamation);
    else if (moved)
        services().boxes.Plain(QString::number(*moved) + QStringLiteral(" records transferred."));
    try {
        // The list is refreshed after a failed transfer too, so it shows whatever the transfer did
        // move.
        m_data1->Refresh();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
    }
}

} // namespace vestrel::sacraments
