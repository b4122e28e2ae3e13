#pragma once

#include "db/Database.h"
#include "shared/rules/FieldEntry.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What the record windows built on the record frame (shared::RecordFrame) do differently, held as data: the
// frame reads one of these and behaves as that window. A difference of layout lives in the window's own
// layout code; a difference of behaviour lives here.
namespace vestrel::shared {

// The highest ID a record of a frame's table can have (a 16-bit signed number).
inline constexpr int kHighestRecordId = 32767;

// A new record's number is only proposed at New; the record takes it inside its save, once the save holds the
// file for writing: the number proposed while no record holds it (IdFree), else the next free one read there
// (FreeIds). Two computers adding at once so each save a record under a number of its own.

// The numbers new records of a table take, one after another, read inside the write that adds them: the
// highest ID plus one while that is at most kHighestRecordId; once the highest is taken, the lowest numbers
// from 1 that no record holds, so a register whose last record is numbered 32767 still takes new ones.
class FreeIds
{
public:
    FreeIds(db::Database database, QString table);
    // The next number no record holds (and this has not given); nothing when every one up to
    // kHighestRecordId is held.
    std::optional<int> Next();

private:
    db::Database m_db;
    QString m_table;
    std::optional<int> m_highest;
    int m_readHighest = 0;
    // Once the highest is taken: which numbers are held, read once, and where the search goes on.
    std::vector<bool> m_held;
    int m_from = 1;
};

// Whether no record of the table holds the ID; a number outside 1 .. kHighestRecordId is never free.
bool IdFree(const db::Database &database, const QString &table, int id);

// The refusal of a new record when every ID up to kHighestRecordId is held, naming the table ("Baptism").
QString NoIdLeftText(const QString &table);

// A table named in the system's SQL: bracketed when the name holds a blank ("[First Eucharist]").
QString SqlTableName(const QString &table);

// Gives a table that holds no row at all its placeholder row (ID 0, every other field Null); true when it
// added one.
bool AddPlaceholderRow(const db::Database &database, const QString &table);

// Which file a record window shows when it asks for its reports.
enum class RecordView { Register, Applicants };

// Opens the report dialog of a record window modally. It is handed the window's table ("Baptism", "Mass"),
// the folder its data file lies in (a past year's folder, else the data folder), the ID of the record on
// show (0 on the placeholder row) and the view. A window that is given none keeps its Reports button
// disabled.
using ReportOpener =
    std::function<void(const QString &SacTable, const QString &PastDir, qint16 IDNum, RecordView view)>;

// A value a new record starts with, taken from the church defaults.
enum class ChurchDefault {
    CityAndProvince, // gChurchCity & ", " & gChurchProv
    Religion,        // gChurchReligion
    Pastor,          // gPastor
};

struct AddDefault
{
    QString box;
    ChurchDefault value;
};

// How Accept reports an engine error: a plain box, or the text with the stop icon titled "Error".
enum class AcceptErrorBox { Plain, Stop };

struct RecordTraits
{
    QString formName; // "BaptismForm"
    QString caption;  // the window's caption, "Baptism"
    QString table;    // the record's table, "Baptism"
    int helpContext = 0;
    // The kind the sorting-order dialog and the report dialogs know the window by.
    int sortKind = 0;
    // The date of the record (the sort's option 1).
    QString dateField;
    // The fields the sorting-order dialog's first two options order by where they are not sortField and
    // dateField (the mass schedule: the celebrant, and its own order by the date).
    std::array<QString, 2> sortOptions;

    // The field array of the record ("bText", "Text") and the members holding the two names.
    QString fieldArray;
    int lastNameIndex = 0;
    int firstNameIndex = 1;
    // The names the navigator shows and Accept requires.
    QString lastNameField = QStringLiteral("Last Name");
    QString firstNameField = QStringLiteral("First Name");

    // Add: boxes whose values the new record keeps from the record shown before, and church defaults.
    QStringList carriedOnAdd;
    std::vector<AddDefault> defaultsOnAdd;
    // Check boxes and the box each enables while checked (Convert: Old Faith; Course: the course date).
    std::vector<std::pair<QString, QString>> dependents;

    // Texts and small rules of the difference tables.
    QString editingCaption; // "Editing Record" or "Editing record"
    AcceptErrorBox acceptError = AcceptErrorBox::Stop;
    bool cancelFocusesAdd = true;   // Cancel puts the focus on AddButton
    bool focusAddAfterLoad = false; // Load ends with the focus on AddButton
    int toolbarNotePad = 0;         // the NotePadButton member on the toolbar (the other is on the edit bar)

    // The toolbar's differences: Escape closing the find list or cancelling gives AddButton the focus; a
    // hover on a button gives it the focus, the focused button is marked, and HelpButton has a tip; a
    // key typed into the empty find list is upper-cased; the record area whose mouse moves hide the tip.
    bool escapeFocusesAdd = true;
    bool hoverTakesFocus = false;
    bool upperFirstFindKey = false;
    QString tipRecordArea;

    // Past Year adds Reference to a past register of exactly this many fields (0: never), or of this many or
    // fewer.
    int referenceUpgradeFields = 0;
    bool referenceUpgradeOrFewer = false;
    // The order a past or current year is shown in, and its SortField ("": the window's own order).
    QString yearRecordSource;
    QString yearSortField;
    // After a sort on another field: the order that follows it, and the find list's source from the field
    // and its value in the last row (nullptr: the value, " - " and the last name).
    QString sortTail = QStringLiteral(", [Last Name]");
    QString (*sortedListSource)(const QString &field, const QVariant &lastValue) = nullptr;
    // A date field the window shows that an older past register may lack; Past Year adds it ("" for none).
    QString pastYearDateField;

    // How the record is typed: its entry controls, field order and pick lists.
    const FieldEntryTables *entry = nullptr;

    // Data1's and Data2's sources after opening and the order they give ("": the name order of a
    // register of one person).
    QString recordSource;
    QString nameListSource;
    QString sortField = QStringLiteral("Last Name");
    // The window has an applicant view (the title panel, the view switch); without one it works on its
    // own file and Lookup.mdb alone.
    bool hasApplicants = true;
    // The dispatcher makes the window once and afterwards brings the open window forward as it is.
    bool keepsOpenWindow = false;
    // The table lives in the applicant file (the mass schedule) and has no last name: its placeholder row
    // is the one with ID 0.
    bool inApplicantFile = false;
    // The pick lists stay closed while a record is edited (they open again on Accept or Cancel).
    bool editClosesLists = true;

    // "There is no record in Baptism table."
    QString NoRecordText() const
    {
        return QStringLiteral("There is no record in ") + table + QStringLiteral(" table.");
    }
    // Data1's record source in name order and Data2's name list.
    QString RecordSource() const;
    QString NameListSource() const;
    // The field option 0 or 1 of the sorting-order dialog orders by.
    QString SortOption(int option) const;
    // The name of an array member, "bText(0)".
    QString Member(int index) const;
};

} // namespace vestrel::shared
