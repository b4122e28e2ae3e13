#include "shared/SortOrderDialog.h"

#include "db/EngineError.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>

namespace vestrel::shared {

namespace {

bool IsAcceptKey(int key)
{
    return ui::IsEnterKey(key) || key == Qt::Key_PageDown;
}

} // namespace

SortOrderDialog::SortOrderDialog(const ui::Services &services, QWidget *parent)
    : PickerDialog(services, parent), m_lister(&ReadTableFields)
{
    SetHelpContextID(17);
}

void SortOrderDialog::SetOptions(std::vector<QRadioButton *> options, QRadioButton *selectedField,
                                 QListWidget *fields)
{
    m_options = std::move(options);
    m_selectedField = selectedField;
    m_fields = fields;
    for (QRadioButton *option : m_options)
        option->installEventFilter(this);
    connect(m_selectedField, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowFields();
    });
    // A click on the option already chosen brings back a list that was left without a choice.
    connect(m_selectedField, &QRadioButton::clicked, this, [this] {
        if (m_selectedField->isChecked() && m_fields->isHidden() && m_fields->count() > 0)
            ShowFields();
    });
    m_fields->hide();
    m_fields->installEventFilter(this);
    connect(m_fields, &QListWidget::itemClicked, this, &SortOrderDialog::ChooseField);
}

void SortOrderDialog::SetFieldSource(const QString &file, const QString &table)
{
    m_file = file;
    m_table = table;
}

void SortOrderDialog::ClearOptions()
{
    for (QRadioButton *option : m_options)
        option->setAutoExclusive(false);
    for (QRadioButton *option : m_options)
        option->setChecked(false);
    for (QRadioButton *option : m_options)
        option->setAutoExclusive(true);
}

void SortOrderDialog::ShowFields()
{
    QStringList names;
    m_fields->clear();
    try {
        names = SortableFields(m_lister(m_file, m_table));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    m_fields->addItems(names);
    m_fields->show();
    m_fields->raise();
    m_fields->setFocus();
}

void SortOrderDialog::ChooseField(QListWidgetItem *item)
{
    if (!item)
        return;
    m_chosenField = item->text();
    accept();
}

bool SortOrderDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fields) {
        if (event->type() == QEvent::FocusOut) {
            m_fields->hide();
        } else if (event->type() == QEvent::KeyPress && IsAcceptKey(static_cast<QKeyEvent *>(event)->key())) {
            ChooseField(m_fields->currentItem());
            return true;
        }
        return false;
    }
    for (QRadioButton *option : m_options) {
        if (watched != option)
            continue;
        if (event->type() == QEvent::MouseButtonDblClick) {
            option->setChecked(true);
            accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && IsAcceptKey(static_cast<QKeyEvent *>(event)->key())) {
            accept();
            return true;
        }
    }
    return PickerDialog::eventFilter(watched, event);
}

void SortOrderDialog::accept()
{
    Unload(QDialog::Accepted);
}

void SortOrderDialog::reject()
{
    ClearOptions();
    m_chosenField.clear();
    Unload(QDialog::Rejected);
}

} // namespace vestrel::shared
