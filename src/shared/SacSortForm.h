#pragma once

#include "shared/SortOrderDialog.h"

namespace vestrel::shared {

// Asks in which order a register form lists its records: by its name field, its date field or
// any other field of its table. Accept and Cancel only hide it; the caller unloads it.
class SacSortForm : public SortOrderDialog
{
    Q_OBJECT
public:
    explicit SacSortForm(const ui::Services &services, QWidget *parent = nullptr);

    // The register kind (1 baptisms .. 7 stipends) names the two fixed choices; the table and the
    // data file give the fields of the third.
    void OpenForm(int numFile, const QString &sTable, const QString &sacFile);

    // What the caller reads afterwards: 0 the name order, 1 the date order, 2 the field in
    // SelectedField(), -1 nothing chosen (Cancel, or no field picked), which keeps the present order.
    int Choice() const;
    // The chosen field as it goes into an ORDER BY, in brackets; empty when there is none.
    QString OrderByField() const { return QuotedFieldName(SelectedField()); }
};

} // namespace vestrel::shared
