#include "shared/RecordFrame.h"

#include "db/EngineError.h"
#include "shared/PastYearFlow.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/ToolTipController.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::shared {

void RecordFrame::PutPastYear(const QString &pYear, const QString &pDir)
{
    m_nav->PutPastYear(pYear, pDir);
}

void RecordFrame::PastYearClick()
{
    HideTip();
    if (RecordMode() != ViewMode || ApplicantView() || !m_toolbar->Shows(QStringLiteral("PastYearButton")))
        return;
    m_pickField = -1;
    shared::PastYearSteps steps;
    steps.answer = [this](const QString &pYear, const QString &pDir) { PutPastYear(pYear, pDir); };
    steps.open = [this] { OpenPastYear(); };
    // Every source switches or none: the form goes back to the current year's files and order.
    steps.revert = [this] { OpenFiles(); };
    steps.missingFile = [](const QString &pYear, const QString &) {
        return pYear + QStringLiteral(" Sacramen.Mdb file does not exist.");
    };
    switch (shared::OpenPastYear(services(), this, m_state.gCurrentYear, m_state.gDataDir, steps)) {
    case shared::PastYearOutcome::Cancelled:
        return;
    case shared::PastYearOutcome::NotOpened:
        ShowViewMode();
        return;
    case shared::PastYearOutcome::Opened:
        break;
    }
    ShowYearButtons();
    FocusAddButton();
}

// The past register is opened, brought to the present layout where it is older, and shown in its year's
// order.
void RecordFrame::OpenPastYear()
{
    const db::Database past = m_nav->OpenPastFile();
    ShowViewMode();
    m_nav->ShowPastFile(past);
}

void RecordFrame::CurrentYearClick()
{
    HideTip();
    if (RecordMode() != ViewMode || !m_toolbar->Shows(QStringLiteral("CurrentYearButton")))
        return;
    m_nav->PutPastYear(QString(), QString());
    ShowYearButtons();
    try {
        OpenFiles();
        if (!m_traits.yearRecordSource.isEmpty()) {
            m_nav->ShowYearOrder();
            Data2().Refresh();
        }
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    ShowViewMode();
    FocusAddButton();
}

// A past year on show: its label, and Current Year in the place of Past Year.
void RecordFrame::ShowYearButtons()
{
    m_toolbar->ShowYear(m_nav->PastYear(), !m_nav->PastDir().isEmpty());
}

} // namespace vestrel::shared
