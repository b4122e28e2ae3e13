#pragma once

#include "db/HandleHolders.h"
#include "ui/Services.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QCloseEvent;
class QFocusEvent;
class QKeyEvent;
class QLineEdit;

namespace vestrel::ui {

class KeyPreview;

// Return or the keypad's Enter.
inline bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// For boxes that take names in capitals: a small letter typed goes into the box as a capital. True
// when it did; false for any other key (a capital already, a control key, Ctrl or Alt held).
bool TypeCapital(QLineEdit *box, const QKeyEvent *key);

// Enter on a focused push button presses it, as Windows buttons do; true when a button was pressed.
bool PressFocusedButton(QWidget *form);

// True when a field really lost the focus to another control of its form, not to a message box, another
// window or a popup list, so a "leaving the field" check runs only then. On a focus-in event: the user
// really entered the field, rather than getting it back from such a window.
bool LeavesField(const QFocusEvent *event);

// Puts the focus in a box with its whole text selected, so what is typed next replaces it: a box that
// proposes a value, or gives back one it refused. The selection is made here rather than left to the focus
// arriving, which selects nothing when the window gets it back from a message box.
void EnterSelected(QLineEdit *box);

// Gives a window a fixed dialog frame: a title and a close box, no minimise or maximise button. The window
// keeps its kind (a top-level dialog, or the frame of a child in the window area). Call it before showing.
void SetFixedDialogFrame(QWidget *window);

// What module windows and dialogs share: the services, the help context, and the key preview hook.
class FormCore
{
public:
    explicit FormCore(const Services &services) : m_services(services) {}
    virtual ~FormCore() = default;

    const Services &services() const { return m_services; }

    int HelpContextID() const { return m_helpContext; }
    void SetHelpContextID(int context) { m_helpContext = context; }
    // The Help button and F1: the help file at the form's current context number.
    void ShowHelp() const { m_services.help.ShowTopic(kHelpFile, m_helpContext); }

    // The files a form opened while it was made and loaded, by a command of another window (or of none),
    // become its own as it first shows: the form is the window that holds them open.
    void TakeLoadedHandles(QObject *form);

protected:
    // Sees every key pressed in the form before its controls do (once per key press); true consumes it.
    virtual bool PreviewKey(QKeyEvent *) { return false; }
    // The form's exit command, run by the title-bar close.
    virtual void ExitRequested() = 0;

    // For a title-bar close: runs the exit command and accepts the close only if the command unloaded the
    // form.
    void RunExitCommand(QCloseEvent *event);
    // Says that the window must stay open while it holds an edit; true when it does.
    bool RefuseWhileEditing(QWidget *window) const;
    // Notes that the form unloads; true while a title-bar close is under way (it completes the unload).
    bool NoteUnload();

private:
    const Services &m_services;
    // Who was handling an event as the form was made (null: no window), and the handles opened until then.
    QPointer<QObject> m_holderAtBirth = db::HolderScope::Current();
    quint64 m_handlesAtBirth = db::HolderScope::HandlesOpened();
    bool m_handlesTaken = false;
    int m_helpContext = 0;
    bool m_inClose = false;
    bool m_unloadRequested = false;
};

// A window that can hold an edit: a record added or changed, or typed work not yet acted on. Such a window
// refuses to close, and the program to exit, until the edit is accepted or cancelled, so nothing is lost
// without a word. Any window joins that check, in the main window's area or on its own, by deriving from
// this beside its form class and saying when an edit is pending; the program's exit finds it wherever it is.
class RecordWindow
{
public:
    virtual ~RecordWindow() = default;
    // True while a record is added or changed, or typed work waits, not yet accepted or cancelled.
    virtual bool EditPending() const = 0;
    // What the program's exit says while the edit is pending: what to do with it, naming the window.
    virtual QString PendingEditExitText() const;
};

// The record window that widget is, or holds as an MDI frame, when an edit is pending there; else null.
QWidget *PendingEditWindow(QWidget *widget);
// The first window of the program on show, wherever it stands (in the main window's area or on its own), that
// holds an edit; the active one is asked first. Null when none does.
QWidget *AnyPendingEditWindow();
// What a record window with an edit pending says when asked to close.
inline constexpr const char *kPendingEditText = "Accept or cancel the record being changed before closing.";

// A module form: an MDI child window (placed in a QMdiSubWindow by the main window, or shown on its own).
// Closing it from its title bar runs the form's exit command, which decides whether it closes.
class ModuleWindow : public QWidget, public FormCore
{
    Q_OBJECT
public:
    explicit ModuleWindow(const Services &services, QWidget *parent = nullptr);
    ~ModuleWindow() override;

    // Closes the window (and its MDI frame) without asking the exit command again.
    void Unload();

protected:
    // The default exit command unloads.
    void ExitRequested() override { Unload(); }
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    KeyPreview *m_preview;
    bool m_unloading = false;
};

// A dialog with no default button: Enter and Escape do only what the form's own rules say (Enter on a focused
// button presses it), and closing it from its title bar runs the form's exit command.
class FormDialog : public QDialog, public FormCore
{
    Q_OBJECT
public:
    explicit FormDialog(const Services &services, QWidget *parent = nullptr);
    ~FormDialog() override;

    // Closes the dialog with the given result, without asking the exit command again.
    void Unload(int result = QDialog::Rejected);

protected:
    // Escape when no preview consumed it; the default does nothing.
    virtual void EscapePressed() {}
    // The default exit command unloads as cancelled.
    void ExitRequested() override { Unload(QDialog::Rejected); }

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    KeyPreview *m_preview;
    // The control that had the focus when the last Enter was pressed.
    QPointer<QWidget> m_enterTarget;
};

} // namespace vestrel::ui
