/*
 * Turns a report template written as JSON into a Template, validating each part as it reads and
 * throwing ReportError at the first fault, with the place of that fault. ParseTemplate reads in a
 * fixed order: layout, page, fonts, tables, formulas, then groups and bands. It then checks font
 * roles against the bands, marks what each field shows, and reads the label sheet only for label
 * layouts. The file-local Reader carries the file name so each helper can fail with a message that
 * names it. Expressions and Bands walk the finished template, while FindTemplateFile and
 * TemplateName map a report file name onto a matching .json template.
 */
#include "report/Template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace vestrel::report {

namespace {

// Reading one template; every complaint names the file and the place in it.
class Reader
{
public:
    // The name is kept only for error messages; Fail cuts it to its last path component, so
    // "/data/Reports/Giving.json" shows as "Giving.json".
    explicit Reader(QString fileName) : m_file(std::move(fileName)) {}

    // Every check in this file ends here, and the throw means ParseTemplate returns no partly read
    // Template. Example message: "Report template Giving.json: group 1 header item 2: an item
    // needs a width "w"".
    [[noreturn]] void Fail(const QString &where, const QString &what) const
    {
        throw ReportError(
            QStringLiteral("Report template %1: %2: %3").arg(QFileInfo(m_file).fileName(), where, what));
    }

    // A missing key and an explicit JSON null both give the fallback, so null means the default.
    // Any other non-number, such as "12" in quotes, fails rather than being read as a value.
    qreal Number(const QJsonObject &o, const char *key, qreal fallback, const QString &where) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isDouble())
            Fail(where, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        return v.toDouble();
    }

    // An empty result stands for "not given" throughout the reader, so an optional key set to ""
    // acts as if it were absent. A required key fails when missing or null, but an empty string
    // passes.
    QString Text(const QJsonObject &o, const char *key, const QString &where, bool required = false) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            if (required)
                Fail(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
            return {};
        }
        if (!v.isString())
            Fail(where, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        return v.toString();
    }

    // Items are told apart by which key they carry, tested in the order line, image, expr, text;
    // an object holding both "image" and "text" is an image.
    TemplateItem Item(const QJsonObject &o, const QString &where) const
    {
        TemplateItem item;
        // A line returns early, so keys such as "when", "format", "font" and "align" are never
        // read or checked on lines, and the width rule below does not apply to them.
        if (o.contains(QLatin1String("line"))) {
            const QJsonArray a = o.value(QLatin1String("line")).toArray();
            if (a.size() != 4)
                Fail(where, QStringLiteral("\"line\" must be [x1, y1, x2, y2]"));
            item.kind = ItemKind::Line;
            // The rect's corners are the line's two end points, not a box: [10, 20, 10, 80] gives
            // a vertical line of zero width, which is why lines skip the "w" check.
            item.rect =
                QRectF(QPointF(a[0].toDouble(), a[1].toDouble()), QPointF(a[2].toDouble(), a[3].toDouble()));
            item.lineWidth = Number(o, "width", 0.5, where);
            return item;
        }
        if (o.contains(QLatin1String("image"))) {
            item.kind = ItemKind::Image;
            item.text = Text(o, "image", where);
        } else if (o.contains(QLatin1String("expr"))) {
            item.kind = ItemKind::Field;
            item.text = Text(o, "expr", where);
        } else if (o.contains(QLatin1String("text"))) {
            item.kind = ItemKind::Text;
            item.text = Text(o, "text", where);
        } else {
            Fail(where, QStringLiteral("an item needs \"text\", \"expr\", \"line\" or \"image\""));
        }
        item.rect = QRectF(Number(o, "x", 0, where), Number(o, "y", 0, where), Number(o, "w", 0, where),
                           Number(o, "h", 0, where));
        // Width must be positive for every non-line item, while height may be left out; the end of
        // this method handles a missing height.
        if (item.rect.width() <= 0)
            Fail(where, QStringLiteral("an item needs a width \"w\""));
        item.when = Text(o, "when", where);
        item.format = Text(o, "format", where);
        // The empty entry accepts items with no "format". Any other spelling, including a
        // capitalised "Money", fails, since QStringList::contains compares case-sensitively by
        // default.
        static const QStringList formats = {QString(),
                                            QStringLiteral("money"),
                                            QStringLiteral("count"),
                                            QStringLiteral("number"),
                                            QStringLiteral("date"),
                                            QStringLiteral("longdate")};
        if (!formats.contains(item.format))
            Fail(where, QStringLiteral("unknown format \"%1\"").arg(item.format));
        if (o.contains(QLatin1String("font")))
            item.font = Text(o, "font", where);
        // toBool(false) turns a missing flag, or a value of any other JSON type, into false, so
        // only a real true switches these on.
        item.wrap = o.value(QLatin1String("wrap")).toBool(false);
        item.collapse = o.value(QLatin1String("collapse")).toBool(false);
        item.key = o.value(QLatin1String("key")).toBool(false);
        item.fit = o.value(QLatin1String("fit")).toBool(false);
        item.after = o.value(QLatin1String("after")).toBool(false);
        item.shrink = o.value(QLatin1String("shrink")).toBool(false);
        // Fitting text needs room to fit into, so "fit" requires wrapping and a positive height.
        if (item.fit && (!item.wrap || item.rect.height() <= 0))
            Fail(where, QStringLiteral("\"fit\" needs \"wrap\" and a height"));
        // "lines" is checked only when the key is present. Written with "wrap" and without "fit",
        // a value of 2 passes while 0 fails; a fractional value is truncated first.
        item.lines = int(Number(o, "lines", 0, where));
        if (o.contains(QLatin1String("lines")) && (!item.wrap || item.fit || item.lines < 1))
            Fail(where, QStringLiteral("\"lines\" needs \"wrap\" without \"fit\", and one line or more"));
        // What a field shows, where neither its format nor its fields tell (a pastor's name in a formula).
        static const std::pair<const char *, TextKind> facts[] = {{"", TextKind::Plain},
                                                                  {"name", TextKind::Name},
                                                                  {"date", TextKind::Date},
                                                                  {"amount", TextKind::Amount},
                                                                  {"number", TextKind::Number}};
        // An absent "shows" reads as "", which matches the Plain entry that MarkWholeFacts may
        // later refine; only an explicit kind stops that refinement.
        const QString shows = Text(o, "shows", where);
        const auto fact = std::find_if(std::begin(facts), std::end(facts),
                                       [&shows](const auto &f) { return shows == QLatin1String(f.first); });
        if (fact == std::end(facts))
            Fail(where, QStringLiteral("unknown fact \"%1\" shown").arg(shows));
        item.shows = fact->second;
        // Alignment names are exact and lower case; a missing "align" means left.
        const QString align = Text(o, "align", where);
        if (align.isEmpty() || align == QLatin1String("left"))
            item.align = Qt::AlignLeft;
        else if (align == QLatin1String("right"))
            item.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            item.align = Qt::AlignHCenter;
        else
            Fail(where, QStringLiteral("unknown alignment \"%1\"").arg(align));
        // Images are exempt, so an image keeps the height written even when it is zero or
        // negative; for other kinds a negative height such as -5 becomes 0.
        if (item.rect.height() <= 0 && item.kind != ItemKind::Image)
            item.rect.setHeight(0); // the font's line height
        return item;
    }

    // An absent or null band gives a default-constructed band rather than an error, so a template
    // may leave any band out.
    TemplateBand Band(const QJsonValue &v, const QString &where) const
    {
        TemplateBand band;
        if (v.isUndefined() || v.isNull())
            return band;
        if (!v.isObject())
            Fail(where, QStringLiteral("a band must be an object"));
        const QJsonObject o = v.toObject();
        band.height = Number(o, "height", 0, where);
        band.when = Text(o, "when", where);
        band.newPage = o.value(QLatin1String("newPage")).toBool(false);
        // Item places are numbered from 1 in messages. A non-object entry reads as an empty object
        // and so fails with the "needs text, expr, line or image" message.
        const QJsonArray items = o.value(QLatin1String("items")).toArray();
        for (int i = 0; i < items.size(); ++i)
            band.items.push_back(
                Item(items[i].toObject(), QStringLiteral("%1 item %2").arg(where).arg(i + 1)));
        return band;
    }

    // A missing or non-array value yields no summaries. Each summary needs a name and an op, and
    // the op is lower-cased first, so "Sum" and "SUM" both work.
    std::vector<TemplateSummary> Summaries(const QJsonValue &v, const QString &where) const
    {
        std::vector<TemplateSummary> out;
        const QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i) {
            const QJsonObject o = a[i].toObject();
            const QString w = QStringLiteral("%1 summary %2").arg(where).arg(i + 1);
            TemplateSummary s;
            s.name = Text(o, "name", w, true);
            const QString op = Text(o, "op", w, true).toLower();
            if (op == QLatin1String("sum"))
                s.op = SummaryOp::Sum;
            else if (op == QLatin1String("count"))
                s.op = SummaryOp::Count;
            else if (op == QLatin1String("min"))
                s.op = SummaryOp::Min;
            else if (op == QLatin1String("max"))
                s.op = SummaryOp::Max;
            else if (op == QLatin1String("average"))
                s.op = SummaryOp::Average;
            else
                Fail(w, QStringLiteral("unknown summary \"%1\"").arg(op));
            // Only a Count summary may leave out "expr"; every other op requires it.
            s.expr = Text(o, "expr", w, s.op != SummaryOp::Count);
            out.push_back(s);
        }
        return out;
    }

private:
    QString m_file;
};

} // namespace

// Names match case-insensitively and the first match wins. ReadFormulas uses this to reject
// "Total" beside "total", so at most one formula can match once parsing succeeds.
const TemplateFormula *Template::FindFormula(const QString &name) const
{
    for (const auto &f : formulas)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The same case-insensitive, first-match search over RefName. ReadTables calls it before each
// push, so a repeated reference name fails the load.
const TemplateTable *Template::FindTable(const QString &refName) const
{
    for (const auto &t : tables)
        if (t.RefName().compare(refName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Gathers every non-blank expression with a label naming where it sits. The order is selection,
// formulas, sort keys, groups with their summaries, report summaries, then the bands in the order
// Bands lists them.
std::vector<std::pair<QString, QString>> Template::Expressions() const
{
    std::vector<std::pair<QString, QString>> out;
    auto add = [&out](const QString &where, const QString &expr) {
        if (!expr.trimmed().isEmpty())
            out.emplace_back(where, expr);
    };
    auto band = [&](const QString &where, const TemplateBand &b) {
        add(where + QStringLiteral(" condition"), b.when);
        for (const auto &item : b.items) {
            // Only field items add their text, so a Text item's text is not gathered; every item's
            // "when" condition is.
            if (item.kind == ItemKind::Field)
                add(where, item.text);
            add(where + QStringLiteral(" item condition"), item.when);
        }
    };
    auto addSummaries = [&](const QString &where, const std::vector<TemplateSummary> &list) {
        for (const auto &s : list)
            add(where + QStringLiteral(" summary ") + s.name, s.expr);
    };
    add(QStringLiteral("selection"), selection);
    for (const auto &f : formulas)
        add(QStringLiteral("formula ") + f.name, f.expr);
    for (const auto &s : sort)
        add(QStringLiteral("sort"), s.mid(1));
    for (size_t i = 0; i < groups.size(); ++i) {
        const QString g = QStringLiteral("group %1").arg(i + 1);
        add(g, groups[i].by);
        addSummaries(g, groups[i].summaries);
    }
    addSummaries(QStringLiteral("report"), summaries);
    for (const auto &[where, b] : Bands())
        band(where, *b);
    return out;
}

// Lists each band slot with its label: header, footer and continued for each group, then report
// header, page header, detail, report footer and page footer. The pointers point into this
// Template and stay valid while it lives and its groups vector is not resized.
std::vector<std::pair<QString, const TemplateBand *>> Template::Bands() const
{
    std::vector<std::pair<QString, const TemplateBand *>> out;
    for (size_t i = 0; i < groups.size(); ++i) {
        const QString g = QStringLiteral("group %1").arg(i + 1);
        out.emplace_back(g + QStringLiteral(" header"), &groups[i].header);
        out.emplace_back(g + QStringLiteral(" footer"), &groups[i].footer);
        out.emplace_back(g + QStringLiteral(" continued"), &groups[i].continued);
    }
    out.emplace_back(QStringLiteral("report header"), &reportHeader);
    out.emplace_back(QStringLiteral("page header"), &pageHeader);
    out.emplace_back(QStringLiteral("detail"), &detail);
    out.emplace_back(QStringLiteral("report footer"), &reportFooter);
    out.emplace_back(QStringLiteral("page footer"), &pageFooter);
    return out;
}

namespace {

// "layout" is required and must name one of four layouts exactly. The final Fail is [[noreturn]],
// so no return value is needed after it.
LayoutKind ReadLayout(const Reader &r, const QJsonObject &o)
{
    const QString layout = r.Text(o, "layout", QStringLiteral("layout"), true);
    if (layout == QLatin1String("list"))
        return LayoutKind::List;
    if (layout == QLatin1String("labels"))
        return LayoutKind::Labels;
    if (layout == QLatin1String("letter"))
        return LayoutKind::Letter;
    if (layout == QLatin1String("form"))
        return LayoutKind::Form;
    r.Fail(QStringLiteral("layout"), QStringLiteral("unknown layout \"%1\"").arg(layout));
}

// The paper: its size, orientation and margins.
void ReadPage(const Reader &r, const QJsonObject &o, Template &t)
{
    const QJsonObject page = o.value(QLatin1String("page")).toObject();
    const QString size = r.Text(page, "size", QStringLiteral("page"));
    // Sizes are in points, 72 to the inch: Letter's 8.5 by 11 inches gives 612 by 792. A missing
    // size means Letter.
    if (size.isEmpty() || size == QLatin1String("Letter"))
        t.pageSize = QSizeF(612, 792);
    else if (size == QLatin1String("Legal"))
        t.pageSize = QSizeF(612, 1008);
    else if (size == QLatin1String("A4"))
        t.pageSize = QSizeF(595.28, 841.89);
    else
        r.Fail(QStringLiteral("page"), QStringLiteral("unknown page size \"%1\"").arg(size));
    // Landscape swaps width and height, so landscape Letter is 792 by 612; any other orientation
    // text keeps portrait.
    if (r.Text(page, "orientation", QStringLiteral("page")) == QLatin1String("landscape"))
        t.pageSize.transpose();
    // Without "margins" the Template keeps its own defaults. When given, it must hold exactly four
    // values, stored in left, top, right, bottom order into margins[0] to margins[3].
    if (page.contains(QLatin1String("margins"))) {
        const QJsonArray m = page.value(QLatin1String("margins")).toArray();
        if (m.size() != 4)
            r.Fail(QStringLiteral("page"), QStringLiteral("\"margins\" must be [left, top, right, bottom]"));
        for (int i = 0; i < 4; ++i)
            t.margins[i] = m[i].toDouble();
    }
}

// Each key of "fonts" is a role name mapped to a face; "family" is required and the size defaults
// to 10. CheckFontRoles later reads these pairs to learn which roles the template declares.
void ReadFonts(const Reader &r, const QJsonObject &o, Template &t)
{
    const QJsonObject fonts = o.value(QLatin1String("fonts")).toObject();
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        const QString where = QStringLiteral("font ") + it.key();
        FontSpec font;
        font.family = r.Text(f, "family", where, true);
        font.size = r.Number(f, "size", 10, where);
        font.bold = f.value(QLatin1String("bold")).toBool(false);
        font.italic = f.value(QLatin1String("italic")).toBool(false);
        t.fonts.emplace_back(it.key(), font);
    }
}

// How a table after the first joins the ones before it.
TemplateJoin ReadJoin(const Reader &r, const QJsonObject &to, const QString &where)
{
    // A missing "join" means a left join; "on" must be a list of pairs of two strings.
    TemplateJoin join;
    join.kind = r.Text(to, "join", where);
    if (join.kind.isEmpty())
        join.kind = QStringLiteral("left");
    if (join.kind != QLatin1String("left") && join.kind != QLatin1String("inner") &&
        join.kind != QLatin1String("cross"))
        r.Fail(where, QStringLiteral("\"join\" must be \"left\", \"inner\" or \"cross\""));
    for (const QJsonValue pair : to.value(QLatin1String("on")).toArray()) {
        const QJsonArray p = pair.toArray();
        if (p.size() != 2 || !p[0].isString() || !p[1].isString())
            r.Fail(where, QStringLiteral("\"on\" holds pairs [\"Table.Field\", \"Table.Field\"]"));
        join.on.emplace_back(p[0].toString(), p[1].toString());
    }
    // A cross join is the only kind without "on": a left or inner join with no pairs fails, and a
    // cross join given pairs fails too.
    if (join.on.empty() != (join.kind == QLatin1String("cross")))
        r.Fail(where, join.on.empty() ? QStringLiteral("a joined table needs \"on\"")
                                      : QStringLiteral("a cross join takes no \"on\""));
    return join;
}

void ReadTables(const Reader &r, const QJsonObject &o, Template &t)
{
    const QJsonArray tables = o.value(QLatin1String("tables")).toArray();
    for (int i = 0; i < tables.size(); ++i) {
        const QJsonObject to = tables[i].toObject();
        const QString where = QStringLiteral("table %1").arg(i + 1);
        TemplateTable table;
        table.name = r.Text(to, "name", where, true);
        table.alias = r.Text(to, "alias", where);
        // Slot numbers are truncated, so 1.5 reads as 1; anything outside 0 to 2 fails.
        table.file = int(r.Number(to, "file", 0, where));
        if (table.file < 0 || table.file > 2)
            r.Fail(where, QStringLiteral("\"file\" must be a data-file slot 0 to 2"));
        // "files" is optional, but if present it must be an array whose entries are all strings. A
        // missing key reads as an empty array and adds nothing.
        const QJsonValue files = to.value(QLatin1String("files"));
        const QJsonArray fileNames = files.toArray();
        if (!files.isUndefined() &&
            (!files.isArray() || std::any_of(fileNames.begin(), fileNames.end(),
                                             [](const QJsonValue &v) { return !v.isString(); })))
            r.Fail(where, QStringLiteral("\"files\" holds the names of data files"));
        for (const QJsonValue name : fileNames)
            table.files << name.toString();
        // Checked against the tables already pushed, so of two tables with the same reference
        // name, the second is the one reported.
        if (t.FindTable(table.RefName()))
            r.Fail(where,
                   QStringLiteral("the name %1 is used twice; give one an \"alias\"").arg(table.RefName()));
        // The first table drives the report and may carry no join keys; every later table must
        // describe how it joins.
        if (i > 0)
            table.join = ReadJoin(r, to, where);
        else if (to.contains(QLatin1String("on")) || to.contains(QLatin1String("join")))
            r.Fail(where, QStringLiteral("the first table is the driving table and joins nothing"));
        t.tables.push_back(table);
    }
}

// The base selection, the default formulas and the template's own sort.
void ReadFormulas(const Reader &r, const QJsonObject &o, Template &t)
{
    // The selection is optional; an absent one is an empty string, which Expressions skips.
    t.selection = r.Text(o, "selection", QStringLiteral("selection"));
    const QJsonObject formulas = o.value(QLatin1String("formulas")).toObject();
    for (auto it = formulas.begin(); it != formulas.end(); ++it) {
        // Formulas are an object of name-to-text pairs. A name that differs from an earlier one
        // only in letter case is refused.
        if (!it.value().isString())
            r.Fail(QStringLiteral("formula ") + it.key(), QStringLiteral("must be a text"));
        if (t.FindFormula(it.key()))
            r.Fail(QStringLiteral("formula ") + it.key(), QStringLiteral("declared twice"));
        t.formulas.push_back({it.key(), it.value().toString()});
    }
    // Each sort key is trimmed and must begin with its direction. A non-string entry reads as ""
    // and fails with an empty key in the message.
    for (const QJsonValue s : o.value(QLatin1String("sort")).toArray()) {
        const QString key = s.toString().trimmed();
        if (!key.startsWith(QLatin1Char('+')) && !key.startsWith(QLatin1Char('-')))
            r.Fail(QStringLiteral("sort"), QStringLiteral("\"%1\" must start with + or -").arg(key));
        t.sort << key;
    }
}

// The groups with their bands and summaries, the report's summaries, and the report's own bands.
void ReadGroupsAndBands(const Reader &r, const QJsonObject &o, Template &t)
{
    const QJsonArray groups = o.value(QLatin1String("groups")).toArray();
    for (int i = 0; i < groups.size(); ++i) {
        const QJsonObject g = groups[i].toObject();
        const QString where = QStringLiteral("group %1").arg(i + 1);
        TemplateGroup group;
        group.by = r.Text(g, "by", where, true);
        group.header = r.Band(g.value(QLatin1String("header")), where + QStringLiteral(" header"));
        group.footer = r.Band(g.value(QLatin1String("footer")), where + QStringLiteral(" footer"));
        group.continued = r.Band(g.value(QLatin1String("continued")), where + QStringLiteral(" continued"));
        group.summaries = r.Summaries(g.value(QLatin1String("summaries")), where);
        // Groups count as sorted unless they say otherwise. Once a group is unsorted, every group
        // nested in it must be unsorted too: [sorted, unsorted, unsorted] passes, while [unsorted,
        // sorted] fails at group 2.
        group.sorted = g.value(QLatin1String("sorted")).toBool(true);
        if (group.sorted && !t.groups.empty() && !t.groups.back().sorted)
            r.Fail(where, QStringLiteral("a group inside an unsorted group must be unsorted too"));
        t.groups.push_back(group);
    }
    // The report-wide summaries follow the same rules as a group's and are labelled "report" in
    // messages.
    t.summaries = r.Summaries(o.value(QLatin1String("summaries")), QStringLiteral("report"));

    // A missing "bands" object gives five default bands through Band.
    const QJsonObject bands = o.value(QLatin1String("bands")).toObject();
    t.reportHeader = r.Band(bands.value(QLatin1String("reportHeader")), QStringLiteral("report header"));
    t.pageHeader = r.Band(bands.value(QLatin1String("pageHeader")), QStringLiteral("page header"));
    t.detail = r.Band(bands.value(QLatin1String("detail")), QStringLiteral("detail"));
    t.reportFooter = r.Band(bands.value(QLatin1String("reportFooter")), QStringLiteral("report footer"));
    t.pageFooter = r.Band(bands.value(QLatin1String("pageFooter")), QStringLiteral("page footer"));
}

// A font role the template neither knows nor declares is a typing slip, not a wish for the body font.
void CheckFontRoles(const Reader &r, const Template &t)
{
    // Starts from the roles FontTable already knows and adds each role the template declares, so
    // an item may name either kind.
    FontTable roles;
    for (const auto &[role, face] : t.fonts)
        roles.Override(role, face);
    // Only text and field items are checked here; lines and images are skipped whatever their font
    // field holds.
    for (const auto &[where, band] : t.Bands())
        for (const TemplateItem &item : band->items)
            if ((item.kind == ItemKind::Text || item.kind == ItemKind::Field) && !roles.Knows(item.font))
                r.Fail(where, QStringLiteral("unknown font role \"%1\"").arg(item.font));
}

// A field that holds a person's name: the register's and the family's names, the parents, sponsors,
// witnesses and spouses a register names, its minister, and the people of a mass ("Lector2", "Usher5") with
// its choir. A street's, a fund's or a ministry's name is none.
bool NamesAPerson(QString field)
{
    static const QStringList endings = {QStringLiteral("First Name"),  QStringLiteral("Last Name"),
                                        QStringLiteral("Middle Name"), QStringLiteral("Confirmation Name"),
                                        QStringLiteral("Salutation"),  QStringLiteral("Spouse"),
                                        QStringLiteral("Couple"),      QStringLiteral("Father"),
                                        QStringLiteral("Mother"),      QStringLiteral("Sponsor"),
                                        QStringLiteral("Witness"),     QStringLiteral("Minister"),
                                        QStringLiteral("Celebrant"),   QStringLiteral("Preacher"),
                                        QStringLiteral("Organist"),    QStringLiteral("Choir"),
                                        QStringLiteral("Lector"),      QStringLiteral("Server"),
                                        QStringLiteral("Usher"),       QStringLiteral("Requested By"),
                                        QStringLiteral("Teacher"),     QStringLiteral("Pastor")};
    // Trailing digits are stripped before matching, so "Lector2" and "Usher5" match "Lector" and
    // "Usher". The match is a case-insensitive ending, so "Family Last Name" matches "Last Name"
    // while "Street Name" matches none.
    field = field.trimmed();
    while (!field.isEmpty() && field.back().isDigit())
        field.chop(1);
    return std::any_of(endings.begin(), endings.end(),
                       [&field](const QString &e) { return field.endsWith(e, Qt::CaseInsensitive); });
}

// Whether an expression reads a field the test holds, itself or through formulas as far as a few deep,
// which no real template exceeds.
bool ReadsFieldWithin(const QString &expr, const std::function<QString(const QString &)> &formulaText,
                      const std::function<bool(const QString &)> &holds, int depth)
{
    // Captures an optional @ and the text between the braces: "{Family.Last Name}" is a field
    // reference and "{@Full Name}" a formula reference.
    static const QRegularExpression reference(QStringLiteral("\\{\\s*(@?)([^{}]*)\\}"));
    for (auto it = reference.globalMatch(expr); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedView(1).isEmpty()) {
            // section from the first dot keeps everything after it, so "Family.Last Name" tests
            // "Last Name"; a reference without a dot tests an empty name.
            if (holds(m.captured(2).section(QLatin1Char('.'), 1)))
                return true;
        } else if (depth < 4) {
            const QString text = formulaText(m.captured(2).trimmed());
            if (!text.isEmpty() && ReadsFieldWithin(text, formulaText, holds, depth + 1))
                return true;
        }
    }
    return false;
}

// What each field shows that a cut would lose, for the layout checks.
void MarkWholeFacts(Template &t)
{
    // The same band slots that Bands lists, taken here as mutable pointers so items can be updated
    // in place.
    std::vector<TemplateBand *> bands = {&t.reportHeader, &t.pageHeader, &t.detail, &t.reportFooter,
                                         &t.pageFooter};
    for (TemplateGroup &g : t.groups)
        bands.insert(bands.end(), {&g.header, &g.footer, &g.continued});
    const auto formulaText = [&t](const QString &name) {
        const TemplateFormula *f = t.FindFormula(name);
        return f ? f->expr : QString();
    };
    for (TemplateBand *band : bands)
        for (TemplateItem &item : band->items) {
            // Only field items whose "shows" was left at Plain are refined; an explicit kind from
            // the template is kept.
            if (item.kind != ItemKind::Field || item.shows != TextKind::Plain)
                continue;
            // The format wins over the fields read, so a "money" field stays Amount even when its
            // formula reads a name. Tests run in order: date formats, money or number, count or an
            // envelope field, then a person's name; anything else stays Plain.
            if (item.format == QLatin1String("date") || item.format == QLatin1String("longdate"))
                item.shows = TextKind::Date;
            else if (item.format == QLatin1String("money") || item.format == QLatin1String("number"))
                item.shows = TextKind::Amount;
            else if (item.format == QLatin1String("count") || ShowsAnEnvelope(item.text, formulaText))
                item.shows = TextKind::Number;
            else if (ShowsAName(item.text, formulaText))
                item.shows = TextKind::Name;
        }
}

// The label sheet of a label template.
void ReadLabels(const Reader &r, const QJsonObject &o, Template &t)
{
    const QJsonObject l = o.value(QLatin1String("labels")).toObject();
    const QString where = QStringLiteral("labels");
    // Called only for label layouts. An empty or missing "labels" object fails, but each key
    // inside it has a default.
    if (l.isEmpty())
        r.Fail(where, QStringLiteral("a label template needs its sheet in \"labels\""));
    t.labels.stock = r.Text(l, "stock", where);
    // On a Letter page the defaults balance: 13.5 + 3 × 189 + 2 × 9 = 598.5 leaves 13.5 on the
    // right of 612, and 36 + 10 × 72 = 756 leaves 36 at the bottom of 792.
    t.labels.columns = int(r.Number(l, "columns", 3, where));
    t.labels.rows = int(r.Number(l, "rows", 10, where));
    t.labels.label = QSizeF(r.Number(l, "width", 189, where), r.Number(l, "height", 72, where));
    t.labels.origin = QPointF(r.Number(l, "left", 13.5, where), r.Number(l, "top", 36, where));
    t.labels.gap = QSizeF(r.Number(l, "columnGap", 9, where), r.Number(l, "rowGap", 0, where));
    // Column and row counts are truncated to integers first, so 0.5 columns becomes 0 and fails.
    if (t.labels.columns < 1 || t.labels.rows < 1)
        r.Fail(where, QStringLiteral("a sheet needs at least one row and one column"));
}

} // namespace

// True when the expression reads a field that names a person, directly or through formulas.
bool ShowsAName(const QString &expr, const std::function<QString(const QString &)> &formulaText)
{
    return ReadsFieldWithin(expr, formulaText, NamesAPerson, 0);
}

// True when the expression reads a field called exactly "Envelope", ignoring letter case and
// surrounding spaces.
bool ShowsAnEnvelope(const QString &expr, const std::function<QString(const QString &)> &formulaText)
{
    return ReadsFieldWithin(
        expr, formulaText,
        [](const QString &field) {
            return field.trimmed().compare(QLatin1String("Envelope"), Qt::CaseInsensitive) == 0;
        },
        0);
}

// Order matters: fonts and bands must be read before CheckFontRoles, and formulas before
// MarkWholeFacts, which looks them up by name. fileName is used in messages and stored on the
// result.
Template ParseTemplate(const QByteArray &json, const QString &fileName)
{
    Reader r(fileName);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A null document means the JSON did not parse; the message names the character offset where
    // parsing stopped.
    if (doc.isNull())
        r.Fail(QStringLiteral("offset %1").arg(err.offset), err.errorString());
    if (!doc.isObject())
        r.Fail(QStringLiteral("top"), QStringLiteral("not an object"));
    const QJsonObject o = doc.object();

    Template t;
    t.fileName = fileName;
    t.title = r.Text(o, "title", QStringLiteral("title"));
    t.layout = ReadLayout(r, o);
    ReadPage(r, o, t);
    ReadFonts(r, o, t);
    ReadTables(r, o, t);
    ReadFormulas(r, o, t);
    ReadGroupsAndBands(r, o, t);
    CheckFontRoles(r, t);
    MarkWholeFacts(t);
    // The label sheet is read last and only for label layouts; other layouts never look at a
    // "labels" key.
    if (t.layout == LayoutKind::Labels)
        ReadLabels(r, o, t);
    return t;
}

Template LoadTemplate(const QString &path)
{
    QFile f(path);
    // Unlike parse errors, which name only the file, a failure to open names the full path.
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Cannot read the report template %1: %2").arg(path, f.errorString()));
    return ParseTemplate(f.readAll(), path);
}

// Returns an empty string when the name has no base or no file matches. Example:
// "/data/Reports/Giving.rpt" gives base "Giving". The folder "/data/Reports" is searched first if
// it is absolute and exists, then fallbackFolder, for a file named "Giving.json" in any letter
// case; backslashes are first turned into slashes.
QString FindTemplateFile(const QString &reportFileName, const QString &fallbackFolder)
{
    QString path = reportFileName.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString base = TemplateName(reportFileName);
    if (base.isEmpty())
        return {};
    // The folder the dialog names first (the program folder's Reports), then the program's own.
    QStringList folders;
    const QDir named(slash >= 0 ? path.left(slash) : QString());
    // A relative folder is skipped, as is one that does not exist; then only the fallback folder
    // is searched.
    if (slash >= 0 && !named.isRelative() && named.exists())
        folders << named.path();
    folders << fallbackFolder;
    const QString wanted = base + QStringLiteral(".json");
    for (const QString &folderPath : folders) {
        const QDir folder(folderPath);
        // Listing the folder and comparing names case-insensitively finds "giving.JSON" even on
        // case-sensitive file systems; the first folder holding a match wins.
        const QStringList files = folder.entryList(QDir::Files);
        for (const QString &name : files)
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return folder.filePath(name);
    }
    return {};
}

// completeBaseName drops only the last suffix, so "Giving.2.rpt" gives "Giving.2". Backslashes are
// turned into slashes first, so Windows-style paths split into folder and name on any platform.
QString TemplateName(const QString &reportFileName)
{
    QString path = reportFileName.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(path).completeBaseName();
}

} // namespace vestrel::report
