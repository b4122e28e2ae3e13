#pragma once

#include "ministries/rules/MinistryStore.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// What the ministry report dialog writes into its report control: the report list, the data files, the
// member selection, the name, title, field and letter formulas. Plain functions, so every text is checked
// without the dialog.
namespace vestrel::ministries::minreport {

// The report kinds, as the report list's item data.
enum Kind : int { kNames = 1, kMinistries = 2, kLabels = 3, kLetters = 4, kFields = 5 };

struct Entry
{
    QString text;
    Kind kind;
};
// The report list in its order.
const std::vector<Entry> &Entries();
// The entry "Name, Address and Phone", chosen when the dialog opens on a ministry.
inline constexpr int kNamesEntry = 3;

// The files a kind reads, in data-file slots 0 to 2.
enum class DataFile { None, Ministry, Parish, System };
std::array<DataFile, 3> DataFiles(Kind kind);

// "Ministr1", "Ministr2", "Ministr5", "FormLetM"; the labels take "miLabel1" to "miLabel6" by stock.
QString TemplateName(Kind kind);
QString LabelTemplate(int stockIndex);

// The formula slots of the dialog.
enum Slot : int {
    kChurchName = 0,
    kChurchAddress = 1,
    kPrintingDate = 2,
    kTitle = 3,
    kName = 4,
    kAName = 5,
    kBName = 6,
    kCName = 7,
    kLetterDate = 8,
    kDear = 11,
    kLastSlot = kDear,
};
// The slot of picker k's label (5, 7, 9) and content (6, 8, 10).
int FieldSlot(int picker);
int ContentSlot(int picker);

// Every formula name the dialog sets; each of its templates declares them all.
const QStringList &FormulaNames();

// The ministry the dialog reports on: its row's number and name; none when opened without one.
struct MinistryRef
{
    int id = 0;
    QString name;
};

// The member status to leave out, as the Exclude frame reads.
enum class Exclude { None, Active, Inactive };
// The selection of a kind: every ministry but the blank one, or the ministry's members (by its number, so
// a renamed ministry or two of one name print their own) less the excluded, with a last name.
QString Selection(Kind kind, const std::optional<MinistryRef> &ministry, Exclude exclude);

enum class NameFormat { FirstLast, LastFirst, Salutation };
QString NameFormula(NameFormat format);
// "Title= 'List of Ministries'", or the ministry's member list in double quotes.
QString TitleFormula(Kind kind, const QString &ministryName);

// One entry of a field picker: what it shows and what it prints. The address and the telephone come from
// the family; a label from its own column of the member's row.
struct Picker
{
    QString label;
    QString column; // the Members column; empty for the address and the telephone
    enum class Source { Address, Telephone, Column } source = Source::Column;
};
// "Address", "Telephone", then each label of the ministry that is not blank, in column order.
std::vector<Picker> PickerEntries(const FieldLabels &labels);
// The two formulas a choice in picker k (0 to 2) sets: "Field1= "...", "Content1= ...".
QString FieldFormula(int picker, const Picker &entry);
QString ContentFormula(int picker, const Picker &entry);
// The column names of the ten labels, in column order.
const QStringList &LabelColumns();

// The form letter's slots from the letter dialog's answer: date, greeting word and salutation choice ("0"
// the salutation alone, "1" the first name, else first and last name).
std::map<int, QString> LetterSlots(const QString &date, const QString &dear, const QString &salutation);

} // namespace vestrel::ministries::minreport
