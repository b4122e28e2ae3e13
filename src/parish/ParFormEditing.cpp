// Add, Edit, Accept, Cancel and Delete of the family record form, for the family and for a child.

#include "parish/ParForm.h"

#include "parish/FamilyPledgesTab.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "parish/rules/FamilyDeletion.h"
#include "parish/rules/FamilyRules.h"
#include "parish/rules/FamilyStore.h"
#include "shared/CUI.h"
#include "shared/Envelope.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/ShownTexts.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

namespace {

const QString kNoRecord = QStringLiteral("No record");
const QString kNoFamily = QStringLiteral("There is no record in Parishioners table.");

} // namespace

void ParForm::ShowError(const QString &text, const QString &title)
{
    services().boxes.Show(text, title, ui::MsgIcon::Information);
}

void ParForm::AddRecord()
{
    HideTip(true);
    if (m_tabs->currentIndex() == kPledgesTab && !MayChangeDonations(m_state))
        return;
    if (m_sidePanel == SidePanel::Donations)
        DonationPanelClick();
    else if (MinistriesShown())
        MinistryPanelClick();
    m_recordMode = AddMode;
    EnterEditMode();
    switch (m_tabs->currentIndex()) {
    case kChildrenTab: {
        m_chText[kChildLastName]->setText(
            Data(1).HasCurrent() ? Data(1).Field(QStringLiteral("Last Name")).ToString() : QString());
        for (QLineEdit *box : {m_chText[kChildFirstName], m_chBirthDate})
            box->clear();
        m_chMlText->clear();
        for (QCheckBox *check : m_chkChild)
            check->setChecked(false);
        m_optionChMale->setChecked(false);
        m_optionChFemale->setChecked(false);
        m_chText[kChildLastName]->setFocus();
        break;
    }
    case kPledgesTab:
        if (!m_pledges->AddPledge())
            LeaveEditMode();
        break;
    default:
        AddFamily();
        break;
    }
}

void ParForm::AddFamily()
{
    if (m_tabs->currentIndex() != kParishionerTab)
        ShowParishionerTab();
    m_tabs->setTabEnabled(kSpouseTab, false);
    std::optional<int> id;
    try {
        id = NewFamilyId(m_familyDb);
        if (!id) {
            services().boxes.Plain(NoFamilyIdLeftText());
            LeaveEditMode();
            return;
        }
        Data(1).AddNew();
    } catch (const db::EngineError &error) {
        services().boxes.Plain(error.Description());
        if (Data(1).EditMode() != db::EditMode::None)
            Data(1).CancelUpdate();
        LeaveEditMode();
        return;
    }
    Data(1).SetCaption(QStringLiteral("Adding New Record"));
    const QString today = ui::FormatDate(services().clock.Today());
    m_lblChanged->setText(today);
    m_fRegDate->setText(today);
    m_lblId->setText(QString::number(*id));
    for (QLineEdit *box :
         {m_text[kSpouseLastName], m_text[kSpouseFirstName], m_sText[kSpouseOccupation],
          m_sText[kSpouseWorkPhone], m_sText[kSpouseLanguage], m_sText[kSpouseReligion], m_sBirthDate})
        box->clear();
    m_lblSpLName->clear();
    m_lblSpFName->clear();
    // The church's city and province only where the family's fields hold them whole.
    ui::OfferText(m_text[kCity], m_state.gChurchCity);
    ui::OfferText(m_text[kStateProv], m_state.gChurchProv);
    for (QCheckBox *check : {m_checkBaptized, m_checkConfirmed, m_chkSBaptized, m_chkSConfirmed})
        check->setChecked(true);
    OptionChosen(m_optionMale);
    m_text[kLastName]->setFocus();
}

// The family being changed was deleted elsewhere: what the boxes show is added as a new family, under the
// ID a new family takes (the deleted family's, free now, when none can be read).
void ParForm::AddLostFamily()
{
    m_recordMode = AddMode;
    Data(1).SetCaption(QStringLiteral("Adding New Record"));
    try {
        if (const std::optional<int> id = NewFamilyId(m_familyDb))
            m_lblId->setText(QString::number(*id));
    } catch (const db::EngineError &) {
        // the save's own message says what failed
    }
}

void ParForm::EditRecord()
{
    HideTip(true);
    const int tab = m_tabs->currentIndex();
    if (tab == kPledgesTab && !MayChangeDonations(m_state))
        return;
    if (tab == kChildrenTab && Data(2).RecordCount() == 0) {
        ShowError(QStringLiteral("There is no child to edit."), kNoRecord);
        return;
    }
    if (tab == kPledgesTab && Data(4).RecordCount() == 0) {
        ShowError(QStringLiteral("There is no pledge to edit."), kNoRecord);
        return;
    }
    if (FamilyListEmpty()) {
        ShowError(kNoFamily, kNoRecord);
        return;
    }
    if (tab <= kSpouseTab && FamilyId() == kLooseFamilyId) {
        services().boxes.Show(QStringLiteral("Loose Collection Record can not be edited."),
                              QStringLiteral("Edit Record"), ui::MsgIcon::Stop);
        return;
    }
    m_recordMode = EditMode;
    // The pick lists stay closed while a record is edited; the user's own setting is kept in the copy.
    m_state.gLookupOn = 0;
    DrawListOnOff();
    try {
        if (tab == kChildrenTab) {
            if (!Data(2).HasCurrent())
                throw db::EngineError(db::ErrorNumber::NoCurrentRecord);
            Data(2).Edit();
            EnterEditMode();
            m_chText[kChildLastName]->setFocus();
        } else if (tab == kPledgesTab) {
            if (!m_pledges->EditPledge())
                throw db::EngineError(db::ErrorNumber::NoCurrentRecord);
        } else {
            Data(1).Edit();
            Data(1).SetCaption(QStringLiteral("Editing Record"));
            EnterEditMode();
            QWidget *first[] = {m_text[kLastName], m_text[kReligion], m_sText[kSpouseOccupation]};
            first[tab]->setFocus();
        }
    } catch (const db::EngineError &error) {
        if (error.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Show(QStringLiteral("No current record."), kNoRecord, ui::MsgIcon::Exclamation);
        else
            services().boxes.Plain(error.Description());
        LeaveEditMode();
        m_state.gLookupOn = m_lookupOnCopy;
        DrawListOnOff();
    }
}

void ParForm::AcceptRecord()
{
    HideTip(false);
    m_entry->DropOfferedPrefix();
    m_state.gLookupOn = m_lookupOnCopy;
    DrawListOnOff();
    switch (m_tabs->currentIndex()) {
    case kChildrenTab:
        AcceptChild();
        return;
    case kPledgesTab:
        if (m_pledges->AcceptPledge()) {
            LeaveEditMode();
            m_addButton->setFocus();
        }
        return;
    default:
        if (!AcceptFamily())
            return;
        LeaveEditMode();
        // The spouse as now stored: none when the first name was emptied. The family is saved; a spouse that
        // cannot be read back is said, so the boxes are not taken for what is stored.
        try {
            ShowSpouse();
        } catch (const db::EngineError &error) {
            services().boxes.Error(error.Description());
        }
        m_addButton->setFocus();
    }
}

bool ParForm::DatesValid(std::initializer_list<QLineEdit *> boxes)
{
    for (QLineEdit *box : boxes) {
        if (box->text().trimmed().isEmpty() || ui::ParseDate(box->text()))
            continue;
        services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                              ui::MsgIcon::Information);
        for (int tab = 0; tab < m_tabs->count(); ++tab)
            if (m_tabs->widget(tab)->isAncestorOf(box) && tab != m_tabs->currentIndex())
                ShowTab(tab);
        box->setFocus();
        shared::gHelper.onGotFocus(this, box, QStringLiteral("D"));
        return false;
    }
    return true;
}

bool ParForm::EnvelopeFree(const QString &formatted)
{
    const std::optional<int> ownId =
        m_recordMode == AddMode ? std::nullopt : std::optional<int>(m_lblId->text().toInt());
    return !EnvelopeTaken(m_familyDb, formatted, ownId);
}

void ParForm::RefuseEnvelope(const QString &formatted)
{
    services().boxes.Show(EnvelopeInUseText(formatted), QStringLiteral("Entry Error"),
                          ui::MsgIcon::Exclamation);
    if (m_tabs->currentIndex() != kParishionerTab)
        ShowParishionerTab();
    m_text[kEnvelope]->setFocus();
    shared::gHelper.onGotFocus(this, m_text[kEnvelope], QStringLiteral("T"));
}

bool ParForm::AcceptFamily()
{
    if (m_text[kLastName]->text().trimmed().isEmpty() || m_text[kFirstName]->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("First and Last Name must have a value."), QStringLiteral("Missing Name"));
        return false;
    }
    // A spouse is stored with a last name: said before anything is written, and what was typed stays.
    if (!m_text[kSpouseFirstName]->text().trimmed().isEmpty() &&
        m_text[kSpouseLastName]->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Spouse's Last Name must have a value."), QStringLiteral("Missing Name"));
        if (m_tabs->currentIndex() != kParishionerTab)
            ShowParishionerTab();
        m_text[kSpouseLastName]->setFocus();
        return false;
    }
    // Page Down accepts without leaving the field, so what leaving checks is checked again here.
    if (!DatesValid({m_fRegDate, m_fBirthDate, m_fWedDate, m_sBirthDate}))
        return false;
    ui::DataControl &data1 = Data(1);
    // Only what was typed is put in its form: an envelope, province or postal code shown as stored is
    // written as it was read.
    const auto typed = [&data1](QWidget *box) { return !data1.Unchanged(box); };
    if (typed(m_text[kEnvelope]))
        m_text[kEnvelope]->setText(shared::FormatEnvelope(m_text[kEnvelope]->text()));
    const QString envelope = m_text[kEnvelope]->text();
    if (typed(m_text[kStateProv]))
        m_text[kStateProv]->setText(m_text[kStateProv]->text().toUpper());
    if (typed(m_text[kPostalCode]))
        m_text[kPostalCode]->setText(m_text[kPostalCode]->text().toUpper());
    try {
        if (!envelope.trimmed().isEmpty() && !EnvelopeFree(envelope)) {
            RefuseEnvelope(envelope);
            return false;
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return false;
    }
    // The date goes in with the save; a save that fails leaves the date the record had.
    const QString lastUpdate = m_lblChanged->text();
    m_lblChanged->setText(ui::FormatDate(services().clock.Today()));
    const QString sex = m_optionMale->isChecked()     ? QStringLiteral("M")
                        : m_optionFemale->isChecked() ? QStringLiteral("F")
                                                      : QStringLiteral(" ");
    // A sex left as the options showed it keeps its field (Null from another copy stays Null).
    const QString shownSex = m_tSex->text();
    const bool sexShown =
        sex ==
        (shownSex == QLatin1String("M") || shownSex == QLatin1String("F") ? shownSex : QStringLiteral(" "));
    if (data1.EditMode() == db::EditMode::Add || !sexShown)
        m_tSex->setText(sex);
    bool envelopeTaken = false;
    try {
        // The family and its spouse are saved together or not at all.
        ui::ChangeSave save(data1);
        db::Transaction transaction;
        // Asked again now that the save holds the file: another computer may have given the envelope to a
        // family since the look above, and the index lets two families hold one.
        envelopeTaken = !envelope.trimmed().isEmpty() && !EnvelopeFree(envelope);
        if (envelopeTaken) {
            // Nothing was written: the change stays pending as typed, with nothing to begin again.
            save.Done();
        } else {
            if (data1.EditMode() == db::EditMode::Add)
                m_lblId->setText(QString::number(TakeFamilyId(m_familyDb, m_lblId->text().toInt())));
            data1.Recordset()[QStringLiteral("Baptized")] = m_checkBaptized->isChecked();
            data1.Recordset()[QStringLiteral("Confirmed")] = m_checkConfirmed->isChecked();
            data1.UpdateRecord();
            WriteSpouse(data1.Field(QStringLiteral("ID")).ToInt());
            transaction.Commit();
            save.Done();
        }
    } catch (const db::EngineError &error) {
        try {
            // A change whose family was deleted meanwhile goes on as an add.
            data1.SetCaption(data1.EditMode() == db::EditMode::Add ? QStringLiteral("Adding New Record")
                                                                   : QStringLiteral("Editing Record"));
            m_toolbar->ShowCount(data1.RecordCount() - 1);
        } catch (const db::EngineError &) {
            // the message below says what failed; Cancel still ends the change
        }
        m_lblChanged->setText(lastUpdate);
        services().boxes.Error(data1.SaveFailureText(error));
        return false;
    }
    if (envelopeTaken) {
        m_lblChanged->setText(lastUpdate);
        RefuseEnvelope(envelope);
        return false;
    }
    m_lblSpLName->setText(m_text[kSpouseLastName]->text());
    m_lblSpFName->setText(m_text[kSpouseFirstName]->text());
    ShowParishionerTab();
    ShowFamilyCaption();
    return true;
}

void ParForm::WriteSpouse(int familyId)
{
    Spouse spouse;
    spouse.lastName = m_text[kSpouseLastName]->text();
    spouse.firstName = m_text[kSpouseFirstName]->text();
    spouse.occupation = m_sText[kSpouseOccupation]->text();
    spouse.workPhone = m_sText[kSpouseWorkPhone]->text();
    spouse.language = m_sText[kSpouseLanguage]->text();
    spouse.religion = m_sText[kSpouseReligion]->text();
    spouse.baptized = m_chkSBaptized->isChecked();
    spouse.confirmed = m_chkSConfirmed->isChecked();
    // A blank box leaves the stored date.
    spouse.birthDate = ui::ParseDate(m_sBirthDate->text());
    // A new family, or one added again after it was deleted elsewhere, was shown without a spouse.
    SaveSpouse(m_familyDb, familyId, spouse, m_recordMode == AddMode ? ShownSpouse() : m_spouseShown,
               m_pastYearDir, m_state.gDataDir);
}

void ParForm::AcceptChild()
{
    if (m_chText[kChildLastName]->text().isEmpty() || m_chText[kChildFirstName]->text().isEmpty()) {
        ShowError(QStringLiteral("First and last name must have a value"), QStringLiteral("Missing Name"));
        return;
    }
    if (!DatesValid({m_chBirthDate}))
        return;
    ui::DataControl &data2 = Data(2);
    const bool changing = m_recordMode == EditMode;
    try {
        if (changing) {
            // A child deleted meanwhile is said once; what the boxes show is then added by the next Accept.
            ui::ChangeSave save(data2);
            data2.UpdateRecord();
            save.Done();
        } else {
            Child child;
            child.lastName = m_chText[kChildLastName]->text();
            child.firstName = m_chText[kChildFirstName]->text();
            // Neither option chosen: not known (one blank), never a sex assumed.
            child.sex = m_optionChMale->isChecked()     ? QStringLiteral("M")
                        : m_optionChFemale->isChecked() ? QStringLiteral("F")
                                                        : QStringLiteral(" ");
            child.birthDate = ui::ParseDate(m_chBirthDate->text());
            child.baptized = m_chkChild[0]->isChecked();
            child.firstEucharist = m_chkChild[1]->isChecked();
            child.confirmed = m_chkChild[2]->isChecked();
            child.catechism = m_chkChild[3]->isChecked();
            child.remarks = ui::StoredPlainText(QString(), ui::BoxText(m_chMlText));
            AddChild(m_familyDb, FamilyId(), child);
            data2.Refresh();
            data2.MoveLast();
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(changing ? data2.SaveFailureText(error) : error.Description());
        return;
    }
    m_ministryPanel->show();
    LeaveEditMode();
    m_addButton->setFocus();
}

void ParForm::CancelRecord()
{
    HideTip(true);
    const int tab = m_tabs->currentIndex();
    const bool adding = tab <= kSpouseTab && Data(1).EditMode() == db::EditMode::Add;
    LeaveEditMode();
    m_state.gLookupOn = m_lookupOnCopy;
    DrawListOnOff();
    if (tab == kChildrenTab) {
        LoadChildren();
    } else if (tab == kPledgesTab) {
        m_pledges->CancelPledge();
    } else {
        try {
            Data(1).CancelUpdate();
        } catch (const db::EngineError &) {
            // nothing was pending
        }
        if (adding) {
            try {
                Data(1).MoveFirst();
            } catch (const db::EngineError &) {
                // the list is shown as it stands
            }
        } else {
            // What is stored is shown again; a step that fails does not keep the others from running, and
            // the first failure is said once, so the boxes are not taken for what is stored.
            std::optional<QString> failure;
            for (void (ParForm::*step)() :
                 {&ParForm::ShowSpouse, &ParForm::ShowFamilyCaption, &ParForm::ShowFamilyOptions}) {
                try {
                    (this->*step)();
                } catch (const db::EngineError &error) {
                    if (!failure)
                        failure = error.Description();
                }
            }
            if (failure)
                services().boxes.Error(*failure);
        }
    }
    m_addButton->setFocus();
}

void ParForm::DeleteRecord()
{
    const int tab = m_tabs->currentIndex();
    if (tab == kPledgesTab && !MayChangeDonations(m_state))
        return;
    if (tab == kChildrenTab && Data(2).RecordCount() == 0) {
        ShowError(QStringLiteral("There is no child to delete."), kNoRecord);
        return;
    }
    if (tab == kPledgesTab && Data(4).RecordCount() == 0) {
        ShowError(QStringLiteral("There is no pledge to delete."), kNoRecord);
        return;
    }
    if (FamilyListEmpty()) {
        ShowError(kNoFamily, kNoRecord);
        return;
    }
    HideTip(true);
    if (m_sidePanel == SidePanel::Donations)
        DonationPanelClick();
    else if (MinistriesShown())
        MinistryPanelClick();
    if (tab == kChildrenTab)
        DeleteChild();
    else if (tab == kPledgesTab)
        m_pledges->DeletePledge();
    else
        DeleteFamily();
}

bool ParForm::AskDelete(const ui::DataControl &records, const QString &title, const QString &more)
{
    QString name;
    try {
        name = records.Field(QStringLiteral("First Name")).ToString() + QLatin1Char(' ') +
               records.Field(QStringLiteral("Last Name")).ToString();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return false;
    }
    return services().boxes.AskYesDefaultNo(QStringLiteral("Delete ") + name + QLatin1Char('?') + more,
                                            title);
}

void ParForm::DeleteChild()
{
    ui::DataControl &data2 = Data(2);
    const int childId = data2.HasCurrent() ? data2.Field(QStringLiteral("ID")).ToInt() : 0;
    const int familyId = FamilyId();
    // The child and its memberships as they stand when asked: the delete takes those or nothing.
    std::optional<db::Database> ministry;
    datastore::AskedRows asked;
    try {
        ministry = OpenMinistryFile(m_pastYearDir, m_state.gDataDir);
        asked = ChildDeletion(m_familyDb, ministry, familyId, childId);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    if (!AskDelete(data2, QStringLiteral("Delete Child")))
        return;
    ui::BusyCursor busy;
    std::optional<QString> changed;
    try {
        // The child and its memberships go together, or the child stays.
        changed = DeleteChildAsAsked(ministry, familyId, childId, asked, [&] { data2.Recordset().Delete(); });
    } catch (const db::EngineError &error) {
        busy.Restore();
        services().boxes.Show(QString::number(error.Number()) + QLatin1Char('\n') +
                                  QStringLiteral("Record not deleted"),
                              QStringLiteral("Delete"), ui::MsgIcon::Exclamation);
        LoadChildren();
        return;
    }
    if (changed) {
        busy.Restore();
        services().boxes.Show(*changed + QStringLiteral(" The children are shown as they now stand."),
                              QStringLiteral("Delete Child"), ui::MsgIcon::Exclamation);
    }
    LoadChildren();
}

void ParForm::DeleteFamily()
{
    ui::DataControl &data1 = Data(1);
    const int familyId = FamilyId();
    if (familyId == kLooseFamilyId) {
        services().boxes.Show(LooseFamilyRefusal(), QStringLiteral("Delete Record"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    // What the delete takes, as it stands when asked: the family's gifts leave the weekly totals of past
    // batches too, and the question says how much; a Yes deletes that or nothing.
    std::optional<db::Database> ministry;
    datastore::AskedRows asked;
    try {
        ministry = OpenMinistryFile(m_pastYearDir, m_state.gDataDir);
        asked = FamilyDeletion(m_familyDb, ministry, familyId);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    if (!AskDelete(data1, QStringLiteral("Delete record"), GiftsLeavingText(asked)))
        return;
    ui::BusyCursor busy;
    const auto showAgain = [&] {
        try {
            data1.Refresh();
            data1.FindFirst(QStringLiteral("ID = %1").arg(familyId));
        } catch (const db::EngineError &) {
            // the list shows its first family
        }
    };
    try {
        // One transaction over Parishio.mdb and Ministry.mdb: the family with its spouse, children, pledges
        // and donations (the relations cascade), its donations taken out of the weekly totals, and the
        // memberships of all its people.
        if (const std::optional<QString> changed = DeleteFamilyAsAsked(m_familyDb, ministry, familyId, asked,
                                                                       [&] { data1.Recordset().Delete(); })) {
            busy.Restore();
            services().boxes.Show(*changed + QStringLiteral(" The family is shown as it now stands."),
                                  QStringLiteral("Delete record"), ui::MsgIcon::Exclamation);
            showAgain();
            return;
        }
    } catch (const db::EngineError &error) {
        busy.Restore();
        services().boxes.Error(error.Description());
        showAgain();
        return;
    }
    data1.NotifyRowsChanged();
    data1.Step(1, ui::EndRule::Stay);
}

} // namespace vestrel::parish
