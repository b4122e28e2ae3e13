/*
 * Lists the families in Parishioners whose last name equals a given name, and answers the chosen
 * family's ID. OpenForm stores the answer and sets the caption, then fills the rows through Fill,
 * one per family, each with its shown name, ID and place text. Chosen and NoneChosen both go
 * through Reply, which calls the stored answer inside Finish along with the dialog's result code.
 * Ask runs the dialog modally only when OpenForm has returned true.
 */
#include "parish/ParentsListForm.h"

#include "db/Database.h"
#include "shared/DialogParts.h"
#include "shared/FamilyChoice.h"
#include "ui/Twips.h"

namespace vestrel::parish {

namespace {

// The name is a value of the query, never part of its text, so any name is found as stored.
const QString kFamiliesOfName =
    QStringLiteral("PARAMETERS cName STRING; Select ID, [Last Name], [First Name], salutation, Religion, "
                   "Sex, Envelope, [Street No], [Street Name], City, Province "
                   "From Parishioners Where [Last Name] = cName Order by [Last Name], [First Name]");

} // namespace

ParentsListForm::ParentsListForm(const ui::Services &services, const QString &dataDir, QWidget *parent)
    : FamilyListPicker(services, dataDir, parent)
{
    // Wide enough for a family's envelope, street and city beside its name: families of one name read alike.
    shared::FixedDialog(this, QStringLiteral("ParentsListForm"), QStringLiteral("Family List"), 8745, 4035);
    Build(ui::TwipsRect(525, 180, 3165, 435), ui::TwipsRect(540, 660, 7200, 3180),
          ui::TwipsRect(7965, 180, 675, 375), ui::TwipsRect(7965, 660, 675, 375),
          QStringLiteral("NoneButton"));
}

bool ParentsListForm::OpenForm(const QString &cName, PickerFor caller, Answer cForm)
{
    m_answer = std::move(cForm);
    ExpectAnswer();
    SetPanelCaption(caller == PickerFor::MinistryMember ? QStringLiteral("Choose the Family")
                                                        : QStringLiteral("Choose the Parents"));
    // Fill's result becomes OpenForm's result, and Ask reads it to decide whether to show the
    // picker.
    return Fill([&](const db::Database &parish) {
        db::QueryDef query = parish.CreateQueryDef(QString(), kFamiliesOfName);
        // The name is bound to the cName parameter, so quotes or brackets in it cannot change the
        // query.
        query.Parameters(QStringLiteral("cName")) = cName;
        for (db::Recordset families = query.OpenRecordset(db::RecordsetType::Snapshot); !families.Eof();
             families.MoveNext()) {
            const QString salutation = families.Field("Salutation").ToString();
            // A blank salutation, counting only spaces, is replaced by the last name, a space and
            // the first name.
            const QString shown = salutation.trimmed().isEmpty()
                                      ? families.Field("Last Name").ToString() + QLatin1Char(' ') +
                                            families.Field("First Name").ToString()
                                      : salutation;
            AddRow(shown, families.Field("ID").ToInt(),
                   shared::FamilyPlaceText(shared::FamilyPlaceOf(families)));
        }
    });
}

void ParentsListForm::Ask(const ui::Services &services, const QString &dataDir, const QString &cName,
                          PickerFor caller, Answer cForm, QWidget *parent)
{
    ParentsListForm picker(services, dataDir, parent);
    if (picker.OpenForm(cName, caller, std::move(cForm)))
        services.modal.Run(picker);
}

void ParentsListForm::Chosen(int number, const QString &)
{
    // The row's number is narrowed to qint16 before it is answered.
    Reply(qint16(number), QDialog::Accepted);
}

void ParentsListForm::NoneChosen()
{
    // None gives an empty optional and a Rejected result.
    Reply(std::nullopt, QDialog::Rejected);
}

void ParentsListForm::NothingSelected()
{
    services().boxes.Show(QStringLiteral("No parent selected."), QStringLiteral("Parents"),
                          ui::MsgIcon::Information);
}

void ParentsListForm::Reply(std::optional<qint16> id, int result)
{
    Finish(
        [&] {
            // The answer is called only when a function was given.
            if (m_answer)
                m_answer(id);
        },
        result);
}

} // namespace vestrel::parish
