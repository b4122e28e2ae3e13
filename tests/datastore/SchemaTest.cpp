/*
 * Checks the schema specs against layouts the rest of the datastore depends on: each table's field
 * count, how applicant tables line up field by field with the sacrament registers, and the two
 * ways a church address is split into a lookup row. Every test reads the specs only through the
 * schema accessor functions and the Table and Field lookups. The last test ties the System table's
 * field sizes to the Churches field sizes, so a change to either size can make it fail.
 */
#include "datastore/Schema.h"

#include <gtest/gtest.h>

using namespace vestrel::datastore;

namespace {

// One expected field count; the schema is named by its accessor so each case picks the
// DatabaseSpec it checks.
struct TableCount
{
    const DatabaseSpec &(*schema)();
    const char *table;
    size_t fields;
};

TEST(Schema, TablesHaveTheirFieldCounts)
{
    // The same table name appears in more than one schema, e.g. "Baptism" has 26 fields in the
    // register and 31 among applicants, so every case names its schema too.
    const TableCount cases[] = {
        {ParishSchema, "Parishioners", 32},
        {ParishSchema, "Spouse", 10},
        {ParishSchema, "Children", 11},
        {ParishSchema, "Donations", 5},
        {ParishSchema, "Funds", 2},
        {ParishSchema, "Weekly", 4},
        {ParishSchema, "Pledges", 12},
        {SacramentSchema, "Baptism", 26},
        {SacramentSchema, "Confirmation", 21},
        {SacramentSchema, "First Eucharist", 17},
        {SacramentSchema, "Death", 11},
        {SacramentSchema, "Marriage", 35},
        {ApplicantSchema, "Baptism", 31},
        {ApplicantSchema, "Confirmation", 28},
        {ApplicantSchema, "First Eucharist", 22},
        {ApplicantSchema, "Marriage", 47},
        {ApplicantSchema, "Mass", 31},
        {ApplicantSchema, "Stipend", 7},
        {LookupSchema, "Last Name", 1},
        {LookupSchema, "Churches", 4},
        {MinistrySchema, "Ministries", 12},
        {MinistrySchema, "Members", 19},
        {SystemSchema, "Tax", 76},
    };
    for (const auto &c : cases) {
        const TableSpec *t = c.schema().Table(QString::fromLatin1(c.table));
        // ASSERT stops the test at the first missing table, before t is dereferenced below.
        ASSERT_NE(t, nullptr) << c.table;
        EXPECT_EQ(t->fields.size(), c.fields) << c.table;
    }
}

// The transfer of applicants into the registers relies on these two field orders lining up.
TEST(Schema, ApplicantFieldsLineUpWithTheRegisters)
{
    struct Case
    {
        const char *table;
        std::vector<int> registerPositions; // 1-based, 0 for an applicant-only field
    };
    // upTo(3) gives {1, 2, 3}: the applicant's first n fields sit at the same positions in the
    // register.
    auto upTo = [](int n) {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(i);
        return v;
    };
    // Takes v by value, appends the tail and returns it, so an upTo result can be extended inline.
    auto with = [](std::vector<int> v, std::initializer_list<int> tail) {
        v.insert(v.end(), tail);
        return v;
    };
    std::vector<int> confirmation = with(upTo(21), {0, 0, 0, 0, 0, 0, 0});
    // Swapping elements 3 and 4 says the applicant's 4th field is the register's 5th and its 5th
    // is the register's 4th.
    std::swap(confirmation[3], confirmation[4]);
    std::vector<int> eucharist = with(upTo(17), {0, 0, 0, 0, 0});
    std::swap(eucharist[12], eucharist[13]);
    // Applicant fields 32 to 35 map to register fields 34, 35, 32 and 33; the twelve zeros after
    // them make 47 fields, the count the first test expects.
    std::vector<int> marriage = with(upTo(31), {34, 35, 32, 33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const Case cases[] = {
        {"Baptism", with(upTo(26), {0, 0, 0, 0, 0})},
        {"Confirmation", confirmation},
        {"First Eucharist", eucharist},
        {"Marriage", marriage},
    };
    for (const auto &c : cases) {
        const TableSpec *app = ApplicantSchema().Table(QString::fromLatin1(c.table));
        const TableSpec *reg = SacramentSchema().Table(QString::fromLatin1(c.table));
        // Without this size check the loop below could index registerPositions past its end.
        ASSERT_EQ(app->fields.size(), c.registerPositions.size()) << c.table;
        for (size_t i = 0; i < app->fields.size(); ++i) {
            const int r = c.registerPositions[i];
            if (r == 0) {
                // A zero marks an applicant-only field, so the register must have no field of that
                // name at all.
                EXPECT_EQ(reg->Field(app->fields[i].name), nullptr) << c.table << " " << i;
                continue;
            }
            // Positions are 1-based, hence r - 1.
            const FieldSpec &rf = reg->fields[r - 1];
            EXPECT_EQ(app->fields[i].name, rf.name) << c.table << " " << i;
            EXPECT_EQ(app->fields[i].type, rf.type) << c.table << " " << i;
            EXPECT_EQ(app->fields[i].size, rf.size) << c.table << " " << i;
        }
    }
    // Only the applicants' bride must be named.
    EXPECT_FALSE(ApplicantSchema().Table("Marriage")->Field("Bride Last Name")->AllowZeroLength());
    EXPECT_TRUE(SacramentSchema().Table("Marriage")->Field("Bride Last Name")->AllowZeroLength());
}

TEST(Schema, ChurchRowsOfCreatorAndUpgradeDiffer)
{
    const ChurchAddress church{"St. Anne", "1 Main St", "Ottawa", "ON", "K1A 0A1"};
    const SeedRow created = NewLookupChurchRow(church);
    const SeedRow upgraded = UpgradeChurchRow(church);
    // The creator joins city and province in the third field with ", " and keeps the postal code
    // alone in the fourth; the upgrade keeps the city alone and joins province and postal code
    // instead.
    EXPECT_EQ(created[2].second.toString(), QStringLiteral("Ottawa, ON"));
    EXPECT_EQ(created[3].second.toString(), QStringLiteral("K1A 0A1"));
    EXPECT_EQ(upgraded[2].second.toString(), QStringLiteral("Ottawa"));
    EXPECT_EQ(upgraded[3].second.toString(), QStringLiteral("ON, K1A 0A1"));
    // With every part empty, the creator's third field is just the separator ", ".
    EXPECT_EQ(NewLookupChurchRow({})[2].second.toString(), QStringLiteral(", "));
}

// The longest church the system database holds still fits the lookup file's church row of either layout.
TEST(Schema, LongestChurchFitsTheChurchesRow)
{
    const TableSpec &system = *SystemSchema().Table("System");
    // Each address part is filled with 'x' up to the size the System table gives that field, the
    // longest value it can hold.
    auto longest = [&](const char *field) { return QString(system.Field(field)->size, QLatin1Char('x')); };
    const ChurchAddress church{longest("chName"), longest("ChStreet"), longest("ChCity"), longest("ChProv"),
                               longest("ChZip")};
    const TableSpec &churches = *LookupSchema().Table("Churches");
    // Both layouts are checked because each joins a different pair with ", ": city plus province
    // plus two characters in one, province plus postal code plus two in the other.
    for (const SeedRow &row : {NewLookupChurchRow(church), UpgradeChurchRow(church)}) {
        for (const auto &[field, value] : row)
            EXPECT_LE(value.toString().size(), churches.Field(field)->size) << field.toStdString();
    }
}

} // namespace
