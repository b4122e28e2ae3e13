#include "datastore/Schema.h"
#include "datastore/SchemaNames.h"

namespace vestrel::datastore {

using namespace schema_names;

// The system database as it is supplied. Where its layout is ours to choose: text sizes follow the entry
// limits of the forms (the data folder takes a full path), money and count fields are Currency, `Year` of
// `Statistics` a 16-bit Integer, and a password field long enough for a stored hash. The church's name and
// address fit the `Churches` row of the lookup file in either layout (city, a comma, a blank and province in
// 40 characters), so no church can keep that file from being made.
const DatabaseSpec &SystemSchema()
{
    static const DatabaseSpec decl = [] {
        DatabaseSpec s;
        s.fileName = QString::fromLatin1(kSystemDbFile);
        s.tables.push_back({
            "System",
            {
                {"chName", Text, 40, Empty},
                {"ChStreet", Text, 40, Empty},
                {"ChCity", Text, 30, Empty},
                {"ChProv", Text, 8, Empty},
                {"ChZip", Text, 10, Empty},
                {"Tax Number", Text, 20, Empty},
                {"Data Location", Text, 255, Empty},
                {"ChReligion", Text, 20, Empty},
                {"Pastor", Text, 50, Empty},
                {"Telephone", Text, 20, Empty},
                {"Fax", Text, 20, Empty},
                {"EMail", Text, 30, Empty},
                {"Province", Text, 20, Empty},
                {"Language", Text, 20, Empty},
                {"Year", Text, 4, Empty},
                {"Editor", Text, 20, Empty},
                {"Letter", Memo, 0, Empty},
            },
            {},
            {},
            {},
        });
        s.tables.push_back({
            "Users",
            {
                {"Name", Text, 30, Required},
                {"Password", Text, 128},
                {"Level", Integer},
            },
            {{"Users", "Name", true, true}},
            {},
            {},
        });
        s.tables.push_back({
            "Statistics",
            {
                {"ID", Integer},
                {"Year", Integer},
                {"Item", Text, 50, Empty},
                {"Group", Text, 1, Empty},
                {"Amount", Currency},
            },
            {},
            {},
            {},
        });
        TableSpec profile{
            "Profile",
            {
                {"ID", Integer},
                {"Group", Text, 50, Empty},
                {"From", Text, 50, Empty},
                {"To", Text, 50, Empty},
                {"Date", Date},
            },
            {},
            {},
            {},
        };
        for (int i = 1; i <= 5; ++i)
            profile.fields.push_back({QStringLiteral("Count %1").arg(i), Currency});
        profile.fields.push_back({"Total", Currency});
        s.tables.push_back(std::move(profile));
        // Receipt rows are written by position; the names are for the templates: each month (its first
        // week in the week layout), its weeks 2 to 5 of the regular fund, then its other funds; last the
        // family's first and last gift, so a receipt needs one of its gift rows, not all of them.
        TableSpec tax{"Tax", {{"ID", Integer}, {"DonTotal", Currency}}, {}, {}, {}};
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (const char *suffix : {"", " Wk2", " Wk3", " Wk4", " Wk5", " Other"}) {
            for (const char *month : months)
                tax.fields.push_back({QString::fromLatin1(month) + QLatin1String(suffix), Currency});
        }
        tax.fields.push_back({"FirstGift", Date});
        tax.fields.push_back({"LastGift", Date});
        s.tables.push_back(std::move(tax));
        return s;
    }();
    return decl;
}

} // namespace vestrel::datastore
