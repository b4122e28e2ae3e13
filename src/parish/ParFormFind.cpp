// Find and the sort command of the family record form: the find list of every family, and the order in
// which the families are browsed.

#include "parish/ParForm.h"

#include "db/EngineError.h"
#include "parish/SortForm.h"
#include "shared/DialogParts.h"
#include "shared/FamilyChoice.h"
#include "shared/FieldOrder.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/ListChoice.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include <vector>

namespace vestrel::parish {

void ParForm::FillFindList()
{
    ui::DataControl &data3 = Data(3);
    data3.Refresh();
    // Each entry shows its family's place beside the find text, so families of one name are told apart: the
    // name order's source reads the places with the names, another order's are read on their own.
    const bool placed = data3.RecordSource() == FindListSource();
    const std::unordered_map<int, shared::FamilyPlace> places =
        placed ? std::unordered_map<int, shared::FamilyPlace>() : shared::FamilyPlaces(m_familyDb);
    // The entries go into the combo's model at once, as addItem would make them one by one (the text and the
    // ID as item data): thousands of entries then cost one insertion, not one each.
    QList<QStandardItem *> entries;
    entries.reserve(data3.RecordCount());
    db::Recordset &rows = data3.Recordset();
    // Each field follows the current row: found once, not on every row.
    const db::FieldValue idField = rows.Field("ID");
    const db::FieldValue nameField = rows.Field("Salutation");
    // Another order's source has no place fields.
    std::vector<db::FieldValue> placeFields;
    if (placed) {
        for (const char *field : {"Envelope", "Street No", "Street Name", "City"})
            placeFields.push_back(rows.Field(field));
    }
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const int id = idField.ToInt();
        const QString name = nameField.ToString();
        auto *entry = new QStandardItem(
            placed ? shared::FamilyChoiceText(
                         name, shared::FamilyPlace{placeFields[0].ToString(), placeFields[1].ToString(),
                                                   placeFields[2].ToString(), placeFields[3].ToString()})
                   : shared::FamilyChoiceText(name, places, id));
        entry->setData(id, Qt::UserRole);
        entries.append(entry);
    }
    m_findCombo->clear();
    static_cast<QStandardItemModel *>(m_findCombo->model())->invisibleRootItem()->appendRows(entries);
    shared::FitDropDownToEntries(*m_findCombo);
    // Nothing is chosen until the user picks or types.
    m_findCombo->setCurrentIndex(-1);
}

void ParForm::FindRecords()
{
    if (FamilyListEmpty()) {
        services().boxes.Show(QStringLiteral("There is no record in Parishioners table."),
                              QStringLiteral("No record"), ui::MsgIcon::Information);
        return;
    }
    HideTip(true);
    if (m_sidePanel == SidePanel::Donations)
        DonationPanelClick();
    else if (m_sidePanel == SidePanel::Ministries)
        MinistryPanelClick();
    m_pickField = nullptr;
    m_listName->setText(m_order.FindCaption(QStringLiteral("Last Name, First Name")));
    ShowParishionerTab();
    try {
        FillFindList();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    m_toolbar->Bar()->hide();
    Data(1).setEnabled(false);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_listName, m_lstAcceptButton, m_lstCancelButton})
        widget->show();
    for (QWidget *widget : std::initializer_list<QWidget *>{m_plDeleteButton, m_listOnOff})
        widget->hide();
    for (ui::SimpleCombo *combo : m_combo)
        combo->hide();
    m_findCombo->show();
    m_sidePanel = SidePanel::Find;
    m_findCombo->setFocus();
}

void ParForm::AcceptFind()
{
    m_toolbar->Bar()->show();
    const int chosen = ui::AcceptedEntry(*m_findCombo, ui::TypedMatch::Prefix);
    if (chosen < 0) {
        services().boxes.Show(QStringLiteral("No item is selected."), QStringLiteral("Error"),
                              ui::MsgIcon::Information);
        m_toolbar->Bar()->hide();
        m_findCombo->setFocus();
        return;
    }
    m_listName->hide();
    m_findCombo->hide();
    m_sidePanel = SidePanel::Lists;
    Data(1).setEnabled(true);
    try {
        Data(1).FindFirst(QStringLiteral("ID = %1").arg(m_findCombo->itemData(chosen).toInt()));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    for (QWidget *widget :
         std::initializer_list<QWidget *>{m_listOnOff, m_lstAcceptButton, m_lstCancelButton})
        widget->hide();
    m_findButton->setFocus();
}

void ParForm::CancelFind()
{
    HideTip(true);
    m_toolbar->Bar()->show();
    Data(1).setEnabled(true);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_lstAcceptButton, m_lstCancelButton, m_listName,
                                                            m_findCombo, m_listOnOff})
        widget->hide();
    m_sidePanel = SidePanel::Lists;
    m_findButton->setFocus();
}

bool ParForm::FindComboEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            m_findCombo->setEditText(QString());
        return false;
    case QEvent::FocusOut:
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            m_listName->hide();
        return false;
    case QEvent::MouseButtonDblClick:
        AcceptFind();
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (ui::IsEnterKey(key->key())) {
            AcceptFind();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelFind();
            return true;
        }
        if (m_findCombo->currentText().isEmpty() && m_findCombo->lineEdit())
            return ui::TypeCapital(m_findCombo->lineEdit(), key);
        return false;
    }
    default:
        return false;
    }
}

void ParForm::ShowNameOrder()
{
    m_order.BackToNameOrder();
    Data(1).SetRecordSource(FamilyListSource());
    Data(1).Refresh();
    Data(3).SetRecordSource(FindListSource());
}

void ParForm::SortRecords()
{
    HideTip(true);
    ui::BusyCursor busy;
    QString field;
    {
        SortForm dialog(services(), m_state.gDataDir + m_state.gParishDbFile, this);
        services().modal.Run(dialog);
        if (!dialog.Chosen())
            return;
        field = dialog.Field();
    }
    // "Selected Field" with no field clicked: the order stays as it was.
    if (field.isEmpty())
        return;
    static const shared::FieldOrder kOrder{
        QStringLiteral("Parishioners"), QStringLiteral(", [Last Name]"), QStringLiteral("Salutation"), {}};
    const bool sorted = shared::ShowChosenOrder(
        services(), busy, m_order, field,
        {[this] { ShowNameOrder(); },
         [this](const QString &shown) { shared::ShowFieldOrder(Data(1), Data(3), kOrder, shown); },
         [this] { FillFindList(); }});
    if (sorted && m_findButton->isEnabled())
        FindRecords();
}

} // namespace vestrel::parish
