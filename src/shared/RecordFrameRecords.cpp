#include "shared/RecordFrame.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace vestrel::shared {

bool RecordFrame::Load()
{
    m_pickField = -1;
    m_formLookupOn = m_state.gLookupOn;
    DrawListOnOff(m_formLookupOn == 1);
    m_nav->PutPastYear(m_nav->PastYear(), QString());
    ResetView();
    m_nav->SetMode(ViewMode);
    try {
        OpenFiles();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    ShowViewMode();
    if (m_traits.focusAddAfterLoad)
        FocusAddButton();
    return true;
}

// A window without views has no title.
void RecordFrame::ResetView()
{
    m_title->SetCaption(QString());
}

void RecordFrame::OpenFiles()
{
    m_nav->OpenFiles(ApplicantView() || m_traits.inApplicantFile);
}

void RecordFrame::Reposition()
{
    if (!Data1().IsOpen())
        return;
    const int rows = Data1().RecordCount();
    if (rows == 0)
        return;
    m_toolbar->ShowCount(rows - 1);
    if (rows == 1)
        ShowUnboundFields(true);
    else if (Data1().HasCurrent())
        ShowUnboundFields(false);
    if (RecordMode() < AddMode)
        ShowRecordCaption();
    UpdateDependents();
}

void RecordFrame::ShowRecordCaption()
{
    if (!Data1().HasCurrent() || Data1().RecordCount() <= 1) {
        Data1().SetCaption(QString());
        return;
    }
    const db::FieldValue last = Data1().Field(m_traits.lastNameField);
    const db::FieldValue first = Data1().Field(m_traits.firstNameField);
    Data1().SetCaption(last.IsNull() || first.IsNull()
                           ? QString()
                           : last.ToString() + QStringLiteral(", ") + first.ToString());
}

void RecordFrame::ShowEditMode()
{
    // The window's buttons go out before Accept comes in: Applicants shares Alt+A with it.
    m_toolbar->ShowEditBar();
    Data1().setEnabled(false);
    m_listOnOff->show();
    SetFieldsEditable(true);
    ModeShown();
}

void RecordFrame::ShowViewMode()
{
    m_toolbar->HideEditBar();
    m_nav->SetMode(ViewMode);
    // The field an open list served loses its list colours with the list (Escape or Page Down there).
    if (ShownList() >= 0) {
        if (QWidget *served = PickBoxOf(m_focusField))
            shared::gHelper.onLostFocus(served);
    }
    HideLookupLists();
    m_listOnOff->hide();
    m_pickField = -1;
    Data1().setEnabled(true);
    m_toolbar->EnableEndButtons(true);
    SetFieldsEditable(false);
    ModeShown();
}

void RecordFrame::HideLookupLists()
{
    for (QWidget *child : m_pickListPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != m_listOnOff)
            child->hide();
    }
}

// The record's boxes take typing only while a record is added or edited.
void RecordFrame::SetFieldsEditable(bool editable)
{
    for (const QPointer<QWidget> &control : m_recordControls) {
        if (auto *line = qobject_cast<QLineEdit *>(control))
            line->setReadOnly(!editable || Data1().LacksField(line));
        else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
            text->setReadOnly(!editable);
    }
}

// A box that belongs to a check box (Old Faith, the course date) is open only while that box is checked.
void RecordFrame::UpdateDependents()
{
    for (const auto &[checkName, boxName] : m_traits.dependents) {
        auto *check = qobject_cast<QCheckBox *>(Named(checkName));
        QWidget *box = Named(boxName);
        if (check && box)
            box->setEnabled(check->isChecked());
    }
}

void RecordFrame::HelpClick()
{
    ShowHelp();
}

void RecordFrame::NotepadClick()
{
    HideTip();
    shared::OpenNotepad(m_state, services());
}

void RecordFrame::ExitForm()
{
    m_nav->PutPastYear(QString(), QString());
    HideTip();
    Unload();
    // A close from the title bar is still under way here; hidden, the form no longer counts as a window
    // on show when the main panel is brought back.
    hide();
    emit Exited();
}

void RecordFrame::FocusAddButton()
{
    m_toolbar->FocusAddButton();
}

void RecordFrame::HideTip()
{
    m_tips->Hide();
}

QWidget *RecordFrame::Named(const QString &name) const
{
    // An empty name would match any control.
    return name.isEmpty() ? nullptr : findChild<QWidget *>(name);
}

QLineEdit *RecordFrame::ArrayBox(int index) const
{
    return qobject_cast<QLineEdit *>(Named(m_traits.Member(index)));
}

} // namespace vestrel::shared
