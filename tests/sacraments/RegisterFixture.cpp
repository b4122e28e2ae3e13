/*
 * Builds the files a register test opens. It copies the report layouts and creates the sacrament
 * and applicant files, then fills them with one known record per register, with two for marriage.
 * It also puts a baptism with the same ID into a sacrament file in the past folder. The row
 * builders give fixed values, so tests can compare shown or printed text against them. After the
 * files, SetUp fills the application state with the data folder and a full set of church details.
 */
#include "sacraments/RegisterFixture.h"

#include "support/DataFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace vestrel::test {

namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

QString S(const char *text)
{
    // Each literal is read as UTF-8.
    return QString::fromUtf8(text);
}

// A register entry carries the later sacraments noted in it; an applicant has none yet.
Row BaptismRow(qint16 id, const char *last, const char *first, bool notations)
{
    // Seventeen base fields are shared by register entries and applicants. Only the ID and the two
    // names vary; the middle name, family, sponsors and dates are fixed.
    Row row = {{S("ID"), id},
               {S("Last Name"), S(last)},
               {S("First Name"), S(first)},
               {S("Middle Name"), S("Catherine")},
               {S("Father"), S("Patrick O'Neil")},
               {S("Father Religion"), S("Catholic")},
               {S("Mother"), S("Anne Walsh")},
               {S("Mother Religion"), S("Catholic")},
               {S("First Sponsor"), S("Thomas Walsh")},
               {S("Second Sponsor"), S("Brigid Kelly")},
               {S("Minister"), S("Fr. John Doyle")},
               {S("Baptism Date"), QDate(1990, 4, 22)},
               {S("Birth Date"), QDate(1990, 3, 14)},
               {S("Birth Place"), S("Kingston, Ontario")},
               {S("Sex"), S("F")},
               {S("Remarks"), S("Certificate requested for marriage preparation.")},
               {S("Reference"), S("Book 12, page 47, entry 3")}};
    // The five notation fields are added after the base fields only when notations is true, as for
    // the register entries built in SetUp.
    if (notations)
        row.insert(row.end(), {{S("Confirmation Date"), QDate(2003, 5, 18)},
                               {S("Confirmation Place"), S("St. Anne's Church, Kingston")},
                               {S("Spouse"), S("Daniel Murphy")},
                               {S("Marriage Date"), QDate(2016, 8, 20)},
                               {S("Marriage Place"), S("St. Mary's Parish, Kingston")}});
    return row;
}

Row ConfirmationRow(qint16 id)
{
    // Every value is fixed except the ID, so the same row can go into both the register and the
    // applicant file.
    return {{S("ID"), id},
            {S("Last Name"), S("Murphy")},
            {S("First Name"), S("Daniel")},
            {S("Confirmation Name"), S("Francis")},
            {S("Father"), S("Kevin Murphy")},
            {S("Mother"), S("Rose Byrne")},
            {S("Minister"), S("Most Rev. Michael Mulhall")},
            {S("Confirmation Date"), QDate(2025, 5, 11)},
            {S("First Sponsor"), S("Sean Murphy")},
            {S("Baptism Date"), QDate(2012, 2, 5)},
            {S("Church of Baptism"), S("St. Patrick's Church")},
            {S("Church Address"), S("120 Queen St")},
            {S("Church City"), S("Ottawa")},
            {S("Church Province"), S("Ontario")},
            {S("School"), S("St. Anne Catholic School")},
            {S("Remarks"), S("Received into full communion.")}};
}

Row FirstEucharistRow(qint16 id)
{
    return {{S("ID"), id},
            {S("Last Name"), S("Nguyen")},
            {S("First Name"), S("Anna")},
            {S("Father"), S("Minh Nguyen")},
            {S("Mother"), S("Hoa Tran")},
            {S("Baptism Date"), QDate(2018, 9, 16)},
            {S("First Eucharist Date"), QDate(2025, 5, 25)},
            {S("Church of Baptism"), S("Holy Family Church")},
            {S("Church City"), S("Toronto")},
            {S("Church Province"), S("Ontario")},
            {S("Birth Date"), QDate(2017, 12, 3)},
            {S("Birth Place"), S("Toronto, Ontario")},
            {S("Remarks"), S("Prepared at home.")}};
}

Row MarriageRow(qint16 id, const char *groomLast, const char *brideLast)
{
    // Couple joins the two last names with " - ": Murphy and O'Neil give Murphy - O'Neil.
    return {{S("ID"), id},
            {S("Couple"), S(groomLast) + S(" - ") + S(brideLast)},
            {S("Groom Last Name"), S(groomLast)},
            {S("Groom First Name"), S("Daniel")},
            {S("Groom Father"), S("Kevin Murphy")},
            {S("Groom Mother"), S("Rose Byrne")},
            {S("Groom Baptism Date"), QDate(1988, 7, 10)},
            {S("Groom Baptism Church"), S("St. Patrick's Church")},
            {S("Groom Church Address"), S("120 Queen St")},
            {S("Groom Church City"), S("Ottawa")},
            {S("Groom Church Province"), S("Ontario")},
            {S("Bride Last Name"), S(brideLast)},
            {S("Bride First Name"), S("Mary")},
            {S("Bride Father"), S("Patrick O'Neil")},
            {S("Bride Mother"), S("Anne Walsh")},
            {S("Bride Baptism Date"), QDate(1990, 4, 22)},
            {S("Bride Baptism Church"), S("St. Anne's Church")},
            {S("Bride Church Address"), S("42 Main St")},
            {S("Bride Church City"), S("Kingston")},
            {S("Bride Church Province"), S("Ontario")},
            {S("First Witness"), S("Sean Murphy")},
            {S("Second Witness"), S("Brigid Kelly")},
            {S("Minister"), S("Fr. John Doyle")},
            {S("Wedding Date"), QDate(2016, 8, 20)},
            {S("Remarks"), S("Dispensation from banns granted.")}};
}

Row DeathRow(qint16 id)
{
    return {{S("ID"), id},
            {S("Last Name"), S("Kowalski")},
            {S("First Name"), S("Stanislaw")},
            {S("Age"), S("84")},
            {S("Date of Death"), QDate(2025, 11, 2)},
            {S("Date of Burial"), QDate(2025, 11, 6)},
            {S("Last Address"), S("15 Elm St, Kingston")},
            {S("Minister"), S("Fr. John Doyle")},
            {S("Place of Burial"), S("St. Mary's Cemetery")},
            {S("Next of Kin"), S("Teresa Kowalski (wife), 15 Elm St, Kingston")}};
}

} // namespace

void RegisterFixture::SetUp()
{
    // The folders are made first, because the copies and file creation below write into them.
    QDir().mkpath(ReportsDir());
    QDir().mkpath(folders.DataDir());
    QDir().mkpath(PastDir());
    const QDir source(SourceDir() + QStringLiteral("/reports"));
    // Every JSON report layout is copied. QFile::copy returns false if the target already exists
    // or the source cannot be read, and the ASSERT then stops the setup.
    for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), ReportsDir() + QLatin1Char('/') + name));

    CreateSacramentFile(folders.DataDir());
    CreateApplicantFile(folders.DataDir());
    // The past folder gets only a sacrament file, with no applicant file.
    CreateSacramentFile(PastDir());
    // Register rows take the fixture's k constants as IDs, which tests use to find them.
    InsertRow(SacramentFile(), S("Baptism"), BaptismRow(kBaptism, "O'Neil", "Mary", true));
    InsertRow(SacramentFile(), S("Confirmation"), ConfirmationRow(kConfirmation));
    InsertRow(SacramentFile(), S("First Eucharist"), FirstEucharistRow(kFirstEucharist));
    InsertRow(SacramentFile(), S("Marriage"), MarriageRow(kMarriage, "Murphy", "O'Neil"));
    // A second marriage, Chen - Rossi, is the same couple as the marriage applicant.
    InsertRow(SacramentFile(), S("Marriage"), MarriageRow(kSecondMarriage, "Chen", "Rossi"));
    InsertRow(SacramentFile(), S("Death"), DeathRow(kDeath));
    // The past-year baptism has the same kBaptism ID as the current one but a different name, so a
    // test can tell which file a record came from.
    InsertRow(PastDir() + S("/Sacramen.mdb"), S("Baptism"), BaptismRow(kBaptism, "Lindqvist", "Erik", true));
    // Applicants carry the register's fields; the marriage applicant is a second couple.
    InsertRow(ApplicantFile(), S("Baptism"), BaptismRow(kApplicant, "Martin", "Leo", false));
    // All applicants use kApplicant; each sits in its own table, so the IDs do not clash.
    InsertRow(ApplicantFile(), S("Confirmation"), ConfirmationRow(kApplicant));
    InsertRow(ApplicantFile(), S("First Eucharist"), FirstEucharistRow(kApplicant));
    InsertRow(ApplicantFile(), S("Marriage"), MarriageRow(kApplicant, "Chen", "Rossi"));

    // State is filled after the files and points at the same data folder; the church fields give
    // tests fixed details to compare against.
    state.programDir = folders.ProgramDir();
    state.gDataDir = folders.DataDir();
    state.gChurchName = S("St. Mary's Parish");
    state.gChurchStreet = S("42 Main St");
    state.gChurchCity = S("Kingston");
    state.gChurchProv = S("ON");
    state.gChurchZip = S("K7L 1A1");
    state.gChurchPhone = S("613-555-0100");
    state.gChurchFax = S("613-555-0101");
    state.gChurchEMail = S("office@stmarys.example");
    state.gPastor = S("Fr. Michael O'Brien");
    state.gChurchReligion = S("Roman Catholic");
    state.gStateOrProvince = S("the Province of Ontario");
}

} // namespace vestrel::test
