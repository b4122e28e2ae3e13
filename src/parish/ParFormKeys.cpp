// The family record form's toolbar keys, tool tips, past-year and current-year files, reports, help and the
// note pad.

#include "parish/ParForm.h"

#include "parish/FamilyPledgesTab.h"

#include "db/EngineError.h"
#include "shared/PastYearFlow.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

int ParForm::TipCode() const
{
    return m_tips->Code();
}

void ParForm::ShowTip()
{
    m_tips->Tick();
}

// Resetting the code to 0 matters for the next tip shown. FindRecords, SortRecords, PastYear,
// CurrentYear and Notepad pass true. Reports, Help and the mouse passing over a toggle panel pass
// false, so the code the controller holds survives the hide.
void ParForm::HideTip(bool resetCode)
{
    if (resetCode)
        m_tips->SetCode(0);
    m_tips->Hide();
}

// PreviewKey only routes a key to the form's keys when this returns true. That happens when the
// focus is a tool button on the main bar or the edit bar, or is one of the six listed side-panel
// buttons and grids. A key typed into a field goes to the field.
bool ParForm::OnToolbarControl(const QWidget *focus) const
{
    // The picture buttons of both bars: Accept and Cancel take their keys themselves.
    if (qobject_cast<const QToolButton *>(focus) &&
        (m_toolbar->Bar()->isAncestorOf(focus) || m_toolbar->EditBar()->isAncestorOf(focus)))
        return true;
    for (const QWidget *control :
         std::initializer_list<const QWidget *>{m_minAddButton, m_minEditButton, m_minDeleteButton,
                                                m_plDeleteButton, m_childrenGrid, m_pledges->Grid()})
        if (focus == control)
            return true;
    return false;
}

// Returns true when the key was taken. Ctrl and Alt combinations are never taken here, so they
// keep their usual meaning in every control.
bool ParForm::PreviewKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QWidget *focus = focusWidget();
    if (!OnToolbarControl(focus))
        return false;
    return DispatchFormKey(event);
}

// Returns true when the key is consumed. Keys not handled here return false and reach the focused
// control.
bool ParForm::DispatchFormKey(QKeyEvent *event)
{
    const int key = event->key();
    // While a record is changed only the edit bar works: Escape cancels the change, the toolbar's keys do
    // nothing, so a change is never left or dropped by a key meant for the toolbar.
    if (m_recordMode != ViewMode) {
        if (key == Qt::Key_Escape) {
            m_cancelButton->setFocus();
            m_cancelButton->click();
            return true;
        }
        // PageUp, PageDown and F2 to F12 are swallowed without action while a record is being
        // changed. Other keys return false and still reach the focused control.
        return key == Qt::Key_PageUp || key == Qt::Key_PageDown || (key >= Qt::Key_F2 && key <= Qt::Key_F12);
    }
    // A hidden or disabled button is not clicked, yet the key is still reported as taken. This
    // keeps F4 from reaching the focused control while Add is greyed out.
    const auto press = [](QAbstractButton *button) {
        if (button->isVisible() && button->isEnabled())
            button->click();
        return true;
    };
    // Does the same for the two Panel3D toggles, which are not buttons and so need their click
    // handler called through the member pointer.
    const auto panel = [](ui::Panel3D *toggle, void (ParForm::*click)(), ParForm *form) {
        if (toggle->isVisible() && toggle->isEnabled())
            (form->*click)();
        return true;
    };
    switch (key) {
    case Qt::Key_Escape:
        // Escape on the Children tab, or in the pledge grid, goes back to the family rather than out.
        if (m_tabs->currentIndex() == kChildrenTab || focusWidget() == m_pledges->Grid())
            ShowParishionerTab();
        else
            ExitForm();
        return true;
    case Qt::Key_PageUp:
        PageRecord(-1);
        return true;
    case Qt::Key_PageDown:
        PageRecord(1);
        return true;
    case Qt::Key_F2:
        NextTab();
        return true;
    case Qt::Key_F4:
        return press(m_addButton);
    case Qt::Key_F5:
        return press(m_deleteButton);
    case Qt::Key_F6:
        return press(m_editButton);
    case Qt::Key_F7:
        return press(m_findButton);
    case Qt::Key_F8:
        return press(m_toolbar->Button(shared::ToolCommand::Sort));
    case Qt::Key_F9:
        return press(m_toolbar->Button(shared::ToolCommand::Report));
    case Qt::Key_F10: {
        // Past Year and Current Year share position 7 on the toolbar, so only one of them is
        // visible. F10 presses whichever it is.
        QToolButton *past = m_toolbar->Button(shared::ToolCommand::PastYear);
        return press(past->isVisible() ? past : m_toolbar->Button(shared::ToolCommand::CurrentYear));
    }
    case Qt::Key_F11:
        return panel(m_ministryPanel, &ParForm::MinistryPanelClick, this);
    case Qt::Key_F12:
        return panel(m_donationPanel, &ParForm::DonationPanelClick, this);
    default:
        return false;
    }
}

// Moves to the next enabled tab, wrapping from Pledges (4) back to Parishioner (0). For example,
// from Children (3) with Pledges disabled, the loop tries 4 and then settles on 0. If every tab is
// disabled, five tries bring the index back to the current tab.
void ParForm::NextTab()
{
    int tab = m_tabs->currentIndex();
    for (int tries = 0; tries < 5; ++tries) {
        tab = (tab + 1) % 5;
        if (m_tabs->isTabEnabled(tab))
            break;
    }
    TabClicked(tab);
}

// A database error is shown in a box, not thrown, so the key handler still reports PageUp or
// PageDown as handled.
void ParForm::PageRecord(int direction)
{
    try {
        Data(1).Step(direction, ui::EndRule::Stay);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
}

void ParForm::ShowYearButtons()
{
    // An empty past-year text means the current year's files are open, and the flag passed here
    // follows that.
    m_toolbar->ShowYear(m_pastYearText, !m_pastYearText.isEmpty());
}

void ParForm::PutPastYear(const QString &pYear, const QString &pDir)
{
    m_pastYearText = pYear;
    m_pastYearDir = pDir;
}

void ParForm::PastYear()
{
    HideTip(true);
    ShowTab(kParishionerTab);
    m_recordMode = ViewMode;
    m_pickField = nullptr;
    // m_dbPath still holds the previous database while OpenPastYear runs. The revert step
    // therefore reopens whatever was open before, whether the current year or an earlier past
    // year.
    shared::PastYearSteps steps;
    steps.answer = [this](const QString &year, const QString &folder) { PutPastYear(year, folder); };
    steps.open = [this] { OpenSources(m_pastYearDir + m_state.gParishDbFile); };
    steps.revert = [this] { OpenSources(m_dbPath); };
    steps.missingFile = [](const QString &, const QString &folder) {
        return folder + QStringLiteral(" Parishio.Mdb file does not exist.");
    };
    switch (shared::OpenPastYear(services(), this, m_state.gCurrentYear, m_state.gDataDir, steps)) {
    case shared::PastYearOutcome::Cancelled:
        ShowParishionerTab();
        return;
    case shared::PastYearOutcome::NotOpened:
        LeaveEditMode();
        ShowParishionerTab();
        return;
    case shared::PastYearOutcome::Opened:
        break;
    }
    // The path is changed only after the past year has opened, which the revert step above relies
    // on.
    m_dbPath = m_pastYearDir + m_state.gParishDbFile;
    LeaveEditMode();
    ShowParishionerTab();
    m_lblPastFiles->setText(m_pastYearText + QStringLiteral(" Files"));
    m_lblPastFiles->show();
    ShowYearButtons();
}

void ParForm::CurrentYear()
{
    HideTip(true);
    m_lblPastFiles->hide();
    // The past-year state is cleared before reopening, so Reports falls back to the data folder
    // even if OpenSources then fails.
    m_pastYearText.clear();
    m_pastYearDir.clear();
    ShowYearButtons();
    ShowTab(kParishionerTab);
    m_recordMode = ViewMode;
    m_pickField = nullptr;
    const QString path = m_state.gDataDir + m_state.gParishDbFile;
    try {
        OpenSources(path);
        // m_dbPath changes only when OpenSources succeeds. On an error the form keeps its earlier
        // path.
        m_dbPath = path;
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    LeaveEditMode();
    ShowParishionerTab();
}

void ParForm::Reports()
{
    if (FamilyListEmpty()) {
        services().boxes.Show(QStringLiteral("There is no record in Parishioners table."),
                              QStringLiteral("No record"), ui::MsgIcon::Information);
        return;
    }
    HideTip(false);
    try {
        // Reports read the past-year folder while one is open and the data folder otherwise. With
        // no opener set, nothing happens.
        if (m_reportOpener)
            m_reportOpener(m_pastYearDir.isEmpty() ? m_state.gDataDir : m_pastYearDir);
    } catch (const std::exception &error) {
        // Any std::exception from the opener is reported as plain text rather than left to escape
        // the toolbar command.
        services().boxes.Plain(QString::fromUtf8(error.what()));
    }
}

void ParForm::Help()
{
    HideTip(false);
    ShowHelp();
}

void ParForm::Notepad()
{
    HideTip(true);
    shared::OpenNotepad(m_state, services());
}

} // namespace vestrel::parish
