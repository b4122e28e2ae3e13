#include "WholeValuesCheck.h"

#include "support/DataFiles.h"
#include "support/FormDriver.h"
#include "ui/CaptionLabel.h"
#include "ui/Panel3D.h"
#include "ui/WholeValues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

namespace vestrel::test {

// Words run on until the field is full, cut at its size.
QString Filled(const QString &words, int size)
{
    QString text;
    while (text.size() < size)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + words;
    return text.left(size);
}

// A text at the longest its field holds, as real entries of that field read.
QString LongestText(const QString &name, int size)
{
    const auto is = [&name](const char *what) {
        return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
    };
    const auto has = [&name](const char *what) {
        return name.contains(QLatin1String(what), Qt::CaseInsensitive);
    };
    // Envelopes and codes may be letters: "W", the widest, fills them.
    if (is("Envelope"))
        return QString(size, QLatin1Char('W'));
    if (size == 1)
        return is("Sex") ? QStringLiteral("M") : QStringLiteral("W");
    if (has("Phone") || has("Fax"))
        return QStringLiteral("(613) 533-6800 x2417").left(size);
    if (has("Time"))
        return QStringLiteral("10:30 AM").left(size);
    if (is("Year") || is("Age"))
        return QStringLiteral("2026").left(size);
    if (is("Street No"))
        return QStringLiteral("10250-B").left(size);
    if (is("Apt No"))
        return QStringLiteral("Apt 123").left(size);
    if (is("Province"))
        return (size <= 3 ? QStringLiteral("NWT") : QStringLiteral("Québec")).left(size);
    if (is("Postal Code"))
        return QStringLiteral("K7L 3N6-2417").left(size);
    if (has("Last Name"))
        return Filled(QStringLiteral("Fitzgerald-O'Donnell"), size);
    if (has("First Name"))
        return Filled(QStringLiteral("Bartholomew-Emmanuel"), size);
    if (has("City"))
        return Filled(QStringLiteral("Saint-Jean-sur-Richelieu"), size);
    if (is("Street Name"))
        return Filled(QStringLiteral("Boulevard Saint-Joseph Est"), size);
    if (has("Salutation"))
        return Filled(QStringLiteral("Mr. and Mrs. Bartholomew Fitzgerald-O'Donnell"), size);
    // Free text (intentions, remarks, roles) runs to the end of its field too.
    return Filled(QStringLiteral("Kingston"), size);
}

QVariant Longest(const QString &table, const datastore::FieldSpec &field)
{
    switch (field.type) {
    case db::FieldType::Boolean:
        return 1;
    case db::FieldType::Date:
        return kLongestDate;
    case db::FieldType::Currency:
        // A pledge half paid still shows its figures at their widest.
        return table == QLatin1String("Pledges") && field.name == QLatin1String("Paid") ? 9000000.99
                                                                                        : kLargestMoney;
    case db::FieldType::Memo:
        return QStringLiteral("Received at the Easter Vigil.");
    case db::FieldType::Text:
        return LongestText(field.name, field.size);
    default:
        return kLargestNumber;
    }
}

void FillWithLongestValues(const QString &dataDir)
{
    for (const datastore::DatabaseSpec *file :
         {&datastore::ParishSchema(), &datastore::SacramentSchema(), &datastore::ApplicantSchema(),
          &datastore::LookupSchema(), &datastore::MinistrySchema()})
        for (const datastore::TableSpec &table : file->tables) {
            std::vector<std::pair<QString, QVariant>> row;
            for (const datastore::FieldSpec &field : table.fields)
                row.emplace_back(field.name, Longest(table.name, field));
            const QString path = dataDir + QLatin1Char('/') + file->fileName;
            // Every fund code is made with the file: each fund is given a name as long as its field holds,
            // told apart by its code at the end.
            if (table.name == QLatin1String("Funds"))
                test::QueryRows(
                    path,
                    QStringLiteral("update Funds set Name = substr('Special Collection ' || Code, 1, ?)"),
                    {table.Field(QStringLiteral("Name"))->size});
            else
                test::InsertRow(path, table.name, row);
        }
}

QString Plain(const QString &text)
{
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return plain;
}

int Widest(const QFont &font, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, ui::TextWidth(font, line));
    return widest;
}

int Widest(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString Describe(const QWidget *widget, const QString &what, const QString &text, int needs, int room)
{
    return QStringLiteral("%1 %2 (%3): \"%4\" needs %5 px, has %6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), what, text)
        .arg(needs)
        .arg(room);
}

void CheckLabel(const QLabel *label, QStringList &cut)
{
    if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
        return;
    const QString text = Plain(label->text());
    // Cut where the label has no more room, the whole text is where the secretary points.
    if (text.contains(QChar(0x2026)) &&
        (label->toolTip().isEmpty() || label->toolTip().contains(QChar(0x2026))))
        cut << Describe(label, QStringLiteral("label cut without its whole text"), text, 0, 0);
    const int margin = label->margin() * 2 + std::max(label->indent(), 0);
    const int room = label->contentsRect().width() - margin;
    const int needs = Widest(label->font(), text);
    if (needs > room)
        cut << Describe(label, QStringLiteral("label"), text, needs, room);
}

// A record bar's caption may leave out whole parts at its end, never cut one.
void CheckRecordCaption(const ui::CaptionLabel *caption, QStringList &cut)
{
    const QString shown = caption->Shown();
    if (shown.contains(QChar(0x2026)))
        cut << Describe(caption, QStringLiteral("record caption"), caption->text(),
                        caption->fontMetrics().horizontalAdvance(caption->text()), caption->width());
}

// A panel's caption, word-wrapped in its face, left of the controls on it.
void CheckPanel(const ui::Panel3D *panel, QStringList &cut)
{
    if (panel->Caption().trimmed().isEmpty() || panel->FloodShown())
        return;
    QRect area = panel->CaptionRect();
    for (const QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        // A control right of the caption's middle takes its right; an icon at its left the caption's leading
        // blanks clear.
        if (child->isVisible() && child->geometry().left() > area.center().x() &&
            child->geometry().intersects(area))
            area.setRight(std::min(area.right(), child->geometry().left() - 1));
    const QRect needs =
        panel->fontMetrics().boundingRect(area, int(panel->Alignment()) | Qt::TextWordWrap, panel->Caption());
    if (needs.width() > area.width() || needs.height() > area.height())
        cut << Describe(panel, QStringLiteral("panel"), panel->Caption(),
                        panel->fontMetrics().horizontalAdvance(panel->Caption()), area.width());
}

// What the control shows as its tooltip where the secretary points at its middle; empty when none. A tip put
// up first with a mark no control shows tells a control that brings none from one that brings its own.
static QString TipShown(const QWidget *widget)
{
    auto *pointed = const_cast<QWidget *>(widget);
    const QPoint at = pointed->rect().center();
    const QString mark = QStringLiteral("\u2020none\u2020");
    QToolTip::showText(pointed->mapToGlobal(at), mark, pointed);
    QHelpEvent help(QEvent::ToolTip, at, pointed->mapToGlobal(at));
    QApplication::sendEvent(pointed, &help);
    const QString text = QToolTip::isVisible() && QToolTip::text() != mark ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

void CheckLine(const QLineEdit *line, QStringList &cut)
{
    if (line->text().isEmpty() || line->echoMode() != QLineEdit::Normal)
        return;
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth =
        line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
    const QRect contents = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
    const QMargins margins = line->textMargins();
    // QLineEdit keeps two pixels of its own at either side of the text.
    const int room = contents.width() - margins.left() - margins.right() - 4;
    // The box scrolls its text, and shows its end, unless the rounded width and a pixel for the cursor fit.
    const int needs = qRound(QFontMetricsF(line->font()).horizontalAdvance(line->text())) + 1;
    if (needs <= room)
        return;
    // Too narrow for its value, a box shows the value's start (the box being typed in shows where the caret
    // is), and the whole value where the secretary points at it: words and figures alike, in a box that
    // takes the focus or not.
    if (!line->hasFocus() && (line->cursorPosition() != 0 || line->hasSelectedText()))
        cut << Describe(line, QStringLiteral("box not at its start"), line->text(), needs, room);
    if (TipShown(line) != line->text())
        cut << Describe(line, QStringLiteral("box cut without its whole text"), line->text(), needs, room);
}

void CheckCombo(const QComboBox *combo, QStringList &cut)
{
    if (combo->isEditable() || combo->currentText().isEmpty())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int needs = ui::TextWidth(combo->font(), combo->currentText());
    // Shown from its start, a longer entry is whole where the secretary points at the box.
    if (needs > field.width() && TipShown(combo) != combo->currentText())
        cut << Describe(combo, QStringLiteral("list box cut without its whole text"), combo->currentText(),
                        needs, field.width());
}

void CheckView(const QAbstractItemView *view, QStringList &cut)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QRect viewport = view->viewport()->rect();
    const bool scrolls = view->horizontalScrollBar()->isVisible();
    // The cell's own margins, as the item delegate keeps them either side of the text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 50); ++row)
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QRect cell = view->visualRect(index);
            if (!cell.isValid() || !cell.intersects(viewport))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant font = index.data(Qt::FontRole);
            int needs = ui::TextWidth(font.isValid() ? font.value<QFont>() : view->font(), text) + 2 * margin;
            if (const QVariant icon = index.data(Qt::DecorationRole); icon.isValid())
                needs += view->iconSize().isValid() ? view->iconSize().width() + margin : 16 + margin;
            // A cell cut by the list's edge is cut too, unless the list scrolls to it.
            const int room =
                scrolls ? cell.width() : std::min(cell.right(), viewport.right()) - cell.left() + 1;
            if (needs > room)
                cut << Describe(view, QStringLiteral("row %1 column %2").arg(row).arg(column), text, needs,
                                room);
        }
    // The headings over the columns, centred: one cut loses both its ends.
    if (const auto *table = qobject_cast<const QTableView *>(view);
        table && table->horizontalHeader()->isVisible()) {
        const QHeaderView *header = table->horizontalHeader();
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QString text = model->headerData(column, Qt::Horizontal).toString();
            const int position = header->sectionViewportPosition(column);
            if (text.isEmpty() || header->isSectionHidden(column) || position >= header->width())
                continue;
            const int needs = header->sectionSizeHint(column);
            const int room = scrolls ? header->sectionSize(column)
                                     : std::min(header->sectionSize(column), header->width() - position);
            if (needs > room)
                cut << Describe(header, QStringLiteral("column %1 heading").arg(column), text, needs, room);
        }
    }
    // Row numbers at the side show values too.
    if (const auto *table = qobject_cast<const QTableView *>(view);
        table && table->verticalHeader()->isVisible()) {
        const QHeaderView *header = table->verticalHeader();
        for (int row = 0; row < std::min(model->rowCount(), 50); ++row) {
            const QString text = model->headerData(row, Qt::Vertical).toString();
            const int needs = ui::TextWidth(header->font(), text) +
                              2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            if (!text.isEmpty() && needs > header->width())
                cut << Describe(header, QStringLiteral("row %1 number").arg(row), text, needs,
                                header->width());
        }
    }
}

// Every control shown in the window whose text is wider than its room.
QStringList CutTexts(const QWidget *window)
{
    QStringList cut;
    // A tooltip asked for is a window of its own, made and dropped as the controls are pointed at.
    QList<QPointer<const QWidget>> widgets;
    for (const QWidget *widget : window->findChildren<QWidget *>())
        widgets << widget;
    for (const QPointer<const QWidget> &guard : widgets) {
        const QWidget *widget = guard.data();
        if (!widget || widget->window()->windowType() == Qt::ToolTip || !widget->isVisible() ||
            !widget->window()->isVisible())
            continue;
        if (const auto *caption = qobject_cast<const ui::CaptionLabel *>(widget))
            CheckRecordCaption(caption, cut);
        else if (const auto *panel = qobject_cast<const ui::Panel3D *>(widget))
            CheckPanel(panel, cut);
        else if (const auto *label = qobject_cast<const QLabel *>(widget))
            CheckLabel(label, cut);
        else if (const auto *line = qobject_cast<const QLineEdit *>(widget))
            CheckLine(line, cut);
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            CheckCombo(combo, cut);
        else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget);
                 view && !qobject_cast<const QHeaderView *>(widget))
            CheckView(view, cut);
    }
    return cut;
}

// The window, and each page of its tab controls in turn.
QStringList CutOnEveryPage(QWidget *window)
{
    QStringList cut = CutTexts(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        const int first = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page)
            if (page != first && tabs->isTabEnabled(page)) {
                tabs->setCurrentIndex(page);
                test::RunDeferred();
                cut << CutTexts(window);
            }
        tabs->setCurrentIndex(first);
    }
    cut.removeDuplicates();
    return cut;
}

} // namespace vestrel::test
