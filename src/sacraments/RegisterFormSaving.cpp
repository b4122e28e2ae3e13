#include "sacraments/RegisterForm.h"

#include "datastore/DataStoreContext.h"
#include "datastore/FileNames.h"
#include "datastore/WriteOrder.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "sacraments/rules/RegisterServices.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace vestrel::sacraments {

int RegisterForm::NextId()
{
    return NextRecordId(ShownDb(), m_traits.maxIdQuery);
}

bool RegisterForm::CheckAccept()
{
    QStringList required = m_traits.requiredBoxes;
    if (required.isEmpty())
        required = {m_traits.Member(m_traits.lastNameIndex), m_traits.Member(m_traits.firstNameIndex)};
    for (const QString &name : required) {
        const auto *box = qobject_cast<const QLineEdit *>(Named(name));
        if (!box || box->text().trimmed().isEmpty()) {
            services().boxes.Show(m_traits.missingNameText, QStringLiteral("Missing Name"),
                                  m_traits.missingNameExclamation ? ui::MsgIcon::Exclamation
                                                                  : ui::MsgIcon::Information);
            return false;
        }
    }
    return DatesValid();
}

// The fields no box is bound to: the new record's ID (taken here, inside the save), the sex, and an
// applicant's course, telephone and family numbers.
void RegisterForm::WriteUnboundFields(qint16 childNumber)
{
    db::Recordset &row = Data1().Recordset();
    const bool adding = RecordMode() == AddMode;
    if (adding)
        row.Field(QStringLiteral("ID")) = TakeNewId();
    // What the record showed is left as stored (a sex an older copy left Null stays Null); a new record
    // states its sex.
    if (m_optionMale && m_optionFemale && (adding || ChildSex() != m_sexShown))
        row.Field(QStringLiteral("Sex")) = ChildSex();
    WriteOwnFields(row);
    if (!ApplicantView())
        return;
    if (m_course && (adding || m_ownShown.Changed(m_course)))
        row.Field(QStringLiteral("Course")) = m_course->isChecked();
    if (m_phone && (adding || m_ownShown.Changed(m_phone)))
        row.Field(QStringLiteral("Telephone")) =
            m_phone->text().isEmpty() ? QVariant() : QVariant(m_phone->text());
    if (m_courseDate && (adding || m_ownShown.Changed(m_courseDate))) {
        // An emptied box clears the date; CheckAccept has refused a text that is no date.
        const std::optional<QDate> date = ui::ParseDate(m_courseDate->text());
        row.Field(QStringLiteral("Course Date")) = date ? QVariant(*date) : QVariant();
    }
    if (adding && m_traits.linksFamily) {
        row.Field(QStringLiteral("Parent Number")) = int(m_parentNo);
        row.Field(QStringLiteral("Child Number")) = int(childNumber);
    }
}

// Neither option chosen is "not known" (one blank) here too: the family's child is never given a sex the
// secretary did not choose.
QString RegisterForm::ChildSex() const
{
    if (!m_optionMale || !m_optionFemale)
        return QString();
    return m_optionMale->isChecked()     ? QStringLiteral("M")
           : m_optionFemale->isChecked() ? QStringLiteral("F")
                                         : QStringLiteral(" ");
}

void RegisterForm::AcceptRecord()
{
    HideTip();
    if (RecordMode() != EditMode && RecordMode() != AddMode)
        return;
    if (!CheckAccept())
        return;
    const bool adding = RecordMode() == AddMode;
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
    m_typedBoxes.clear();
    const auto bound = Data1().Bound();
    for (const QLineEdit *line : findChildren<QLineEdit *>()) {
        const bool isBound =
            std::any_of(bound.begin(), bound.end(), [line](const auto &box) { return box.first == line; });
        if (isBound ? !Data1().Unchanged(line) : m_ownShown.Changed(line))
            m_typedBoxes.push_back(line);
    }
    try {
        // Opened before the transaction, so the write finds it among the files it may lock.
        const db::Database parish =
            applicantChild ? db::DBEngine::Workspaces(0).OpenDatabase(datastore::DataStoreContext::JoinPath(
                                 m_state.gDataDir, QString::fromLatin1(datastore::kParishDbFile)))
                           : db::Database();
        ui::ChangeSave save(Data1());
        db::Transaction transaction;
        qint16 childNumber = m_childNo;
        if (applicantChild) {
            // The family file and the applicants, locked in the order every job writing both takes them.
            datastore::LockInWriteOrder({parish, ShownDb()});
            childNumber = AddChildFromSacrament(m_state.gDataDir, m_parentNo, m_traits.table, child);
        }
        WriteUnboundFields(childNumber);
        Data1().UpdateRecord();
        transaction.Commit();
        save.Done();
    } catch (const db::EngineError &e) {
        ShowAcceptError(Data1().SaveFailureText(e));
        return;
    }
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
    try {
        SaveChurches();
    } catch (const db::EngineError &e) {
        ShowAcceptError(e.Description());
    }
    ShowViewMode();
    Data1().ShowCurrent();
    FocusAddButton();
}

void RegisterForm::SaveChurches()
{
    const int first = m_traits.churchBlockFirst;
    if (first < 0)
        return;
    const auto text = [this](int index) {
        const QLineEdit *box = ArrayBox(index);
        return box ? box->text() : QString();
    };
    if (!ChurchBlockTyped({ArrayBox(first), ArrayBox(first + 1), ArrayBox(first + 2), ArrayBox(first + 3)}))
        return;
    AddChurchOfBaptism(LookupDb(), {text(first), text(first + 1), text(first + 2), text(first + 3)});
}

// A church joins the list only as typed in this change: a block shown as stored (another copy's church
// not in the list) adds nothing.
bool RegisterForm::ChurchBlockTyped(const std::vector<QWidget *> &lines) const
{
    for (const QWidget *line : lines)
        if (line && std::find(m_typedBoxes.begin(), m_typedBoxes.end(), line) != m_typedBoxes.end())
            return true;
    return false;
}

void RegisterForm::DeleteRecord()
{
    HideTip();
    if (!ApplicantView() || RecordMode() != ViewMode || !RequireRecords())
        return;
    // The placeholder row stays whatever is shown.
    if (!Data1().HasCurrent() || Data1().Field(QStringLiteral("ID")).ToInt() == 0) {
        NoRecord(QStringLiteral("There is no record to delete."));
        return;
    }
    if (!services().boxes.AskYesDefaultNo(QStringLiteral("Delete ") + RecordName() + QLatin1Char('?'),
                                          m_traits.deleteTitle))
        return;
    try {
        Data1().DeleteRecord();
        Data1().Refresh();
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
    if (!ApplicantView() || RecordMode() != ViewMode || !RequireRecords())
        return;
    const QDate today = services().clock.Today();
    const QString question =
        m_traits.transferQuestionStart + QStringLiteral("occurred prior to ") + db::FormatLongDate(today) +
        QStringLiteral(" will be transferred to the permanent ") +
        (m_traits.transferTarget.isEmpty() ? m_traits.table + QStringLiteral(" table in the sacrament file")
                                           : m_traits.transferTarget) +
        QStringLiteral(".") + m_state.gCR + m_state.gCR + QString(15, QLatin1Char(' ')) +
        QStringLiteral("Proceed with the transfer?");
    if (!services().boxes.AskYesDefaultNo(question, QStringLiteral("Transfer Records")))
        return;

    std::optional<int> moved;
    QString failure;
    {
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
        Data1().Refresh();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
    }
}

void RegisterForm::SetCertificateOpener(CertificateOpener opener)
{
    m_openCertificate = std::move(opener);
    Named(QStringLiteral("CertificateButton"))->setEnabled(static_cast<bool>(m_openCertificate));
}

void RegisterForm::CertificateClick()
{
    HideTip();
    if (RecordMode() != ViewMode || !m_openCertificate || ApplicantView() || !RequireRecords())
        return;
    // The empty row every register opens on is no record: its certificate would be a blank page.
    if (OnPlaceholderRow()) {
        NoRecord(QStringLiteral("There is no record to print."));
        return;
    }
    m_openCertificate(m_traits.table, static_cast<qint16>(Data1().Field(QStringLiteral("ID")).ToInt()),
                      ShownFolder());
}

} // namespace vestrel::sacraments
