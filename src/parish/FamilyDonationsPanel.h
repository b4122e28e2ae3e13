#pragma once

#include "db/Currency.h"
#include "parish/FamilyPanels.h"
#include "ui/RecordMode.h"

#include <QWidget>

#include <vector>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class DataControl;
class DataGrid;
class Panel3D;
} // namespace vestrel::ui

namespace vestrel::parish {

// The family form's donation panel: the family's gifts in a grid with their total, and one gift added,
// changed or deleted there with every total that moves with it (DonationPosting writes them). The form hands
// it the family on each family shown and opens and closes it with its side panel; the panel says when a
// change begins and ends and when the totals moved. Its files are FamilyDonationsPanel.h and
// FamilyDonationsPanel.cpp.
class FamilyDonationsPanel : public QWidget
{
    Q_OBJECT
public:
    // `donations` is the form's data control over the gifts, `families` the one over the family shown (its
    // envelope and Total Donations). The panel spans its parent, the form's side panel.
    FamilyDonationsPanel(startup::AppState &state, const ui::Services &services, ui::DataControl &donations,
                         const ui::DataControl &families, SidePanelButtons buttons, QWidget *parent);

    // Shows the panel on a family and reads its gifts; a level that may not change them gets no commands.
    void Open(int familyId);
    void Close();
    // The form shows another family: its gifts are read when the panel is open.
    void ShowFamily(int familyId);
    // A gift is being added or changed.
    bool Changing() const { return m_mode != ui::RecordMode::ViewMode; }
    // The controls that hide the form's tool tip when the pointer passes over them.
    std::vector<QWidget *> TipHiders() const;

    // The commands of the side panel's buttons.
    void AddDonation();
    void ChangeDonation();
    void PostDonation();
    void CancelDonation();
    void DeleteDonation();
    // The calendar on the date box, while a gift is written.
    void OpenCalendar();

signals:
    // A command starts (the tool tip goes).
    void CommandStarted();
    // A gift is being written, and no longer: the rest of the form waits meanwhile.
    void ChangeBegan();
    void ChangeEnded();
    // A gift was posted or deleted: the pledges' paid amounts may have moved.
    void TotalsChanged();
    // The date box took the focus.
    void DateFocused(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    // The panel for a level that may post gifts (the entry boxes beside a two-line total), or for one that
    // may not (the list, its total on one line and its count).
    void LayOut(bool posting);
    void BeginChange();
    void EndChange();
    void OpenFunds();
    bool FieldEvent(QLineEdit *box, QEvent *event);
    void ShowTotal(db::Currency total);

    startup::AppState &m_state;
    const ui::Services &m_services;
    ui::DataControl &m_donations;
    const ui::DataControl &m_families;
    SidePanelButtons m_buttons;
    int m_familyId = -1;
    ui::RecordMode m_mode = ui::RecordMode::ViewMode; // browsing, changing or adding a gift

    ui::DataGrid *m_dbGrid1 = nullptr;
    QLineEdit *m_donDate = nullptr;
    QLineEdit *m_donAmount = nullptr;
    QLineEdit *m_donFund = nullptr;
    ui::Panel3D *m_donTotalPanel = nullptr;
    QLabel *m_donTotal = nullptr;
    QLabel *m_donCount = nullptr;
};

} // namespace vestrel::parish
