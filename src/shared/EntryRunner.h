#pragma once

#include "shared/rules/FieldEntry.h"
#include "ui/RecordMode.h"

#include <QPointer>
#include <QString>

#include <vector>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::shared {

// How a field's help (the calendar, the special characters) was asked for.
enum class HelpAsked { Key, DoubleClick };

// What the entry runner asks of the record window it serves: the window's mode, its own rules for a field
// entered and left, the help of F2, the check of a value a key leaves, the look-up and the Accept a step
// runs, and its view. Each hook says when it runs against the runner's own work; the runner has no rules of
// its own behind a hook, so a window that overrides one has no base to call.
class EntryHost
{
public:
    virtual ~EntryHost() = default;

    virtual ui::RecordMode EntryMode() const = 0;
    // The window's own rules for a field the focus entered while a record is typed: its list, its buttons,
    // its colours, its defaults. Runs after the runner has taken the field as the one entered (a shown
    // record, or a field its option keeps closed, never comes here) and before it offers a new record's
    // telephone the church's prefix.
    virtual void FieldEntered(QWidget *field, const EntryControl &entry) = 0;
    // Its rules for the field the focus left. `checked`: a key that moved on has checked its value already.
    // True keeps the field's rules in force (its value was refused and it has the focus back) and ends the
    // event there. Runs only for the field whose entering rules ran, after the runner has let it go.
    virtual bool FieldLeft(QWidget *field, const EntryControl &entry, bool checked) = 0;
    // F2 in a field that is not a button, or a double-click on it: the calendar or the special characters.
    // Runs while a record is typed; for F2, once the window's own keys (FieldOwnKey) have passed it on.
    virtual void FieldHelp(QWidget *field, const EntryControl &entry, HelpAsked how) = 0;
    // The value of a field a key moves on from: false when it is refused (said, and the focus kept there).
    // Runs once the step has a field to go to, before the focus moves; a step to Accept does not ask it.
    virtual bool FieldValueTaken(QWidget *field, const EntryControl &entry)
    {
        (void)field;
        (void)entry;
        return true;
    }
    // A key of the window's own in a field while a record is typed, before the runner's keys (F2, the moving
    // keys, the first key typed); true when it took the key, and the runner does nothing more with it.
    virtual bool FieldOwnKey(QWidget *field, const EntryControl &entry, QKeyEvent *key)
    {
        (void)field;
        (void)entry;
        (void)key;
        return false;
    }
    // The look-up a step runs first while a record is added (a new record's family), before the step's
    // Accept or move; it may end the add, and the step ends there. False keeps the focus in the field: the
    // user gave the look-up up and goes on typing the record there.
    virtual bool LookupFirst(QWidget *from)
    {
        (void)from;
        return true;
    }
    // The Accept at the end of a record, run in place of a move once the field left has lost its colours.
    virtual void AcceptRecord() = 0;
    // The applicant view, where steps that name a control of their own for it go there. Asked as a step
    // chooses where it leads.
    virtual bool ApplicantView() const { return false; }
    // Brings the page a field lies on into view by the window's own routine, before the field takes the
    // focus; the runner then shows any page of a tab control still hiding it.
    virtual void ShowPageOf(QWidget *field) { (void)field; }
};

// Runs a record window's entry tables (FieldEntryTables) for every record window: the focus entering and
// leaving a field (a shown record hands it to Add; a field its option keeps closed to Cancel), Enter, Down,
// Up, Tab and Shift+Tab moving by the field order, the first key typed, F2 and the double-click, and a step:
// the look-up it runs first, the Accept at the end of a record, the check of the value left, the control it
// leads to. A new record's telephone takes the church's prefix while it is empty. The window hands the
// runner the events of its fields and answers its EntryHost.
class EntryRunner
{
public:
    EntryRunner(QWidget *form, EntryHost &host, const startup::AppState &state);

    // The tables the fields follow; their controls are found in the form by name now, so call this once
    // the record's fields are laid out (again when the fields change).
    void SetTables(const FieldEntryTables *tables);
    const FieldEntryTables *Tables() const { return m_tables; }

    // The field a watched object stands for (a remarks box for its viewport) and a field's entry: null for
    // an object that is no field of the tables.
    QWidget *FieldOf(QObject *watched) const;
    const EntryControl *EntryOf(const QWidget *field) const;
    // A control of the form by name: a field of the tables, else any child (empty names none).
    QWidget *Named(const QString &name) const;

    // Focus, keys and double-clicks of the fields; true when the event ends here.
    bool Event(QObject *watched, QEvent *event);

    // Where a step leads from a field (null: nowhere that can take the focus), and taking it.
    QWidget *Target(QWidget *from, const Step &step) const;
    void RunStep(QWidget *from, const Step &step);
    // Shift+Tab from a field, as a pick list that stands for it goes back; false where it has no row.
    bool Back(QWidget *field);
    // Gives a field the focus, its page brought into view first.
    void MoveFocus(QWidget *field);
    // A control that can take the focus now: enabled, on a shown page (any page of a tab control), and
    // allowed by the option it belongs to.
    bool CanTakeFocus(const QWidget *control) const;

    // The field whose entering rules ran last and that has not been left since.
    QWidget *Focused() const { return m_focused; }

    // A telephone that still holds only the prefix the runner put there is emptied: no number was typed.
    // Leaving the field and a step's Accept do this; a window calls it before an Accept of its own that
    // leaves the focus where it is (Page Down).
    void DropOfferedPrefix();

private:
    bool Editing() const { return ui::Editing(m_host.EntryMode()); }
    bool Entered(QWidget *field, const EntryControl &entry);
    bool Left(QWidget *field, const EntryControl &entry);
    bool Key(QWidget *field, const EntryControl &entry, QKeyEvent *key);
    bool OptionAllows(const QWidget *control) const;
    void FocusAddButton();
    // A new record's telephone starts with the church's prefix; a number typed is kept.
    void OfferPhonePrefix(QWidget *field, const EntryControl &entry);

    QWidget *m_form;
    EntryHost &m_host;
    const startup::AppState &m_state;
    const FieldEntryTables *m_tables = nullptr;
    // The controls of the tables, in their order.
    std::vector<QPointer<QWidget>> m_fields;
    QPointer<QWidget> m_focused;
    // The field a step is leaving after its value was checked.
    QPointer<QWidget> m_leaving;
    // The telephone given the church's prefix, and that prefix.
    QPointer<QLineEdit> m_offered;
    QString m_offeredText;
};

} // namespace vestrel::shared
