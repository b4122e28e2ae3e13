#pragma once

#include "report/Document.h"
#include "report/Fonts.h"
#include "report/ReportError.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vestrel::report {

// A report template as read from its JSON file: what to query, what to compute and where to put it.
// Expressions are kept as formula text; the run parses them.
//
// The file, in short (all lengths in points, 72 to the inch):
//   "title": caption of the preview;  "layout": "list" | "labels" | "letter" | "form"
//   "page": {"size": "Letter" | "Legal" | "A4", "orientation": "portrait" | "landscape",
//            "margins": [left, top, right, bottom]}
//   "fonts": {"role": {"family", "size", "bold", "italic"}}   overrides of the roles in Fonts.cpp
//   "tables": [{"name", "file": data-file slot 0-2, "alias"?, "files"?: ["Sacramen.mdb", ...],
//               "join": "left" | "inner" | "cross", "on": [["Table.Field", "Alias.Field"], ...]}]
//             the first table drives the report and joins nothing; "cross" adds a one-row table (System);
//             "files" names the data files the dialogs hand it, for checks where a table's name is in several
//   "selection": base record selection, joined with the dialog's by "and"
//   "formulas": {"Name": "default expression"}   every name the dialog family sets, plus the template's own
//   "sort": ["+{Table.Field}", "-{Table.Field}"] after the groups and the dialog's sort fields
//   "groups": [{"by": expression, "header": band, "footer": band,
//               "summaries": [{"name", "op": "sum" | "count" | "min" | "max", "expr"}], "sorted"?: false,
//               "continued"?: band}]
//             outermost first; "continued" heads each further page the group runs on to ("Smith
//             (continued)"); an unsorted group takes its rows in the order of the job's sort (the dialog's
//             sort fields, then the template's) instead of sorting on its key; the rows of one key gather
//             where its first row falls (the groups inside it must be unsorted too)
//   "summaries": report-wide summaries, as above; summaries are read as {@Name} in bands. Sum(x), Count(x),
//   Minimum(x) and Maximum(x)
//             in a band run over the group being footed (or the row's innermost group); Sum(x, {T.F}) over
//             the group of that field holding the row. GroupCount(key) counts the runs of rows sharing a key
//             and GroupSum(x, key) adds x once per run (a value that stands for a whole group).
//   "bands": {"reportHeader", "pageHeader", "detail", "reportFooter", "pageFooter"}
//   "labels": {"stock", "columns", "rows", "width", "height", "left", "top", "columnGap", "rowGap"}
// A band is {"height", "when"?: condition, "newPage"?: true, "items": [...]}; an item is one of
//   {"text": literal | "expr": expression, "x", "y", "w", "h"?, "font"?: role, "align"?: "left" | "center" |
//    "right", "format"?: "money" | "count" | "number" | "date" | "longdate", "wrap"?: true, "when"?:
//    condition, "key"?: true, "fit"?: true, "shrink"?: true, "lines"?: n, "after"?: true, "shows"?: fact}
//   "key" marks a column the reader relies on whole (a reference, telephone, amount, date, time): the layout
//   checks report it when it is cut. "fit" keeps a wrapped text inside its box ("h"): it takes a smaller
//   size when its lines would not fit, and never pushes the items below it. "shrink" keeps a text too
//   wide for its line on that line at a smaller size (on the same baseline), down to 60% of its role's
//   size; only a text wider still wraps (or is cut). A figure on one line (a key column, the template's
//   own words, an amount, a count, a number, a date or an envelope) is never cut: it shrinks so, marked or
//   not, and where its smallest size is still too wide, it takes the free room beside its box (away from
//   its alignment) at the largest size that fits there. "lines" keeps a wrapped text to at most that many
//   lines: at a smaller size (down to 6 points) where it would take more, its last line cut below that;
//   the items below move by the lines it takes. "after" places an item after
//   the text shown last before it in the band, "x" then being the gap ("Smith" then "(continued)").
//   The checks also report a figure or a person's name cut short: a "date" or "longdate" format or a date
//   value, a "money" or "number" format or a money value, a "count" format, a number value or an envelope,
//   and a field of a person's name, read directly or through the template's own formulas or the run's;
//   "shows": "name" | "date" | "amount" | "number" says it of a field whose formula only the dialog fills
//   with text (the pastor's name).
//   {"line": [x1, y1, x2, y2], "width"?}      {"image": file in the program folder, "x", "y", "w", "h"}
// Letters and forms print one record a page (the detail band); a form without tables prints one page.

enum class LayoutKind { List, Labels, Letter, Form };

enum class ItemKind { Text, Field, Line, Image };

// One thing placed in a band, in points from the band's top-left corner.
struct TemplateItem
{
    ItemKind kind = ItemKind::Text;
    QString text; // Text: the literal; Field: the formula expression; Image: the file name
    QString when; // optional condition; the item is left out when it is false
    QRectF rect;  // Line: from top-left to bottom-right
    QString font = QStringLiteral("body");
    Qt::Alignment align = Qt::AlignLeft;
    QString format;                   // "", "money", "count", "number", "date", "longdate"
    bool wrap = false;                // grows downwards, pushing the items below it
    bool collapse = false;            // when empty or left out, the items below it move up into its line
    bool key = false;                 // a column read whole: cutting it is a layout fault
    bool fit = false;                 // with wrap: stays inside its box, shrinking its size to fit
    bool shrink = false;              // a smaller size on one line before a wrap or a cut
    int lines = 0;                    // with wrap: at most this many lines, at a smaller size where needed
    bool after = false;               // x counts from the end of the text shown last before it in the band
    TextKind shows = TextKind::Plain; // a date, name or amount by its format or the fields it names
    qreal lineWidth = 0.5;
};

struct TemplateBand
{
    qreal height = 0;
    QString when;
    bool newPage = false; // start this band on a fresh page
    std::vector<TemplateItem> items;
    bool Empty() const { return items.empty() && height <= 0; }
};

enum class SummaryOp { Sum, Count, Min, Max, Average };

struct TemplateSummary
{
    QString name;
    SummaryOp op = SummaryOp::Sum;
    QString expr; // empty for Count: counts rows
};

struct TemplateGroup
{
    QString by; // a field reference or any expression
    TemplateBand header;
    TemplateBand footer;
    TemplateBand continued; // at the top of each further page the group runs on to, below the page header
    std::vector<TemplateSummary> summaries;
    bool sorted = true; // false: the rows keep the job's order and are not sorted on `by`
};

struct TemplateJoin
{
    QString kind = QStringLiteral("left");       // "left", "inner", or "cross" for a table of one row
    std::vector<std::pair<QString, QString>> on; // "Table.Field" pairs, the first side an earlier table
};

struct TemplateTable
{
    QString name;      // the table's name in its file
    QString alias;     // the name formulas use; the table name when empty
    int file = 0;      // the data-file slot
    QStringList files; // the data files it is read from ("Sacramen.mdb"), when named; the run ignores them
    std::optional<TemplateJoin> join;
    QString RefName() const { return alias.isEmpty() ? name : alias; }
};

struct TemplateFormula
{
    QString name;
    QString expr;
};

struct LabelStock
{
    QString stock;
    int columns = 3;
    int rows = 10;
    QSizeF label{189, 72};
    QPointF origin{13.5, 36}; // top-left of the first label on the sheet
    QSizeF gap{9, 0};         // between columns, between rows
};

struct Template
{
    QString fileName; // the file it was read from
    QString title;
    LayoutKind layout = LayoutKind::List;
    QSizeF pageSize{612, 792};                       // points; US Letter by default
    qreal margins[4] = {36, 36, 36, 36};             // left, top, right, bottom
    std::vector<std::pair<QString, FontSpec>> fonts; // role overrides
    std::vector<TemplateTable> tables;
    QString selection;
    std::vector<TemplateFormula> formulas;
    QStringList sort; // "+{Table.Field}" or "-{Table.Field}"
    std::vector<TemplateGroup> groups;
    std::vector<TemplateSummary> summaries; // over the whole report
    TemplateBand reportHeader, pageHeader, detail, reportFooter, pageFooter;
    LabelStock labels;

    const TemplateFormula *FindFormula(const QString &name) const;
    const TemplateTable *FindTable(const QString &refName) const;
    // Every expression of the template with a short place name, for checks and for collecting fields.
    std::vector<std::pair<QString, QString>> Expressions() const;
    // Every band with a short place name ("group 1 header", "detail"), the groups' first.
    std::vector<std::pair<QString, const TemplateBand *>> Bands() const;
};

// Whether an expression shows a person's name: it reads a field that holds one (a family's or a register's
// names, the parents, sponsors, witnesses and spouses, the ministers and the people of a mass), itself or
// through the formulas formulaText gives by name (empty for none).
bool ShowsAName(const QString &expr, const std::function<QString(const QString &)> &formulaText);

// Whether an expression shows an envelope number, itself or through formulas as ShowsAName reads them.
bool ShowsAnEnvelope(const QString &expr, const std::function<QString(const QString &)> &formulaText);

// Reads a template file; throws ReportError with a readable message.
Template LoadTemplate(const QString &path);
Template ParseTemplate(const QByteArray &json, const QString &fileName);

// The template file for what a dialog names as "<folder>\Reports\Name.rpt": Name.json in that folder, else in
// fallbackFolder; the name is matched without regard to case. Empty when there is none.
QString FindTemplateFile(const QString &reportFileName, const QString &fallbackFolder);
// The template's name in "<folder>\Reports\Name.rpt": "Name".
QString TemplateName(const QString &reportFileName);

} // namespace vestrel::report
