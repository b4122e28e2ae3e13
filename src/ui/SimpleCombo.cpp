/*
 * A single-line edit sits above a list that is always open, and resizeEvent lays the two out.
 * AddItem keeps the list sorted with a binary search on db::CompareText. Typing scrolls the list
 * to the first entry that starts with the text, without choosing it. Clicks, double-clicks,
 * unmodified Up and Down, and SetListIndex all pass through ChooseItem, which selects the entry,
 * scrolls to it and copies its text into the edit. Item data lives under Qt::UserRole.
 */
#include "ui/SimpleCombo.h"

#include "db/TextCollation.h"
#include "ui/ListChoice.h"
#include "ui/WholeValues.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace vestrel::ui {

// The edit line: Up and Down step through the list as a simple combo's edit does.
class SimpleCombo::Edit : public QLineEdit
{
public:
    Edit(SimpleCombo *combo) : QLineEdit(combo), m_combo(combo) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only bare Up and Down are taken over; with Shift, Ctrl or Alt the line edit handles
        // them.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) &&
            (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            m_combo->Step(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    SimpleCombo *m_combo;
};

SimpleCombo::SimpleCombo(QWidget *parent)
    : QWidget(parent), m_edit(new Edit(this)), m_list(new QListWidget(this))
{
    // The list never takes focus, so every key stays with the edit line.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every entry is one line of text, so a list of thousands is laid out without measuring each entry.
    m_list->setUniformItemSizes(true);
    // A list narrower than its names scrolls sideways to them, and shows a cut one whole under the pointer.
    ShowsEntriesWhole(m_list);
    TellsWholeText(m_edit);
    // Focusing the combo focuses its edit line.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typing drops any choice, so ListIndex reads -1 until an entry is chosen again.
        m_list->clearSelection();
        ShowFirstMatch(text);
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        ChooseItem(item);
        // A click hands focus back to the edit line if it is elsewhere.
        if (!m_edit->hasFocus())
            m_edit->setFocus(Qt::MouseFocusReason);
        emit Clicked();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        ChooseItem(item);
        emit DoubleClicked();
    });
}

void SimpleCombo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The edit line takes its preferred height, capped at the combo's, and the list takes the
    // rest: a 100-pixel combo with a 22-pixel edit line leaves 78 for the list.
    const int editHeight = std::min(m_edit->sizeHint().height(), height());
    m_edit->setGeometry(0, 0, width(), editHeight);
    m_list->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
}

int SimpleCombo::AddItem(const QString &text, const QVariant &itemData)
{
    // After every entry that sorts equal, so entries of one name keep the order they came in.
    int low = 0;
    // Finds the first entry that sorts after text: inserting "b" into a, b, b, c ends with low at
    // 3, after both b entries.
    int high = m_list->count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (db::CompareText(m_list->item(middle)->text(), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, itemData);
    m_list->insertItem(low, item);
    return low;
}

int SimpleCombo::AppendItem(const QString &text, const QVariant &itemData)
{
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, itemData);
    m_list->addItem(item);
    // No sorting here; AddItem's search relies on a sorted list, so the two are not mixed in one
    // list.
    return m_list->count() - 1;
}

void SimpleCombo::RemoveItem(int index)
{
    // An out-of-range index is ignored; the taken item is freed here.
    if (index >= 0 && index < m_list->count())
        delete m_list->takeItem(index);
}

void SimpleCombo::Clear()
{
    m_list->clear();
}

int SimpleCombo::ListCount() const
{
    return m_list->count();
}

QString SimpleCombo::List(int index) const
{
    // Out-of-range rows give no item and so an empty string.
    const QListWidgetItem *item = m_list->item(index);
    return item ? item->text() : QString();
}

QVariant SimpleCombo::ItemData(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    return item ? item->data(Qt::UserRole) : QVariant();
}

int SimpleCombo::FindExact(const QString &text) const
{
    return TypedEntry(
        text, ListCount(), [this](int i) { return List(i); }, TypedMatch::Exact);
}

int SimpleCombo::ListIndex() const
{
    const QList<QListWidgetItem *> chosen = m_list->selectedItems();
    // Single selection means at most one chosen item.
    return chosen.isEmpty() ? -1 : m_list->row(chosen.front());
}

void SimpleCombo::SetListIndex(int index)
{
    QListWidgetItem *item = m_list->item(index);
    // -1 or any out-of-range index clears the choice and leaves the edit text as it is.
    if (!item) {
        m_list->clearSelection();
        return;
    }
    ChooseItem(item);
}

QString SimpleCombo::Text() const
{
    return m_edit->text();
}

void SimpleCombo::SetText(const QString &text)
{
    m_list->clearSelection();
    m_edit->setText(text);
    // A long text shows its start.
    m_edit->setCursorPosition(0);
}

int SimpleCombo::SelStart() const
{
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

void SimpleCombo::SetSelStart(int position)
{
    m_edit->setCursorPosition(position);
}

void SimpleCombo::SelectAllFromStart()
{
    // Selecting backwards from the end leaves the caret at 0: "abc" becomes setSelection(3, -3).
    m_edit->setSelection(m_edit->text().size(), -m_edit->text().size());
}

void SimpleCombo::Step(int rows)
{
    if (m_list->count() == 0)
        return;
    // With nothing chosen, a step of either direction chooses the current row (where typing left
    // it) or row 0. Otherwise the choice moves and stops at the ends: Down on entry 4 of 5 stays
    // on 4.
    int row = ListIndex();
    if (row < 0)
        row = std::max(m_list->currentRow(), 0);
    else
        row = std::clamp(row + rows, 0, m_list->count() - 1);
    ChooseItem(m_list->item(row));
    // The stepped-to text is selected, so the next key typed replaces it.
    m_edit->selectAll();
}

// Typing brings the first entry that starts with the text into view without choosing it.
void SimpleCombo::ShowFirstMatch(const QString &text)
{
    const int first = TypedEntry(
        text, ListCount(), [this](int i) { return List(i); }, TypedMatch::Prefix);
    if (first < 0)
        return;
    // NoUpdate moves the current row without selecting it, so ListIndex stays -1 but a later Up or
    // Down starts from it.
    m_list->setCurrentRow(first, QItemSelectionModel::NoUpdate);
    m_list->scrollToItem(m_list->item(first), QAbstractItemView::PositionAtTop);
}

void SimpleCombo::ChooseItem(QListWidgetItem *item)
{
    // The item must not be null; SetListIndex and Step check before calling. setText here raises
    // no textEdited, so the choice is not cleared again.
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
    m_edit->setText(item->text());
}

} // namespace vestrel::ui
