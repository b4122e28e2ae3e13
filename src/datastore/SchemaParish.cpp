/*
 * Declares the parish register file. The Parishioners table holds families keyed by a unique ID.
 * Spouse, Children, Donations and Pledges rows point back to that ID, and Funds and Weekly hold
 * fund codes and weekly totals. Four relations cascade a parishioner's deletion to its rows in
 * those four tables. The stored queries fill pick lists from distinct field values and fetch one
 * family's rows by parameter. The spec is built once, in a function-local static, on the first
 * call.
 */
#include "datastore/Schema.h"
#include "datastore/SchemaNames.h"

#include "db/Constants.h"

namespace vestrel::datastore {

using namespace schema_names;

const DatabaseSpec &ParishSchema()
{
    static const DatabaseSpec decl = [] {
        DatabaseSpec s;
        s.fileName = QString::fromLatin1(kParishDbFile);
        // This table has 32 fields, ending with UserTag and Year. An older family table of
        // kOlderFamilyFields, which is 34, loses four pledge fields in the upgrade and gains these
        // two: 34 - 4 + 2 = 32. ParID is the unique primary key, while ParEnvel allows repeated
        // envelopes. The seed row is the loose collection, with ID 0 and envelope " LOOSE": one
        // blank plus five letters fills the 6-character width exactly.
        s.tables.push_back({
            QStringLiteral("Parishioners"),
            {
                {"ID", Integer, 0, Required},
                {"Last Name", Text, 20, Required},
                {"First Name", Text, 20, Empty},
                {"Salutation", Text, 40, Empty},
                {"Envelope", Text, 6, Empty},
                {"Telephone", Text, 20, Empty},
                {"Street No", Text, 7, Empty},
                {"Street Name", Text, 30, Empty},
                {"Apt No", Text, 7, Empty},
                {"PO Box", Text, 40, Empty},
                {"City", Text, 30, Empty},
                {"Province", Text, 3, Empty},
                {"Postal Code", Text, 10, Empty},
                {"Sex", Text, 1, Empty},
                {"Marital Status", Text, 20, Empty},
                {"Religion", Text, 20, Empty},
                {"Occupation", Text, 20, Empty},
                {"Work Phone", Text, 20, Empty},
                {"Language", Text, 20, Empty},
                {"Group", Text, 20, Empty},
                {"Team", Text, 20, Empty},
                {"Baptized", Boolean},
                {"Confirmed", Boolean},
                {"Date Registered", Date},
                {"Birth Date", Date},
                {"Wedding Date", Date},
                {"Last Update", Date},
                {"Last Donation", Currency},
                {"Remarks", Memo},
                {"Total Donations", Currency},
                {"UserTag", Text, 1, Empty},
                {"Year", Text, 4, Empty},
            },
            {{"ParEnvel", "Envelope", false, false}, {"ParID", "ID", true, true}},
            {{{"ID", 0},
              {"Last Name", QStringLiteral("Collections")},
              {"First Name", QStringLiteral("Loose")},
              {"Envelope", QStringLiteral(" LOOSE")}}},
            QStringLiteral("Creating Parishioners Table"),
        });
        // Spouse shares its ID with the parishioner through ParSpouse. Because SpouseID is unique,
        // a parishioner ID can have at most one Spouse row.
        s.tables.push_back({
            QStringLiteral("Spouse"),
            {
                {"ID", Integer, 0, Required},
                {"Last Name", Text, 20, Required},
                {"First Name", Text, 20, Required},
                {"Occupation", Text, 20, Empty},
                {"Work Phone", Text, 20, Empty},
                {"Language", Text, 20, Empty},
                {"Religion", Text, 20, Empty},
                {"Baptized", Boolean},
                {"Confirmed", Boolean},
                {"Birth Date", Date},
            },
            {{"SpouseID", "ID", true, true}},
            {},
            QStringLiteral("Creating Spouse Table"),
        });
        // ChildID is not unique, because children are numbered within a family. MaxIDChildQuery
        // finds the highest ID among the rows of one FamilyID, and FindChildQuery fetches those
        // rows.
        s.tables.push_back({
            QStringLiteral("Children"),
            {
                {"Last Name", Text, 20, Required},
                {"First Name", Text, 20, Required},
                {"Sex", Text, 1, Empty},
                {"Date of Birth", Date},
                {"Baptized", Boolean},
                {"First Eucharist", Boolean},
                {"Confirmed", Boolean},
                {"Catechism", Boolean},
                {"Remarks", Memo},
                {"FamilyID", Integer, 0, Required},
                {"ID", Integer, 0, Required},
            },
            {{"ChildID", "ID", false, false}, {"FamID", "FamilyID", false, false}},
            {},
            QStringLiteral("Creating Children Table"),
        });
        // ID here is the giving parishioner's ID, linked through ParDonations, so it repeats
        // across donations. The DonDate index field is bracketed because its name holds a blank.
        s.tables.push_back({
            QStringLiteral("Donations"),
            {
                {"ID", Integer, 0, Required},
                {"Envelope", Text, 6, Empty},
                {"Donation Date", Date, 0, Required},
                {"Amount", Currency, 0, Required},
                {"Fund", Text, 1, Empty},
            },
            {{"DonID", "ID", false, false}, {"DonDate", "[Donation Date]", false, false}},
            {},
            QStringLiteral("Creating Donations Table"),
        });
        // Code has no flags, so it is neither Required nor open to the empty string. Fund is its
        // unique primary key. The seed adds one row for each letter from "A" to "Y", 25 rows.
        TableSpec funds{
            QStringLiteral("Funds"),
            {
                {"Code", Text, 1},
                {"Name", Text, 20, Empty},
            },
            {{"Fund", "Code", true, true}},
            {},
            QStringLiteral("Creating Funds Table"),
        };
        // "A" to "Y" (no "Z"), then the regular Sunday collection under a blank code.
        for (char c = 'A'; c <= 'Y'; ++c)
            funds.rows.push_back({{"code", QString(QChar::fromLatin1(c))}});
        // The blank code is the 26th seed row. A single blank fits Code's 1-character width, and
        // it matches the 1-character Fund field of Donations, Weekly and Pledges.
        funds.rows.push_back({{"code", QStringLiteral(" ")}, {"Name", QStringLiteral("Regular Sunday")}});
        s.tables.push_back(std::move(funds));
        // The Weekly index covers date and fund together, ordered by [Donation Date] then Fund. It
        // is not unique.
        s.tables.push_back({
            QStringLiteral("Weekly"),
            {
                {"Donation Date", Date, 0, Required},
                {"Fund", Text, 1, Empty},
                {"Total", Currency},
                {"Entries", Integer},
            },
            {{"Weekly", "[Donation Date];Fund", false, false}},
            {},
            QStringLiteral("Creating Weekly Table"),
        });
        // This is the table the start-up upgrade adds to older files that lack it. Rows refer to a
        // parishioner through Parishioner ID, indexed by ParPledge and linked through ParPledges.
        s.tables.push_back({
            QStringLiteral("Pledges"),
            {
                {"Parishioner ID", Integer, 0, Required},
                {"Amount", Currency},
                {"Paid", Currency},
                {"Fund", Text, 1, Empty},
                {"Schedule", Text, 25, Empty},
                {"Pledge", Memo, 0, Empty},
                {"Year1", Currency},
                {"Year2", Currency},
                {"Year3", Currency},
                {"Year4", Currency},
                {"Year5", Currency},
                {"Year6", Currency},
            },
            {{"ParPledge", "[Parishioner ID]", false, false}},
            {},
            QStringLiteral("Creating Pledges Table"),
        });
        // Several lookup queries UNION Parishioners with Spouse so that values from both tables
        // appear in one pick list. DateAndFundQuery takes its date as a string, which DateValue
        // converts before the comparison.
        s.queries = {
            {"MarStatusLookup",
             "Select Distinct [Marital Status] as Name From Parishioners Order by [Marital Status]"},
            {"LanguageLookup", "Select Distinct Language as Name From Parishioners Order by Language UNION "
                               "Select Distinct Language as Name from Spouse"},
            {"GroupLookup", "Select Distinct Group as Name From Parishioners Order by Group"},
            {"TeamLookup", "Select Distinct Team as Name From Parishioners Order by Team"},
            {"StreetLookup",
             "Select Distinct [Street Name] as Name From Parishioners Order by [Street Name]"},
            {"JobLookup", "Select Distinct Occupation as Name From Parishioners Order by Occupation UNION "
                          "Select Distinct Occupation as Name From Spouse"},
            {"MaxIdParQuery", "Select Max(ID)as nID from Parishioners"},
            {"MaxIDChildQuery",
             "PARAMETERS nFamId INTEGER; Select Max(ID)as nID from Children where FamilyID = nFamId"},
            {"FindChildQuery", "PARAMETERS nFamId INTEGER; Select * from Children where FamilyID = nFamId"},
            {"FindParentQuery", "PARAMETERS nFamily INTEGER; Select * from Parishioners where ID = nFamily"},
            {"FindSpouseQuery", "PARAMETERS nSpouse INTEGER; Select * from Spouse where ID = nSpouse"},
            {"DateAndFundQuery", "PARAMETERS DonDate STRING, DonFund STRING; Select * From Donations Where "
                                 "[Donation Date] = DateValue(DonDate) and Fund = DonFund"},
            {"FullNameQuery", "Select [Last Name], [First Name],Salutation, ID From Parishioners Order By "
                              "[Last Name], [First Name]"},
            {"ParDonQuery",
             "PARAMETERS nID INTEGER; Select [Donation Date], Amount, Fund From Donations Where "
             "ID = nID Order By [Donation Date]"},
        };
        // Parishioners.ID is the one side of all four relations. Deleting a parishioner removes
        // its spouse, children, donations and pledges, so a child row never outlives its family.
        s.relations = {
            {"ParSpouse", "Parishioners", "ID", "Spouse", "ID", db::RelationDeleteCascade},
            {"ParChildren", "Parishioners", "ID", "Children", "FamilyID", db::RelationDeleteCascade},
            {"ParDonations", "Parishioners", "ID", "Donations", "ID", db::RelationDeleteCascade},
            {"ParPledges", "Parishioners", "ID", "Pledges", "Parishioner ID", db::RelationDeleteCascade},
        };
        // The gauge stands at 100 once Weekly and its indexes are complete, so Pledges is made
        // with the gauge already full.
        s.gauge = {45, QStringLiteral("Weekly"), 0};
        return s;
    }();
    return decl;
}

} // namespace vestrel::datastore
