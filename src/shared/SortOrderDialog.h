#pragma once

#include "shared/PickerDialog.h"
#include "shared/SortChoices.h"

#include <functional>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace vestrel::shared {

// What the sorting-order dialogs share: option buttons for fixed orders and a "Selected Field" option that
// opens the list of a table's sortable fields. They sort nothing themselves: the caller shows one modally
// and then reads the choice. A double-click, Enter or Page Down on an option accepts; in the list only a
// click or Enter chooses a field (stepping with the arrows does not). The arrows choose among the options and
// Enter takes the option that has the focus. Cancel clears every option.
class SortOrderDialog : public PickerDialog
{
    Q_OBJECT
public:
    // The fields of a table in a data file (the default reads them through the database layer).
    using FieldLister = std::function<QList<FieldInfo>(const QString &file, const QString &table)>;

    void SetFieldLister(FieldLister lister) { m_lister = std::move(lister); }

    // The field clicked or chosen with Enter in the list; a field only stepped over is no choice.
    QString SelectedField() const { return m_chosenField; }

    void accept() override;
    void reject() override;

protected:
    explicit SortOrderDialog(const ui::Services &services, QWidget *parent = nullptr);

    // The options (in the order the caller reads them) and which of them is "Selected Field"; the field
    // list is placed by the caller.
    void SetOptions(std::vector<QRadioButton *> options, QRadioButton *selectedField, QListWidget *fields);
    // Where the field list comes from.
    void SetFieldSource(const QString &file, const QString &table);
    void ClearOptions();

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The keys start on the options: the first that stands there has the focus.
    void showEvent(QShowEvent *event) override;

    const std::vector<QRadioButton *> &Options() const { return m_options; }
    QListWidget *FieldList() const { return m_fields; }
    void ForgetField() { m_chosenField.clear(); }

private:
    void ShowFields();
    void ChooseField(QListWidgetItem *item);
    void StepOption(QRadioButton *from, int step);
    std::vector<QRadioButton *> ShownOptions() const;
    void TakeOption(QRadioButton *option);

    FieldLister m_lister;
    QString m_file;
    QString m_table;
    QString m_chosenField;
    std::vector<QRadioButton *> m_options;
    QRadioButton *m_selectedField = nullptr;
    QListWidget *m_fields = nullptr;
};

// Reads a table's fields through the database layer.
QList<FieldInfo> ReadTableFields(const QString &sacFile, const QString &sTable);

} // namespace vestrel::shared
