/*
 * The delete variant of the bulk dialog fills a three-list layout (File, Table, Scope) and
 * supplies the base's hooks for messages, focus and clearing. Accept checks the lists in screen
 * order and has the base build and vet the request. It then plans the delete to get a count for
 * the confirmation, runs it and reports the row total through Finish.
 */
#include "admin/MassDeleteForm.h"

#include "db/EngineError.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"

#include <QComboBox>

namespace vestrel::admin {

namespace {

const QString kDeleteTitle = QString::fromLatin1(kMassDeleteTitle);

} // namespace

MassDeleteForm::MassDeleteForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : BulkDialog(state, services, parent)
{
    Layout layout;
    layout.name = QStringLiteral("MassDeleteForm");
    layout.caption = QStringLiteral("Delete Records");
    layout.width = 4485;
    layout.height = 3495;
    layout.labelLeft = 120;
    layout.listLeft = 960;
    layout.listWidth = 2070;
    layout.firstTop = 180;
    layout.labels = {QStringLiteral("File:"), QStringLiteral("Table:"), QStringLiteral("Scope:")};
    // The buttons stack in one column 420 apart: accept at top 180 with height 375, help at 600
    // and cancel at 1020, each 45 below the one above.
    layout.accept = ui::TwipsRect(3360, 180, 780, 375);
    layout.help = ui::TwipsRect(3360, 600, 780, 375);
    layout.cancel = ui::TwipsRect(3360, 1020, 780, 375);
    layout.frame = ui::TwipsRect(120, 1440, 4230, 1875);
    layout.frameName = QStringLiteral("Frame3D1");
    layout.frameCaption = QStringLiteral("Records to be deleted");
    layout.helpContext = 26;
    Build(layout);
}

BulkDialog::Message MassDeleteForm::MissingBefore(int list) const
{
    // List 1 asks for a file; every other list asks for a table.
    if (list == 1)
        return {QStringLiteral("First, You have to choose a File to open."),
                QStringLiteral("No file selected.")};
    return {QStringLiteral("You have to specify a table first."), QStringLiteral("No table selected.")};
}

BulkDialog::Message MassDeleteForm::NoFileChosen() const
{
    return {QStringLiteral("Choose a database file first."), kDeleteTitle, ui::MsgIcon::Information};
}

void MassDeleteForm::FileFocused()
{
    TableBox()->clear();
}

void MassDeleteForm::ListChosen(int)
{
    // The argument is ignored: any choice clears the criterion, and the focus moves on to the
    // scope list only once a table is named.
    ClearCriterion();
    if (!TableBox()->currentText().isEmpty())
        ScopeBox()->setFocus();
}

QString MassDeleteForm::AllRecordsText(const QString &table) const
{
    return QStringLiteral("Removing all records from the ") + table + QStringLiteral(" table.");
}

QWidget *MassDeleteForm::AfterScope()
{
    // Looked up by object name; findChild gives null when no child has that name.
    return findChild<QWidget *>(QStringLiteral("AcceptButton"));
}

void MassDeleteForm::Accept()
{
    if (FileBox()->currentText().isEmpty())
        return Say({QStringLiteral("Choose a database file first."), kDeleteTitle});
    if (TableBox()->currentText().isEmpty())
        return Say({QStringLiteral("Choose a table first."), kDeleteTitle});
    if (ScopeBox()->currentIndex() < 0)
        return Say(
            {QStringLiteral("Specify scope of records to delete."), kDeleteTitle, ui::MsgIcon::Information});
    const BulkRequest request = Request();
    if (const std::optional<QString> refusal = NoQueryRefusal(request))
        return Say({*refusal, kDeleteTitle, ui::MsgIcon::Information});
    try {
        ui::BusyCursor busy;
        const CompanionFiles files = OpenCompanionFiles(State().gDataDir);
        const BulkPlan plan = PlanBulkDelete(files, File(), request);
        // The planning cursor is restored before the question, and a second cursor covers only the
        // delete itself.
        busy.Restore();
        // plan.count, the number of rows the plan found, goes into the question; a refusal returns
        // before anything is run.
        if (!Confirm(request, DeleteQuestion(request, plan), kDeleteTitle, plan.count))
            return;
        ui::BusyCursor running;
        const BulkOutcome outcome = RunBulkDelete(files, File(), request, plan);
        running.Restore();
        if (outcome.refusal)
            return Say({*outcome.refusal, kDeleteTitle, ui::MsgIcon::Exclamation});
        Finish(DeleteDoneText(request, plan, outcome.rows), kDeleteTitle);
    } catch (const db::EngineError &error) {
        Failed(error);
    }
}

} // namespace vestrel::admin
