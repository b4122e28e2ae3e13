#pragma once

#include "shared/rules/LookupTable.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAbstractButton;
class QEvent;
class QKeyEvent;
class QLabel;
class QObject;
class QWidget;

namespace vestrel::os {
class SettingsStore;
}
namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class Panel3D;
class SimpleCombo;
struct Services;
} // namespace vestrel::ui

namespace vestrel::shared {

// The pick-list switch as the setting Onlookup keeps it between sessions: anything that is not a number
// reads as off.
struct LookupSwitchSetting
{
    static qint16 Read(const os::SettingsStore &settings);
    static void Write(os::SettingsStore &settings, bool on);
};

// One pick list a form offers: where its names come from, its caption and the combo that shows it.
struct PickList
{
    QString caption; // the label above the list, "Last Name:"
    QString query;   // the stored query that yields the column Name
    QString table{}; // the table names are learned into and deleted from; empty: a read-only list
    QString sql{};   // the query's text when neither the file nor the schema has it
    // A statement of the program's own the list reads instead of a stored query: read-only.
    QString statement{};
    int combo = 0; // the form's combo that shows it
    // Filled once and kept while the form lives (the name lists); the others are filled afresh at each
    // opening, as several share one combo.
    bool keep = false;
    bool learns = true;  // Enter adds a name the table lacks (churches join theirs when a record is saved)
    bool deletes = true; // the delete button shows while the table can be changed
    bool byRow = false;  // each entry stands for its own row, also where two share a name (churches)
    // The file it reads, in the form's own codes (PickListHost::PickListDatabase opens it).
    int file = 0;
};

// A list of Lookup.mdb, as LookupList names it.
PickList PickListOf(LookupList list, int combo, bool keep);

// What the pick lists ask of the form that shows them. The lists have no work of their own behind a hook,
// so a form that overrides one has no base to call; each says when it runs against the lists' own work.
class PickListHost
{
public:
    virtual ~PickListHost() = default;

    // A record is being added or edited: only then do the lists take keys and write into boxes. Asked
    // first by each of the lists' focus and key events.
    virtual bool PickListsEditable() const = 0;
    // The database a list reads (throws db::EngineError), asked as the list opens, before it is filled.
    virtual db::Database PickListDatabase(const PickList &list) = 0;
    // A value was taken (Enter, Tab, double-click): the form writes it into the box and moves the focus on.
    // Runs after a new name has joined the list; the lists close after it unless the focus stayed in the
    // list or the next field opened a list of its own.
    virtual void TakePickListValue(QWidget *box, ui::SimpleCombo &combo) = 0;
    // The form's way of closing its lists (it may hide more than the lists). Runs after a value is taken
    // and when a list cannot be read (after its error is shown).
    virtual void HidePickLists() = 0;
    // F2 in a list, after the form's own keys (PickListFormKey) have passed it on.
    virtual void PickListSpecialChars() = 0;
    // A list took the focus (before it shows the box's text and the box takes the list's colours).
    virtual void PickListFocused() {}
    // A list is losing the focus (the box it served may be gone): true when the form wrote the box itself;
    // false lets the list write its text into the box after this.
    virtual bool PickListLeaving(QWidget *box, ui::SimpleCombo &combo) = 0;
    // The form's own keys in a list, before the list's (F2, Tab, Enter, the first letter): true when taken.
    virtual bool PickListFormKey(QKeyEvent * /*key*/) { return false; }
    // Shift+Tab in a list, after the form's own keys: the form moves back from the box it serves as Up does
    // there; false leaves the key to the focus chain.
    virtual bool PickListBack(QWidget * /*box*/) { return false; }
};

// The pick lists of a record form: the combos beside the record, the caption above them, the delete
// button and the switch. A field's list opens at its focus; what is typed shows in the box it serves;
// Enter (and Tab, as Enter) learns a new name and takes the value; Escape closes the list only, the box
// keeping what it shows; the delete button (F5) forgets the entry shown; the switch turns the lists off and
// on for every form.
class PickLists
{
public:
    struct Widgets
    {
        std::vector<ui::SimpleCombo *> combos;
        QLabel *caption = nullptr;
        QAbstractButton *deleteButton = nullptr;
        ui::Panel3D *switchPanel = nullptr;
        QWidget *findList = nullptr; // hidden while a pick list shows
    };
    struct Options
    {
        quint32 servedColour = 0;      // the served box's text colour while its list has the focus
        bool sorted = true;            // entries in the program's text order, else in the query's
        bool caretHomeOnLeave = false; // the served box shows the start of its text once the list is left
        QWidget *parkFocus = nullptr;  // takes the focus from a list hidden with it (else the chain does)
    };

    PickLists(startup::AppState &state, const ui::Services &services, PickListHost &host, Widgets widgets,
              Options options);
    ~PickLists();
    PickLists(const PickLists &) = delete;
    PickLists &operator=(const PickLists &) = delete;

    // Opens a list for a box: reads its names, shows it and gives it the focus. False when the file could
    // not be read (the error is shown and the lists close), and for a box whose list Escape closed, until
    // that box is left.
    bool Show(const PickList &list, QWidget *box);
    // Hides the lists, the caption, the delete button and the find list.
    void Hide();
    // Focus and keys of the combos' edit lines; false for any other object.
    bool Event(QObject *watched, QEvent *event);
    // The served box shows the text of the shown list (after a special character was put into it).
    void MirrorShown();
    // Forgets the entry shown (the delete button, F5).
    void DeleteEntry();
    // Turns the switch over for every form and keeps it in the settings; true when the lists are on now.
    bool Switch();

    ui::SimpleCombo *ShownCombo() const;
    bool DeleteShown() const;
    // Lists opened so far, so a step can tell whether the next field opened one.
    int Openings() const { return m_openings; }
    QWidget *ServedBox() const { return m_served; }
    const PickList &OpenList() const { return m_list; }
    LookupTable &Table() { return m_table; }

private:
    int IndexOf(const QObject *lineEdit) const;
    void GotFocus(int index);
    void LostFocus(int index);
    bool Key(int index, QKeyEvent *key);
    void Mirror(int index);
    void Take(int index);
    void CloseOnEscape();
    void Insert(ui::SimpleCombo *combo, const QString &name, const QVariant &row = {}) const;

    startup::AppState &m_state;
    const ui::Services &m_services;
    PickListHost &m_host;
    Widgets m_widgets;
    Options m_options;
    PickList m_list;            // the list opened last
    LookupTable m_table;        // its rows
    QPointer<QWidget> m_served; // the box it serves
    int m_openings = 0;
    // The box whose list Escape closed: it keeps the focus without a list until it is left.
    QPointer<QWidget> m_closedFor;
    QMetaObject::Connection m_focusWatch;
};

} // namespace vestrel::shared
