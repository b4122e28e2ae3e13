#pragma once

#include "parish/FamilyPanels.h"

#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;

namespace vestrel::ui {
class DataControl;
class DataGrid;
} // namespace vestrel::ui

namespace vestrel::parish {

// The family form's pledges tab: the family's pledges in a grid and the fields of the current one, a pledge
// added, changed or deleted through the form's own commands (New, Edit, Delete, Accept, Cancel). The form
// hands it the family on each family shown; the tab says when a change begins and asks for the form's
// Accept and Cancel from its keys. Its files are FamilyPledgesTab.h and FamilyPledgesTab.cpp.
class FamilyPledgesTab : public QWidget
{
    Q_OBJECT
public:
    // What the tab asks of the form.
    struct Hooks
    {
        // A record of the form is being added or changed.
        std::function<bool()> editing;
        // The toolbar's New button, where the focus rests while the pledges are only viewed.
        QWidget *newButton = nullptr;
    };

    // `pledges` and `funds` are the form's data controls over the family's pledges and the funds.
    FamilyPledgesTab(const ui::Services &services, ui::DataControl &pledges, ui::DataControl &funds,
                     Hooks hooks);

    // The tab comes into sight on a family: the funds and schedules to choose from, and the pledges.
    void ShowTab(int familyId);
    // The form shows another family: its pledges are read.
    void ShowFamily(int familyId);
    ui::DataGrid *Grid() const { return m_pledgeGrid; }
    // The controls that hide the form's tool tip when the pointer passes over them.
    std::vector<QWidget *> TipHiders() const;

    // The form's commands on the tab. Add and Edit: false when no change began. Accept: false when the
    // pledge stays open (what is wrong was said).
    bool AddPledge();
    bool EditPledge();
    bool AcceptPledge();
    void CancelPledge();
    void DeletePledge();

signals:
    // A pledge is opened to be changed (the form enters its edit mode).
    void EditBegan();
    // PageDown and Escape in a field: the form's Accept and Cancel.
    void AcceptAsked();
    void CancelAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void ShowPledge();
    // Shows the fund of a code in the fund combo, one without a name too (none for an empty code).
    void ShowFund(const QString &code);
    void ShowBalance();
    bool FieldEvent(QWidget *field, QEvent *event);

    const ui::Services &m_services;
    ui::DataControl &m_pledges;
    ui::DataControl &m_funds;
    Hooks m_hooks;
    int m_familyId = -1;

    ui::DataGrid *m_pledgeGrid = nullptr;
    QComboBox *m_dbComboFund = nullptr;
    // The place of the fund without a name the combo shows for the pledge shown; -1 for none.
    int m_unnamedFund = -1;
    QComboBox *m_schedCombo = nullptr;
    QLineEdit *m_txAmount = nullptr;
    QLineEdit *m_txPaid = nullptr;
    QLineEdit *m_txOwed = nullptr;
    QLineEdit *m_txPledge = nullptr;
};

} // namespace vestrel::parish
