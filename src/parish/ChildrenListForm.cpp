/*
 * Shows one family's people in a list picker and answers the caller through a stored callback.
 * OpenForm keeps the callback, titles the window and fills the list from the parish database
 * through stored queries that take a parameter. Ask does this and runs the picker modally only
 * when filling succeeded. The picker's choice, its None and a missing selection come back through
 * Chosen, NoneChosen and NothingSelected; the first two close the picker through Reply.
 */
#include "parish/ChildrenListForm.h"

#include "datastore/DbCreator.h"
#include "shared/DialogParts.h"
#include "ui/Twips.h"

namespace vestrel::parish {

namespace {

// The rows of one of the family queries for a family, opened as a snapshot.
db::Recordset FamilyRows(const db::Database &parish, const QString &query, const QString &parameter,
                         int family)
{
    // Each query takes the family number through a named parameter, and the parameter name differs
    // per query.
    db::QueryDef stored = datastore::StoredQuery(parish, query);
    stored.Parameters(parameter) = family;
    return stored.OpenRecordset(db::RecordsetType::Snapshot);
}

} // namespace

ChildrenListForm::ChildrenListForm(const ui::Services &services, const QString &dataDir, QWidget *parent)
    : FamilyListPicker(services, dataDir, parent)
{
    shared::FixedDialog(this, QStringLiteral("ChildrenListForm"), QStringLiteral("Children"), 3300, 2595);
    Build(ui::TwipsRect(105, 120, 2115, 375), ui::TwipsRect(105, 660, 2115, 1620),
          ui::TwipsRect(2460, 120, 645, 375), ui::TwipsRect(2460, 630, 645, 375),
          QStringLiteral("CancelButton"));
    SetPanelCaption(QStringLiteral("Choose the Person"));
    OkayTakesPageDown();
}

bool ChildrenListForm::OpenForm(qint16 nId, PickerFor caller, const QString &FamilyName, Answer ReturnForm)
{
    // The answer is kept for Reply, which calls it when the picker finishes.
    m_answer = std::move(ReturnForm);
    ExpectAnswer();
    // For a ministry member, a family name X gives the title "X Family".
    setWindowTitle(caller == PickerFor::MinistryMember ? FamilyName + QStringLiteral(" Family")
                                                       : QStringLiteral("Children"));
    return Fill([&](const db::Database &parish) { ListPeople(parish, nId, caller); });
}

void ChildrenListForm::ListPeople(const db::Database &parish, qint16 family, PickerFor form)
{
    if (form == PickerFor::MinistryMember) {
        db::Recordset head =
            FamilyRows(parish, QStringLiteral("FindParentQuery"), QStringLiteral("nFamily"), family);
        // Only the first row of the head and spouse queries is used; an empty result adds no row.
        if (!head.Eof())
            AddRow(head.Field("First Name").ToString(), 0);
        db::Recordset spouse =
            FamilyRows(parish, QStringLiteral("FindSpouseQuery"), QStringLiteral("nSpouse"), family);
        if (!spouse.Eof())
            AddRow(spouse.Field("First Name").ToString(), -1);
    }
    for (db::Recordset children =
             FamilyRows(parish, QStringLiteral("FindChildQuery"), QStringLiteral("nFamId"), family);
         !children.Eof(); children.MoveNext())
        AddRow(children.Field("First Name").ToString(), children.Field("ID").ToInt());
}

void ChildrenListForm::Ask(const ui::Services &services, const QString &dataDir, qint16 nId, PickerFor caller,
                           const QString &FamilyName, Answer ReturnForm, QWidget *parent)
{
    ChildrenListForm picker(services, dataDir, parent);
    if (picker.OpenForm(nId, caller, FamilyName, std::move(ReturnForm)))
        services.modal.Run(picker);
}

void ChildrenListForm::Chosen(int number, const QString &text)
{
    // Okay answers the chosen row's number, narrowed to qint16, with Addch false.
    Reply(qint16(number), false, text, QDialog::Accepted);
}

void ChildrenListForm::NoneChosen()
{
    Reply(-2, true, QString(), QDialog::Rejected);
}

void ChildrenListForm::NothingSelected()
{
    services().boxes.Show(QStringLiteral("Person not selected."), QStringLiteral("Select Person"),
                          ui::MsgIcon::Exclamation);
}

void ChildrenListForm::Reply(qint16 id, bool add, const QString &name, int result)
{
    // Finish receives the call to the answer together with the dialog result; an empty answer is
    // skipped.
    Finish(
        [&] {
            if (m_answer)
                m_answer(id, add, name);
        },
        result);
}

} // namespace vestrel::parish
