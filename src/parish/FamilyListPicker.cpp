#include "parish/FamilyListPicker.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/WindowHelpers.h"
#include "ui/Panel3D.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace vestrel::parish {

namespace {

bool IsOkayKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return ui::IsEnterKey(key) || key == Qt::Key_PageDown;
}

} // namespace

FamilyListPicker::FamilyListPicker(const ui::Services &services, const QString &dataDir, QWidget *parent)
    : shared::PickerDialog(services, parent), m_dataDir(dataDir)
{
}

bool FamilyListPicker::Fill(const std::function<void(const db::Database &parish)> &fill)
{
    m_list->clear();
    try {
        fill(db::DBEngine::Workspaces(0).OpenDatabase(m_dataDir + QStringLiteral("/Parishio.mdb")));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return false;
    }
    m_list->setFocus();
    shared::CentreForm(*this, services().screen);
    return true;
}

void FamilyListPicker::Build(const QRect &panel, const QRect &list, const QRect &okay, const QRect &none,
                             const QString &noneName)
{
    auto *heading = new ui::Panel3D(this);
    heading->setObjectName(QStringLiteral("Panel3D1"));
    heading->setGeometry(panel);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setGeometry(list);
    m_list->installEventFilter(this);
    m_okay = shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Okay"), okay);
    auto *noneButton = shared::CommandButton(this, noneName, QStringLiteral("&None"), none);
    connect(m_okay, &QPushButton::clicked, this, &FamilyListPicker::accept);
    connect(noneButton, &QPushButton::clicked, this, &FamilyListPicker::reject);
    // Only a click chooses; the arrows step through the rows without choosing.
    connect(m_list, &QListWidget::itemClicked, this, &FamilyListPicker::accept);
}

void FamilyListPicker::SetPanelCaption(const QString &caption)
{
    findChild<ui::Panel3D *>(QStringLiteral("Panel3D1"))->SetCaption(caption);
}

void FamilyListPicker::OkayTakesPageDown()
{
    m_okay->installEventFilter(this);
}

void FamilyListPicker::AddRow(const QString &text, int number)
{
    auto *item = new QListWidgetItem(text, m_list);
    item->setData(Qt::UserRole, number);
}

void FamilyListPicker::accept()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected()) {
        NothingSelected();
        m_list->setFocus();
        return;
    }
    Chosen(item->data(Qt::UserRole).toInt(), item->text());
}

void FamilyListPicker::reject()
{
    NoneChosen();
}

bool FamilyListPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        // The first arrow takes the row the list shows as current, rather than stepping past it.
        const int key = static_cast<QKeyEvent *>(event)->key();
        QListWidgetItem *current = m_list->currentItem();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && current && !current->isSelected()) {
            current->setSelected(true);
            return true;
        }
    }
    if ((watched == m_list || watched == m_okay) && IsOkayKey(event)) {
        // Enter on the button presses it anyway; Page Down does too.
        accept();
        return true;
    }
    return shared::PickerDialog::eventFilter(watched, event);
}

} // namespace vestrel::parish
