/*
 * Runs the record frame's add, edit and cancel steps. AddRecord keeps the carried fields' text,
 * switches the navigator to add mode, proposes an ID through FreeId, opens a new row and fills in
 * defaults and kept values. The proposal is stored in m_newId, and TakeNewId checks it again
 * before use. EditRecord can close the pick lists while a record changes. CancelRecord and
 * AddLostRecord put the form's lookup setting back through RestoreLookupSwitch and return to view
 * mode.
 */
#include "shared/RecordFrame.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>

namespace vestrel::shared {

void RecordFrame::AddRecord()
{
    HideTip();
    if (RecordMode() != ViewMode || !Data1().IsOpen())
        return;
    // Read from the record still shown, before AddNew opens the blank row, so the new record can
    // start with them.
    QHash<QString, QString> kept;
    for (const QString &name : m_traits.carriedOnAdd) {
        if (QWidget *box = Named(name))
            kept.insert(name, ui::BoxText(box));
    }
    m_nav->SetMode(AddMode);

    int id = 0;
    try {
        id = FreeId();
        // FreeId returns kHighestRecordId + 1 when no ID is free; ShowViewMode undoes the add mode
        // set above.
        if (id > kHighestRecordId) {
            services().boxes.Show(NoIdLeftText(), QStringLiteral("Record Error"), ui::MsgIcon::Exclamation);
            ShowViewMode();
            return;
        }
        Data1().AddNew();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
        ShowViewMode();
        return;
    }
    // Stored only once AddNew has succeeded; TakeNewId treats it as a proposal to check again.
    m_newId = id;
    Data1().SetCaption(QStringLiteral("Adding New Record"));
    // Only what the fields hold whole: a default or a kept value too long for the file shown leaves its box
    // for the user to type.
    for (const AddDefault &value : m_traits.defaultsOnAdd) {
        ui::OfferText(Named(value.box), value.value == ChurchDefault::Religion ? m_state.gChurchReligion
                                        : value.value == ChurchDefault::Pastor ? m_state.gPastor
                                                                               : m_state.CityAndProvince());
    }
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
        ui::OfferText(Named(it.key()), it.value());
    AddStarted();
    UpdateDependents();
    ShowEditMode();
    ShowFirstPage();
    if (QWidget *first = AddFocus())
        first->setFocus();
}

QString RecordFrame::NoIdLeftText() const
{
    return shared::NoIdLeftText(m_traits.table);
}

int RecordFrame::FreeId()
{
    // The next ID is used while it is within range; past the top, a gap in the table is searched,
    // and kHighestRecordId + 1 means none is left.
    const int next = NextId();
    if (next <= kHighestRecordId)
        return next;
    return FreeIds(ShownDb(), m_traits.table).Next().value_or(kHighestRecordId + 1);
}

int RecordFrame::TakeNewId()
{
    // The number shown at New is only a proposal: another computer may have taken it since.
    const int id = IdFree(ShownDb(), m_traits.table, m_newId) ? m_newId : FreeId();
    // Throwing makes the caller's save fail with the same no-ID text that AddRecord shows.
    if (id > kHighestRecordId)
        throw db::EngineError(db::ErrorNumber::NumericOverflow, NoIdLeftText());
    m_newId = id;
    return id;
}

void RecordFrame::AddLostRecord()
{
    // Starts above the limit, so an EngineError from FreeId counts as no ID left and ends the
    // change below.
    int id = kHighestRecordId + 1;
    try {
        id = FreeId();
    } catch (const db::EngineError &) {
        // no ID to add it under: the change ends below
    }
    // With no ID, the pending change is dropped and the lookup switch is put back, as CancelRecord
    // does.
    if (id > kHighestRecordId) {
        Data1().CancelUpdate();
        RestoreLookupSwitch();
        ShowViewMode();
        return;
    }
    m_nav->SetMode(AddMode);
    m_newId = id;
    Data1().SetCaption(QStringLiteral("Adding New Record"));
    LostRecordAdded();
}

QWidget *RecordFrame::AddFocus() const
{
    return ArrayBox(m_traits.lastNameIndex);
}

void RecordFrame::EditRecord()
{
    HideTip();
    if (RecordMode() != ViewMode || !RequireRecords())
        return;
    // A placeholder row can exist even when the navigator reports records, so it gets its own
    // message.
    if (OnPlaceholderRow()) {
        NoRecord(QStringLiteral("There is no record to edit."));
        return;
    }
    try {
        Data1().Edit();
    } catch (const db::EngineError &e) {
        // No current record (3021) ends Edit without a word, as the registers always have: the box above
        // already said when there is nothing to edit.
        if (!e.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Plain(e.Description());
        return;
    }
    m_nav->SetMode(EditMode);
    // The pick lists stay closed while a record is changed, until Accept or Cancel.
    if (m_traits.editClosesLists) {
        // Zero turns the lists off; RestoreLookupSwitch later restores m_formLookupOn.
        m_state.gLookupOn = 0;
        DrawListOnOff(false);
    }
    Data1().SetCaption(m_traits.editingCaption);
    ShowEditMode();
    if (QWidget *first = EditFocus())
        first->setFocus();
}

QWidget *RecordFrame::EditFocus() const
{
    return ArrayBox(m_traits.lastNameIndex);
}

bool RecordFrame::RequireRecords()
{
    if (m_nav->HasRecords())
        return true;
    NoRecord(m_traits.NoRecordText());
    return false;
}

void RecordFrame::NoRecord(const QString &text)
{
    services().boxes.Show(text, QStringLiteral("No record"), ui::MsgIcon::Information);
}

void RecordFrame::ShowAcceptError(const QString &text)
{
    if (m_traits.acceptError == AcceptErrorBox::Plain)
        services().boxes.Plain(text);
    else
        services().boxes.Error(text);
}

void RecordFrame::RestoreLookupSwitch()
{
    m_state.gLookupOn = m_formLookupOn;
    // The switch is drawn as on only when the stored value is exactly 1.
    DrawListOnOff(m_formLookupOn == 1);
}

void RecordFrame::CancelRecord()
{
    HideTip();
    if (RecordMode() != EditMode && RecordMode() != AddMode)
        return;
    RestoreLookupSwitch();
    Data1().CancelUpdate();
    ShowViewMode();
    // With no current row, or a blank last or first name, the view falls back to the first record
    // instead of redisplaying that row.
    if (!Data1().HasCurrent() || CurrentText(m_traits.lastNameField).isEmpty() ||
        CurrentText(m_traits.firstNameField).isEmpty())
        Data1().MoveFirst();
    else
        Data1().ShowCurrent();
    if (m_traits.cancelFocusesAdd)
        FocusAddButton();
}

} // namespace vestrel::shared
