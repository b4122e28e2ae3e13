/*
 * Supplies the ministry report dialog's report list and, for each report kind, the data files,
 * template, record selection and formula texts written into the report control. The "Name + 3
 * other fields" report has three pickers. PickerEntries lists what each picker may show, and
 * FieldFormula and ContentFormula write a picker's caption and content as Field1 to Field3 and
 * Content1 to Content3, with FieldSlot and ContentSlot giving their slots. LetterSlots builds the
 * form letter's texts, keyed by slot constants.
 */
#include "ministries/rules/MinistryReportRules.h"

#include "report/formula/FormulaText.h"

namespace vestrel::ministries::minreport {

namespace {

const QChar kQuote = QLatin1Char('"');

QString Numbered(const char *name, int picker)
{
    // picker is zero-based: picker 0 with "Field" gives "Field1= ".
    return QString::fromLatin1(name) + QString::number(picker + 1) + QStringLiteral("= ");
}

} // namespace

const std::vector<Entry> &Entries()
{
    static const std::vector<Entry> entries{{QStringLiteral("Form Letters"), kLetters},
                                            {QStringLiteral("List of Ministries"), kMinistries},
                                            {QStringLiteral("Mailing Labels"), kLabels},
                                            {QStringLiteral("Name, Address and Phone"), kNames},
                                            {QStringLiteral("Name + 3 other fields"), kFields}};
    return entries;
}

std::array<DataFile, 3> DataFiles(Kind kind)
{
    switch (kind) {
    case kLetters:
        // Form letters read the ministry, parish and system files. The ministry list reads only
        // the ministry file, and every other kind reads the ministry and parish files.
        return {DataFile::Ministry, DataFile::Parish, DataFile::System};
    case kMinistries:
        return {DataFile::Ministry, DataFile::None, DataFile::None};
    default:
        return {DataFile::Ministry, DataFile::Parish, DataFile::None};
    }
}

QString TemplateName(Kind kind)
{
    switch (kind) {
    case kLetters:
        return QStringLiteral("FormLetM");
    case kLabels:
        // Mailing labels start from the first label stock's template, "miLabel1".
        return LabelTemplate(0);
    default:
        // The kind's number is appended, so a kind numbered 3 gives "Ministr3".
        return QStringLiteral("Ministr") + QString::number(int(kind));
    }
}

QString LabelTemplate(int stockIndex)
{
    // stockIndex is zero-based: 0 gives "miLabel1".
    return QStringLiteral("miLabel") + QString::number(stockIndex + 1);
}

int FieldSlot(int picker)
{
    // Field and content slots interleave from 5: picker 0 takes 5 and 6, picker 2 takes 9 and 10.
    return 5 + 2 * picker;
}

int ContentSlot(int picker)
{
    return 6 + 2 * picker;
}

const QStringList &FormulaNames()
{
    static const QStringList names{
        QStringLiteral("ChurchName"), QStringLiteral("ChurchAddress"), QStringLiteral("Printing Date"),
        QStringLiteral("Title"),      QStringLiteral("Name"),          QStringLiteral("aName"),
        QStringLiteral("bName"),      QStringLiteral("cName"),         QStringLiteral("PrintingDate"),
        QStringLiteral("Field1"),     QStringLiteral("Field2"),        QStringLiteral("Field3"),
        QStringLiteral("Content1"),   QStringLiteral("Content2"),      QStringLiteral("Content3"),
        QStringLiteral("Dear")};
    return names;
}

QString Selection(Kind kind, const std::optional<MinistryRef> &ministry, Exclude exclude)
{
    if (kind == kMinistries)
        return QStringLiteral("{Ministries.Name} <> ' '");
    // Without a ministry no member is chosen: the lists print empty rather than every ministry's members.
    QString selection = ministry ? QStringLiteral("{Members.MinistryID} = ") + QString::number(ministry->id)
                                 : QStringLiteral("{Members.Ministry Name} = ''");
    // Exclude::Active keeps only inactive members and Exclude::Inactive only active ones. Any
    // other value adds no condition. Every member report also requires a last name that is not
    // empty.
    if (exclude == Exclude::Active)
        selection += QStringLiteral(" and {Members.Inactive} = True");
    else if (exclude == Exclude::Inactive)
        selection += QStringLiteral(" and {Members.Inactive} = False");
    return selection + QStringLiteral(" and {Members.Last Name} <> ''");
}

QString NameFormula(NameFormat format)
{
    switch (format) {
    case NameFormat::FirstLast:
        return QStringLiteral("Name= {Members.First Name}+' '+{Members. Last Name}");
    case NameFormat::LastFirst:
        return QStringLiteral("Name= {Members.Last Name}+', '+{Members. First Name}");
    case NameFormat::Salutation:
        break;
    }
    // Reached for Salutation and for any value outside the three cases.
    return QStringLiteral("Name= {Members.Salutation}");
}

QString TitleFormula(Kind kind, const QString &ministryName)
{
    if (kind == kMinistries)
        return QStringLiteral("Title= 'List of Ministries'");
    return QStringLiteral("Title= ") +
           report::QuoteFormulaText(ministryName + QStringLiteral(" Members List"), kQuote);
}

const QStringList &LabelColumns()
{
    static const QStringList columns{
        QStringLiteral("Date Field1"),        QStringLiteral("Date Field2"),
        QStringLiteral("1st Currency Field"), QStringLiteral("2nd Currency Field"),
        QStringLiteral("Text Field1"),        QStringLiteral("Text Field2"),
        QStringLiteral("Text Field3"),        QStringLiteral("Text Field4"),
        QStringLiteral("Text Field5"),        QStringLiteral("Text Field6")};
    return columns;
}

std::vector<Picker> PickerEntries(const FieldLabels &labels)
{
    std::vector<Picker> entries{{QStringLiteral("Address"), {}, Picker::Source::Address},
                                {QStringLiteral("Telephone"), {}, Picker::Source::Telephone}};
    for (int i = 0; i < kExtraFields; ++i) {
        const QString &label = labels[size_t(i)];
        // Blank labels are skipped, but i still indexes LabelColumns, so each column stays paired
        // with its own label. Address and Telephone always come first.
        if (!label.trimmed().isEmpty())
            entries.push_back({label, LabelColumns().at(i), Picker::Source::Column});
    }
    return entries;
}

QString FieldFormula(int picker, const Picker &entry)
{
    return Numbered("Field", picker) + report::QuoteFormulaText(entry.label, kQuote);
}

QString ContentFormula(int picker, const Picker &entry)
{
    QString content;
    switch (entry.source) {
    case Picker::Source::Address:
        content = QStringLiteral(
            "{Parishioners.Street No}+' '+{Parishioners.Street Name}+', '+{Parishioners.City}");
        break;
    case Picker::Source::Telephone:
        content = QStringLiteral("{Parishioners.Telephone}");
        break;
    case Picker::Source::Column:
        // A column entry reads straight from Members, for example "{Members.Text Field1}".
        content = QStringLiteral("{Members.") + entry.column + QLatin1Char('}');
        break;
    }
    return Numbered("Content", picker) + content;
}

std::map<int, QString> LetterSlots(const QString &date, const QString &dear, const QString &salutation)
{
    std::map<int, QString> letter{
        {kLetterDate, QStringLiteral("PrintingDate= ") + report::QuoteFormulaText(date, kQuote)},
        {kDear, QStringLiteral("Dear = ") + report::QuoteFormulaText(dear, kQuote)},
        {kAName, QStringLiteral("aName = {Members.Salutation}")},
        {kBName, QStringLiteral("bName = {Members.First Name}")},
        {kCName, QStringLiteral("cName = {Members.Last Name}")}};
    // Salutation "0" blanks both the first and last names, "1" blanks only the last name, and any
    // other text keeps all three name parts.
    if (salutation == QLatin1String("0")) {
        letter[kBName] = QStringLiteral("bName = ''");
        letter[kCName] = QStringLiteral("cName = ''");
    } else if (salutation == QLatin1String("1")) {
        letter[kCName] = QStringLiteral("cName = ''");
    }
    return letter;
}

} // namespace vestrel::ministries::minreport
