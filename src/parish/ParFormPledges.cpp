// The family record form's side of the pledges tab: showing the tab, and the toolbar's commands there for a
// level that may not change pledges.

#include "parish/ParForm.h"

#include "parish/FamilyPledgesTab.h"

#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

// The toolbar's New, Change and Delete act on the pledges while their tab shows; a level that may not
// change them finds the three off there, and as they were on every other tab.
void ParForm::ShowPledgeRights(int tab)
{
    const bool readOnly = tab == kPledgesTab && !MayChangeDonations(m_state);
    if (readOnly == m_pledgesReadOnly)
        return;
    m_pledgesReadOnly = readOnly;
    for (QToolButton *button : {m_addButton, m_editButton, m_deleteButton}) {
        if (readOnly) {
            button->setProperty("EnabledOffPledges", button->isEnabled());
            button->setEnabled(false);
        } else {
            button->setEnabled(button->property("EnabledOffPledges").toBool());
        }
    }
}

void ParForm::ShowPledgesTab()
{
    ShowTab(kPledgesTab);
    m_recordMode = ViewMode;
    m_pledges->ShowTab(FamilyId());
    if (m_addButton->isVisible() && m_addButton->isEnabled())
        m_addButton->setFocus();
}

} // namespace vestrel::parish
