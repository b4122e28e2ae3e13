// Find and the sort command of the family record form: the find list of every family, and the order in
// which the families are browsed.

#include "parish/ParForm.h"

#include "db/DateValue.h"
#include "db/EngineError.h"
#include "parish/SortForm.h"
#include "shared/SortChoices.h"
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
#include <QToolButton>

namespace vestrel::parish {

namespace {

// Whether the find list shows a field's values through CStr: dates, numbers and text that reads as one.
bool ShownAsNumberOrDate(const QVariant &value)
{
    if (!value.isValid())
        return false;
    if (value.typeId() != QMetaType::QString)
        return true;
    const QString text = value.toString().trimmed();
    bool number = false;
    text.toDouble(&number);
    return number || db::ParseDateText(text).has_value();
}

} // namespace

void ParForm::FillFindList()
{
    ui::DataControl &data3 = Data(3);
    data3.Refresh();
    m_findCombo->clear();
    db::Recordset &rows = data3.Recordset();
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        m_findCombo->addItem(rows.Field("Salutation").ToString(), rows.Field("ID").ToInt());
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
    if (m_sortField.isEmpty())
        m_sortField = QStringLiteral("Last Name");
    m_pickField = nullptr;
    m_listName->setText(m_sortField == QLatin1String("Last Name")
                            ? m_sortField + QStringLiteral(", First Name")
                            : m_sortField + QStringLiteral(" - Name"));
    ShowParishionerTab();
    try {
        FillFindList();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    m_toolBar->hide();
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
    m_toolBar->show();
    const int chosen = ui::AcceptedEntry(*m_findCombo, ui::TypedMatch::Prefix);
    if (chosen < 0) {
        services().boxes.Show(QStringLiteral("No item is selected."), QStringLiteral("Error"),
                              ui::MsgIcon::Information);
        m_toolBar->hide();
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
    m_toolBar->show();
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

void ParForm::ResetFamilyList()
{
    try {
        Data(1).SetRecordSource(FamilyListSource());
        Data(1).Refresh();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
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
    m_sortField = field;
    if (field.isEmpty())
        return;
    ui::DataControl &data1 = Data(1);
    ui::DataControl &data3 = Data(3);
    try {
        if (field == QLatin1String("Last Name")) {
            data1.SetRecordSource(FamilyListSource());
            data1.Refresh();
            data3.SetRecordSource(FindListSource());
        } else {
            const QString f = shared::QuotedFieldName(field);
            if (f.isEmpty())
                throw db::EngineError(db::ErrorNumber::InvalidName);
            data1.SetRecordSource(QStringLiteral("Select * From Parishioners Order By ") + f +
                                  QStringLiteral(", [Last Name]"));
            data1.Refresh();
            data1.MoveLast();
            // The last family's value decides how the find list shows the field.
            const QVariant last = data1.HasCurrent() ? data1.Field(field).Value() : QVariant();
            const QString order = QStringLiteral(" Order By ") + f + QStringLiteral(", [Last Name]");
            const QString where =
                QStringLiteral(" From Parishioners where ") + f + QStringLiteral(" <> Null");
            if (ShownAsNumberOrDate(last))
                data3.SetRecordSource(QStringLiteral("Select CStr(") + f +
                                      QStringLiteral(") + ' - ' + [Last Name] as Salutation, ID") + where +
                                      order);
            else if (field.compare(QLatin1String("Salutation"), Qt::CaseInsensitive) != 0)
                data3.SetRecordSource(QStringLiteral("Select ") + f +
                                      QStringLiteral(" + ' - ' + [Last Name] as Salutation, ID") + where +
                                      order);
            else
                data3.SetRecordSource(
                    QStringLiteral("Select Salutation, ID From Parishioners where Salutation <> "
                                   "Null Order By Salutation, [Last Name]"));
        }
        FillFindList();
        if (m_findButton->isEnabled())
            FindRecords();
    } catch (const db::EngineError &error) {
        busy.Restore();
        if (error.Is(db::ErrorNumber::CannotSortMemo))
            services().boxes.Show(QStringLiteral("You can not sort on field ") + field,
                                  QStringLiteral("Sort"), ui::MsgIcon::Stop);
        else
            services().boxes.Error(error.Description());
        ResetFamilyList();
    }
}

} // namespace vestrel::parish
