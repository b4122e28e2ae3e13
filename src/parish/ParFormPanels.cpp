// The side panel of the family record form (pick lists, find, the donation and ministry panels), the
// pledges tab and the sort command. Their controls are laid out with the form; what each does beyond
// opening and closing with the form's modes belongs to the panels themselves.

#include "parish/ParForm.h"

#include "db/EngineError.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

void ParForm::ShowLookupList()
{
    // The pick lists are filled by the side panel's own behaviour; until then the field is typed freely.
    HideLookupLists();
}

void ParForm::HideLookupLists()
{
    for (QComboBox *combo : m_combo)
        combo->hide();
    m_findCombo->hide();
    m_plDeleteButton->hide();
    m_fieldName->hide();
    SetHelpContextID(1000);
}

void ParForm::LoadPledges()
{
    try {
        ui::DataControl &data4 = Data(4);
        data4.SetRecordSource(
            QStringLiteral("Select * from Pledges Where [Parishioner ID] = %1").arg(std::max(FamilyId(), 0)));
        data4.Refresh();
    } catch (const db::EngineError &error) {
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Error(error.Description());
    }
}

void ParForm::ShowPledgesTab()
{
    ShowTab(4);
    m_recordMode = 0;
    m_pledgeGrid->setEnabled(true);
    LoadPledges();
    if (m_addButton->isVisible() && m_addButton->isEnabled())
        m_addButton->setFocus();
}

void ParForm::MinistryPanelClick() {}

void ParForm::DonationPanelClick() {}

void ParForm::LoadMemberships() {}

void ParForm::LoadDonations() {}

void ParForm::FindRecords()
{
    if (FamilyListEmpty())
        services().boxes.Show(QStringLiteral("There is no record in Parishioners table."),
                              QStringLiteral("No record"), ui::MsgIcon::Information);
}

void ParForm::SortRecords() {}

bool ParForm::AddPledge()
{
    return false;
}

bool ParForm::EditPledge()
{
    return false;
}

void ParForm::AcceptPledge()
{
    LeaveEditMode();
    m_addButton->setFocus();
}

void ParForm::CancelPledge()
{
    LoadPledges();
}

void ParForm::DeletePledge() {}

} // namespace vestrel::parish
