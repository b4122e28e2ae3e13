#include "datastore/DbCreator.h"
#include "db/Formats.h"
#include "report/LayoutCheck.h"
#include "report/ReportTestBase.h"
#include "report/Template.h"

#include <QFileInfo>
#include <QImage>

namespace vestrel::test {
namespace {

using namespace report;

constexpr int kFamilies = 14;

// Values as a parish office has them at their longest: every name part as long as its field allows, with
// hyphens, accents and apostrophes, telephone numbers with extensions, schools and churches by their full
// names, remarks of a paragraph, the longest date of the locale and amounts of $99,999.99.
const QStringList kLastNames = {
    QStringLiteral("Vandenberghe-Leclerc"), QStringLiteral("Montgomery-Whitfield"),
    QStringLiteral("MacDonald-Wojciechow"), QStringLiteral("D'Arcy-Vandermeersch")};
const QStringList kFirstNames = {QStringLiteral("Marie-Thérèse-Louise"),
                                 QStringLiteral("Jean-François-Xavier"),
                                 QStringLiteral("Bartholomew-Emmanuel")};
const QString kMiddleName = QStringLiteral("Anthony Bartholomew Maximilian Wenceslas");
const QStringList kTexts = {
    QStringLiteral("École catholique Sainte-Marguerite-Bourgeoys de Kingston"),
    QStringLiteral("Cathedral of St. Mary of the Immaculate Conception, Kingston"),
    QStringLiteral("Most Reverend Bartholomew Fitzgerald-O'Sullivan"),
    QStringLiteral("Holy Cross Cemetery and Mausoleum, Section 14, Row 7"),
};
const QString kRemarks = QStringLiteral(
    "Received into full communion at the Easter Vigil after a year of preparation with the parish "
    "catechumenate. Sponsor's letter of good standing from St. Anne's Parish, Gananoque, on file. "
    "Annotation sent to the parish of baptism on 12 May 2025. Name changed by deed poll in 2019; the "
    "certificate shows the name now in use. Copy of the civil marriage certificate held in the office.\n"
    "Dispensation from disparity of cult granted by the chancery, Prot. No. 2025/118.");
constexpr double kLongestAmount = 99999.99;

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

QString Cut(const QString &text, int size)
{
    return size > 0 ? text.left(size).trimmed() : text;
}

// A value for a field of a generated row: foreign keys point at families, codes at funds, and texts fill
// their field as the longest real entries do.
QVariant Sample(const QString &table, const datastore::FieldSpec &field, int row)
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
        // A profile's cells are mostly counts, worked out from the rest.
        return table == QLatin1String("Profile") ? 987.65 * row + 0.25 : kLongestAmount;
    case db::FieldType::Memo:
        return kRemarks;
    case db::FieldType::Text:
        break;
    default: // whole numbers
        if (name == QLatin1String("ID"))
            return table == QLatin1String("Donations") || table == QLatin1String("Spouse") ? family : row;
        if (name.contains(QLatin1String("ID")))
            return family;
        return row;
    }
    const int size = field.size;
    // A profile's labels are the program's own: a ministry or pick-list entry, and amounts.
    if (table == QLatin1String("Profile"))
        return name == QLatin1String("Group") ? QStringLiteral("Eucharistic Minister")
                                              : QStringLiteral("99,999.99");
    if (name.contains(QLatin1String("Phone")) || name.contains(QLatin1String("Fax")) ||
        name.contains(QLatin1String("phone")))
        return Cut(QStringLiteral("(613) 533-6800 x2417"), size);
    if (name == QLatin1String("Envelope"))
        return QString::number(100000 + family * 7).right(6);
    if (name == QLatin1String("Fund") || name == QLatin1String("Code"))
        return QString(QChar(u'A' + row % 3));
    if (name == QLatin1String("Sex") || name == QLatin1String("UserTag"))
        return row % 2 ? QStringLiteral("F") : QStringLiteral("M");
    if (name.contains(QLatin1String("Time")))
        return QStringLiteral("10:30 a.m.");
    if (name == QLatin1String("Schedule"))
        return QStringLiteral("SemiAnnually");
    if (name == QLatin1String("Street No") || name == QLatin1String("Apt No"))
        return Cut(QStringLiteral("10250-B"), size);
    if (name == QLatin1String("Street Name"))
        return Cut(QStringLiteral("Sir John A. Macdonald Boulevard"), size);
    if (name == QLatin1String("Province"))
        return QStringLiteral("ON");
    if (name == QLatin1String("Postal Code"))
        return QStringLiteral("K7L 3N6");
    if (name == QLatin1String("Age") || name == QLatin1String("Year"))
        return Cut(QStringLiteral("2026"), size);
    if (name.contains(QLatin1String("Last Name")) || name == QLatin1String("Couple"))
        return Cut(kLastNames.at(row % kLastNames.size()), size);
    if (name.contains(QLatin1String("First Name")) || name == QLatin1String("Confirmation Name"))
        return Cut(kFirstNames.at(row % kFirstNames.size()), size);
    if (name.contains(QLatin1String("Middle")))
        return Cut(kMiddleName, size);
    static const QStringList people = {QStringLiteral("Father"),  QStringLiteral("Mother"),
                                       QStringLiteral("Sponsor"), QStringLiteral("Witness"),
                                       QStringLiteral("Spouse"),  QStringLiteral("Salutation")};
    if (std::any_of(people.begin(), people.end(), [&name](const QString &p) { return name.endsWith(p); }))
        return Cut(kFirstNames.at(row % kFirstNames.size()) + QLatin1Char(' ') +
                       kLastNames.at(row % kLastNames.size()),
                   size);
    if (name == QLatin1String("Reference") || name.endsWith(QLatin1String(" Reference")))
        return Cut(QStringLiteral("Book 14, Page 237, Entry No. 1129"), size);
    return Cut(kTexts.at(row % kTexts.size()), size);
}

// Every committed template, run with the formulas a report dialog sets by default on a small parish whose
// every table holds rows at their longest, must lay out without overprinted texts, texts across rules or
// off the page, a cut key column, or a date, a name or an amount cut short, and cut few other texts.
class TemplateLayoutTest : public ReportTestBase
{
protected:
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
              {QStringLiteral("Funds"), 0}});
        QueryRows(ParishFile(),
                  QStringLiteral("UPDATE Funds SET Name = 'Church Restoration' WHERE Code <> ' '"));
        Fill(SacramentFile(), datastore::SchemaOf(DataFile::Sacrament), {});
        Fill(folders.DataDir() + QStringLiteral("/Applican.mdb"), datastore::SchemaOf(DataFile::Applicant),
             {});
        Fill(folders.DataDir() + QStringLiteral("/Ministry.mdb"), datastore::SchemaOf(DataFile::Ministry),
             {{QStringLiteral("Ministries"), 0}, {QStringLiteral("Members"), 20}});
        Fill(SystemFile(), datastore::SystemSchema(),
             {{QStringLiteral("Tax"), kFamilies}, {QStringLiteral("Profile"), 6}}, true);
    }

    // Adds rows to every table of a file (or only to those counted): six unless counted otherwise.
    static void Fill(const QString &path, const datastore::DatabaseSpec &schema,
                     const std::map<QString, int> &counts, bool onlyCounted = false)
    {
        for (const datastore::TableSpec &table : schema.tables) {
            const auto it = counts.find(table.name);
            const int rows = it != counts.end() ? it->second : onlyCounted ? 0 : 6;
            for (int r = 1; r <= rows; ++r) {
                std::vector<std::pair<QString, QVariant>> values;
                for (const datastore::FieldSpec &field : table.fields)
                    values.emplace_back(field.name, Sample(table.name, field, r));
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
        // The church's name, street and city as long as the system file holds them. Receipts print the
        // street and the city on lines of their own, notifications the telephones on a line of their own.
        const bool ownCityLine = t.FindFormula(QStringLiteral("ChurchCity")) != nullptr;
        const bool notification = t.title.endsWith(QLatin1String("Notification"));
        const char *address =
            ownCityLine ? "\"1260 Sir John A. Macdonald Boulevard W.\""
            : notification
                ? "\"1260 Sir John A. Macdonald Boulevard W., Saint-Jean-sur-Richelieu, QC  J3B 6Y8\""
                : "\"1260 Sir John A. Macdonald Boulevard W., Saint-Jean-sur-Richelieu, QC  J3B 6Y8   "
                  "Phone: (450) 347-5521 x2417   Fax: (450) 347-5527\"";
        const std::pair<const char *, const char *> defaults[] = {
            {"ChurchName", "\"Cathedral of Saint Mary, Star of the Sea\""},
            {"ChurchAddress", address},
            {"ChurchCity", "\"Saint-Jean-sur-Richelieu, QC  J3B 6Y8\""},
            {"Fax", notification ? "\" Phone: (450) 347-5521 x2417   Fax: (450) 347-5527   E Mail: "
                                   "office@stmarystarofthesea.org\""
                                 : "''"},
            {"Printing Date", "PrintDate"},
            {"Envel", "{Parishioners.Envelope}"},
            {"EnvelTitle", "'Envelope'"},
            {"Signature", "\"Most Reverend Bartholomew Fitzgerald-O'Sullivan\""},
        };
        size_t slot = 0;
        for (const auto &[name, value] : defaults)
            if (t.FindFormula(QString::fromLatin1(name)) &&
                (QByteArray(value).front() != '{' || t.FindTable(QStringLiteral("Parishioners"))))
                control.Formulas[slot++] =
                    QString::fromLatin1(name) + QStringLiteral("= ") + QString::fromUtf8(value);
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
