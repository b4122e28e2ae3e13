/*
 * Sorts a record window's records by a chosen field and builds its find list to match.
 * ShowFieldOrder sets the records' source and reads the last record's value of the field. It then
 * sets the find list's source, from the order's own builder or from FieldFindSource. ApplyOrder
 * runs an order and, if it fails, reports the failure and falls back to the name order.
 * ShowChosenOrder uses it to keep the RecordOrder and the views in step.
 */
#include "shared/FieldOrder.h"

#include "db/EngineError.h"
#include "db/Formats.h"
#include "shared/SortChoices.h"
#include "shared/rules/RecordOrder.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/Services.h"

namespace vestrel::shared {

QString FieldFindSource(const FieldOrder &order, const QString &field, const QVariant &last)
{
    const QString f = QuotedFieldName(field);
    const QString withName = QStringLiteral(" + ' - ' + [Last Name]");
    QString shown;
    // A number or date is converted with CStr so it can be joined to the last name in the query.
    if (db::ShowsAsNumberOrDate(last))
        shown = QStringLiteral("CStr(") + f + QLatin1Char(')') + withName;
    else if (field.compare(order.findColumn, Qt::CaseInsensitive) == 0)
        shown = f; // the entries' own column (the family salutation) reads alone
    else
        shown = f + withName;
    // For a table "Parishioners", the field City and a text value, this gives "Select [City] + ' -
    // ' + [Last Name] as <findColumn>, ID From Parishioners where [City] Is Not Null Order By
    // [City]" followed by the tail.
    return QStringLiteral("Select ") + shown + QStringLiteral(" as ") + order.findColumn +
           QStringLiteral(", ID From ") + order.table + QStringLiteral(" where ") + f +
           QStringLiteral(" Is Not Null Order By ") + f + order.tail;
}

void ShowFieldOrder(ui::DataControl &records, ui::DataControl &findList, const FieldOrder &order,
                    const QString &field)
{
    const QString f = QuotedFieldName(field);
    // An empty quoted name is refused as an invalid name before any query is built.
    if (f.isEmpty())
        throw db::EngineError(db::ErrorNumber::InvalidName);
    records.SetRecordSource(QStringLiteral("Select * From ") + order.table + QStringLiteral(" Order By ") +
                            f + order.tail);
    records.Refresh();
    // The last record's value of the field decides how the find list shows it; with no current
    // record, a null QVariant is passed.
    records.MoveLast();
    const QVariant last = records.HasCurrent() ? records.Field(field).Value() : QVariant();
    findList.SetRecordSource(order.findSource ? order.findSource(field, last)
                                              : FieldFindSource(order, field, last));
}

bool ApplyOrder(const ui::Services &services, ui::BusyCursor &busy, const QString &field,
                const std::function<void()> &order, const std::function<void()> &nameOrder)
{
    try {
        order();
        return true;
    } catch (const db::EngineError &error) {
        // The busy cursor is restored before the message box is shown.
        busy.Restore();
        // A memo field that cannot be sorted gets its own message; any other engine error shows
        // its description.
        if (error.Is(db::ErrorNumber::CannotSortMemo))
            services.boxes.Show(QStringLiteral("You can not sort on field ") + field, QStringLiteral("Sort"),
                                ui::MsgIcon::Stop);
        else
            services.boxes.Error(error.Description());
    }
    // The records, the sort field and the find list all go back to the name order.
    try {
        // A failure of the fallback as well is shown as an error, and the result stays false.
        nameOrder();
    } catch (const db::EngineError &again) {
        services.boxes.Error(again.Description());
    }
    return false;
}

bool ShowChosenOrder(const ui::Services &services, ui::BusyCursor &busy, RecordOrder &order,
                     const QString &field, const OrderViews &views)
{
    const auto nameOrder = [&] {
        order.BackToNameOrder();
        views.nameOrder();
    };
    return ApplyOrder(
        services, busy, field,
        [&] {
            // Choosing the name field goes back to the name order instead of sorting by it as a
            // field.
            if (order.IsNameOrder(field)) {
                nameOrder();
            } else {
                order.ShowField(field);
                views.fieldOrder(field);
            }
            // The find list is read again after either order, and a failure there also leads to
            // the name order.
            views.readFindList();
        },
        nameOrder);
}

} // namespace vestrel::shared
