/*
 * Builds the ministry report fixture. SetUp copies the report templates into the program folder,
 * fills the application state with a parish and its pastor, and fixes the clock. It then seeds the
 * system, lookup, applicant, parish and ministry files with priests, stipends, a mass schedule,
 * families and ministry members. The static helpers drive a report dialog by the keyboard.
 * ShowActive sets capture output and a print date, then waits for the dialog to become active.
 * Enter and Choose fill the controls, and Print focuses and clicks the button named AcceptButton.
 * Both Enter and Print move the focus onto that button, so the box being left gets its focus-out
 * before printing.
 */
#include "ministries/ReportFixture.h"

#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vestrel::test {

namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

// Turns the UTF-8 literals used throughout the seeded rows into QString.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

void MinistryReportFixture::SetUp()
{
    // Each *.json template in the reports folder of the source tree is copied into Reports under
    // the program folder. A copy that fails, for example because the name already exists there,
    // stops SetUp.
    const QString reports = folders.ProgramDir() + QStringLiteral("/Reports");
    QDir().mkpath(reports);
    const QDir source(SourceDir() + QStringLiteral("/reports"));
    for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), reports + QLatin1Char('/') + name));

    // gDataDir is the folder where the database files seeded below are created.
    state.programDir = folders.ProgramDir();
    state.gDataDir = folders.DataDir();
    state.gChurchName = S("St. Mary's Parish");
    state.gChurchStreet = S("42 Main St");
    state.gChurchCity = S("Kingston");
    state.gChurchProv = S("ON");
    state.gChurchZip = S("K7L 1A1");
    state.gChurchPhone = S("613-555-0100");
    state.gChurchFax = S("613-555-0101");
    state.gPastor = S("Fr. Michael O'Brien");
    // Today is fixed at 15 December, a few days before the masses of 20 and 21 December, so
    // date-dependent output is the same on every run.
    services.clock.SetToday(QDate(2026, 12, 15));

    CreateSystemFile(folders.ProgramDir(), state.gPastor, S("We thank you for your service."));
    CreateApplicantFile(folders.DataDir());
    CreateLookupFile(folders.DataDir());
    CreateMinistryFile(folders.DataDir());
    CreateParishFile(folders.DataDir());

    // Both priests go into the Priests table of the lookup file, and each of them is a celebrant
    // in the schedule below.
    for (const char *priest : {"Fr. Michael O'Brien", "Fr. Paul Green"})
        InsertRow(folders.DataDir() + QStringLiteral("/Lookup.mdb"), S("Priests"), {{S("Name"), S(priest)}});

    // Stipend 3 has a null intention pointer, which is written below as a Null Intention rather
    // than an empty string.
    const struct
    {
        int id;
        const char *intention;
        double paid;
        QDate date;
        int masses, unscheduled;
    } stipends[] = {{1, "For the O'Brien family", 30.10, QDate(2026, 3, 2), 3, 1},
                    {2, "Anna Kowalski", 15.55, QDate(2026, 1, 9), 1, 1},
                    {3, nullptr, 10.00, QDate(2026, 2, 1), 1, 1}};
    // An empty QVariant writes Null, so the Intention of stipend 3 stays Null.
    for (const auto &s : stipends)
        InsertRow(ApplicantFile(), S("Stipend"),
                  {{S("ID"), s.id},
                   {S("Intention"), s.intention ? QVariant(S(s.intention)) : QVariant()},
                   {S("Stipend Paid"), s.paid},
                   {S("Payment Date"), s.date},
                   {S("Masses"), s.masses},
                   {S("UnScheduled"), s.unscheduled}});
    // Later in the day first in table order: the reports list a day's masses by their time.
    const struct
    {
        int id;
        QDate date;
        const char *time;
        Row roles;
        // Stipend ID is a QVariant so that mass 4, in November, can keep it Null and sit on no
        // stipend. Masses 1 and 2 are on stipend 1, and mass 3 is on stipend 2.
        QVariant stipend;
    } masses[] = {
        {1,
         QDate(2026, 12, 20),
         "05:00 PM",
         {{S("Celebrant"), S("Fr. Michael O'Brien")},
          {S("Lector1"), S("Mary Kelly")},
          {S("Server3"), S("Mary Kelly")}},
         1},
        {2,
         QDate(2026, 12, 20),
         "09:30 AM",
         {{S("Celebrant"), S("Fr. Paul Green")},
          {S("Preacher"), S("Fr. Michael O'Brien")},
          {S("Minister2"), S("Mary Kelly")}},
         1},
        {3,
         QDate(2026, 12, 21),
         "07:00 AM",
         {{S("Celebrant"), S("Fr. Michael O'Brien")}, {S("Usher1"), S("John Kelly")}},
         2},
        {4, QDate(2026, 11, 1), "10:00 AM", {{S("Celebrant"), S("Fr. Paul Green")}}, QVariant()},
    };
    // Each row begins with the four fixed columns and then appends the role columns of that mass,
    // so each mass sets only the roles it lists.
    for (const auto &m : masses) {
        Row row{{S("ID"), m.id},
                {S("Mass Date"), m.date},
                {S("Mass Time"), S(m.time)},
                {S("Stipend ID"), m.stipend}};
        row.insert(row.end(), m.roles.begin(), m.roles.end());
        InsertRow(ApplicantFile(), S("Mass"), row);
    }

    // Two families; Mary and John Kelly serve as lectors and ushers, Ann Byrne is an inactive lector.
    const struct
    {
        int id;
        const char *last, *first, *street, *phone;
    } families[] = {{1, "Kelly", "John", "Elm St", "613-555-0111"},
                    {2, "Byrne", "Ann", "Oak Ave", "613-555-0122"}};
    for (const auto &f : families)
        InsertRow(ParishFile(), S("Parishioners"),
                  {{S("ID"), f.id},
                   {S("Last Name"), S(f.last)},
                   {S("First Name"), S(f.first)},
                   {S("Salutation"), S(f.first) + QLatin1Char(' ') + S(f.last)},
                   {S("Street No"), S("12")},
                   {S("Street Name"), S(f.street)},
                   {S("City"), S("Kingston")},
                   {S("Province"), S("ON")},
                   {S("Postal Code"), S("K7L 2B2")},
                   {S("Telephone"), S(f.phone)}});
    // FamilyID ties members to the families above: both Kellys belong to family 1, and Ann Byrne
    // to family 2.
    const struct
    {
        int id, family, ministry;
        const char *ministryName, *last, *first, *salutation;
        bool inactive;
        const char *text1;
    } members[] = {{-1, 1, 1, "Lectors", "Kelly", "Mary", "Mary Kelly", false, "Sunday 9:30"},
                   {0, 1, 4, "Ushers", "Kelly", "John", "John Kelly", false, nullptr},
                   {0, 2, 1, "Lectors", "Byrne", "Ann", "Ann Byrne", true, "Saturday"}};
    // A null text1 pointer writes a Null Text Field1, as for John Kelly.
    for (const auto &m : members)
        InsertRow(MinistryFile(), S("Members"),
                  {{S("ID"), m.id},
                   {S("FamilyID"), m.family},
                   {S("MinistryID"), m.ministry},
                   {S("Ministry Name"), S(m.ministryName)},
                   {S("Last Name"), S(m.last)},
                   {S("First Name"), S(m.first)},
                   {S("Salutation"), S(m.salutation)},
                   {S("Inactive"), m.inactive},
                   {S("Text Field1"), m.text1 ? QVariant(S(m.text1)) : QVariant()}});
}

void MinistryReportFixture::ShowActive(QDialog &dialog, report::ReportControl &control)
{
    // The print date is set on the control and is one day before the clock's today in the fixture.
    control.Destination = report::ReportDestination::Capture;
    control.PrintDate = QDate(2026, 12, 14);
    dialog.show();
    dialog.activateWindow();
    // Waits for activation so that the focus changes made by Enter and Print reach the dialog. A
    // timeout fails the test but does not stop it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

void MinistryReportFixture::Enter(QWidget &dialog, const char *box, const QString &text)
{
    // The box is found by object name among the descendants of the dialog. If it is missing, the
    // ASSERT returns from this helper with a message naming the box.
    auto *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    // Focus comes and goes with the tab reason, so the box gets the same focus-in and focus-out a
    // user tabbing through would give it.
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(text);
    dialog.findChild<QWidget *>(QStringLiteral("AcceptButton"))->setFocus(Qt::TabFocusReason);
}

void MinistryReportFixture::Choose(QWidget &dialog, const char *list, const QString &entry)
{
    // Hands on to the Choose of the shared form driver, converting the Latin-1 list name.
    test::Choose(&dialog, QString::fromLatin1(list), entry);
}

void MinistryReportFixture::Print(QWidget &dialog)
{
    auto *print = dialog.findChild<QPushButton *>(QStringLiteral("AcceptButton"));
    // Focusing the button first makes the box that held the focus lose it, so that box's leave
    // handling runs before the click.
    print->setFocus(Qt::TabFocusReason);
    print->click();
}

} // namespace vestrel::test
