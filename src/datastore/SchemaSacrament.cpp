/*
 * Declares the sacrament database, a set of five permanent registers: baptism, confirmation, first
 * eucharist, death and marriage. SacramentSchema joins their field lists into one DatabaseSpec and
 * adds a seed row for each table, the Max(ID) queries, a burial-place lookup and a gauge point.
 * The spec is then kept for the life of the program. Field order matters after creation too: the
 * upgrade steps count a table's fields and insert missing ones at fixed positions, so the
 * positions here are where an upgraded file ends up.
 */
#include "datastore/Schema.h"
#include "datastore/SchemaNames.h"
#include "datastore/SchemaRegisters.h"

namespace vestrel::datastore {

using namespace schema_names;

namespace {

// The single seed row of every register, holding only ID set to 0. Because a fresh table already
// has this row, the MaxId queries below find 0 rather than no value.
SeedRow PlaceholderRow()
{
    return {{QStringLiteral("ID"), 0}};
}

} // namespace

// 26 fields with `Reference` last. UpgradeSacramentLayout treats a 25-field `Baptism` as lacking
// it and appends it, so it lands in this same last place.
std::vector<FieldSpec> BaptismRegisterFields()
{
    return {
        {"ID", Integer},
        {"Last Name", Text, 20},
        {"First Name", Text, 20},
        {"Middle Name", Text, 40, Empty},
        {"Father", Text, 30, Empty},
        {"Father Religion", Text, 20, Empty},
        {"Mother", Text, 30, Empty},
        {"Mother Religion", Text, 20, Empty},
        {"First Sponsor", Text, 30, Empty},
        {"1stSponsor Religion", Text, 20, Empty},
        {"Second Sponsor", Text, 30, Empty},
        {"2ndSponsor Religion", Text, 20, Empty},
        {"Minister", Text, 30, Empty},
        {"Baptism Date", Date},
        {"Birth Date", Date},
        {"Birth Place", Text, 30, Empty},
        {"Convert", Boolean},
        {"Old Faith", Text, 20, Empty},
        {"Sex", Text, 1, Empty},
        {"Confirmation Date", Date},
        {"Confirmation Place", Text, 80, Empty},
        {"Spouse", Text, 40, Empty},
        {"Marriage Date", Date},
        {"Marriage Place", Text, 80, Empty},
        {"Remarks", Memo, 0, Empty},
        {"Reference", Text, 80, Empty},
    };
}

// 21 fields, with `Birth Date` last at position 20, after `Reference`. A file with fewer fields
// gets `Birth Date` appended by the upgrade, and the applicant upgrade puts its own `Birth Date`
// at position 20 as well.
std::vector<FieldSpec> ConfirmationRegisterFields()
{
    return {
        {"ID", Integer},
        {"Last Name", Text, 20},
        {"First Name", Text, 20},
        {"Confirmation Name", Text, 20, Empty},
        {"Middle Name", Text, 40, Empty},
        {"Father", Text, 30, Empty},
        {"Mother", Text, 30, Empty},
        {"Minister", Text, 30, Empty},
        {"Confirmation Date", Date},
        {"First Sponsor", Text, 30, Empty},
        {"Second Sponsor", Text, 30, Empty},
        {"Baptism Date", Date},
        {"Church of Baptism", Text, 40, Empty},
        {"Church Address", Text, 40, Empty},
        {"Church City", Text, 40, Empty},
        {"Church Province", Text, 40, Empty},
        {"School", Text, 40, Empty},
        {"Teacher", Text, 30, Empty},
        {"Remarks", Memo, 0, Empty},
        {"Reference", Text, 80, Empty},
        {"Birth Date", Date},
    };
}

// 17 fields. Counted from 0, `Birth Date` is at position 15 and `Birth Place` at 16, the positions
// both upgrades insert them at.
std::vector<FieldSpec> FirstEucharistRegisterFields()
{
    return {
        {"ID", Integer},
        {"Last Name", Text, 20},
        {"First Name", Text, 20},
        {"Middle Name", Text, 40, Empty},
        {"Father", Text, 30, Empty},
        {"Mother", Text, 30, Empty},
        {"Baptism Date", Date},
        {"First Eucharist Date", Date},
        {"Church of Baptism", Text, 40, Empty},
        {"Church Address", Text, 40, Empty},
        {"Church City", Text, 40, Empty},
        {"Church Province", Text, 40, Empty},
        {"Teacher", Text, 30, Empty},
        {"School", Text, 40, Empty},
        {"Remarks", Memo, 0, Empty},
        {"Birth Date", Date},
        {"Birth Place", Text, 40, Empty},
    };
}

// This list has no `Remarks` or `Reference`, and `Next of Kin` is its memo field. `Age` is held as
// three characters of text.
std::vector<FieldSpec> DeathRegisterFields()
{
    return {
        {"ID", Integer},
        {"Last Name", Text, 20},
        {"First Name", Text, 20},
        {"Middle Name", Text, 40, Empty},
        {"Age", Text, 3, Empty},
        {"Date of Death", Date},
        {"Date of Burial", Date},
        {"Last Address", Text, 60, Empty},
        {"Minister", Text, 30, Empty},
        {"Place of Burial", Text, 60, Empty},
        {"Next of Kin", Memo, 0, Empty},
    };
}

// 35 fields. Counted from 0, `Remarks` is 30, the two references are 31 and 32, and `gBirth Date`
// and `bBirth Date` are 33 and 34, the positions the upgrades insert them at when a file has fewer
// than 35 fields.
std::vector<FieldSpec> MarriageRegisterFields()
{
    return {
        {"ID", Integer},
        {"Couple", Text, 45},
        {"Groom Last Name", Text, 20},
        {"Groom First Name", Text, 20},
        {"Groom Middle Name", Text, 40, Empty},
        {"Groom Religion", Text, 20, Empty},
        {"Groom Father", Text, 40, Empty},
        {"Groom Mother", Text, 40, Empty},
        {"Groom Baptism Date", Date},
        {"Groom Baptism Church", Text, 40, Empty},
        {"Groom Church Address", Text, 40, Empty},
        {"Groom Church City", Text, 40, Empty},
        {"Groom Church Province", Text, 40, Empty},
        {"Bride Last Name", Text, 20, Empty},
        {"Bride First Name", Text, 20, Empty},
        {"Bride Middle Name", Text, 40, Empty},
        {"Bride Religion", Text, 20, Empty},
        {"Bride Father", Text, 40, Empty},
        {"Bride Mother", Text, 40, Empty},
        {"Bride Baptism Date", Date},
        {"Bride Baptism Church", Text, 40, Empty},
        {"Bride Church Address", Text, 40, Empty},
        {"Bride Church City", Text, 40, Empty},
        {"Bride Church Province", Text, 40, Empty},
        {"License", Text, 15, Empty},
        {"Banns", Text, 15, Empty},
        {"First Witness", Text, 30, Empty},
        {"Second Witness", Text, 30, Empty},
        {"Minister", Text, 30, Empty},
        {"Wedding Date", Date},
        {"Remarks", Memo, 0, Empty},
        {"Groom Reference", Text, 80, Empty},
        {"Bride Reference", Text, 80, Empty},
        {"gBirth Date", Date},
        {"bBirth Date", Date},
    };
}

// Built once, on first call, by the lambda below; a function-local static is initialised only once
// even across threads. It is returned by reference, so every caller shares the same spec.
const DatabaseSpec &SacramentSchema()
{
    static const DatabaseSpec decl = [] {
        DatabaseSpec s;
        s.fileName = QString::fromLatin1(kSacramentDbFile);
        // Each register entry holds its table name, its field list, an empty third list, one
        // placeholder seed row and the caption shown while the table is made.
        s.tables = {
            {"Baptism", BaptismRegisterFields(), {}, {PlaceholderRow()}, "Creating Baptism Table"},
            {"Confirmation",
             ConfirmationRegisterFields(),
             {},
             {PlaceholderRow()},
             "Creating Confirmation Table"},
            {"First Eucharist",
             FirstEucharistRegisterFields(),
             {},
             {PlaceholderRow()},
             "Creating First Eucharist Table"},
            {"Death", DeathRegisterFields(), {}, {PlaceholderRow()}, "Creating Death Table"},
            {"Marriage", MarriageRegisterFields(), {}, {PlaceholderRow()}, "Creating Marriage Table"},
        };
        // `MaxIdFEucharist` brackets the table name because the name contains a blank.
        // `BurialLookup` returns each distinct burial place once, sorted, under the column name
        // `Name`.
        s.queries = {
            {"MaxIdBaptism", "Select Max(ID)as nID from Baptism"},
            {"MaxIdConfirmation", "Select Max(ID)as nID from Confirmation"},
            {"MaxIdDeath", "Select Max(ID)as nID from Death"},
            {"MaxIdFEucharist", "Select Max(ID)as nID from [First Eucharist]"},
            {"MaxIdMarriage", "Select Max(ID)as nID from Marriage"},
            {"BurialLookup",
             "Select Distinct [Place of Burial] as Name From Death Order by [Place of Burial]"},
        };
        // 100 after `Remarks` of `Marriage`, its 31st field.
        s.gauge = {94, QStringLiteral("Marriage"), 31};
        return s;
    }();
    return decl;
}

} // namespace vestrel::datastore
