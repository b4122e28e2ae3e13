/*
 * Writes pledge rows through a caller's updatable recordset. AddPledge starts a new row and
 * ChangePledge edits the current one, and both go through Write. Write sets the family and only
 * the optional fields the Pledge carries, then returns LastModified for the written row.
 */
#include "donations/rules/PledgeStore.h"

#include <QVariant>

namespace vestrel::donations {

namespace {

QVariant TextValue(const QString &text)
{
    // Empty text is stored as Null rather than as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QByteArray Write(db::Recordset &rows, const Pledge &pledge)
{
    try {
        rows.Field("Parishioner ID") = pledge.familyId;
        // An unset optional leaves its column untouched, so a change can write a single field.
        if (pledge.fund)
            rows.Field("Fund") = *pledge.fund;
        if (pledge.schedule)
            rows.Field("Schedule") = TextValue(*pledge.schedule);
        if (pledge.amount)
            rows.Field("Amount") = *pledge.amount;
        if (pledge.paid)
            rows.Field("Paid") = *pledge.paid;
        if (pledge.note)
            rows.Field("Pledge") = TextValue(*pledge.note);
        rows.Update();
    } catch (...) {
        // A row still in AddNew or Edit mode is cancelled before the rethrow, so `rows` is not
        // left mid-edit.
        if (rows.EditMode() != db::EditMode::None)
            rows.CancelUpdate(true);
        throw;
    }
    return rows.LastModified();
}

} // namespace

QByteArray AddPledge(db::Recordset &rows, const Pledge &pledge)
{
    rows.AddNew();
    return Write(rows, pledge);
}

QByteArray ChangePledge(db::Recordset &rows, const Pledge &pledge)
{
    rows.Edit();
    return Write(rows, pledge);
}

void DeletePledge(db::Recordset &rows)
{
    rows.Delete();
}

} // namespace vestrel::donations
