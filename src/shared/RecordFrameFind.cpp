/*
 * The record window's find list and its sort command. FindClick refills a hidden combo from the
 * second data control, hides the toolbar, disables the first data control and puts the navigator
 * in find mode. Accept, Enter or a double-click reads the chosen row's ID, closes the list and
 * moves the first data control to that record; Cancel only closes the list. SortClick runs a modal
 * sort dialog, applies the chosen order through the navigator and reopens the find list when the
 * Find button is enabled. The list handlers check the record mode first, so they do nothing
 * outside find mode.
 */
#include "shared/RecordFrame.h"

#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/FieldOrder.h"
#include "shared/SacSortForm.h"
#include "shared/SortChoices.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/ListChoice.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::shared {

namespace {

// The list's buttons below it (twips).
constexpr int kButtonWidth = 1140;
constexpr int kButtonHeight = 375;

} // namespace

// The combo shares the pick-list panel with the lookup lists and starts hidden until FindClick
// shows it. The filter on its edit line sends that line's events through eventFilter to
// FindListEvent.
void RecordFrame::BuildFindList()
{
    const int width = m_pickListPanel->width();
    m_findCombo = new ui::SimpleCombo(m_pickListPanel);
    m_findCombo->setObjectName(QStringLiteral("FindCombo"));
    m_findCombo->setGeometry(0, ui::Px(kListTop), width, ui::Px(kListHeight));
    m_findCombo->hide();
    m_findCombo->LineEdit()->installEventFilter(this);
    // A double-click accepts only while the Accept button is shown, which is only while the find
    // list is open.
    connect(m_findCombo, &ui::SimpleCombo::DoubleClicked, this, [this] {
        if (!m_lstAccept->isHidden())
            LstAcceptClick();
    });
    m_lstAccept =
        shared::CommandButton(m_pickListPanel, QStringLiteral("LstAcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(0, kListButtonsTop, kButtonWidth, kButtonHeight));
    // Cancel stands 120 twips right of Accept: its left edge is 1140 + 120 = 1260 twips.
    m_lstCancel = shared::CommandButton(
        m_pickListPanel, QStringLiteral("LstCancelButton"), QStringLiteral("&Cancel"),
        ui::TwipsRect(kButtonWidth + 120, kListButtonsTop, kButtonWidth, kButtonHeight));
    m_lstAccept->hide();
    m_lstCancel->hide();
    connect(m_lstAccept, &QPushButton::clicked, this, &RecordFrame::LstAcceptClick);
    connect(m_lstCancel, &QPushButton::clicked, this, &RecordFrame::LstCancelClick);
}

// The find list's edit line: emptied on getting the focus, Enter accepts, and on some forms the first
// letter typed is a capital.
bool RecordFrame::FindListEvent(QEvent *event)
{
    QLineEdit *edit = m_findCombo->LineEdit();
    // Each time the edit line takes the focus it starts blank. Returning false lets the focus
    // event go on to the combo.
    if (event->type() == QEvent::FocusIn) {
        m_findCombo->SetText(QString());
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        LstAcceptClick();
        // Returning true consumes Enter, so the combo does not handle it as well.
        return true;
    }
    const QString typed = key->text();
    // This applies only to the first character in an empty box. For example, "s" typed into an
    // empty box is resent to the edit line as a press carrying "S", and the original is swallowed.
    // Later letters pass through unchanged.
    if (m_traits.upperFirstFindKey && edit->text().isEmpty() && typed.size() == 1 && typed.at(0).isLower()) {
        QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), typed.toUpper());
        QCoreApplication::sendEvent(edit, &upper);
        return true;
    }
    return false;
}

// The list is read again at every opening: equal row counts can hide an edited name, or a record
// deleted and another added.
void RecordFrame::FillFindList()
{
    // The data is refreshed before the combo is cleared, so the list is rebuilt from the rows as
    // they are now.
    Data2().Refresh();
    m_findCombo->Clear();
    db::Recordset &rows = Data2().Recordset();
    // Each named row becomes one item whose data is the record's ID. LstAcceptClick uses that ID
    // to find the record.
    for (; !rows.Eof(); rows.MoveNext()) {
        // Literal names find their columns without folding the name again on every row.
        const db::FieldValue name = rows.Field("Name");
        // The placeholder row has no name. A date reads in the short form.
        if (!name.IsNull())
            m_findCombo->AppendItem(ui::FieldText(name), rows.Field("ID").ToInt());
    }
}

void RecordFrame::FindClick()
{
    HideTip();
    // The list opens only in view mode and only when RequireRecords passes.
    if (RecordMode() != ViewMode || !RequireRecords())
        return;
    m_pickField = -1;
    try {
        // On an engine error the message is shown and nothing has been hidden or disabled yet, so
        // the window stays in view mode.
        FillFindList();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    m_fieldName->setText(FindListCaption());
    m_toolbar->Bar()->hide();
    Data1().setEnabled(false);
    m_fieldName->show();
    m_lstAccept->show();
    m_lstCancel->show();
    m_findCombo->show();
    // The navigator enters find mode only after the list is shown. LstAcceptClick and
    // LstCancelClick both require this mode.
    m_nav->SetMode(FindMode);
    m_findCombo->setFocus();
}

// The one-person registers' name order reads "Name"; the marriage register's "Couple - Name".
QString RecordFrame::FindListCaption() const
{
    return m_nav->Order().FindCaption(QStringLiteral("Name"));
}

void RecordFrame::CloseFindList()
{
    HideLookupLists();
    m_toolbar->Bar()->show();
    m_nav->SetMode(ViewMode);
    Data1().setEnabled(true);
}

void RecordFrame::LstAcceptClick()
{
    HideTip();
    if (RecordMode() != FindMode)
        return;
    // A negative index means no row was chosen, either by selection or by a prefix match of the
    // typed text. The list then stays open.
    const int chosen = ui::AcceptedEntry(*m_findCombo, ui::TypedMatch::Prefix);
    if (chosen < 0) {
        services().boxes.Show(QStringLiteral("No item is selected."), QStringLiteral("Error"),
                              ui::MsgIcon::Information);
        return;
    }
    const int id = m_findCombo->ItemData(chosen).toInt();
    // The list is closed before the search, so view mode is restored even if FindFirst throws.
    CloseFindList();
    try {
        // For example, ID 42 gives the criterion "ID = 42".
        Data1().FindFirst(QStringLiteral("ID = ") + QString::number(id));
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    m_toolbar->FindButton()->setFocus();
}

void RecordFrame::LstCancelClick()
{
    HideTip();
    if (RecordMode() != FindMode)
        return;
    CloseFindList();
    m_toolbar->FindButton()->setFocus();
}

void RecordFrame::ShowFieldOrder(const QString &field)
{
    // The order is built from the table's SQL name, the traits' sort tail, the "Name" field and
    // the sorted list's source. It is then applied to both data controls.
    const shared::FieldOrder order{SqlTableName(m_traits.table), m_traits.sortTail, QStringLiteral("Name"),
                                   m_traits.sortedListSource};
    shared::ShowFieldOrder(Data1(), Data2(), order, field);
}

void RecordFrame::SortClick()
{
    HideTip();
    if (RecordMode() != ViewMode)
        return;
    // The busy cursor lasts for the whole method. It is restored explicitly before the find list
    // reopens.
    ui::BusyCursor busy;
    int choice = -1;
    QString picked;
    {
        shared::SacSortForm dialog(services(), this);
        dialog.OpenForm(m_traits.sortKind, m_traits.table, CurrentFile());
        services().modal.Run(dialog);
        choice = dialog.Choice();
        picked = dialog.SelectedField();
    }
    // Cancelled, or the field choice with no field: the order stays as it was.
    const QString field = choice == 0 || choice == 1 ? m_traits.SortOption(choice) : picked;
    const QString bracketed = shared::QuotedFieldName(field);
    if (choice < 0 || bracketed.isEmpty())
        return;
    // ShowChosenOrder gets three callbacks: show the name order, show a field order, and refresh
    // the find list's source. A false result leaves the find list closed.
    const bool sorted = shared::ShowChosenOrder(services(), busy, m_nav->Order(), field,
                                                {[this] { m_nav->ShowNameOrder(); },
                                                 [this](const QString &shown) { ShowFieldOrder(shown); },
                                                 [this] { Data2().Refresh(); }});
    if (!sorted)
        return;
    // The cursor is restored first, so the user types into the reopened find list under the normal
    // cursor.
    busy.Restore();
    if (m_toolbar->FindButton()->isEnabled())
        FindClick();
}

} // namespace vestrel::shared
