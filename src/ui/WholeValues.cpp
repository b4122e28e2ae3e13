/*
 * Sizes labels, line boxes, table columns and combo boxes so their texts show whole, and shows a
 * text whole as a tool tip where a control still cuts it. The public functions attach small helper
 * objects (fitters, tip filters, a wrapping delegate) as QObject children of the control they
 * serve, so each helper lives and dies with that control. The fitters recompute a width when the
 * control resizes, changes font, or its model adds, removes, changes or resets rows. ShowWhole,
 * DropsDownWhole, TellsWholeText and TellsWholeCells find an earlier helper by its object name and
 * do not attach a second one.
 */
#include "ui/WholeValues.h"

#include "db/Currency.h"
#include "db/Formats.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vestrel::ui {

QString WidestMoney()
{
    return db::FormatMoney(db::Currency::FromUnits(99'999'999'900));
}

QString WidestDate()
{
    return db::FormatDate(QDate(2028, 8, 28));
}

QString WidestNumber()
{
    return QStringLiteral("32,767");
}

QString WidestEnvelope()
{
    return QStringLiteral("WWWWWW");
}

QString WidestName()
{
    return QStringLiteral("Bartholomew-Emmanuel");
}

// Rounds the fractional advance up, so a width built on it never falls short of the text: an
// advance of 41.2 pixels gives 42.
int TextWidth(const QFont &font, const QString &text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The text's width plus the label's margin on both sides, its indent (a negative indent counts as
// none), the left and right contents margins, and 2 pixels more.
int LabelWidthFor(const QLabel *label, const QString &widest)
{
    const QMargins frame = label->contentsMargins();
    return TextWidth(label->font(), widest) + 2 * label->margin() + std::max(label->indent(), 0) +
           frame.left() + frame.right() + 2;
}

// The option is filled as the box paints itself, so sizeFromContents adds the same frame and
// padding the style draws. The inner width is the text plus the text and contents margins, 4 for
// the box's own side gaps, and 1 more; the height is one font line.
int BoxWidthFor(const QLineEdit *box, const QString &widest)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins text = box->textMargins();
    const QMargins contents = box->contentsMargins();
    // The box keeps two pixels of its own at either side of its text, within its frame.
    const int inner = TextWidth(box->font(), widest) + text.left() + text.right() + contents.left() +
                      contents.right() + 4 + 1;
    return box->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box->fontMetrics().height()), box)
        .width();
}

// Lays the text out as a cell does: one focus-frame margin plus a pixel on each side. A table also
// counts its grid pixel and is never narrower than its heading's hint.
int ColumnWidthFor(const QAbstractItemView *view, int column, const QString &widest)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    int width = TextWidth(view->font(), widest) + 2 * margin;
    if (const auto *table = qobject_cast<const QTableView *>(view)) {
        // A grid line takes the last pixel of its column.
        if (table->showGrid())
            ++width;
        // Asked before the window is shown too: a heading not hidden is one that will show.
        if (!table->horizontalHeader()->isHidden())
            width = std::max(width, table->horizontalHeader()->sectionSizeHint(column));
    }
    return width;
}

// Tries the font's own size, then steps down by quarter points (10, 9.75, 9.5 and so on) and
// returns the first size at which the text fits the room. When no size above smallest fits,
// smallest is returned as it is.
qreal PointSizeToFit(const QFont &font, const QString &text, int room, qreal smallest)
{
    QFont trial = font;
    for (qreal size = font.pointSizeF(); size > smallest; size -= 0.25) {
        trial.setPointSizeF(size);
        if (TextWidth(trial, text) <= room)
            return size;
    }
    return smallest;
}

namespace {

// Each refit elides from this stored whole text, never from the text already cut by an earlier
// fit.
const char *const kWholeText = "wholeText";
// Names of the helpers a control is given once.
const QString kBoxStart = QStringLiteral("BoxStart");
const QString kDropDownWidth = QStringLiteral("DropDownWidth");
const QString kWholeCells = QStringLiteral("WholeCells");

// The room is the contents width less the margins and a non-negative indent. A text that fits is
// shown as it is and loses any tip; one that does not is cut at the right with an ellipsis and
// given the whole text as its tip.
void FitLabelText(QLabel *label)
{
    const QString text = label->property(kWholeText).toString();
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
    if (TextWidth(label->font(), text) <= room) {
        label->setText(text);
        label->setToolTip(QString());
    } else {
        label->setText(QFontMetricsF(label->font()).elidedText(text, Qt::ElideRight, room));
        label->setToolTip(text);
    }
}

// Refits its label whenever the label is resized or its font changes; ShowWhole finds it by its
// object name.
class LabelFitter : public QObject
{
public:
    explicit LabelFitter(QLabel *label) : QObject(label)
    {
        setObjectName(QStringLiteral("LabelFitter"));
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            FitLabelText(static_cast<QLabel *>(watched));
        return QObject::eventFilter(watched, event);
    }
};

// Switches the section to Interactive, so the width set by setColumnWidth stands rather than one
// the header's resize mode would impose. It refits on a viewport resize, on model changes and on
// vertical scrolling.
class ColumnFitter : public QObject
{
public:
    // Stretched, the column takes what the others leave; else it keeps the width it has at the least.
    ColumnFitter(QTableView *view, int column, bool stretch)
        : QObject(view), m_view(view), m_column(column), m_stretch(stretch),
          m_least(view->columnWidth(column))
    {
        view->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Interactive);
        view->viewport()->installEventFilter(this);
        const auto fit = [this] { Fit(); };
        QAbstractItemModel *model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, fit);
        connect(model, &QAbstractItemModel::rowsRemoved, this, fit);
        connect(model, &QAbstractItemModel::dataChanged, this, fit);
        connect(model, &QAbstractItemModel::layoutChanged, this, fit);
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, fit);
        Fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    // Stretched: the viewport's width less the visible other columns, but never below the content.
    // With a viewport of 600 and others of 450, content of 120 gives 150, and content of 200 gives
    // 200. Else it takes the largest of the first width, the content and the heading hint.
    void Fit()
    {
        // QTableView declares sizeHintForColumn protected, so the call goes through the base,
        // where it is public. The virtual call still reaches the table's own version.
        const int widest = static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(m_column);
        int width = 0;
        if (m_stretch) {
            int others = 0;
            for (int c = 0; c < m_view->horizontalHeader()->count(); ++c)
                if (c != m_column && !m_view->isColumnHidden(c))
                    others += m_view->columnWidth(c);
            width = std::max(widest, m_view->viewport()->width() - others);
        } else {
            width = std::max({m_least, widest, m_view->horizontalHeader()->sectionSizeHint(m_column)});
        }
        // Setting the width only when it differs spares the view a relayout on every model signal
        // or scroll step.
        if (width != m_view->columnWidth(m_column))
            m_view->setColumnWidth(m_column, width);
    }

    QTableView *m_view;
    int m_column;
    bool m_stretch;
    // The column's width when the fitter was made; an unstretched column never goes below it.
    int m_least;
};

// Shows a text whole as the tool tip of the control the pointer rests on, when the control cuts it.
class WholeTip : public QObject
{
public:
    // The text the control cuts at the point; empty when it shows what is there whole.
    using CutText = std::function<QString(const QPoint &at)>;

    WholeTip(QWidget *watched, CutText cut) : QObject(watched), m_cut(std::move(cut))
    {
        watched->installEventFilter(this);
    }

protected:
    // Handles tool tip events alone. When the control cuts a text at the pointer, it shows that
    // text and consumes the event, so the control's own tip does not replace it; an empty result
    // leaves the event to normal handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_cut(help->pos());
        if (text.isEmpty())
            return QObject::eventFilter(watched, event);
        QToolTip::showText(help->globalPos(), text, static_cast<QWidget *>(watched));
        return true;
    }

private:
    CutText m_cut;
};

// The entry's text with the cell's margins, as the list's item delegate lays it out.
int EntryWidth(const QAbstractItemView *view, const QModelIndex &index)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
    return metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * margin;
}

// The list's own delegate, with every entry as wide as the widest: a list whose entries are laid out as one
// size takes the first entry's size for all of them, and would scroll no further than it.
class WidestEntry : public QAbstractItemDelegate
{
public:
    // Wraps the view's existing delegate, forwards every call and signal to it, and only widens
    // the size hint. m_widest is -1 while unknown. Rows inserted at the root widen it as they
    // come. A reset, removal, data change or layout change sets it back to unknown, so the next
    // size hint rescans every row.
    WidestEntry(QAbstractItemView *view)
        : QAbstractItemDelegate(view), m_view(view), m_own(view->itemDelegate())
    {
        connect(m_own, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
        connect(m_own, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
        connect(m_own, &QAbstractItemDelegate::sizeHintChanged, this,
                &QAbstractItemDelegate::sizeHintChanged);
        QAbstractItemModel *model = view->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) {
                    // While the width is unknown, the next size hint scans all rows anyway. Rows
                    // under another parent are not this list's entries.
                    if (m_widest < 0 || parent != m_view->rootIndex())
                        return;
                    int widest = m_widest;
                    for (int row = first; row <= last; ++row)
                        widest = std::max(widest, EntryWidth(m_view, m_view->model()->index(row, 0, parent)));
                    Widen(widest);
                });
        const auto again = [this] { m_widest = -1; };
        connect(model, &QAbstractItemModel::modelReset, this, again);
        connect(model, &QAbstractItemModel::rowsRemoved, this, again);
        connect(model, &QAbstractItemModel::dataChanged, this, again);
        connect(model, &QAbstractItemModel::layoutChanged, this, again);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_own->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = m_own->sizeHint(option, index);
        size.setWidth(std::max(size.width(), Widest()));
        return size;
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        return m_own->createEditor(parent, option, index);
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        m_own->destroyEditor(editor, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        m_own->setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        m_own->setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override
    {
        m_own->updateEditorGeometry(editor, option, index);
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        return m_own->editorEvent(event, model, option, index);
    }

private:
    int Widest() const
    {
        if (m_widest < 0) {
            m_widest = 0;
            const QAbstractItemModel *model = m_view->model();
            for (int row = 0; row < model->rowCount(m_view->rootIndex()); ++row)
                m_widest = std::max(m_widest, EntryWidth(m_view, model->index(row, 0, m_view->rootIndex())));
        }
        return m_widest;
    }
    void Widen(int widest)
    {
        if (widest <= m_widest)
            return;
        m_widest = widest;
        // Signalling one index is enough for the view to measure its entries again.
        emit sizeHintChanged(m_view->model()->index(0, 0, m_view->rootIndex()));
    }

    QAbstractItemView *m_view;
    QPointer<QAbstractItemDelegate> m_own;
    mutable int m_widest = -1;
};

// Keeps a list box's drop-down list as wide as its widest entry. Entries come one by one into lists of
// thousands (the donors): each is measured as it comes.
class DropDownWidth : public QObject
{
public:
    DropDownWidth(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        setObjectName(kDropDownWidth);
        QAbstractItemModel *model = combo->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { Measure(first, last); });
        // Starts from zero and measures every entry again, since a removed or changed entry may
        // have been the widest.
        const auto again = [this] {
            m_widest = 0;
            Measure(0, m_combo->count() - 1);
        };
        connect(model, &QAbstractItemModel::modelReset, this, again);
        connect(model, &QAbstractItemModel::rowsRemoved, this, again);
        connect(model, &QAbstractItemModel::dataChanged, this, again);
        again();
    }

private:
    // Only grows the widest width, so each inserted batch costs just its own rows. A scroll bar's
    // width is added when the list holds more entries than the popup shows at once, and the view's
    // frame is added on both sides. Widest 180, scroll bar 17 and frame 1 give a minimum of 200.
    void Measure(int first, int last)
    {
        for (int row = first; row <= last; ++row)
            m_widest = std::max(m_widest, EntryWidth(m_combo->view(), m_combo->model()->index(row, 0)));
        const int scroll = m_combo->count() > m_combo->maxVisibleItems()
                               ? m_combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_combo)
                               : 0;
        m_combo->view()->setMinimumWidth(m_widest + scroll + 2 * m_combo->view()->frameWidth());
    }

    QComboBox *m_combo;
    int m_widest = 0;
};

// Keeps a box's text shown from its start whenever the secretary is not typing in it: QLineEdit shows the
// end of a text the program sets, and of one the secretary leaves, where a longer value is cut.
class BoxStart : public QObject
{
public:
    explicit BoxStart(QLineEdit *box) : QObject(box), m_box(box)
    {
        setObjectName(kBoxStart);
        box->installEventFilter(this);
        // The program's own text: setText leaves the box no undo history, every key typed adds to it.
        connect(box, &QLineEdit::textChanged, this, [this] {
            // Only text the program set while the box is not being typed in is moved to its start.
            if (!m_box->hasFocus() && !m_box->isUndoAvailable())
                m_box->setCursorPosition(0);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Leaving for a message box or a popup list comes back to the box as it was.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Other focus losses, such as Tab or a click elsewhere, go back to the start. The move
            // is queued to run after QLineEdit's own focus-out handling, and it checks the focus
            // again in case the box got it back meanwhile.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (!m_box->hasFocus())
                            m_box->setCursorPosition(0);
                    },
                    Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_box;
};

} // namespace

// Gives the label one LabelFitter, stores the whole text, then fits it at once for the label's
// present size.
void ShowWhole(QLabel *label, const QString &text)
{
    if (!label->findChild<QObject *>(QStringLiteral("LabelFitter"), Qt::FindDirectChildrenOnly))
        new LabelFitter(label);
    label->setProperty(kWholeText, text);
    FitLabelText(label);
}

// The column takes the room the other columns leave but never becomes narrower than its widest
// content.
void StretchWithoutCutting(QTableView *view, int column)
{
    new ColumnFitter(view, column, true);
}

// The column grows to its widest content or heading but never shrinks below the width it has now.
void WidenToWidest(QTableView *view, int column)
{
    new ColumnFitter(view, column, false);
}

// The combo's width less its edit field's width is what it keeps around the text (frame, arrow).
// Adding the text's advance and 1 gives the width the text needs: a width of 200, a field of 170
// and a text of 150 give 181.
int ComboWidthFor(const QComboBox *combo, const QString &widest)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return combo->width() - field.width() + combo->fontMetrics().horizontalAdvance(widest) + 1;
}

// Only lists laid out at one uniform size need the widening delegate. An entry's tip shows when
// its cell starts left of the viewport (scrolled away) or its text ends past the viewport's right
// edge.
void ShowsEntriesWhole(QAbstractItemView *list)
{
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (const auto *listView = qobject_cast<const QListView *>(list);
        listView && listView->uniformItemSizes())
        list->setItemDelegate(new WidestEntry(list));
    new WholeTip(list->viewport(), [list](const QPoint &at) {
        const QModelIndex index = list->indexAt(at);
        if (!index.isValid())
            return QString();
        const QRect cell = list->visualRect(index);
        // The text ends at the cell's edge or earlier, when it is shorter than the cell.
        const int right = std::min(cell.right() + 1, cell.left() + EntryWidth(list, index));
        return cell.left() < 0 || right > list->viewport()->width() ? index.data(Qt::DisplayRole).toString()
                                                                    : QString();
    });
}

// One helper pair per combo box. The tip shows the current text when the combo would need to be
// wider than it is to show it.
void DropsDownWhole(QComboBox *combo)
{
    if (combo->findChild<QObject *>(kDropDownWidth, Qt::FindDirectChildrenOnly))
        return;
    new DropDownWidth(combo);
    new WholeTip(combo, [combo](const QPoint &) {
        const QString text = combo->currentText();
        return ComboWidthFor(combo, text) > combo->width() ? text : QString();
    });
}

// Password and hidden echo modes never show their text in a tip; only normal echo does.
void TellsWholeText(QLineEdit *box)
{
    if (!box || box->findChild<QObject *>(kBoxStart, Qt::FindDirectChildrenOnly))
        return;
    new BoxStart(box);
    new WholeTip(box, [box](const QPoint &) {
        return box->echoMode() == QLineEdit::Normal && BoxWidthFor(box, box->text()) > box->width()
                   ? box->text()
                   : QString();
    });
}

void TellsWholeCells(QAbstractItemView *view)
{
    if (view->viewport()->findChild<QObject *>(kWholeCells, Qt::FindDirectChildrenOnly))
        return;
    // The object name set below marks the viewport, so a second call adds nothing.
    auto *tip = new WholeTip(view->viewport(), [view](const QPoint &at) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid())
            return QString();
        const QRect cell = view->visualRect(index);
        // The visible part of the cell: clipped at the viewport's left edge and at its right edge.
        const int shown = std::min(cell.right() + 1, view->viewport()->width()) - std::max(cell.left(), 0);
        return EntryWidth(view, index) > shown ? index.data(Qt::DisplayRole).toString() : QString();
    });
    tip->setObjectName(kWholeCells);
}

// findChildren searches the whole form, so the line edits inside editable combo boxes are included
// too.
void TellWholeTexts(QWidget *form)
{
    for (QLineEdit *box : form->findChildren<QLineEdit *>())
        TellsWholeText(box);
}

} // namespace vestrel::ui
