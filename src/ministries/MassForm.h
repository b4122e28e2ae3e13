#pragma once

#include "ministries/rules/MassEntry.h"
#include "shared/ModuleOpener.h"
#include "shared/RecordFrame.h"

#include <functional>
#include <optional>

class QTabWidget;

namespace vestrel::ui {
class DataGrid;
}

namespace vestrel::ministries {

// "Mass": the mass schedule of Applican.mdb on the record frame, one mass at a time: date and time, feast
// day, celebrant and preacher in the head, the choir, lectors, ministers, servers and ushers and the
// intention on the tabs of SSTab1. The intention's tab shows the stipend the mass fulfils (Data4, locked)
// and the masses of that stipend (dbgMasses). Saving and deleting a mass go through StipendBook, so a
// stipend's unscheduled count moves with its links. Files: MassForm.h, MassForm.cpp (layout, commands);
// its field tables and traits are rules/MassEntry.cpp.
class MassForm : public shared::RecordFrame
{
    Q_OBJECT
public:
    MassForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~MassForm() override;

    // Shows the masses of the current mass's stipend under its intention.
    void ShowSched();
    // Shows the stipend window, made when none is open.
    void StipendClick();

    // Places the stipend window in the main window's window area; the stipend report dialog it hands on.
    void SetStipendHost(std::function<void(QWidget *form)> showChild,
                        std::function<void()> openStipendReport);

    // The stipend the frame "Stipend" shows; nothing when it shows none.
    std::optional<int> ShownStipend() const { return m_shownStipend; }
    // The stipend chosen from the intentions while the mass is added or changed, the only one Accept links:
    // the number of the stipend a mass showed may since name another stipend.
    std::optional<int> ChosenStipend() const { return m_chosenStipend; }

    void AcceptRecord() override;
    void CancelRecord() override;
    void DeleteRecord() override;

protected:
    void ShowRecordCaption() override;
    void OpenFirstFiles() override;
    int NextId() override;
    QWidget *AddFocus() const override;
    QWidget *EditFocus() const override;
    QString FindListCaption() const override;
    void ShowFieldOrder(const QString &field) override;
    void ShowFirstPage() override;
    void ListValueTaken(QWidget *field, const db::Recordset *chosen) override;
    void LostRecordAdded() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each time Data1 shows a mass (or re-reads its rows), after the frame: its stipend, and the schedule of
    // that stipend's masses where it has several or the intentions are in view.
    void RecordShown();
    void BuildHead(QWidget *panel);
    void BuildTabs(QWidget *panel);
    void BuildIntentionPage(QWidget *page);
    // Shows the stipend of that ID in the frame "Stipend" (none when it is gone or nothing is given);
    // false when it could not be read (said).
    bool ShowStipend(std::optional<int> id);
    void HideSched();

    std::optional<int> m_shownStipend;
    std::optional<int> m_chosenStipend;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_pnlIntention = nullptr;
    QLabel *m_intentionCaption = nullptr;
    ui::DataControl *m_data5 = nullptr;
    ui::DataGrid *m_dbgMasses = nullptr;
    QLineEdit *m_stipendBoxes[4] = {};
    // The one stipend window's opener.
    std::function<void()> m_openStipend;
};

// What the mass schedule needs of the main window: where its windows show, the mass report dialog
// (OpenMassReport "Mass"; Report stays disabled without it) and the stipend report dialog.
struct MassHost : shared::WindowHost
{
    std::function<void(const QString &cTable)> openMassReport;
    std::function<void()> openStipendReport;
};

// The opener of module 9: one MassForm, maximised, AddButton focused; a load that fails closes it.
std::function<void()> MakeMassOpener(startup::AppState &state, const ui::Services &services, MassHost host);

} // namespace vestrel::ministries
