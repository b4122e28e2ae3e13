/*
 * Declares the sacrament-applicant file. Four of its tables are built from the register field
 * lists, with fields reordered, cut, relaxed or appended; the Mass and Stipend tables are written
 * out here. ApplicantSchema builds its spec once, in a function-local static, on the first call,
 * and every later call returns that same object. No table declares an index. Each table is seeded
 * with one placeholder row, and the file stores one query, MassLookup.
 */
#include "datastore/Schema.h"
#include "datastore/SchemaNames.h"
#include "datastore/SchemaRegisters.h"

#include <utility>

namespace vestrel::datastore {

using namespace schema_names;

namespace {

SeedRow PlaceholderRow()
{
    // This is the single seed row of every applicant table: ID 0, with all other fields left Null.
    return {{QStringLiteral("ID"), 0}};
}

// The link to the parish register and the course, shared by the first three applicant tables.
void AppendApplicantFields(std::vector<FieldSpec> &fields)
{
    // These five fields go after the register fields, so they end the Baptism and First Eucharist
    // lists. Confirmation adds two more fields after them.
    fields.push_back({"Course", Boolean});
    fields.push_back({"Course Date", Date});
    fields.push_back({"Telephone", Text, 20, Empty});
    fields.push_back({"Child Number", Integer});
    fields.push_back({"Parent Number", Integer});
}

std::vector<FieldSpec> BaptismApplicantFields()
{
    auto fields = BaptismRegisterFields();
    AppendApplicantFields(fields);
    return fields;
}

std::vector<FieldSpec> ConfirmationApplicantFields()
{
    auto fields = ConfirmationRegisterFields();
    // Positions count from zero, so this swaps the fourth and fifth register fields. The swap
    // depends on the register list keeping that order, and it needs at least five fields.
    std::swap(fields[3], fields[4]); // Middle Name before Confirmation Name
    AppendApplicantFields(fields);
    fields.push_back({"Baptism Number", Integer});
    fields.push_back({"Baptism Location", Text, 30, Empty});
    return fields;
}

std::vector<FieldSpec> FirstEucharistApplicantFields()
{
    auto fields = FirstEucharistRegisterFields();
    // The thirteenth and fourteenth register fields trade places. Like the Confirmation swap, this
    // relies on the register list's order and length.
    std::swap(fields[12], fields[13]); // School before Teacher
    AppendApplicantFields(fields);
    return fields;
}

std::vector<FieldSpec> MarriageApplicantFields()
{
    auto reg = MarriageRegisterFields();
    // Keeps register fields 0 to 30, which is 31 fields. Any register fields after Remarks are
    // dropped, and the register list must hold at least 31 fields.
    std::vector<FieldSpec> fields(reg.begin(), reg.begin() + 31); // ID .. Remarks
    for (auto &f : fields) {
        // Setting the flags to NoFlags clears both Required and Empty on these two fields,
        // whatever the register list gave them.
        if (f.name == QLatin1String("Bride Last Name") || f.name == QLatin1String("Bride First Name"))
            f.flags = NoFlags; // an applicant's bride must be named
    }
    fields.push_back({"gBirth Date", Date});
    fields.push_back({"bBirth Date", Date});
    fields.push_back({"Groom Reference", Text, 80, Empty});
    fields.push_back({"Bride Reference", Text, 80, Empty});
    fields.push_back({"Groom Telephone", Text, 20, Empty});
    fields.push_back({"Groom Workphone", Text, 20, Empty});
    fields.push_back({"Bride Telephone", Text, 20, Empty});
    fields.push_back({"Bride Workphone", Text, 20, Empty});
    fields.push_back({"Course Date", Date});
    fields.push_back({"Course", Boolean});
    fields.push_back({"Local", Boolean});
    fields.push_back({"Wedding Time", Text, 10, Empty});
    fields.push_back({"Wedding Place", Text, 40, Empty});
    fields.push_back({"Church Address1", Text, 40, Empty});
    fields.push_back({"Church Address2", Text, 40, Empty});
    fields.push_back({"Church Address3", Text, 40, Empty});
    return fields;
}

std::vector<FieldSpec> MassFields()
{
    std::vector<FieldSpec> fields{
        {"ID", Integer},
        {"Mass Date", Date},
        {"Mass Time", Text, 10, Empty},
    };
    // These are nine Text fields, each 30 characters wide.
    for (const char *name : {"Celebrant", "Preacher", "Organist", "Choir", "Requested By", "Feastday",
                             "Intention", "Lector1", "Lector2"})
        fields.push_back({name, Text, 30, Empty});
    // This makes Server1 to Server6, Minister1 to Minister6 and Usher1 to Usher6, 18 fields in
    // all. With the 3 fields above, the 9 names and Stipend ID, the Mass table holds 31 fields.
    for (const char *role : {"Server", "Minister", "Usher"}) {
        for (int i = 1; i <= 6; ++i)
            fields.push_back({QString::fromLatin1(role) + QString::number(i), Text, 30, Empty});
    }
    fields.push_back({"Stipend ID", Integer});
    return fields;
}

std::vector<FieldSpec> StipendFields()
{
    return {
        {"ID", Integer},
        {"Stipend Paid", Currency},
        {"Payment Date", Date},
        {"Masses", Integer},
        {"UnScheduled", Integer},
        {"Intention", Text, 30, Empty},
        {"Requested By", Text, 30, Empty},
    };
}

} // namespace

const QuerySpec &MassLookupQuery()
{
    // The query reads Members, which is a table of the ministry schema. Its filter MinistryID < 5
    // keeps members of the ministries seeded there with IDs 0 to 4.
    static const QuerySpec query{"MassLookup",
                                 "Select distinct Salutation as Name From Members Where MinistryID < 5"};
    return query;
}

const DatabaseSpec &ApplicantSchema()
{
    // The lambda runs once, on the first call. Its result is then kept for every later call.
    static const DatabaseSpec decl = [] {
        DatabaseSpec s;
        s.fileName = QString::fromLatin1(kApplicantDbFile);
        // Only Baptism names a progress caption. The empty captions of the later tables keep that
        // caption on screen.
        s.tables = {
            {"Baptism",
             BaptismApplicantFields(),
             {},
             {PlaceholderRow()},
             "Creating Sacrament Applicants Tables"},
            {"Confirmation", ConfirmationApplicantFields(), {}, {PlaceholderRow()}, {}},
            {"First Eucharist", FirstEucharistApplicantFields(), {}, {PlaceholderRow()}, {}},
            {"Marriage", MarriageApplicantFields(), {}, {PlaceholderRow()}, {}},
            {"Mass", MassFields(), {}, {PlaceholderRow()}, {}},
            {"Stipend", StipendFields(), {}, {PlaceholderRow()}, {}},
        };
        s.queries = {MassLookupQuery()};
        // The gauge stands at 100 once Mass and its indexes are complete, so Stipend is made with
        // the gauge already full.
        s.gauge = {136, QStringLiteral("Mass"), 0};
        return s;
    }();
    return decl;
}

} // namespace vestrel::datastore
