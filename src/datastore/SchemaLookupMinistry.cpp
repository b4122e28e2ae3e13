/*
 * Declares the lookup and ministry files. The lookup file holds six one-field name lists, each
 * read through a query sorted by Name, and a four-field Churches table with no seed row;
 * NewLookupChurchRow or UpgradeChurchRow supplies its row. The ministry file holds Ministries,
 * keyed by ID and seeded with five ministries, and Members, whose rows refer to a ministry by
 * MinistryID and to a family by FamilyID. Each spec is built once, in a function-local static, on
 * its first call.
 */
#include "datastore/Schema.h"
#include "datastore/SchemaNames.h"

namespace vestrel::datastore {

using namespace schema_names;

const DatabaseSpec &LookupSchema()
{
    static const DatabaseSpec decl = [] {
        DatabaseSpec s;
        s.fileName = QString::fromLatin1(kLookupDbFile);
        // No lookup table declares an index, and Churches is the only one with more than a Name
        // field. The name lists differ only in width, 20 or 40 characters.
        s.tables = {
            {"Last Name", {{"Name", Text, 20, Empty}}, {}, {}, "Creating Last Name Table"},
            {"First Name", {{"Name", Text, 20, Empty}}, {}, {}, "Creating First Name Table"},
            {"Religion", {{"Name", Text, 20, Empty}}, {}, {}, "Creating Religion Table"},
            {"Priests", {{"Name", Text, 40, Empty}}, {}, {}, "Creating Priests Table"},
            {"Schools", {{"Name", Text, 40, Empty}}, {}, {}, "Creating Schools Table"},
            {"Teachers", {{"Name", Text, 40, Empty}}, {}, {}, "Creating Teachers Table"},
            {"Churches",
             {{"Name", Text, 40, Empty},
              {"Church Address", Text, 40, Empty},
              {"Church City", Text, 40, Empty},
              {"Church Province", Text, 40, Empty}},
             {},
             {},
             {}},
        };
        // Table names that hold a blank are bracketed in the SQL, for example [First Name]; the
        // text is stored exactly as written.
        s.queries = {
            {"FNameLookup", "Select * From [First Name] Order by Name"},
            {"LNameLookup", "Select * From [Last Name] Order by Name"},
            {"ReligionLookup", "Select * from Religion order by Name"},
            {"PriestsLookup", "Select * from Priests order by Name"},
            {"SchoolsLookup", "Select * from Schools order by Name"},
            {"TeachersLookup", "Select * from Teachers order by Name"},
            {"ChurchesLookup", "Select * from Churches order by Name"},
        };
        // The gauge reaches 100 once Teachers is complete. Churches, which has an empty caption,
        // is made after that under the caption "Creating Teachers Table".
        s.gauge = {12, QStringLiteral("Teachers"), 0};
        return s;
    }();
    return decl;
}

const DatabaseSpec &MinistrySchema()
{
    static const DatabaseSpec decl = [] {
        DatabaseSpec s;
        s.fileName = QString::fromLatin1(kMinistryDbFile);
        // ID and Name are Required, so neither may be Null. Name also lacks the Empty flag, so it
        // takes no empty string either.
        TableSpec ministries{
            "Ministries",
            {
                {"ID", Integer, 0, Required},
                {"Name", Text, 20, Required},
                {"Date Field1", Text, 15, Empty},
                {"Date Field2", Text, 15, Empty},
                {"1st Currency Field", Text, 15, Empty},
                {"2nd Currency Field", Text, 15, Empty},
                {"Text Field1", Text, 15, Empty},
                {"Text Field2", Text, 15, Empty},
                {"Text Field3", Text, 15, Empty},
                {"Text Field4", Text, 15, Empty},
                {"Text Field5", Text, 15, Empty},
                {"Text Field6", Text, 15, Empty},
            },
            // Primary only: as the key it still admits no two rows with one ID.
            {{"MinistryID", "ID", true, false}},
            {},
            "Creating Ministries Table",
        };
        // These are the names for IDs 0 to 4. ID 0 gets a single blank rather than the empty
        // string, because Name is Required and has no Empty flag. The loop bound of 5 must match
        // the count of this array.
        const char *names[] = {" ", "Lectors", "Eucharistic Minister", "Servers", "Ushers"};
        for (int id = 0; id < 5; ++id)
            ministries.rows.push_back({{"ID", id}, {"Name", QString::fromLatin1(names[id])}});
        s.tables.push_back(std::move(ministries));
        // Members indexes FamilyID;ID and FamilyID, neither unique nor primary. Its placeholder
        // row gives every Required field a value: 0 for the three numbers and a single blank for
        // Ministry Name and Last Name.
        s.tables.push_back({
            "Members",
            {
                {"ID", Integer, 0, Required},
                {"FamilyID", Integer, 0, Required},
                {"MinistryID", Integer, 0, Required},
                {"Ministry Name", Text, 20, Required},
                {"Last Name", Text, 20, Required},
                {"First Name", Text, 20, Empty},
                {"Salutation", Text, 41, Empty},
                {"Date Field1", Date},
                {"Date Field2", Date},
                {"1st Currency Field", Currency},
                {"2nd Currency Field", Currency},
                {"Text Field1", Text, 40, Empty},
                {"Text Field2", Text, 40, Empty},
                {"Text Field3", Text, 40, Empty},
                {"Text Field4", Text, 40, Empty},
                {"Text Field5", Text, 40, Empty},
                {"Text Field6", Text, 40, Empty},
                {"Remarks", Memo},
                {"Inactive", Boolean},
            },
            {{"MemberID", "FamilyID;ID", false, false}, {"FamilyID", "FamilyID", false, false}},
            {{{"ID", 0},
              {"FamilyID", 0},
              {"MinistryID", 0},
              {"Ministry Name", QStringLiteral(" ")},
              {"Last Name", QStringLiteral(" ")}}},
            "Creating Members Table",
        });
        // A PARAMETERS clause declares the typed values a query is opened with, such as MinId
        // INTEGER. MaxIdMinistries gives the highest ministry ID as MaxNum.
        s.queries = {
            {"MaxIdMinistries", "Select Max(ID) as MaxNum from Ministries"},
            {"FindMinistriesQuery",
             "PARAMETERS MinId INTEGER; Select * from Members where MinistryID = MinId"},
            {"GetMinistryQuery", "Select ID, Name From Ministries"},
            {"GetMembersQuery", "PARAMETERS MinId INTEGER; Select [Last Name], Salutation, ID, FamilyID, "
                                "[First Name] From Members Where MinistryID = MinId ORDER BY [Last Name], "
                                "[First Name]"},
            {"FindMemberQuery",
             "PARAMETERS nFamId INTEGER, nId INTEGER; Select * From Members Where FamilyId = "
             "nFamId and ID = nId"},
            {"FindMemberFamilyQuery",
             "PARAMETERS nFamId INTEGER; Select * From Members Where FamilyId = nFamId"},
            {"ParMinQuery", "PARAMETERS nFamId INTEGER, nID INTEGER;  Select * From Members Where FamilyId = "
                            "nFamId and ID = nID"},
        };
        // The gauge stands at 100 once Members and its indexes are complete, which is the last
        // table of this file.
        s.gauge = {30, QStringLiteral("Members"), 0};
        return s;
    }();
    return decl;
}

} // namespace vestrel::datastore
