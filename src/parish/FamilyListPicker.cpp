/*
 * The shared base of the family pickers. Build lays out the heading, the list and the Okay and
 * None buttons; a subclass then calls Fill with a callback that reads the data folder's
 * Parishio.mdb and adds rows through AddRow. Fill makes the first row current and widens the
 * dialog to fit its rows. A click on a row, Enter or Page Down on the list (and on Okay once
 * OkayTakesPageDown is called) goes to accept, which hands the current row to Chosen; None and
 * Escape go to NoneChosen. Build must run before Fill, AddRow or FitRows, which all use m_list.
 */
#include "parish/FamilyListPicker.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/FamilyChoice.h"
#include "shared/WindowHelpers.h"
#include "ui/Panel3D.h"
#include "ui/TitleWidth.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

namespace vestrel::parish {

namespace {

// A row's family place, shown beside its text.
constexpr int kPlaceRole = Qt::UserRole + 1;

// The delegate and ShownRow both use this, so FitRows measures the same text that is drawn.
QString RowText(const QModelIndex &row)
{
    return shared::FamilyChoiceText(row.data(Qt::DisplayRole).toString(), row.data(kPlaceRole).toString());
}

// Draws each row as RowText: the name with the family's place beside it.
class PlaceBesideName : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the drawn text changes; the item's own text stays the name, which accept answers.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = RowText(index);
    }
};

// Only a key press of Enter (as ui::IsEnterKey judges it) or Page Down counts; key releases and
// every other event do not.
bool IsOkayKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return ui::IsEnterKey(key) || key == Qt::Key_PageDown;
}

} // namespace

FamilyListPicker::FamilyListPicker(const ui::Services &services, const QString &dataDir, QWidget *parent)
    : shared::PickerDialog(services, parent), m_dataDir(dataDir)
{
}

// The list is cleared first, so a second Fill replaces the rows instead of adding to them. On an
// engine error the error is shown and false is returned before any row is chosen or the dialog is
// fitted and centred.
bool FamilyListPicker::Fill(const std::function<void(const db::Database &parish)> &fill)
{
    m_list->clear();
    try {
        fill(db::DBEngine::Workspaces(0).OpenDatabase(m_dataDir + QStringLiteral("/Parishio.mdb")));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return false;
    }
    // The row shown highlighted is the one Okay takes, so the first row is chosen from the start.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setFocus();
    // The dialog is fitted before it is centred, so it is centred at its widened size.
    FitRows();
    shared::CentreForm(*this, services().screen);
    return true;
}

// The heading is named Panel3D1 so SetPanelCaption can find it; noneName becomes the None button's
// object name.
void FamilyListPicker::Build(const QRect &panel, const QRect &list, const QRect &okay, const QRect &none,
                             const QString &noneName)
{
    auto *heading = new ui::Panel3D(this);
    heading->setObjectName(QStringLiteral("Panel3D1"));
    heading->setGeometry(panel);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setGeometry(list);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new PlaceBesideName(m_list));
    // The filter sends Enter and Page Down in the list to accept.
    m_list->installEventFilter(this);
    // Whatever makes a row current (focus, arrows, a click) also chooses it: no row is highlighted
    // without being the one Okay takes.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_list->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            });
    m_okay = shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Okay"), okay);
    auto *noneButton = shared::CommandButton(this, noneName, QStringLiteral("&None"), none);
    // The overrides below do not call QDialog's own accept and reject, so closing is left to
    // Chosen and NoneChosen.
    connect(m_okay, &QPushButton::clicked, this, &FamilyListPicker::accept);
    connect(noneButton, &QPushButton::clicked, this, &FamilyListPicker::reject);
    // A click answers at once; the arrows step through the rows without answering.
    connect(m_list, &QListWidget::itemClicked, this, &FamilyListPicker::accept);
}

// Example: the rows need 260 px, the list is 220 px wide and the title needs no more, so grow is
// 40; with only 30 px of screen to spare, grow is 30.
void FamilyListPicker::FitRows()
{
    int widest = 0;
    for (int row = 0; row < m_list->count(); ++row)
        widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(ShownRow(row)));
    // The focus frame's margin plus one pixel, on each side of the text.
    const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    int needs = widest + 2 * margin + 2 * m_list->frameWidth();
    // The height of row 0 stands for every row; when the rows overflow the list's inner height, a
    // vertical scroll bar will take its width too.
    if (m_list->count() * m_list->sizeHintForRow(0) > m_list->height() - 2 * m_list->frameWidth())
        needs += m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const QRect screen = this->screen()->availableGeometry();
    const int grow = std::min(std::max(needs - m_list->width(), ui::TitleFitWidth(windowTitle()) - width()),
                              screen.width() - width());
    // Nothing needs more room, or the screen has none to give.
    if (grow <= 0)
        return;
    const int listRight = m_list->geometry().right();
    // Only direct children whose left edge lies right of the list (the buttons) move; the list and
    // the heading stay put.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->x() > listRight)
            child->move(child->x() + grow, child->y());
    m_list->resize(m_list->width() + grow, m_list->height());
    setFixedWidth(width() + grow);
}

void FamilyListPicker::SetPanelCaption(const QString &caption)
{
    // This relies on Build having made the heading; before Build there is no child to find.
    findChild<ui::Panel3D *>(QStringLiteral("Panel3D1"))->SetCaption(caption);
}

void FamilyListPicker::OkayTakesPageDown()
{
    m_okay->installEventFilter(this);
}

void FamilyListPicker::AddRow(const QString &text, int number, const QString &place)
{
    auto *item = new QListWidgetItem(text, m_list);
    // UserRole holds the number accept answers; a row given no place has no kPlaceRole data.
    item->setData(Qt::UserRole, number);
    if (!place.isEmpty())
        item->setData(kPlaceRole, place);
}

QString FamilyListPicker::ShownRow(int row) const
{
    return RowText(m_list->model()->index(row, 0));
}

void FamilyListPicker::accept()
{
    QListWidgetItem *item = m_list->currentItem();
    // The current row must also be selected; otherwise the subclass is told and focus goes back to
    // the list.
    if (!item || !item->isSelected()) {
        NothingSelected();
        m_list->setFocus();
        return;
    }
    // The item's own text, the name without its place.
    Chosen(item->data(Qt::UserRole).toInt(), item->text());
}

void FamilyListPicker::reject()
{
    NoneChosen();
}

bool FamilyListPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Only the list and the Okay button are handled here; Okay reaches this filter only after
    // OkayTakesPageDown.
    if ((watched == m_list || watched == m_okay) && IsOkayKey(event)) {
        // Enter on the button presses it anyway; Page Down does too.
        accept();
        // The key is consumed, so the list does not also page down.
        return true;
    }
    return shared::PickerDialog::eventFilter(watched, event);
}

} // namespace vestrel::parish
