#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace vestrel::ui {
class BusyCursor;
class DataControl;
struct Services;
} // namespace vestrel::ui

namespace vestrel::shared {

class RecordOrder;

// A record form's order by one of its table's fields: the records in that order, and the find list in the
// same order, each entry reading "value - last name".
struct FieldOrder
{
    QString table;      // as the SQL names it: "Parishioners", "[First Communion]"
    QString tail;       // what orders the records of one value: ", [Last Name]"
    QString findColumn; // the find list's entry column
    // A form whose find entries read otherwise gives its own find-list source.
    std::function<QString(const QString &field, const QVariant &last)> findSource;
};

// The find list's source for a field: the records that hold a value, the value shown through CStr when the
// last record's value (the highest) shows as a number or a date. The entries' own column reads alone.
QString FieldFindSource(const FieldOrder &order, const QString &field, const QVariant &last);

// Puts the records in the field's order, showing the last, and sets the find list's source to match; the
// find list is not read. Throws db::EngineError.
void ShowFieldOrder(ui::DataControl &records, ui::DataControl &findList, const FieldOrder &order,
                    const QString &field);

// Runs a change of order. On an engine error the busy cursor ends, the error is shown (a field that cannot
// be ordered by name, "Sort") and the name order is put back. False when the order failed.
bool ApplyOrder(const ui::Services &services, ui::BusyCursor &busy, const QString &field,
                const std::function<void()> &order, const std::function<void()> &nameOrder);

// How a window shows its orders: the name order (its records and its find list's source), the order of
// another field, and its find list read again after either.
struct OrderViews
{
    std::function<void()> nameOrder;
    std::function<void(const QString &field)> fieldOrder;
    std::function<void()> readFindList;
};

// Shows the order of the field chosen in a window's sorting-order dialog and holds it as the order shown:
// the name order where the field is the name order's, else the field's; then the find list is read again.
// An engine error is run as ApplyOrder runs it, the name order coming back. False when the order failed.
bool ShowChosenOrder(const ui::Services &services, ui::BusyCursor &busy, RecordOrder &order,
                     const QString &field, const OrderViews &views);

} // namespace vestrel::shared
