#pragma once

#include "datastore/AskedRows.h"
#include "datastore/KeptRows.h"
#include "db/Database.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vestrel::ministries {

// A ministry names up to ten extra fields of its members: two dates, two amounts and six texts.
inline constexpr int kExtraFields = 10;
using FieldLabels = std::array<QString, kExtraFields>;
// The ministries 1 to this one are built in: the mass schedule's role lists read their members.
inline constexpr int kBuiltInMinistries = 4;

// One `Ministries` row: its number, its name and the labels of its extra fields, which are the row's third
// to twelfth fields by position (a Null label reads as the empty text). Read, it also holds its members as
// they were then, each by family and person with the ministry name its row held.
struct MemberAsRead
{
    int familyId = 0;
    int person = 0;
    QString ministryName;
};
struct Ministry
{
    int id = 0;
    QString name;
    FieldLabels labels;
    std::vector<MemberAsRead> members;
};

// One entry of the ministry list.
struct MinistryEntry
{
    int id = 0;
    QString name;
};

// The ministries of Ministry.mdb. The built-in ministries 1 to 4 feed the mass schedule's role lists: they
// may be renamed and relabelled but never deleted. Each write runs in one workspace transaction (no
// transaction may be open when it starts) and writes everything or, on an error (thrown as
// db::EngineError), nothing. Names and labels are stored as typed; the file refuses an empty name and one
// longer than 20 characters.
class MinistryStore
{
public:
    explicit MinistryStore(db::Database ministry);

    // Every ministry but the blank row 0, sorted by name as the file compares text, through
    // `GetMinistryQuery`.
    std::vector<MinistryEntry> List() const;
    // The number a new ministry takes: the highest plus one through `MaxIdMinistries`, once the highest is
    // taken the lowest free one; nothing when every one up to 32767 is held.
    std::optional<int> NextId() const;
    // One ministry; 3021 when no row has the number.
    Ministry Read(int id) const;

    // Stores a new ministry under NextId, read inside its write, and returns its number; refused when none is
    // free with a message naming `Ministries`.
    int Add(const QString &name, const FieldLabels &labels);
    // Stores a ministry's name and labels (3021 when it is gone). A new name is written into its members'
    // `Ministry Name` as well, so every list shows the ministry under its current name. It goes only onto the
    // rows as `shown` (Read when the window showed it) holds them: where another computer changed the
    // ministry meanwhile (renamed it above all), or a member's ministry name, nothing is written and 3197
    // says so. Members who joined since take the new name.
    void Save(const Ministry &ministry, const Ministry &shown);

    // Why a ministry cannot be deleted: the built-in ones, named by their current name; nothing when it
    // can be (or no row has the number).
    std::optional<QString> DeleteRefusal(int id) const;
    // Deletes a ministry and its members (through `FindMinistriesQuery`); false when no row has the number.
    // A built-in ministry is refused with DeleteRefusal's text. Only the ministry shown under `shownName`:
    // one renamed elsewhere meanwhile is refused (3197) with nothing deleted.
    bool Delete(int id, const QString &shownName);

    // What follows a change of `Ministries` that another writer made (the table browser, bulk edit), run
    // inside that writer's transaction; Save and Delete follow the same rules. A renamed ministry's members
    // take its new name; a deleted ministry's members go with it.
    void MinistryRenamed(int id, const QString &name) const;
    void MinistryDeleted(int id) const;
    // The members a deletion of the ministry takes with it.
    datastore::RowSource MemberRows(int id) const;

    // What the ministry file keeps for the administration tools: the blank ministry and the built-in ones
    // (refused by DeleteRefusal's words) and the members' placeholder row; each member's `Ministry Name`,
    // kept from its ministry; and the member's links to its family and ministry.
    static std::vector<datastore::KeptRows> KeptRows();
    static std::vector<datastore::DerivedField> DerivedFields();
    static std::vector<datastore::LinkField> LinkFields();

private:
    // Writes the new name into the ministry's members; with the members as shown, one whose ministry name
    // changed since is refused (3197).
    void RenameMembers(int id, const QString &name, const std::vector<MemberAsRead> *shown) const;

    db::Database m_db;
};

} // namespace vestrel::ministries
