#include "shared/PickLists.h"

#include "db/EngineError.h"
#include "os/SettingsStore.h"
#include "shared/CUI.h"
#include "shared/rules/FieldEntry.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/FieldEvents.h"
#include "ui/FirstKey.h"
#include "ui/FormBase.h"
#include "ui/KeyPreview.h"
#include "ui/MessageBoxes.h"
#include "ui/Panel3D.h"
#include "ui/Services.h"
#include "ui/SimpleCombo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vestrel::shared {

namespace {

const QString kSwitchKey = QStringLiteral("Onlookup");

} // namespace

qint16 LookupSwitchSetting::Read(const os::SettingsStore &settings)
{
    bool ok = false;
    const int value = settings.Read(kSwitchKey, QStringLiteral("0")).trimmed().toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        return 0;
    return static_cast<qint16>(value);
}

void LookupSwitchSetting::Write(os::SettingsStore &settings, bool on)
{
    settings.Write(kSwitchKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

PickList PickListOf(LookupList list, int combo, bool keep)
{
    const LookupListTraits &traits = TraitsOf(list);
    PickList pick{traits.caption, traits.query, traits.table};
    pick.combo = combo;
    pick.keep = keep;
    return pick;
}

PickLists::PickLists(startup::AppState &state, const ui::Services &services, PickListHost &host,
                     Widgets widgets, Options options)
    : m_state(state), m_services(services), m_host(host), m_widgets(std::move(widgets)), m_options(options)
{
    for (size_t i = 0; i < m_widgets.combos.size(); ++i) {
        ui::SimpleCombo *combo = m_widgets.combos[i];
        const int index = static_cast<int>(i);
        QObject::connect(combo->LineEdit(), &QLineEdit::textEdited, combo, [this, index] { Mirror(index); });
        // An entry clicked shows in the box, with the caret at the start for the next key.
        QObject::connect(combo, &ui::SimpleCombo::Clicked, combo, [this, combo, index] {
            combo->SetSelStart(0);
            Mirror(index);
        });
        QObject::connect(combo, &ui::SimpleCombo::DoubleClicked, combo, [this, index] { Take(index); });
        ui::KeyPreview::TakesOwnEscape(combo);
    }
    // A box whose list Escape closed opens it again once it has been left.
    m_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget *old, QWidget *) {
        if (old && old == m_closedFor)
            m_closedFor = nullptr;
    });
}

PickLists::~PickLists()
{
    QObject::disconnect(m_focusWatch);
}

bool PickLists::Show(const PickList &list, QWidget *box)
{
    if (box && box == m_closedFor)
        return false;
    m_closedFor = nullptr;
    ++m_openings;
    m_list = list;
    m_served = box;
    ui::SimpleCombo *combo = m_widgets.combos.at(static_cast<size_t>(list.combo));
    // The list that served the last field may still hold the focus: it hides once the new one has it.
    for (ui::SimpleCombo *other : m_widgets.combos)
        if (other != combo && !other->hasFocus())
            other->hide();
    m_widgets.switchPanel->show();
    m_widgets.caption->show();
    if (m_widgets.findList)
        m_widgets.findList->hide();
    m_widgets.caption->setText(list.caption);
    {
        ui::BusyCursor busy;
        try {
            const db::Database database = m_host.PickListDatabase(list);
            m_table = list.statement.isEmpty() ? LookupTable::Open(database, list.query, list.table, list.sql)
                                               : LookupTable::OpenStatement(database, list.statement);
            if (!list.keep) {
                combo->Clear();
                combo->SetText(QString());
            }
            if (combo->ListCount() == 0)
                for (const LookupTable::Entry &entry : m_table.Entries())
                    Insert(combo, entry.name, entry.row);
        } catch (const db::EngineError &error) {
            busy.Restore();
            m_services.boxes.Error(error.Description());
            m_host.HidePickLists();
            return false;
        }
    }
    m_widgets.deleteButton->setVisible(list.deletes && m_table.CanChange());
    if (box)
        QWidget::setTabOrder(box, combo);
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    for (ui::SimpleCombo *other : m_widgets.combos)
        if (other != combo)
            other->hide();
    return true;
}

void PickLists::Hide()
{
    // A list hidden with the focus would hand it to the next field in the chain, which opens its own list.
    if (m_options.parkFocus)
        for (ui::SimpleCombo *combo : m_widgets.combos)
            if (combo->hasFocus())
                m_options.parkFocus->setFocus();
    for (ui::SimpleCombo *combo : m_widgets.combos)
        combo->hide();
    if (m_widgets.findList)
        m_widgets.findList->hide();
    m_widgets.deleteButton->hide();
    m_widgets.caption->hide();
}

int PickLists::IndexOf(const QObject *lineEdit) const
{
    for (size_t i = 0; i < m_widgets.combos.size(); ++i)
        if (lineEdit && m_widgets.combos[i]->LineEdit() == lineEdit)
            return static_cast<int>(i);
    return -1;
}

bool PickLists::Event(QObject *watched, QEvent *event)
{
    const int index = IndexOf(watched);
    if (index < 0)
        return false;
    return ui::RouteFieldEvent(
        event, [this, index] { GotFocus(index); }, [this, index] { LostFocus(index); },
        [this, index](QKeyEvent *key) { return Key(index, key); });
}

void PickLists::GotFocus(int index)
{
    // A special character was just put into the list from the main window's Tools menu.
    if (m_state.gSpCharInCombo) {
        m_state.gSpCharInCombo = false;
        return;
    }
    if (!m_host.PickListsEditable())
        return;
    m_host.PickListFocused();
    QWidget *box = m_served;
    if (!box)
        return;
    ui::SetColours(box, m_options.servedColour, ui::kNavy);
    // The list starts with the box's text, wholly selected with the caret at the start, so the first key
    // typed replaces it as it would in the box.
    ui::SimpleCombo *combo = m_widgets.combos[static_cast<size_t>(index)];
    combo->SetText(ui::BoxText(box));
    combo->SelectAllFromStart();
}

void PickLists::LostFocus(int index)
{
    if (!m_host.PickListsEditable())
        return;
    // The box the list served, even when a value taken has already moved the focus on.
    QWidget *box = m_served;
    ui::SimpleCombo *combo = m_widgets.combos[static_cast<size_t>(index)];
    if (m_host.PickListLeaving(box, *combo) || !box)
        return;
    // An entry chosen with the arrow keys is the box's value too.
    if (m_options.caretHomeOnLeave) {
        ui::SetBoxText(box, combo->Text());
        shared::gHelper.onLostFocus(box);
    } else {
        shared::gHelper.onLostFocus(box);
        ui::SetBoxText(box, combo->Text());
    }
}

// The box shows what is typed in its list.
void PickLists::Mirror(int index)
{
    if (!m_host.PickListsEditable())
        return;
    if (auto *box = qobject_cast<QLineEdit *>(m_served.data())) {
        box->setText(m_widgets.combos[static_cast<size_t>(index)]->Text());
        box->update();
    }
}

void PickLists::MirrorShown()
{
    if (ui::SimpleCombo *combo = ShownCombo())
        Mirror(IndexOf(combo->LineEdit()));
}

bool PickLists::Key(int index, QKeyEvent *key)
{
    if (!m_host.PickListsEditable())
        return false;
    if (key->key() == Qt::Key_Escape && !(key->modifiers() & ~Qt::KeypadModifier)) {
        CloseOnEscape();
        return true;
    }
    if (m_host.PickListFormKey(key))
        return true;
    ui::SimpleCombo *combo = m_widgets.combos[static_cast<size_t>(index)];
    const int code = key->key();
    const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
    if (code == Qt::Key_F2 && plain) {
        m_host.PickListSpecialChars();
        return true;
    }
    // Tab leaves the list as Enter does, Shift+Tab goes back as Up does from the box.
    const FieldKey move = FieldKeyOf(code, key->modifiers());
    if (move == FieldKey::BackTab)
        return m_host.PickListBack(m_served);
    if (move == FieldKey::Enter || move == FieldKey::Tab) {
        // A name the table lacks in any letter case joins it.
        try {
            const QString text = combo->Text();
            if (m_list.learns && m_table.Add(text))
                Insert(combo, text);
        } catch (const db::EngineError &error) {
            m_services.boxes.Error(error.Description());
            combo->setFocus(Qt::OtherFocusReason);
            return true;
        }
        Take(index);
        return true;
    }
    // The first letter typed at the start of the list's text is a capital.
    if (ui::TypeFirstKey(combo->LineEdit(), key, ui::FirstKey::CapitalLetter)) {
        Mirror(index);
        return true;
    }
    return false;
}

void PickLists::Take(int index)
{
    ui::SimpleCombo *combo = m_widgets.combos[static_cast<size_t>(index)];
    const int openings = m_openings;
    m_host.TakePickListValue(m_served, *combo);
    // The next field may have opened a list of its own; otherwise the lists close. With nowhere to go the
    // list stays open.
    if (m_openings == openings && !combo->hasFocus())
        m_host.HidePickLists();
}

// An Escape meant to get rid of the list costs nothing typed: the box the list served takes the focus back
// with what the list shows, as when the list is left, and stays without its list until it is left; the next
// Escape is the form's.
void PickLists::CloseOnEscape()
{
    QWidget *box = m_served;
    m_closedFor = box;
    // The box takes the focus before the list hides, so the focus goes to no other field.
    if (box && box->isVisible() && box->isEnabled())
        box->setFocus(Qt::OtherFocusReason);
    m_host.HidePickLists();
}

void PickLists::DeleteEntry()
{
    ui::SimpleCombo *combo = ShownCombo();
    if (!combo || !DeleteShown())
        return;
    ui::BusyCursor busy;
    try {
        const int chosen = combo->ListIndex();
        if (m_list.byRow) {
            if (chosen >= 0)
                m_table.DeleteRow(combo->ItemData(chosen).toByteArray(), combo->List(chosen));
            else
                m_table.Delete(combo->Text());
            combo->SetText(QString());
            Show(m_list, m_served);
            return;
        }
        const QString name = combo->Text();
        const bool deleted = m_table.Delete(name);
        if (chosen >= 0)
            combo->RemoveItem(chosen);
        else if (deleted)
            combo->RemoveItem(combo->FindExact(name));
        combo->update();
    } catch (const db::EngineError &error) {
        busy.Restore();
        m_services.boxes.Error(error.Description());
        // A row refused as changed elsewhere: the list shows its rows as they now stand.
        if (m_list.byRow && error.Is(db::ErrorNumber::RecordChanged))
            Show(m_list, m_served);
        return;
    }
    busy.Restore();
    combo->setFocus(Qt::OtherFocusReason);
}

bool PickLists::Switch()
{
    const bool on = m_state.gLookupOn == 0;
    m_state.gLookupOn = on ? 1 : 0;
    LookupSwitchSetting::Write(m_services.settings, on);
    return on;
}

ui::SimpleCombo *PickLists::ShownCombo() const
{
    for (ui::SimpleCombo *combo : m_widgets.combos)
        if (!combo->isHidden())
            return combo;
    return nullptr;
}

bool PickLists::DeleteShown() const
{
    return !m_widgets.deleteButton->isHidden();
}

void PickLists::Insert(ui::SimpleCombo *combo, const QString &name, const QVariant &row) const
{
    if (m_options.sorted)
        combo->AddItem(name, row);
    else
        combo->AppendItem(name, row);
}

} // namespace vestrel::shared
