/*
 * The field-edit variant of the bulk dialog has a four-list layout (File, Table, Field, Scope)
 * plus a value box below it. Choosing a table refills the field list. An event filter guards the
 * value box: it insists on a scope first, applies per-field rules on leaving, opens a calendar for
 * date fields and accepts on Enter. Accept checks each list in order, converts the text for the
 * field, then plans, vets, confirms with the count and runs the edit.
 */
#include "admin/MassEditForm.h"

#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/FirstKey.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vestrel::admin {

namespace {

const QString kEditTitle = QString::fromLatin1(kMassEditTitle);

} // namespace

MassEditForm::MassEditForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : BulkDialog(state, services, parent)
{
    Layout layout;
    layout.name = QStringLiteral("MassEditForm");
    layout.caption = QStringLiteral("Edit Field Content");
    layout.width = 3720;
    layout.height = 3600;
    layout.labelLeft = 60;
    layout.listLeft = 840;
    layout.listWidth = 1800;
    layout.firstTop = 240;
    layout.labels = {QStringLiteral("File:"), QStringLiteral("Table:"), QStringLiteral("Field:"),
                     QStringLiteral("Scope:")};
    layout.accept = ui::TwipsRect(2835, 180, 795, 375);
    layout.help = ui::TwipsRect(2820, 600, 795, 375);
    layout.cancel = ui::TwipsRect(2820, 1050, 795, 375);
    layout.frame = ui::TwipsRect(60, 2160, 3615, 1395);
    layout.frameName = QStringLiteral("SSFrame1");
    layout.frameCaption = QStringLiteral("Records involved");
    layout.helpContext = 27;
    Build(layout);

    QLabel *label = shared::Caption(this, QStringLiteral("Label(4)"), QStringLiteral("New Value:"),
                                    ui::TwipsRect(60, 1770, 1150, 240));
    ui::SetForeColor(label, ui::kNavy);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("Text1"));
    m_value->setGeometry(ui::TwipsRect(1260, 1740, 2415, 285));
    // Copies the box's font with bold turned off, so its text is regular whatever font it
    // inherited.
    QFont regular = m_value->font();
    regular.setBold(false);
    m_value->setFont(regular);
    // Routes the box's focus, key and double-click events through eventFilter below.
    m_value->installEventFilter(this);
    // Tab goes from the scope list straight to the value box, matching AfterScope.
    setTabOrder(ScopeBox(), m_value);
}

BulkDialog::Message MassEditForm::MissingBefore(int list) const
{
    // For example, MissingBefore(2) gives "No table selected."; 1 gives the file message, and 3 or
    // any other list gives the field message.
    if (list == 1)
        return {QStringLiteral("First, You have to choose a File to open."),
                QStringLiteral("No file selected.")};
    if (list == 2)
        return {QStringLiteral("You have to specify a table first."), QStringLiteral("No table selected.")};
    return {QStringLiteral("You have to select a field first."), QStringLiteral("No field selected.")};
}

BulkDialog::Message MassEditForm::NoFileChosen() const
{
    return {QStringLiteral("Select a file."), QStringLiteral("Open Error"), ui::MsgIcon::Question};
}

void MassEditForm::FileFocused()
{
    TableBox()->clear();
    FieldBox()->clear();
}

void MassEditForm::ListChosen(int list)
{
    if (list == 1) {
        const QString table = TableBox()->currentText();
        if (table.isEmpty())
            return;
        try {
            // The list is cleared before refilling, so if BulkFields throws, the field list is
            // left empty rather than showing the previous table's fields.
            FieldBox()->clear();
            FieldBox()->addItems(BulkFields(File(), table));
            // No field starts selected, so ChosenField stays empty until the user picks one.
            FieldBox()->setCurrentIndex(-1);
        } catch (const db::EngineError &error) {
            services().boxes.Error(error.Description());
            return;
        }
        FieldBox()->setFocus();
        return;
    }
    // Any list other than 1 drops the criterion and sends the focus to the scope list.
    ClearCriterion();
    ScopeBox()->setFocus();
}

QString MassEditForm::AllRecordsText(const QString &) const
{
    return QStringLiteral("It consists of all records.");
}

QWidget *MassEditForm::AfterScope()
{
    return m_value;
}

std::optional<db::Field> MassEditForm::ChosenField() const
{
    if (!File().IsOpen() || TableBox()->currentText().isEmpty() || FieldBox()->currentText().isEmpty())
        return std::nullopt;
    try {
        // Contains guards the Item call, so a field name not in the table returns nothing.
        const db::Collection<db::Field> fields = File().TableDefs().Item(TableBox()->currentText()).Fields();
        if (fields.Contains(FieldBox()->currentText()))
            return fields.Item(FieldBox()->currentText());
    } catch (const db::EngineError &) {
        // The table is gone from the file: no field is chosen.
    }
    return std::nullopt;
}

bool MassEditForm::LeaveValueBox()
{
    ui::ShowFocus(m_value, false);
    const std::optional<db::Field> field = ChosenField();
    // Empty text or no chosen field lets the focus go with no check.
    if (m_value->text().isEmpty() || !field)
        return true;
    // Qualified with admin:: to reach the free rule function rather than this member of the same
    // name; today's date comes from the services clock.
    const LeaveResult result =
        admin::LeaveValueBox(field->Name(), field->Type(), m_value->text(), services().clock.Today());
    // The text is replaced with the rule's result even when the rule refuses, so the box shows
    // what the rule returned.
    m_value->setText(result.text);
    if (!result.Refused())
        return true;
    services().boxes.Show(result.message, result.title, ui::MsgIcon::Information);
    m_value->setFocus();
    return false;
}

bool MassEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_value)
        return BulkDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!ui::LeavesField(static_cast<QFocusEvent *>(event)))
            break;
        if (ScopeBox()->currentText().isEmpty()) {
            services().boxes.Show(QStringLiteral("Scope must be specified first."),
                                  QStringLiteral("Scope not specified"), ui::MsgIcon::Exclamation);
            ScopeBox()->setFocus();
            // Returning false still passes the focus event on to the box, even though the focus
            // has already been moved back to the scope list.
            return false;
        }
        ui::ShowFocus(m_value, true);
        break;
    case QEvent::FocusOut:
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            LeaveValueBox();
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (ui::IsEnterKey(key->key())) {
            // Enter accepts the text as it stands; Accept reads and checks it however it was reached.
            Accept();
            return true;
        }
        // The first key at the start replaces the text, as a capital.
        if (ui::TypeFirstKey(m_value, key, ui::FirstKey::Capital, ui::Caret::Cursor))
            return true;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Only a chosen Date field opens the calendar and consumes the double-click; other fields
        // fall through.
        if (const std::optional<db::Field> field = ChosenField();
            field && field->Type() == db::FieldType::Date) {
            shared::ShowCalendar(m_value->text(), m_value, services());
            return true;
        }
        break;
    default:
        break;
    }
    return BulkDialog::eventFilter(watched, event);
}

void MassEditForm::Accept()
{
    // Each check names what is missing and puts the focus on the control to fix, in screen order:
    // file, table, field, scope.
    if (FileBox()->currentText().isEmpty()) {
        Say({QStringLiteral("Choose a file first."), kEditTitle, ui::MsgIcon::Information});
        return FileBox()->setFocus();
    }
    if (TableBox()->currentText().isEmpty()) {
        Say({QStringLiteral("Choose a table first."), kEditTitle, ui::MsgIcon::Information});
        return TableBox()->setFocus();
    }
    const std::optional<db::Field> field = ChosenField();
    if (!field) {
        Say({QStringLiteral("Choose a field first."), kEditTitle, ui::MsgIcon::Information});
        return FieldBox()->setFocus();
    }
    if (ScopeBox()->currentIndex() < 0) {
        Say({QStringLiteral("Specify scope of records to change."), kEditTitle, ui::MsgIcon::Information});
        return ScopeBox()->setFocus();
    }
    BulkRequest request = Request();
    if (const std::optional<QString> refusal = NoQueryRefusal(request))
        return Say({*refusal, kEditTitle, ui::MsgIcon::Information});
    // The text is converted for this table and field before anything is opened; a refusal keeps
    // the focus in the value box.
    const CellValue value = BulkValue(request.table, *field, m_value->text());
    if (value.Refused()) {
        Say({value.refusal, kEditTitle, ui::MsgIcon::Information});
        return m_value->setFocus();
    }
    request.field = field->Name();
    request.type = field->Type();
    request.value = value.value;
    try {
        ui::BusyCursor busy;
        // The companion files are opened before planning, so a failure there reaches Failed before
        // any question is asked.
        const CompanionFiles files = OpenCompanionFiles(State().gDataDir);
        const BulkPlan plan = PlanBulkEdit(File(), request);
        // A second, plan-based check that can still refuse after the value itself passed; it also
        // keeps the focus in the value box.
        const std::optional<QString> envelope = EnvelopeRefusal(File(), request, plan);
        busy.Restore();
        if (envelope) {
            Say({*envelope, kEditTitle, ui::MsgIcon::Information});
            return m_value->setFocus();
        }
        if (!Confirm(request, EditQuestion(request, plan), kEditTitle, plan.count))
            return;
        ui::BusyCursor running;
        const BulkOutcome outcome = RunBulkEdit(files, File(), request, plan);
        running.Restore();
        if (outcome.refusal) {
            Say({*outcome.refusal, kEditTitle, ui::MsgIcon::Exclamation});
            return m_value->setFocus();
        }
        // The edit reports rows from the outcome only, unlike the delete form, which also passes
        // the plan.
        Finish(EditDoneText(request, outcome.rows), kEditTitle);
    } catch (const db::EngineError &error) {
        Failed(error);
    }
}

} // namespace vestrel::admin
