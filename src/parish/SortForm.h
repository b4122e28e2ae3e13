#pragma once

#include "shared/PickerDialog.h"
#include "shared/SortChoices.h"

#include <array>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace vestrel::parish {

// "Sorting Order": asks by which field the family list is ordered, one of four fixed fields or any other
// field of Parishioners. It sorts nothing itself: the caller shows it modally and then reads the choice.
class SortForm : public shared::PickerDialog
{
    Q_OBJECT
public:
    // The fields of a table in a data file (the default reads them through the database layer).
    using FieldLister = std::function<QList<shared::FieldInfo>(const QString &file, const QString &table)>;

    // The field list comes from Parishioners of this Parishio.mdb.
    SortForm(const ui::Services &services, const QString &parishPath, QWidget *parent = nullptr);

    void SetFieldLister(FieldLister lister) { m_lister = std::move(lister); }

    // Whether an option was left set (false after Cancel).
    bool Chosen() const;
    // The field of the option set: "Last Name", "Envelope", "ID", "Street Name", or the field clicked or
    // chosen with Enter in the list (empty when none was).
    QString Field() const;

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowFields();
    void ChooseField(QListWidgetItem *item);
    void ClearOptions();

    QString m_parishPath;
    FieldLister m_lister;
    QString m_chosenField;
    std::array<QRadioButton *, 5> m_options{};
    QListWidget *m_fields = nullptr;
};

} // namespace vestrel::parish
