/*
 * Handles the keys, clicks and field list shared by the sorting-order dialogs. A subclass builds
 * the controls and passes them to SetOptions once, then calls SetFieldSource and ClearOptions
 * before each showing. The event filter installed there turns double-clicks, Enter, Page Down and
 * arrows on the options into choices, and Enter or a click in the list into a chosen field.
 * Checking the Selected Field option fills the list through the field lister and gives it the
 * focus; losing the focus hides it again. Accept and reject both end in Unload, reject first
 * clearing every option and the chosen field.
 */
#include "shared/SortOrderDialog.h"

#include "db/EngineError.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>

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
    // The filter sees each option's keys and double-clicks before the button itself does.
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
    // A checked auto-exclusive radio button will not uncheck itself, so exclusivity is switched
    // off for all options before any is cleared, and back on afterwards.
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
    // The list is emptied before reading, so a failed read cannot leave the fields of an earlier
    // table in it.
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
    // The focus moves into the list; from then on, losing the focus hides it again (see
    // eventFilter).
    m_fields->setFocus();
}

void SortOrderDialog::ChooseField(QListWidgetItem *item)
{
    // Enter in a list with no current item arrives here as null and is ignored, and the dialog
    // stays open.
    if (!item)
        return;
    m_chosenField = item->text();
    accept();
}

bool SortOrderDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fields) {
        if (event->type() == QEvent::FocusOut) {
            // The event is not consumed, so the list still does its own focus-out handling.
            m_fields->hide();
        } else if (event->type() == QEvent::KeyPress && IsAcceptKey(static_cast<QKeyEvent *>(event)->key())) {
            ChooseField(m_fields->currentItem());
            // Consumed so that the list does not also act on the key.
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
        // Any other event on an option goes to the base filter.
        if (event->type() != QEvent::KeyPress)
            break;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (IsAcceptKey(key)) {
            TakeOption(option);
            return true;
        }
        // Consumed, so Qt's own arrow movement between radio buttons does not also run.
        if (key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Right) {
            StepOption(option, key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1);
            return true;
        }
    }
    return PickerDialog::eventFilter(watched, event);
}

// The arrows move through the options in the order they stand and choose the one they reach, as an
// exclusive group does once it has a choice, so what shows chosen is what Enter takes.
std::vector<QRadioButton *> SortOrderDialog::ShownOptions() const
{
    std::vector<QRadioButton *> shown;
    for (QRadioButton *option : m_options) {
        // Hidden or disabled options are skipped both by the arrows and by the first focus.
        if (option->isVisibleTo(this) && option->isEnabled())
            shown.push_back(option);
    }
    // The options are sorted by their top on screen, not by list order: in the sort-order form,
    // options 2, 0 and 1 stand at 360, 660 and 960 twips, so they come back as 2, 0, 1.
    std::stable_sort(shown.begin(), shown.end(), [](const QRadioButton *a, const QRadioButton *b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    return shown;
}

void SortOrderDialog::showEvent(QShowEvent *event)
{
    PickerDialog::showEvent(event);
    const std::vector<QRadioButton *> shown = ShownOptions();
    // While the list is open it keeps the focus.
    if (!shown.empty() && m_fields->isHidden())
        shown.front()->setFocus(Qt::OtherFocusReason);
}

void SortOrderDialog::StepOption(QRadioButton *from, int step)
{
    const std::vector<QRadioButton *> shown = ShownOptions();
    const auto at = std::find(shown.begin(), shown.end(), from);
    // An option that is not shown takes no step.
    if (at == shown.end())
        return;
    const auto index = at - shown.begin() + step;
    // The ends do not wrap: Up on the top option does nothing.
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(shown.size()))
        return;
    QRadioButton *next = shown[static_cast<size_t>(index)];
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // This uses click rather than setChecked so that the clicked and toggled signals fire;
    // reaching Selected Field this way opens its list at once.
    if (!next->isChecked())
        next->click();
}

// Enter on an option takes that option: a fixed order at once, "Selected Field" by opening its list.
void SortOrderDialog::TakeOption(QRadioButton *option)
{
    if (option == m_selectedField) {
        // If the option is unchecked, the click checks it and its toggled handler opens the list.
        // If it is checked with the list hidden, the list is opened here. If it is checked with
        // the list open, nothing happens.
        if (!option->isChecked())
            option->click();
        else if (m_fields->isHidden())
            ShowFields();
        return;
    }
    option->setChecked(true);
    accept();
}

void SortOrderDialog::accept()
{
    Unload(QDialog::Accepted);
}

void SortOrderDialog::reject()
{
    // Clearing the options and the field means the subclass reads no choice after Cancel.
    ClearOptions();
    m_chosenField.clear();
    Unload(QDialog::Rejected);
}

} // namespace vestrel::shared
