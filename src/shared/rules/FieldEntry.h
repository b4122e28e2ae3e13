#pragma once

#include "shared/rules/LookupTable.h"
#include "ui/FirstKey.h"

#include <QString>
#include <qnamespace.h>

#include <optional>
#include <vector>

// How a record form's fields are typed, held as data: each entry control with its kind and codes, the order
// that Enter, Down and Tab walk forward and Up and Shift+Tab back, and the fields that offer a pick list.
// Every record window reads its own tables.
namespace vestrel::shared {

// The kind of an entry control decides its focus, first-key and date rules.
enum class EntryKind {
    Name,       // a text box of names and words: the first key replaces the text and is a capital
    ChurchLine, // a line of the church block: lit with the block, first key as a name box
    Date,       // checked when left; the calendar on double-click and F2
    Phone,      // the church's prefix offered while adding
    Envelope,   // an envelope number: formatted and checked for a duplicate when left
    Remarks,    // several lines: Enter and the arrows stay inside
    Check,
    Option,
};

using ui::FirstKey;

// What a control does with PickField when it gets the focus.
enum class PickRule {
    None,            // -1
    Own,             // its own code
    OwnWhenListsOn,  // its own code while the pick lists are on, else -1
    OwnWhenListsOff, // its own code while the pick lists are off, else -1
    Unchanged,
};

// Where a double-click or F2 puts a special character (a date box opens the calendar instead).
enum class SpecialAt { None, End, Caret };

struct EntryControl
{
    QString name{}; // "bText(0)", "sacDate"
    EntryKind kind = EntryKind::Name;
    int code = -1;         // the field code: an array member's index, a code of its own, -1 for none
    QString controlType{}; // what onGotFocus is given ("T", "D", "N"); empty: it is not called
    PickRule pick = PickRule::None;
    FirstKey firstKey = FirstKey::None;
    SpecialAt special = SpecialAt::None;
    int calendarField = 0;           // a date box: the number CalendarField takes
    bool checkAfterCalendar = false; // the date is checked again once the calendar closes
    QString onlyWithOption{};        // takes the focus only while this option is chosen (else Cancel does)
    bool religionOnFocus = false;    // an empty box of a new record takes the church's religion
    bool trimOnLeave = false;        // leading and trailing blanks go when the box is left
    bool dateRequired = false;       // a date box that refuses a blank as well
    QString buttonsType{};           // without controlType: the edit bar's buttons set by this kind alone
};

// Where a key moves the focus from a control.
struct Step
{
    QString to;               // the next control; empty: the focus stays
    QString applicants;       // in the applicant view, this control instead
    QString unchecked;        // from a check box that is not checked, this control instead
    QString notChosen;        // to an option that is not chosen, this control instead
    QString whenFilled;       // `to` only while this box holds text, else orElse
    QString orElse;           // when the control named cannot take the focus (disabled, hidden)
    bool accept = false;      // the record's Accept runs instead of a move
    bool lookupFirst = false; // a pending family look-up runs first

    Step &Applicants(const QString &name)
    {
        applicants = name;
        return *this;
    }
    Step &Unchecked(const QString &name)
    {
        unchecked = name;
        return *this;
    }
    Step &NotChosen(const QString &name)
    {
        notChosen = name;
        return *this;
    }
    Step &WhenFilled(const QString &name)
    {
        whenFilled = name;
        return *this;
    }
    Step &OrElse(const QString &name)
    {
        orElse = name;
        return *this;
    }
    Step &LookupFirst()
    {
        lookupFirst = true;
        return *this;
    }
};
Step Go(const QString &to);
Step Stay();
Step AcceptStep();

struct MoveRow
{
    QString control;
    Step down; // Down, and Enter unless enter says otherwise
    Step up;
    std::optional<Step> enter; // Enter where it differs from Down
    bool enterToggles = false; // Enter toggles a check box, or chooses an option, before moving on
};

// A field that offers a pick list, and where taking a value from it moves the focus.
struct PickListField
{
    int code = -1;
    LookupList list = LookupList::LastNames;
    QString takeTo{};   // where a value taken moves the focus; empty: as Down does
    QString chosenTo{}; // a church list with an entry chosen (the church block forms)
    QString array{};    // where pages share codes: the field array the field belongs to ("" any)
    QString switchTo{}; // where the pick-list switch sends the focus instead of the field
    // A list read from a data file through this stored query instead of Lookup.mdb: its names are never
    // added to or deleted from. Its caption then names it.
    QString registerQuery{};
    QString caption{};
    // A list read by this statement from a data file of the data folder ("\\Ministry.mdb"): read-only.
    QString statement{};
    QString file{};
    // Taking a value saves the record (the last box of the record).
    bool acceptOnTake = false;

    bool FromDataFile() const { return !registerQuery.isEmpty() || !statement.isEmpty(); }
    // A list of Lookup.mdb of that kind (not one read from a data file).
    bool IsLookup(LookupList kind) const { return !FromDataFile() && list == kind; }
};

// A key that walks the field order. Tab goes on as Down does and Shift+Tab back as Up does, so a user who
// tabs meets the fields, and what leaving them runs (a family look-up, an envelope check), in the order one
// who presses Enter meets them.
enum class FieldKey { None, Enter, Down, Up, Tab, BackTab };
FieldKey FieldKeyOf(int key, Qt::KeyboardModifiers modifiers);

// The step a key takes from a row: Enter's own where the row has one, else Down's; Tab Down's; Shift+Tab
// Up's. Tab never saves the record: where Down would accept it, Tab goes to the Accept button instead.
Step StepOf(const MoveRow &row, FieldKey key);
// The Accept button that Tab goes to at the end of a record, and the Cancel button that takes the focus
// from a control its option keeps closed.
inline constexpr char kAcceptButton[] = "AcceptButton";
inline constexpr char kCancelButton[] = "CancelButton";

struct FieldEntryTables
{
    std::vector<EntryControl> controls;
    std::vector<MoveRow> moves;
    std::vector<PickListField> pickLists;
    // Churches may be deleted from the church list.
    bool deletesChurches = false;
    // The control whose focus runs a pending family look-up ("" for none).
    QString lookupOnFocus;
    // F2 in a pick list puts a special character into it (else it does nothing).
    bool listSpecialChars = true;
    // How a box reads "the caret at the start" for its first key, and whether Backspace there empties it.
    ui::Caret firstKeyCaret = ui::Caret::SelectionStart;
    bool backspaceEmpties = false;

    // The step a key takes from a control (StepOf its row; Stay where it has none). An option group is one
    // stop for Tab and Shift+Tab, as it is for Enter: from an option they pass over the other options of
    // its group, the options that its Down and Up steps lead to one after the other.
    Step StepFrom(const QString &control, FieldKey key) const;

    const EntryControl *Control(const QString &name) const;
    const EntryControl *ControlOfCode(int code) const;
    const EntryControl *CalendarBox(int calendarField) const;
    const MoveRow *Move(const QString &name) const;
    // The list of the field of that code; `control` names the field where pages share codes.
    const PickListField *PickList(int code, const QString &control = {}) const;
};

} // namespace vestrel::shared
