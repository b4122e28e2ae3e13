#include "ui/WholeValues.h"

#include "db/Currency.h"
#include "db/Formats.h"

#include <QAbstractItemView>
#include <QDate>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>
#include <cmath>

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

int TextWidth(const QFont &font, const QString &text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int LabelWidthFor(const QLabel *label, const QString &widest)
{
    const QMargins frame = label->contentsMargins();
    return TextWidth(label->font(), widest) + 2 * label->margin() + std::max(label->indent(), 0) +
           frame.left() + frame.right() + 2;
}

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

const char *const kWholeText = "wholeText";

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

class ColumnFitter : public QObject
{
public:
    ColumnFitter(QTableView *view, int column) : QObject(view), m_view(view), m_column(column)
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
    void Fit()
    {
        int others = 0;
        for (int c = 0; c < m_view->horizontalHeader()->count(); ++c)
            if (c != m_column && !m_view->isColumnHidden(c))
                others += m_view->columnWidth(c);
        const int width =
            std::max(static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(m_column),
                     m_view->viewport()->width() - others);
        if (width != m_view->columnWidth(m_column))
            m_view->setColumnWidth(m_column, width);
    }

    QTableView *m_view;
    int m_column;
};

} // namespace

void ShowWhole(QLabel *label, const QString &text)
{
    if (!label->findChild<LabelFitter *>(QString(), Qt::FindDirectChildrenOnly))
        new LabelFitter(label);
    label->setProperty(kWholeText, text);
    FitLabelText(label);
}

void StretchWithoutCutting(QTableView *view, int column)
{
    new ColumnFitter(view, column);
}

} // namespace vestrel::ui
