#include "datastore/DbCreator.h"
#include "db/Formats.h"
#include "report/LayoutCheck.h"
#include "report/ReportTestBase.h"
#include "report/Template.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace vestrel::test {
namespace {

using namespace report;

constexpr int kFamilies = 14;

// Values as a parish office has them at their longest: every text as long as its field allows, names with
// hyphens, accents and apostrophes, telephone numbers with extensions, schools and churches by their full
// names, remarks of a paragraph, the longest date of the locale and envelopes of the widest letters. Money
// is as large as the files hold it: see Money.
const QStringList kLastNames = {
    QStringLiteral("Fitzgerald-O'Donnell"), QStringLiteral("Montgomery-Whitfield"),
    QStringLiteral("MacDonald-Wojciechow"), QStringLiteral("D'Arcy-Vandermeersch")};
const QStringList kFirstNames = {
    QStringLiteral("Jean-Baptiste-Michel"), QStringLiteral("Marie-Thérèse-Louise"),
    QStringLiteral("Bartholomew-Emmanuel"), QStringLiteral("Jean-François-Xavier")};
const QStringList kMiddleNames = {QStringLiteral("Anthony"), QStringLiteral("Bartholomew"),
                                  QStringLiteral("Maximilian"), QStringLiteral("Wenceslas")};
const QStringList kTexts = {
    QStringLiteral("École catholique Sainte-Marguerite-Bourgeoys de Kingston"),
    QStringLiteral("Cathedral of St. Mary of the Immaculate Conception, Kingston"),
    QStringLiteral("Holy Cross Cemetery and Mausoleum, Section 14, Row 7"),
    QStringLiteral("Ukrainian Greek Catholic Eparchy of Toronto and Eastern Canada"),
};
const QString kRemarks = QStringLiteral(
    "Received into full communion at the Easter Vigil after a year of preparation with the parish "
    "catechumenate. Sponsor's letter of good standing from St. Anne's Parish, Gananoque, on file. "
    "Annotation sent to the parish of baptism on 12 May 2025. Name changed by deed poll in 2019; the "
    "certificate shows the name now in use. Copy of the civil marriage certificate held in the office.\n"
    "Dispensation from disparity of cult granted by the chancery, Prot. No. 2025/118.");
constexpr double kLongestAmount = 9999999.99;

// A money field of a table's row: $9,999,999.99 on the first nine rows, the rest sharing $10,000,000.08, so
// a column's total over the table comes to just under $99,999,999.99 (and a row's six years of a pledge to
// $59,999,999.94).
double Money(int row, int rows)
{
    constexpr qint64 kRestCents = 1'000'000'008;
    if (row <= 9 || rows <= 10)
        return kLongestAmount;
    return double(kRestCents / (rows - 9)) / 100;
}

// The date whose long form is the widest in the locale (a Wednesday in September, in English).
QDate LongestDate()
{
    static const QDate longest = [] {
        const PointMetrics metrics(FontTable().Font(QStringLiteral("bold")));
        QDate widest;
        qreal most = 0;
        for (QDate d(1999, 1, 1); d.year() < 2027; d = d.addDays(1))
            if (const qreal width = metrics.Width(db::FormatLongDate(d)); width > most) {
                most = width;
                widest = d;
            }
        return widest;
    }();
    return longest;
}

// Words run on from the row's turn until the field is full, cut at its size (the whole of a memo's).
QString Filled(const QStringList &words, int size, int row)
{
    QString text;
    for (int i = row; size > 0 ? text.size() < size : i < row + words.size(); ++i)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + words.at(i % words.size());
    return size > 0 ? text.left(size).trimmed() : text;
}

// Whether a field holds a person (or a choir) by name: the family's, the registers' and the masses' people.
bool HoldsAPerson(const QString &name)
{
    static const QStringList people = {
        QStringLiteral("Father"),   QStringLiteral("Mother"),    QStringLiteral("Sponsor"),
        QStringLiteral("Witness"),  QStringLiteral("Spouse"),    QStringLiteral("Salutation"),
        QStringLiteral("Minister"), QStringLiteral("Celebrant"), QStringLiteral("Preacher"),
        QStringLiteral("Organist"), QStringLiteral("Choir"),     QStringLiteral("Lector"),
        QStringLiteral("Server"),   QStringLiteral("Usher"),     QStringLiteral("Requested By"),
        QStringLiteral("Teacher"),  QStringLiteral("Pastor"),    QStringLiteral("Couple")};
    return std::any_of(people.begin(), people.end(), [&name](const QString &p) { return name.contains(p); });
}

// The widest name of a person a field of the size holds, of every first and last name.
QString WidestPerson(int size)
{
    static std::map<int, QString> widest;
    QString &found = widest[size];
    if (found.isEmpty()) {
        const PointMetrics metrics(FontTable().Font(QStringLiteral("body")));
        for (const QString &first : kFirstNames)
            for (const QString &last : kLastNames)
                for (const QString &middle : kMiddleNames)
                    if (const QString name = Filled({first, last, middle}, size, 0);
                        metrics.Width(name) > metrics.Width(found))
                        found = name;
    }
    return found;
}

// A value for a field of a generated row: foreign keys point at families, codes at funds, and texts fill
// their field to its size with what the longest real entries hold. Record numbers (IDs and register numbers)
// count on from first.
QVariant Sample(const QString &table, const datastore::FieldSpec &field, int row, int rows, int first)
{
    const QString name = field.name;
    const int family = (row - 1) % kFamilies + 1;
    switch (field.type) {
    case db::FieldType::Boolean:
        return row % 2 == 0;
    case db::FieldType::Date: {
        // The longest date in turn with the last and first days of months.
        const QDate dates[] = {LongestDate(),       QDate(1961, 1, 31), LongestDate(),
                               QDate(1988, 12, 31), LongestDate(),      QDate(2025, 5, 1)};
        return dates[row % 6];
    }
    case db::FieldType::Currency:
    case db::FieldType::Double:
    case db::FieldType::Single:
        // A profile's cells are mostly counts, worked out from the rest; its total may be a week's
        // collections. Half of a pledge is paid, so its balance adds up as its amount does.
        if (table == QLatin1String("Profile"))
            return name == QLatin1String("Total") ? Money(row, rows) : 987.65 * row + 0.25;
        return table == QLatin1String("Pledges") && name == QLatin1String("Paid")
                   ? std::round(Money(row, rows) * 50) / 100
                   : Money(row, rows);
    case db::FieldType::Memo:
        return kRemarks;
    case db::FieldType::Text:
        break;
    default: // whole numbers
        if (name == QLatin1String("ID"))
            return first +
                   (table == QLatin1String("Donations") || table == QLatin1String("Spouse") ? family : row);
        // The ministries are the file's own, numbered from 1.
        if (name == QLatin1String("MinistryID"))
            return family;
        if (name.contains(QLatin1String("ID")))
            return first + family;
        return name.contains(QLatin1String("Number")) ? first + row : row;
    }
    const int size = field.size;
    // A profile's labels are the program's own: a ministry or pick-list entry, and the bounds of a range
    // as typed, up to the largest amount a gift reaches.
    if (table == QLatin1String("Profile"))
        return name == QLatin1String("Group") ? QStringLiteral("Eucharistic Minister")
                                              : QStringLiteral("9999999.99");
    if (name.contains(QLatin1String("Phone")) || name.contains(QLatin1String("Fax")) ||
        name.contains(QLatin1String("phone")))
        return QStringLiteral("(613) 533-6800 x2417").left(size);
    if (name == QLatin1String("Envelope"))
        return QString(size, QLatin1Char('W'));
    if (name == QLatin1String("Fund") || name == QLatin1String("Code"))
        return QString(QChar(u'A' + row % 3));
    if (name == QLatin1String("Sex") || name == QLatin1String("UserTag"))
        return row % 2 ? QStringLiteral("F") : QStringLiteral("M");
    if (name.contains(QLatin1String("Time")))
        return QStringLiteral("10:30 a.m.").left(size);
    if (name == QLatin1String("Schedule"))
        return QStringLiteral("SemiAnnually");
    if (name == QLatin1String("Street No") || name == QLatin1String("Apt No"))
        return QStringLiteral("10250-B").left(size);
    if (name == QLatin1String("Street Name"))
        return Filled({QStringLiteral("Sir John A. Macdonald Boulevard West")}, size, 0);
    if (name == QLatin1String("City"))
        return Filled({QStringLiteral("Sainte-Catherine-de-la-Jacques-Cartier")}, size, 0);
    if (name == QLatin1String("Province"))
        return QStringLiteral("ONT").left(size);
    if (name == QLatin1String("Postal Code"))
        return QStringLiteral("90210-4417").left(size);
    if (name == QLatin1String("Age") || name == QLatin1String("Year"))
        return QStringLiteral("2026").left(size);
    // A spouse keeps a name of her own, so a couple prints both last names.
    const int turn = table == QLatin1String("Spouse") ? row + 1 : row;
    if (name.contains(QLatin1String("Last Name")))
        return Filled(kLastNames, size, turn);
    if (name.contains(QLatin1String("First Name")) || name == QLatin1String("Confirmation Name"))
        return Filled(kFirstNames, size, turn);
    if (name.contains(QLatin1String("Middle")))
        return Filled(kMiddleNames, size, row);
    if (name == QLatin1String("Salutation"))
        return Filled({QStringLiteral("Mr. and Mrs."), kFirstNames.at(turn % kFirstNames.size()),
                       kLastNames.at(turn % kLastNames.size())},
                      size, 0);
    if (HoldsAPerson(name))
        return WidestPerson(size);
    if (name == QLatin1String("Reference") || name.endsWith(QLatin1String(" Reference")))
        return Filled({QStringLiteral("Register of Baptisms, Book 14, Page 237, Entry No. 1129; annotated "
                                      "for marriage on 12 May 2025")},
                      size, 0);
    return Filled(kTexts, size, row);
}

// The longest names the dialogs set on a template: a couple by both their names where the parishioner dialog
// offers one (the labels, the address, remarks and children lists, anniversaries, the form letter), the
// salutation on the donation reports, and the spouse beside the parishioner wherever a list has a column for
// one; and on labels the post-office box and a salutation as the other field.
QStringList NameFormulas(const Template &t)
{
    const QString base = QFileInfo(t.fileName).completeBaseName();
    const QString couple = QStringLiteral(
        "if IsNull({Spouse.First Name}) then {Parishioners.First Name} + ' ' + {Parishioners.Last Name} "
        "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.First Name} + ' and ' + "
        "{Spouse.First Name} + ' ' + {Parishioners.Last Name} else {Parishioners.First Name} + ' ' + "
        "{Parishioners.Last Name} + ' and ' + {Spouse.First Name} + ' ' + {Spouse.Last Name}");
    const bool label = base.startsWith(QLatin1String("Label"));
    QStringList formulas;
    if (label ||
        QStringList{QStringLiteral("Parish9"), QStringLiteral("Parish10"), QStringLiteral("Parish13"),
                    QStringLiteral("Parish19"), QStringLiteral("FormLet")}
            .contains(base))
        formulas << QStringLiteral("Name= ") + couple;
    else if (base == QLatin1String("Parish11"))
        formulas << QStringLiteral("Name= if IsNull({Children.First Name}) then '' else ") + couple;
    else if ((base.startsWith(QLatin1String("DonRep")) || base.startsWith(QLatin1String("Taxrec"))) &&
             t.FindTable(QStringLiteral("Parishioners")))
        formulas << QStringLiteral("Name= {Parishioners.Salutation}");
    if (t.FindTable(QStringLiteral("Spouse")) && t.FindFormula(QStringLiteral("SpouseName")))
        formulas << QStringLiteral("SpouseName= {Spouse.First Name} + ' ' + {Spouse.Last Name}");
    if (label)
        formulas << QStringLiteral("StreetAddress= {Parishioners.PO Box}")
                 << QStringLiteral("Other= {Parishioners.Salutation}");
    return formulas;
}

// Every committed template, run with the formulas a report dialog sets by default and the longest names it
// offers, on a small parish whose every table holds rows at their longest, must lay out without overprinted
// texts, texts across rules or off the page, a cut key column, a date, a name or an amount cut short, or a
// text below six points, and cut few other texts.
class TemplateLayoutTest : public ReportTestBase
{
protected:
    // The record number the generated rows count on from.
    virtual int FirstNumber() const { return 0; }

    void SetUp() override
    {
        ReportTestBase::SetUp();
        CreateApplicantFile(folders.DataDir());
        CreateMinistryFile(folders.DataDir());
        using datastore::DataFile;
        Fill(ParishFile(), datastore::SchemaOf(DataFile::Parish),
             {{QStringLiteral("Parishioners"), kFamilies},
              {QStringLiteral("Spouse"), kFamilies - 4},
              {QStringLiteral("Children"), 30},
              {QStringLiteral("Donations"), 60},
              {QStringLiteral("Weekly"), 12},
              {QStringLiteral("Pledges"), 2 * kFamilies},
              {QStringLiteral("Funds"), 0}});
        QueryRows(ParishFile(),
                  QStringLiteral("UPDATE Funds SET Name = 'Parish Hall Building' WHERE Code <> ' '"));
        Fill(SacramentFile(), datastore::SchemaOf(DataFile::Sacrament), {});
        Fill(folders.DataDir() + QStringLiteral("/Applican.mdb"), datastore::SchemaOf(DataFile::Applicant),
             {});
        Fill(folders.DataDir() + QStringLiteral("/Ministry.mdb"), datastore::SchemaOf(DataFile::Ministry),
             {{QStringLiteral("Ministries"), 0}, {QStringLiteral("Members"), 20}});
        Fill(SystemFile(), datastore::SystemSchema(),
             {{QStringLiteral("Tax"), kFamilies}, {QStringLiteral("Profile"), 12}}, true);
    }

    // Adds rows to every table of a file (or only to those counted): six unless counted otherwise.
    void Fill(const QString &path, const datastore::DatabaseSpec &schema,
              const std::map<QString, int> &counts, bool onlyCounted = false) const
    {
        for (const datastore::TableSpec &table : schema.tables) {
            const auto it = counts.find(table.name);
            const int rows = it != counts.end() ? it->second : onlyCounted ? 0 : 6;
            for (int r = 1; r <= rows; ++r) {
                std::vector<std::pair<QString, QVariant>> values;
                for (const datastore::FieldSpec &field : table.fields)
                    values.emplace_back(field.name, Sample(table.name, field, r, rows, FirstNumber()));
                InsertRow(path, table.name, values);
            }
        }
    }

    QString GraphPicture() const
    {
        const QString file = folders.Root() + QStringLiteral("/GraphPic.png");
        if (!QFileInfo::exists(file)) {
            QImage picture(1875, 1083, QImage::Format_RGB32);
            picture.fill(Qt::white);
            picture.save(file);
        }
        return file;
    }

    // The data file of each slot the template reads: the file that holds its table.
    QString FileOf(const TemplateTable &table) const
    {
        using datastore::DataFile;
        const std::pair<const datastore::DatabaseSpec *, QString> files[] = {
            {&datastore::SchemaOf(DataFile::Parish), QStringLiteral("Parishio.mdb")},
            {&datastore::SchemaOf(DataFile::Sacrament), QStringLiteral("Sacramen.mdb")},
            {&datastore::SchemaOf(DataFile::Applicant), QStringLiteral("Applican.mdb")},
            {&datastore::SchemaOf(DataFile::Ministry), QStringLiteral("Ministry.mdb")},
        };
        if (!table.files.isEmpty()) {
            if (table.files.front().compare(QLatin1String("VestSys.mdb"), Qt::CaseInsensitive) == 0)
                return SystemFile();
            return folders.DataDir() + QLatin1Char('/') + table.files.front();
        }
        for (const auto &[schema, file] : files)
            if (schema->Table(table.name))
                return folders.DataDir() + QLatin1Char('/') + file;
        return SystemFile();
    }

    // The letterhead, the print date and the envelope column, as the dialogs write them.
    ReportControl Job(const Template &t) const
    {
        ReportControl control = Control(QFileInfo(t.fileName).completeBaseName());
        control.PrintDate = LongestDate();
        // The graph forms print the graph picture their window hands them.
        control.Pictures[QStringLiteral("GraphPic")] = GraphPicture();
        for (const TemplateTable &table : t.tables)
            control.DataFiles[size_t(table.file)] = FileOf(table);
        // The church's name, street, city, province, postal code, telephones, e-mail and pastor as long as
        // the system file holds them, the street and the city of the widest letters. Receipts print the
        // street and the city on lines of their own, notifications the telephones on a line of their own.
        const bool ownCityLine = QFileInfo(t.fileName).completeBaseName().startsWith(QLatin1String("Taxrec"));
        const bool notification = t.title.endsWith(QLatin1String("Notification"));
        const QString street = QString(40, QLatin1Char('W')), city = QString(30, QLatin1Char('W'));
        const QString place = city + QStringLiteral(", Manitoba  W9W 9W9 W9");
        const QString phones = QStringLiteral("Phone: (204) 347-5521 x2417   Fax: (204) 347-5527 x2418");
        const QString address = ownCityLine ? street
                                : notification
                                    ? street + QStringLiteral(", ") + place
                                    : street + QStringLiteral(", ") + place + QStringLiteral("   ") + phones;
        const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
        const std::pair<const char *, QString> defaults[] = {
            {"ChurchName", QStringLiteral("\"Cathedral of Saint Mary, Star of the Sea\"")},
            {"ChurchAddress", quoted(address)},
            {"ChurchCity", quoted(place)},
            {"Fax", notification ? quoted(QStringLiteral(" ") + phones +
                                          QStringLiteral("   E Mail: office@stmarys-starofthesea.ca"))
                                 : QStringLiteral("''")},
            {"Printing Date", QStringLiteral("PrintDate")},
            {"Envel", QStringLiteral("{Parishioners.Envelope}")},
            {"EnvelTitle", QStringLiteral("'Envelope'")},
            {"Signature", QStringLiteral("\"Most Reverend Bartholomew-Emmanuel Fitzgerald-O'Su\"")},
            // The certificate dialog's rite and state lines, of the church's religion and province.
            {"Rite", QStringLiteral("'According to the Rite of the Byzantine Ruthenian Church'")},
            {"State", QStringLiteral("'And in conformity with the laws of Prince Edward Island'")},
        };
        size_t slot = 0;
        for (const auto &[name, value] : defaults)
            if (t.FindFormula(QString::fromLatin1(name)) &&
                (!value.startsWith(QLatin1Char('{')) || t.FindTable(QStringLiteral("Parishioners"))))
                control.Formulas[slot++] = QString::fromLatin1(name) + QStringLiteral("= ") + value;
        for (const QString &formula : NameFormulas(t))
            control.Formulas[slot++] = formula;
        return control;
    }
};

TEST_F(TemplateLayoutTest, EveryTemplateLaysOutCleanly)
{
    const QDir folder(ReportsDir());
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    QStringList cut; // texts shortened with an ellipsis, of any kind
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const Template t = LoadTemplate(folder.filePath(file));
        ReportControl control = Job(t);
        const QString error = control.SetAction(1);
        const Document *doc = control.LastDocument();
        if (!error.isEmpty() || !doc) {
            ADD_FAILURE() << error.toStdString();
            continue;
        }
        QStringList faults;
        for (const Page &page : doc->pages)
            for (const Element &e : page.elements)
                if (const auto *text = std::get_if<TextElement>(&e); text && text->cut)
                    cut << file + QStringLiteral(": ") + text->text;
        for (const LayoutFault &fault : CheckLayout(*doc))
            faults << fault.Describe();
        EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join(QLatin1Char('\n')).toStdString();
    }
    // Plain texts may still be cut where a page has no room, but only a few over the whole set.
    EXPECT_LE(cut.size(), 60) << cut.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

// The same parish numbered as a register is after years of entries: every record number of five digits, up
// to the largest a register holds (32,767). Every value a template prints is whole (at a smaller size where
// its box allows it, never cut), and every certificate, letter or form is one page a record.
class FiveDigitNumbersTest : public TemplateLayoutTest
{
protected:
    int FirstNumber() const override { return 32767 - 60; }
};

TEST_F(FiveDigitNumbersTest, EveryPrintedValueIsWholeAndEveryFormOnePage)
{
    const QDir folder(ReportsDir());
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const Template t = LoadTemplate(folder.filePath(file));
        ReportControl control = Job(t);
        const QString error = control.SetAction(1);
        const Document *doc = control.LastDocument();
        if (!error.isEmpty() || !doc) {
            ADD_FAILURE() << error.toStdString();
            continue;
        }
        QStringList faults;
        for (int p = 0; p < int(doc->pages.size()); ++p)
            for (const Element &e : doc->pages[size_t(p)].elements)
                if (const auto *text = std::get_if<TextElement>(&e); text && text->cut)
                    faults << QStringLiteral("page %1: cut \"%2\"").arg(p + 1).arg(text->text);
        for (const LayoutFault &fault : CheckLayout(*doc))
            faults << fault.Describe();
        EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join(QLatin1Char('\n')).toStdString();
        if (t.layout == LayoutKind::Form || t.layout == LayoutKind::Letter) {
            const size_t records = t.tables.empty() ? 1 : control.LastResult()->rows.size();
            EXPECT_EQ(doc->pages.size(), records);
        }
    }
}

// The family directories on a few families: Brown has ID 1 and Adams ID 2.
class FamilyDirectoryTest : public ReportTestBase
{
protected:
    void SetUp() override
    {
        ReportTestBase::SetUp();
        AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Bob"), QStringLiteral("     4"),
                  QStringLiteral("Bea"));
        AddFamily(2, QStringLiteral("Adams"), QStringLiteral("Ann"), QStringLiteral("     9"));
        AddFamily(3, QStringLiteral("Clark"), QStringLiteral("Cy"));
        const std::pair<int, int> children[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}};
        for (const auto &[family, child] : children)
            InsertRow(ParishFile(), QStringLiteral("Children"),
                      {{QStringLiteral("FamilyID"), family},
                       {QStringLiteral("ID"), child},
                       {QStringLiteral("Last Name"), QStringLiteral("Child")},
                       {QStringLiteral("First Name"), QStringLiteral("Kid%1%2").arg(family).arg(child)},
                       {QStringLiteral("Date of Birth"), QDate(2010, 1, 31)}});
    }

    // The pages' texts of a directory ordered by last name, as the dialog orders it.
    QStringList Texts(const QString &name)
    {
        ReportControl control = Control(name);
        control.DataFiles[2] = control.DataFiles[0];
        control.SortFields[0] = QStringLiteral("+{Parishioners.Last Name}");
        control.SortFields[1] = QStringLiteral("+{Parishioners.First Name}");
        EXPECT_EQ(control.SetAction(1).toStdString(), "");
        QStringList texts;
        if (control.LastDocument())
            for (const Page &page : control.LastDocument()->pages)
                texts += page.Texts();
        return texts;
    }
};

// Families print in the job's order, not their IDs', and the count is of families, not of child rows.
TEST_F(FamilyDirectoryTest, DirectoriesKeepTheJobsOrderAndCountFamilies)
{
    for (const char *name : {"Parish5", "Parish6", "Parish11"}) {
        SCOPED_TRACE(name);
        const QStringList texts = Texts(QString::fromLatin1(name));
        const auto at = [&texts](const char *start) {
            for (int i = 0; i < texts.size(); ++i)
                if (texts[i].startsWith(QLatin1String(start)))
                    return i;
            return -1;
        };
        ASSERT_GE(at("Adams"), 0);
        EXPECT_LT(at("Adams"), at("Brown"));
        EXPECT_LT(at("Brown"), at("Clark"));
        const int count = at("Number of families:");
        ASSERT_GE(count, 0);
        EXPECT_EQ(texts.value(count + 1), QStringLiteral("3"));
    }
}

// A mailing address typed as the street (the entry default) prints one address line; a post-office box beside
// the street prints both; no mailing address prints the street alone. Brown's box repeats the street in other
// case and blanks, Adams has a box, Clark none.
TEST_F(FamilyDirectoryTest, AMailingAddressPrintsOnlyWhenItIsNotTheStreet)
{
    QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET \"PO Box\" = ? WHERE ID = ?"),
              {QStringLiteral("  11 MAIN st "), 1});
    QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET \"PO Box\" = ? WHERE ID = ?"),
              {QStringLiteral("PO Box 417"), 2});
    for (int id = 1; id <= 3; ++id)
        InsertRow(ParishFile(), QStringLiteral("Pledges"),
                  {{QStringLiteral("Parishioner ID"), id},
                   {QStringLiteral("Fund"), QStringLiteral("A")},
                   {QStringLiteral("Amount"), 100.0},
                   {QStringLiteral("Paid"), 10.0}});
    const std::pair<const char *, const char *> templates[] = {
        {"Label1", "StreetAddress= {Parishioners.PO Box}"},
        {"Label2", "StreetAddress= {Parishioners.PO Box}"},
        {"Label3", "StreetAddress= {Parishioners.PO Box}"},
        {"Label4", "StreetAddress= {Parishioners.PO Box}"},
        {"Label5", "StreetAddress= {Parishioners.PO Box}"},
        {"Label6", "StreetAddress= {Parishioners.PO Box}"},
        {"FormLet", ""},  // the template's own default reads the box
        {"DonRep7", ""}}; // the pledge reminder prints the box itself
    const std::pair<const char *, int> lines[] = {
        {"11 Main St", 1}, {"12 Main St", 1}, {"PO Box 417", 1}, {"13 Main St", 1}};
    for (const auto &[name, formula] : templates) {
        SCOPED_TRACE(name);
        ReportControl control = Control(QString::fromLatin1(name));
        if (QByteArray(name) == "FormLet")
            control.DataFiles[1] = SystemFile();
        else
            control.DataFiles[2] = ParishFile();
        control.Formulas[0] = QString::fromLatin1(formula);
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        QStringList texts;
        for (const Page &page : control.LastDocument()->pages)
            texts += page.Texts();
        for (const auto &[line, count] : lines)
            EXPECT_EQ(
                texts
                    .filter(QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(QString::fromLatin1(line)),
                                               QRegularExpression::CaseInsensitiveOption))
                    .size(),
                count)
                << line;
    }
}

// A day span compares real months and days: 31 January is in January, 1 February is not, and a span from
// December to January takes both ends of the year.
TEST_F(FamilyDirectoryTest, DaySpansEndOnTheLastDayOfTheMonth)
{
    const std::pair<int, QDate> born[] = {
        {1, QDate(1970, 1, 31)}, {2, QDate(1971, 2, 1)}, {3, QDate(1972, 12, 31)}};
    for (const auto &[id, date] : born)
        QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET \"Birth Date\" = ? WHERE ID = ?"),
                  {double(QDate(1899, 12, 30).daysTo(date)), id});
    const std::tuple<int, int, std::vector<int>> spans[] = {
        {101, 131, {1}}, {201, 229, {2}}, {1201, 131, {1, 3}}, {1231, 1231, {3}}};
    for (const auto &[start, finish, ids] : spans) {
        SCOPED_TRACE(start);
        ReportControl control = Control(QStringLiteral("Parish14"));
        control.Formulas[0] = QStringLiteral("bStart= %1").arg(start);
        control.Formulas[1] = QStringLiteral("bFinish= %1").arg(finish);
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        std::vector<int> got;
        for (int r = 0; r < int(control.LastResult()->rows.size()); ++r)
            got.push_back(int(control.LastResult()
                                  ->FieldValue(r, QStringLiteral("Parishioners"), QStringLiteral("ID"))
                                  .AsNumber()));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, ids);
    }
}

// A certificate names the person with the middle name the register holds, in either name order.
TEST_F(FamilyDirectoryTest, CertificatesPrintTheMiddleName)
{
    InsertRow(SacramentFile(), QStringLiteral("Baptism"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Last Name"), QStringLiteral("O'Neil")},
               {QStringLiteral("First Name"), QStringLiteral("Mary")},
               {QStringLiteral("Middle Name"), QStringLiteral("Catherine Rose")},
               {QStringLiteral("Baptism Date"), QDate(1990, 4, 22)}});
    const std::pair<const char *, const char *> orders[] = {
        {"Name= {Baptism.First Name} + ' ' + {Baptism.Last Name}", "Mary Catherine Rose O'Neil"},
        {"Name= {Baptism.Last Name} + ', ' + {Baptism.First Name}", "O'Neil, Mary Catherine Rose"}};
    for (const char *name : {"Baptism0", "Baptism4"})
        for (const auto &[formula, printed] : orders) {
            SCOPED_TRACE(std::string(name) + " " + formula);
            ReportControl control = Control(QString::fromLatin1(name));
            control.DataFiles[0] = SacramentFile();
            control.SelectionFormula = QStringLiteral("{Baptism.ID} = 5");
            control.Formulas[0] = QString::fromLatin1(formula);
            ASSERT_EQ(control.SetAction(1).toStdString(), "");
            EXPECT_TRUE(control.LastDocument()->pages.at(0).Texts().contains(QString::fromLatin1(printed)));
        }
}

} // namespace
} // namespace vestrel::test
