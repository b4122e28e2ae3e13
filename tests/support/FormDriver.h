#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;
class QWidget;

namespace testing {
class TestInfo;
}

namespace vestrel::ui {
class SimpleCombo;
}

namespace vestrel::test {

// Finds a named control of a form (control arrays as "Text(0)"); fails the test and returns nullptr when the
// form has none.
QWidget *Control(const QObject *form, const QString &name);

// Clicks a named button or 3-D panel of a form.
void Click(const QObject *form, const QString &name);

// Gives a named control the focus and types text into it, key by key.
void Type(const QObject *form, const QString &name, const QString &text);

// Presses a key on a named control (or on the form itself when name is empty).
void Press(QObject *form, const QString &name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Chooses the entry of a named drop-down list that shows the given text, as a click on it does (the list's
// activated signal runs); fails the test when the list has no such entry.
void Choose(const QObject *form, const QString &name, const QString &entry);

// Chooses an entry of a named drop-down list by the keyboard, as the bulk dialogs are meant to be used: Down
// to the entry, Enter to choose it; fails the test when the list has no such entry.
void PickByKeys(QWidget *dialog, const QString &list, const QString &item);

// Chooses the entry of a list of files (a backup's or restore's) that names the file, as a click on it does;
// fails the test when the list has none.
void ChooseFile(QComboBox *combo, const QString &file);

// Activates the entry of a named list box that shows the given text, as a double click on it does.
void Activate(const QObject *form, const QString &name, const QString &entry);

// The pick list "Combo(index)" of a form.
ui::SimpleCombo *PickList(const QObject *form, int index);

// The entries of a pick list, in the order it shows them.
QStringList Entries(const ui::SimpleCombo *list);

// The name of the control that has the focus (a pick list's own name while the focus is in its edit line);
// "(none)" when nothing has it.
QString FocusedControl();

// Brings every page of a tab control that holds the control into view, as clicks on their tabs would.
void ShowPageOf(QWidget *control);

// Enters a control afresh, as a click would, even where it has the focus already (a window that opens on it):
// its page shown, then left if it was in it and entered again, with what the entering left to run done.
void EnterAfresh(QWidget *control);

// Runs what the forms left for once the current event is over (QTimer::singleShot(0): a refused leave taking
// the focus back, a list dropping down), as the event loop does when the user's action has ended.
void RunDeferred();

// The access keys (the letter after "&") that two controls shown and enabled on the form at once share, each
// with the captions that take it; empty when every key belongs to one control. Buttons, frames, labels
// leading to a control and tabs take keys; a window inside the form (a dialog, a window in the main window's
// area) keeps its own.
QStringList SharedAccessKeys(const QWidget *form);

// Fails the running test when a window it shows, or a control shown on a window already open, gives two
// controls one access key: Alt with that letter would only move between them, never press either. Every test
// binary watches every window its tests show, so each dialog and window of the program is held to it.
class AccessKeyWatch : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const ::testing::TestInfo *m_test = nullptr;
    QSet<QString> m_said;
};

} // namespace vestrel::test
