// The family record's pick lists: which list serves which field, typing in a list, taking a value, adding
// and deleting names, and the switch that turns the lists on and off.

#include "parish/ParForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <array>

namespace vestrel::parish {

namespace {

// The files the lists read: the lists of Lookup.mdb name their table and can be changed; the others are the
// distinct values of Parishio.mdb.
enum ListFile { LookupFile, ParishFile };

// One pick list: the combo that shows it, its caption, and where its names come from.
struct ListRow
{
    int combo;
    const char *caption;
    const char *query;
    const char *table; // empty for the read-only lists
    const char *sql;   // the text that makes the stored query again when the file lacks it
};

constexpr std::array<ListRow, 10> kLists{{
    {0, "Last Name:", "LNameLookup", "Last Name", "Select * From [Last Name] Order by Name"},
    {1, "First Name:", "FNameLookup", "First Name", "Select * From [First Name] Order by Name"},
    {2, "Occupation:", "JobLookup", "",
     "Select Distinct Occupation as Name From Parishioners Order by Occupation UNION Select Distinct "
     "Occupation "
     "as Name From Spouse"},
    {3, "Street Name:", "StreetLookup", "",
     "Select Distinct [Street Name] as Name From Parishioners Order by [Street Name]"},
    // The schema has no city list: this form makes it the first time it is wanted.
    {3, "City:", "CityLookup", "", "Select Distinct City as Name From Parishioners Order by City"},
    {4, "Marital Status:", "MarStatusLookup", "",
     "Select Distinct [Marital Status] as Name From Parishioners Order by [Marital Status]"},
    {4, "Religion:", "ReligionLookup", "Religion", "Select * From Religion Order by Name"},
    {4, "Language:", "LanguageLookup", "",
     "Select Distinct Language as Name From Parishioners Order by Language UNION Select Distinct Language as "
     "Name from Spouse"},
    {4, "Group:", "GroupLookup", "", "Select Distinct Group as Name From Parishioners Order by Group"},
    {4, "Team:", "TeamLookup", "", "Select Distinct Team as Name From Parishioners Order by Team"},
}};

// The list of a field: the one its row of the field table names; null when it has none.
const ListRow *ListOf(const shared::EntryControl &entry)
{
    const shared::PickListField *field = FamilyEntry().PickList(entry.code, entry.name);
    if (!field)
        return nullptr;
    const QString query =
        field->registerQuery.isEmpty() ? shared::TraitsOf(field->list).query : field->registerQuery;
    for (const ListRow &list : kLists)
        if (query == QLatin1String(list.query))
            return &list;
    return nullptr;
}

// The name and occupation lists keep their combos for the form's life; the others share two, filled afresh.
shared::PickList MakeList(const ListRow &row)
{
    shared::PickList list{QString::fromLatin1(row.caption), QString::fromLatin1(row.query),
                          QString::fromLatin1(row.table), QString::fromLatin1(row.sql)};
    list.combo = row.combo;
    list.keep = row.combo < 3;
    list.file = list.table.isEmpty() ? ParishFile : LookupFile;
    return list;
}

} // namespace

QWidget *ParForm::ServedField() const
{
    QWidget *field = m_pickField;
    if (!field)
        return nullptr;
    // The Spouse and Children tabs serve their own fields; the others the family's.
    const bool spouse = m_tabs->widget(kSpouseTab)->isAncestorOf(field);
    const bool child = m_tabs->widget(kChildrenTab)->isAncestorOf(field);
    switch (m_tabs->currentIndex()) {
    case kSpouseTab:
        return spouse ? field : nullptr;
    case kChildrenTab:
        return child ? field : nullptr;
    default:
        return spouse || child ? nullptr : field;
    }
}

QLineEdit *ParForm::ListField() const
{
    return qobject_cast<QLineEdit *>(ServedField());
}

void ParForm::ShowLookupList()
{
    QLineEdit *served = ListField();
    const shared::EntryControl *control = EntryOf(served);
    const ListRow *list =
        control && m_tabs->currentWidget()->isAncestorOf(served) ? ListOf(*control) : nullptr;
    if (!list) {
        HideLookupLists();
        return;
    }
    SetHelpContextID(13);
    // The lists take the find list's place in the side panel.
    if (m_sidePanel == SidePanel::Find)
        m_sidePanel = SidePanel::Lists;
    m_picks->Show(MakeList(*list), served);
}

void ParForm::HideLookupLists()
{
    if (m_picks)
        m_picks->Hide();
    if (m_sidePanel == SidePanel::Find)
        m_sidePanel = SidePanel::Lists;
    SetHelpContextID(1000);
}

bool ParForm::PickListsEditable() const
{
    return m_recordMode != ViewMode;
}

db::Database ParForm::PickListDatabase(const shared::PickList &list)
{
    // Both files are the data folder's, also while the form shows a past year.
    const bool lookup = list.file == LookupFile;
    const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
    const QString path = m_state.gDataDir + (lookup ? m_state.gLookupDbFile : m_state.gParishDbFile);
    return creator.CreateIfMissing(lookup ? datastore::DataFile::Lookup : datastore::DataFile::Parish,
                                   QString(), [&] { return db::DBEngine::Workspaces(0).OpenDatabase(path); });
}

void ParForm::PickListFocused()
{
    m_calendarButton->hide();
    m_spCharButton->show();
}

bool ParForm::PickListLeaving(QWidget * /*field*/, ui::SimpleCombo & /*combo*/)
{
    m_spCharButton->show();
    return false;
}

bool ParForm::PickListFormKey(QKeyEvent *key)
{
    // The list stands for its field: Page Down accepts the change, as there. (Escape closes the list only.)
    if ((key->modifiers() & ~Qt::KeypadModifier) || key->key() != Qt::Key_PageDown)
        return false;
    if (QWidget *field = m_picks->ServedBox())
        shared::gHelper.onLostFocus(field);
    m_spCharButton->show();
    m_acceptButton->setFocus();
    m_acceptButton->click();
    return true;
}

bool ParForm::PickListBack(QWidget * /*box*/)
{
    return m_entry->Back(ListField());
}

void ParForm::PickListSpecialChars()
{
    SpCharClicked();
}

void ParForm::HidePickLists()
{
    HideLookupLists();
}

void ParForm::TakePickListValue(QWidget * /*served*/, ui::SimpleCombo &combo)
{
    QLineEdit *field = ListField();
    SetHelpContextID(1000);
    m_spCharButton->show();
    if (!field) {
        HideLookupLists();
        return;
    }
    shared::gHelper.onLostFocus(field);
    field->setText(combo.Text());
    field->update();
    // An entry longer than the field goes in whole, never cut, and is said at once.
    ui::TellOverfilled(services().boxes, {field});

    // A spouse's name taken from a list shows on the Spouse tab, as when it is typed.
    if (field == m_text[kSpouseLastName]) {
        m_lblSpLName->setText(field->text());
    } else if (field == m_text[kSpouseFirstName]) {
        m_lblSpFName->setText(field->text());
        m_tabs->setTabEnabled(kSpouseTab, !field->text().trimmed().isEmpty());
    }
    const shared::EntryControl *entry = EntryOf(field);
    const shared::PickListField *listed = entry ? FamilyEntry().PickList(entry->code, entry->name) : nullptr;
    const shared::MoveRow *row = entry ? FamilyEntry().Move(entry->name) : nullptr;
    QWidget *next = listed && !listed->takeTo.isEmpty() ? Named(listed->takeTo)
                    : row                               ? m_entry->Target(field, row->down)
                                                        : nullptr;
    if (!next) {
        HideLookupLists();
        return;
    }
    // The next field opens its own list by its focus rules; otherwise the lists close.
    next->setFocus(Qt::OtherFocusReason);
}

void ParForm::PLDeleteClick()
{
    HideTip(true);
    m_picks->DeleteEntry();
}

void ParForm::ListOnOffClick()
{
    HideTip(true);
    const bool on = m_picks->Switch();
    m_lookupOnCopy = m_state.gLookupOn;
    DrawListOnOff();
    if (on) {
        // The City box opens its list at its next focus only.
        if (m_pickField && m_pickField != m_text[kCity])
            ShowLookupList();
        return;
    }
    // The field the list served gets the focus back before the list hides, so it goes nowhere else.
    QLineEdit *field = ListField();
    if (field)
        field->setFocus();
    HideLookupLists();
    if (field)
        field->setFocus();
}

} // namespace vestrel::parish
