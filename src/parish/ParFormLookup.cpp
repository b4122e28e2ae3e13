// The family record's pick lists: which list serves which field, typing in a list, taking a value, adding
// and deleting names, and the switch that turns the lists on and off.

#include "parish/ParForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/FieldEvents.h"
#include "ui/FirstKey.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"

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

// One pick list: the combo that shows it, its caption, and where its names come from. The lists of
// Lookup.mdb name their table and can be changed; the others are the distinct values of Parishio.mdb.
struct PickList
{
    int combo;
    const char *caption;
    const char *query;
    const char *table; // empty for the read-only lists
    const char *sql;   // the text that makes the stored query again when the file lacks it
};

constexpr std::array<PickList, 10> kLists{{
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
const PickList *ListOf(const shared::EntryControl &entry)
{
    const shared::PickListField *field = FamilyEntry().PickList(entry.code, entry.name);
    if (!field)
        return nullptr;
    const QString query =
        field->registerQuery.isEmpty() ? shared::TraitsOf(field->list).query : field->registerQuery;
    for (const PickList &list : kLists)
        if (query == QLatin1String(list.query))
            return &list;
    return nullptr;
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
    const PickList *list =
        control && m_tabs->currentWidget()->isAncestorOf(served) ? ListOf(*control) : nullptr;
    if (!list) {
        HideLookupLists();
        return;
    }
    SetHelpContextID(13);
    ++m_listOpenings;
    ui::SimpleCombo *combo = m_combo[static_cast<size_t>(list->combo)];
    // The list that served the last field may still hold the focus: it hides once the new one has it.
    for (ui::SimpleCombo *other : m_combo)
        if (other != combo && !other->hasFocus())
            other->hide();
    m_listOnOff->show();
    m_fieldName->show();
    m_findCombo->hide();
    if (m_sidePanel == SidePanel::Find)
        m_sidePanel = SidePanel::Lists;
    const bool changeable = *list->table != '\0';
    m_plDeleteButton->setVisible(changeable);
    m_fieldName->setText(QString::fromLatin1(list->caption));
    {
        ui::BusyCursor busy;
        try {
            // Both files are the data folder's, also while the form shows a past year.
            const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
            const QString path =
                m_state.gDataDir + (changeable ? m_state.gLookupDbFile : m_state.gParishDbFile);
            const db::Database database = creator.CreateIfMissing(
                changeable ? datastore::DataFile::Lookup : datastore::DataFile::Parish, QString(),
                [&] { return db::DBEngine::Workspaces(0).OpenDatabase(path); });
            m_lookup =
                shared::LookupTable::Open(database, QString::fromLatin1(list->query),
                                          QString::fromLatin1(list->table), QString::fromLatin1(list->sql));
            // The shared lists are filled afresh for each field; the name lists once per form.
            if (list->combo >= 3)
                combo->Clear();
            if (combo->ListCount() == 0)
                for (const shared::LookupTable::Entry &entry : m_lookup.Entries())
                    combo->AppendItem(entry.name, entry.row);
        } catch (const db::EngineError &error) {
            busy.Restore();
            services().boxes.Error(error.Description());
            HideLookupLists();
            return;
        }
    }
    m_listField = ListField();
    if (m_listField)
        setTabOrder(m_listField, combo);
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    for (ui::SimpleCombo *other : m_combo)
        if (other != combo)
            other->hide();
}

void ParForm::HideLookupLists()
{
    // A list hidden with the focus would hand it to the next field in the chain, which opens its own list.
    for (ui::SimpleCombo *combo : m_combo)
        if (combo->hasFocus())
            m_tabs->setFocus();
    for (ui::SimpleCombo *combo : m_combo)
        combo->hide();
    m_findCombo->hide();
    if (m_sidePanel == SidePanel::Find)
        m_sidePanel = SidePanel::Lists;
    m_plDeleteButton->hide();
    m_fieldName->hide();
    SetHelpContextID(1000);
}

bool ParForm::PickListEvent(int index, QEvent *event)
{
    return ui::RouteFieldEvent(
        event, [this, index] { PickListGotFocus(index); }, [this, index] { PickListLostFocus(index); },
        [this, index](QKeyEvent *key) { return PickListKey(index, key); });
}

void ParForm::PickListGotFocus(int index)
{
    // A special character was just put into the list from the main window's Tools menu.
    if (m_state.gSpCharInCombo) {
        m_state.gSpCharInCombo = false;
        return;
    }
    if (QLineEdit *field = m_listField) {
        ui::SetColours(field, ui::kYellow, ui::kNavy);
        // The list starts with the field's text, wholly selected with the caret at the start, so the first
        // key typed replaces it as it would in the field.
        ui::SimpleCombo *combo = m_combo[static_cast<size_t>(index)];
        combo->SetText(field->text());
        combo->SelectAllFromStart();
    }
    m_calendarButton->hide();
    m_spCharButton->show();
}

void ParForm::PickListLostFocus(int index)
{
    m_spCharButton->show();
    // The field the list served, even when a value taken has already moved the focus on.
    QLineEdit *field = m_listField;
    if (!field || m_recordMode == ViewMode)
        return;
    // An entry chosen with the arrow keys is the field's value too.
    field->setText(m_combo[static_cast<size_t>(index)]->Text());
    shared::gHelper.onLostFocus(field);
    field->setCursorPosition(0);
}

// The field shows what is typed in its list.
void ParForm::MirrorList(int index)
{
    if (m_recordMode == ViewMode)
        return;
    if (QLineEdit *field = m_listField) {
        field->setText(m_combo[static_cast<size_t>(index)]->Text());
        field->update();
    }
}

bool ParForm::PickListKey(int index, QKeyEvent *key)
{
    if (m_recordMode == ViewMode)
        return false;
    ui::SimpleCombo *combo = m_combo[static_cast<size_t>(index)];
    const int code = key->key();
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (ui::IsEnterKey(code)) {
        // A name typed into a list of Lookup.mdb joins its table unless the table has it in any letter case.
        try {
            const QString text = combo->Text();
            if (!m_plDeleteButton->isHidden() && m_lookup.Add(text))
                combo->AppendItem(text);
        } catch (const db::EngineError &error) {
            services().boxes.Error(error.Description());
            combo->setFocus();
            return true;
        }
        TakeLookupValue(index);
        return true;
    }
    if (code == Qt::Key_Escape || code == Qt::Key_PageDown) {
        // The list stands for its field: Escape abandons the change and Page Down accepts it, as there.
        if (QLineEdit *field = m_listField)
            shared::gHelper.onLostFocus(field);
        m_spCharButton->show();
        QPushButton *button = code == Qt::Key_Escape ? m_cancelButton : m_acceptButton;
        button->setFocus();
        button->click();
        return true;
    }
    if (code == Qt::Key_F2) {
        SpCharClicked();
        return true;
    }
    // The first letter typed at the start of the list's text is a capital.
    if (ui::TypeFirstKey(combo->LineEdit(), key, ui::FirstKey::CapitalLetter)) {
        MirrorList(index);
        return true;
    }
    return false;
}

void ParForm::TakeLookupValue(int index)
{
    ui::SimpleCombo *combo = m_combo[static_cast<size_t>(index)];
    QLineEdit *field = ListField();
    SetHelpContextID(1000);
    m_spCharButton->show();
    if (!field) {
        HideLookupLists();
        return;
    }
    shared::gHelper.onLostFocus(field);
    field->setText(combo->Text());
    field->update();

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
                    : row                               ? StepTarget(row->down)
                                                        : nullptr;
    if (!next) {
        HideLookupLists();
        return;
    }
    // The next field opens its own list by its focus rules; otherwise the lists close.
    const int openings = m_listOpenings;
    next->setFocus(Qt::OtherFocusReason);
    if (m_listOpenings == openings)
        HideLookupLists();
}

void ParForm::PLDeleteClick()
{
    HideTip(true);
    ui::SimpleCombo *combo = nullptr;
    for (ui::SimpleCombo *candidate : m_combo)
        if (!candidate->isHidden()) {
            combo = candidate;
            break;
        }
    if (!combo || m_plDeleteButton->isHidden())
        return;
    {
        ui::BusyCursor busy;
        try {
            const QString name = combo->Text();
            const int chosen = combo->ListIndex();
            const bool deleted = m_lookup.Delete(name);
            if (chosen >= 0)
                combo->RemoveItem(chosen);
            else if (deleted)
                combo->RemoveItem(combo->FindExact(name));
            combo->update();
        } catch (const db::EngineError &error) {
            busy.Restore();
            services().boxes.Error(error.Description());
            return;
        }
    }
    combo->setFocus(Qt::OtherFocusReason);
}

void ParForm::ListOnOffClick()
{
    HideTip(true);
    const bool on = m_state.gLookupOn == 0;
    m_state.gLookupOn = on ? 1 : 0;
    m_lookupOnCopy = m_state.gLookupOn;
    services().settings.Write(QStringLiteral("Onlookup"), on ? QStringLiteral("1") : QStringLiteral("0"));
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
