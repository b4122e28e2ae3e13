#pragma once

#include "shared/PickerDialog.h"
#include "shared/SortChoices.h"

#include <functional>

class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace vestrel::shared {

// Asks in which order a register form lists its records: by its name field, its date field or
// any other field of its table. It sorts nothing itself: the caller shows it modally and then
// reads the choice. Accept and Cancel only hide it; the caller unloads it.
class SacSortForm : public PickerDialog
{
    Q_OBJECT
public:
    // The fields of a table in a data file (the default reads them through the database layer).
    using FieldLister = std::function<QList<FieldInfo>(const QString &sacFile, const QString &sTable)>;

    explicit SacSortForm(const ui::Services &services, QWidget *parent = nullptr);

    // The register kind (1 baptisms .. 7 stipends) names the two fixed choices; the table and the
    // data file give the fields of the third.
    void OpenForm(int numFile, const QString &sTable, const QString &sacFile);
    void SetFieldLister(FieldLister lister) { m_lister = std::move(lister); }

    // What the caller reads afterwards: 0 the name order, 1 the date order, 2 the field in
    // SelectedField(), -1 nothing chosen (Cancel, or no field picked), which keeps the present order.
    int Choice() const;
    // The field clicked or chosen with Enter in the list; a field only stepped over is no choice.
    QString SelectedField() const { return m_chosenField; }
    // The chosen field as it goes into an ORDER BY, in brackets; empty when there is none.
    QString OrderByField() const { return QuotedFieldName(m_chosenField); }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowFields();
    void ChooseField(QListWidgetItem *item);
    void ClearOptions();

    FieldLister m_lister;
    QString m_table;
    QString m_file;
    QString m_chosenField;
    QRadioButton *m_options[3] = {};
    QListWidget *m_fields = nullptr;
};

// Reads a table's fields through the database layer.
QList<FieldInfo> ReadTableFields(const QString &sacFile, const QString &sTable);

} // namespace vestrel::shared
