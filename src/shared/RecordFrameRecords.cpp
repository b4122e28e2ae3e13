#include "shared/RecordFrame.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/StateContext.h"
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
    m_savedPastDir.clear();
    ResetView();
    m_recordMode = ViewMode;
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
    OpenFirstFiles();
    const bool applicants = ApplicantView() || m_traits.inApplicantFile;
    m_currentFile = m_state.gDataDir + (applicants ? m_state.gApplicantDbFile : m_state.gSacramentDbFile);
    const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
    const auto open = [](const QString &path) { return db::DBEngine::Workspaces(0).OpenDatabase(path); };
    m_lookupDb = creator.CreateIfMissing(datastore::DataFile::Lookup, QString(),
                                         [&] { return open(m_state.gDataDir + m_state.gLookupDbFile); });
    OpenMoreFiles();
    m_shownDb =
        creator.CreateIfMissing(applicants ? datastore::DataFile::Applicant : datastore::DataFile::Sacrament,
                                m_savedPastDir, [&] { return open(m_currentFile); });

    m_data1->SetDatabase(m_shownDb);
    m_sortField = m_traits.sortField;
    m_data1->SetRecordSource(m_traits.RecordSource());
    m_data1->Refresh();
    if (m_data1->RecordCount() == 0 && AddPlaceholderRow(m_shownDb, m_traits.table))
        m_data1->Refresh();
    m_data2->SetDatabase(m_shownDb);
    m_data2->SetRecordSource(m_traits.NameListSource());
    m_data2->Refresh();
}

void RecordFrame::Reposition()
{
    if (!m_data1->IsOpen())
        return;
    const int rows = m_data1->RecordCount();
    if (rows == 0)
        return;
    m_totalRecords->setText(ui::FormatCount(rows - 1));
    if (rows == 1)
        ShowUnboundFields(true);
    else if (m_data1->HasCurrent())
        ShowUnboundFields(false);
    if (m_recordMode < AddMode)
        ShowRecordCaption();
    UpdateDependents();
    RecordShown();
}

void RecordFrame::ShowRecordCaption()
{
    if (!m_data1->HasCurrent() || m_data1->RecordCount() <= 1) {
        m_data1->SetCaption(QString());
        return;
    }
    const db::FieldValue last = m_data1->Field(m_traits.lastNameField);
    const db::FieldValue first = m_data1->Field(m_traits.firstNameField);
    m_data1->SetCaption(last.IsNull() || first.IsNull()
                            ? QString()
                            : last.ToString() + QStringLiteral(", ") + first.ToString());
}

void RecordFrame::ShowEditMode()
{
    // The window's buttons go out before Accept comes in: Applicants shares Alt+A with it.
    for (const QPointer<QPushButton> &button : m_toolbarEnd) {
        if (button)
            button->setEnabled(false);
    }
    m_editBar->show();
    m_editBar->raise();
    m_commandButtons->setEnabled(false);
    m_data1->setEnabled(false);
    m_listOnOff->show();
    SetFieldsEditable(true);
    ModeShown();
}

void RecordFrame::ShowViewMode()
{
    m_editBar->hide();
    m_commandButtons->setEnabled(true);
    m_recordMode = ViewMode;
    // The field an open list served loses its list colours with the list (Escape or Page Down there).
    if (ShownList() >= 0) {
        if (QWidget *served = PickBoxOf(m_focusField))
            shared::gHelper.onLostFocus(served);
    }
    HideLookupLists();
    m_listOnOff->hide();
    m_pickField = -1;
    m_data1->setEnabled(true);
    for (const QPointer<QPushButton> &button : m_toolbarEnd) {
        if (button)
            button->setEnabled(true);
    }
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
            line->setReadOnly(!editable || m_data1->LacksField(line));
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
    m_savedPastYear.clear();
    m_savedPastDir.clear();
    HideTip();
    Unload();
    // A close from the title bar is still under way here; hidden, the form no longer counts as a window
    // on show when the main panel is brought back.
    hide();
    emit Exited();
}

void RecordFrame::FocusAddButton()
{
    if (m_addButton->isVisibleTo(this) && m_addButton->isEnabled())
        m_addButton->setFocus();
}

void RecordFrame::HideTip()
{
    m_tips->Hide();
}

bool RecordFrame::HasRecords() const
{
    return m_data1->IsOpen() && m_data1->RecordCount() > 1;
}

QString RecordFrame::CurrentText(const QString &field) const
{
    return m_data1->HasCurrent() ? m_data1->Field(field).ToString() : QString();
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
