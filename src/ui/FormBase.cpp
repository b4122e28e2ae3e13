#include "ui/FormBase.h"

#include "ui/FirstKey.h"
#include "ui/HoverFocus.h"
#include "ui/KeyPreview.h"
#include "ui/WholeValues.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <utility>

namespace vestrel::ui {

bool TypeCapital(QLineEdit *box, const QKeyEvent *key)
{
    if (!TypesCharacter(key))
        return false;
    const QString text = key->text();
    const QString upper = text.toUpper();
    if (upper == text)
        return false;
    box->insert(upper);
    return true;
}

bool PressFocusedButton(QWidget *form)
{
    auto *button = qobject_cast<QAbstractButton *>(form->focusWidget());
    if (!button || button->isCheckable() || !button->isEnabled() || !form->isAncestorOf(button) ||
        PointedAtOnly(button))
        return false;
    button->click();
    return true;
}

bool LeavesField(const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void EnterSelected(QLineEdit *box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void SetFixedDialogFrame(QWidget *window)
{
    const Qt::WindowFlags kind = window->windowType() == Qt::SubWindow ? Qt::SubWindow : Qt::Dialog;
    window->setWindowFlags(kind | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

ModuleWindow::ModuleWindow(const Services &services, QWidget *parent)
    : QWidget(parent), FormCore(services),
      m_preview(new KeyPreview(this, [this](QKeyEvent *event) { return PreviewKey(event); }))
{
}

ModuleWindow::~ModuleWindow()
{
    delete m_preview; // no key reaches a form that is half destroyed
}

void FormCore::TakeLoadedHandles(QObject *form)
{
    if (std::exchange(m_handlesTaken, true))
        return;
    db::HolderScope::HandOver(m_handlesAtBirth, m_holderAtBirth.data(), form);
}

void FormCore::RunExitCommand(QCloseEvent *event)
{
    m_inClose = true;
    m_unloadRequested = false;
    ExitRequested();
    m_inClose = false;
    if (m_unloadRequested)
        event->accept();
    else
        event->ignore();
}

bool FormCore::NoteUnload()
{
    m_unloadRequested = true;
    return m_inClose;
}

void ModuleWindow::Unload()
{
    if (NoteUnload())
        return; // the close in progress goes ahead
    m_unloading = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
    m_unloading = false;
}

QWidget *PendingEditWindow(QWidget *widget)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(widget))
        widget = frame->widget();
    const auto *record = dynamic_cast<const RecordWindow *>(widget);
    return record && record->EditPending() ? widget : nullptr;
}

QString RecordWindow::PendingEditExitText() const
{
    const auto *window = dynamic_cast<const QWidget *>(this);
    return QStringLiteral(
               "Accept or cancel the record being changed in the %1 window before exiting Vestrel.")
        .arg(window ? window->windowTitle() : QString());
}

QWidget *AnyPendingEditWindow()
{
    // The window in use first, then every window in the order it was made.
    QList<QWidget *> candidates;
    if (QWidget *active = QApplication::activeWindow()) {
        if (auto *area = active->findChild<QMdiArea *>(); area && area->activeSubWindow())
            candidates << area->activeSubWindow();
        candidates << active;
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        candidates << top;
        candidates << top->findChildren<QWidget *>();
    }
    for (QWidget *widget : candidates) {
        // A window closed already (and not yet deleted) holds nothing any more.
        QWidget *pending = PendingEditWindow(widget);
        if (pending && pending->isVisible())
            return pending;
    }
    return nullptr;
}

bool FormCore::RefuseWhileEditing(QWidget *window) const
{
    if (!PendingEditWindow(window))
        return false;
    services().boxes.Show(QString::fromLatin1(kPendingEditText), window->windowTitle(), MsgIcon::Information);
    return true;
}

void ModuleWindow::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    // Closing the window another way than by its Exit (title bar, program exit) must not drop a change.
    if (RefuseWhileEditing(this)) {
        event->ignore();
        return;
    }
    RunExitCommand(event);
}

void ModuleWindow::keyPressEvent(QKeyEvent *event)
{
    if (IsEnterKey(event->key()) && !(event->modifiers() & ~Qt::KeypadModifier) && PressFocusedButton(this))
        return;
    QWidget::keyPressEvent(event);
}

FormDialog::FormDialog(const Services &services, QWidget *parent)
    : QDialog(parent), FormCore(services), m_preview(new KeyPreview(this, [this](QKeyEvent *event) {
          if (IsEnterKey(event->key()))
              m_enterTarget = qobject_cast<QWidget *>(m_preview->Receiver());
          return PreviewKey(event);
      }))
{
}

FormDialog::~FormDialog()
{
    delete m_preview;
}

void FormDialog::Unload(int result)
{
    NoteUnload();
    done(result);
}

// QDialog's own handler is passed over on purpose: it would reject on Escape and press a default button on
// Enter, which these dialogs leave to their own rules.
void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        EscapePressed();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter presses only the button that had the focus when it was pressed. A box
        // whose Enter moved the focus on passes the key up, and it must not press where the focus went.
        if (focusWidget() != m_enterTarget || !PressFocusedButton(this))
            event->ignore();
        return;
    default:
        QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
    }
}

void FormDialog::closeEvent(QCloseEvent *event)
{
    if (!isVisible()) {
        event->accept();
        return;
    }
    // As a module window: a dialog holding an edit is not closed past it by its title bar or the program's
    // exit.
    if (RefuseWhileEditing(this)) {
        event->ignore();
        return;
    }
    RunExitCommand(event);
}

void ModuleWindow::showEvent(QShowEvent *event)
{
    // Every box of the window shows a value longer than it from its start, and whole where pointed at.
    TellWholeTexts(this);
    QWidget::showEvent(event);
}

void FormDialog::showEvent(QShowEvent *event)
{
    TellWholeTexts(this);
    // QDialog would make the first button the default when shown; these dialogs have none.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QDialog::showEvent(event);
}

} // namespace vestrel::ui
