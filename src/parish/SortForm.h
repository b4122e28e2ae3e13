#pragma once

#include "shared/SortOrderDialog.h"

namespace vestrel::parish {

// "Sorting Order": asks by which field the family list is ordered, one of four fixed fields or any other
// field of Parishioners.
class SortForm : public shared::SortOrderDialog
{
    Q_OBJECT
public:
    // The field list comes from Parishioners of this Parishio.mdb.
    SortForm(const ui::Services &services, const QString &parishPath, QWidget *parent = nullptr);

    // Whether an option was left set (false after Cancel).
    bool Chosen() const;
    // The field of the option set: "Last Name", "Envelope", "ID", "Street Name", or the field clicked or
    // chosen with Enter in the list (empty when none was).
    QString Field() const;
};

} // namespace vestrel::parish
