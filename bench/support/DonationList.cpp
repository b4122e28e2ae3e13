/*
 * Builds and reads the fixture for the individual donations list. The constructor generates a
 * parish, copies the list's template and adds a weekly gift from every family. DonationListControl
 * fills a ReportControl for that template and data. ReadDonationListRaw reads the same joined,
 * ordered rows with a single SQL query and reduces them to a row count and an amount sum. RowsOf
 * computes those two figures from a finished ReportResult, so both sides can be checked against
 * each other.
 */
#include "DonationList.h"

#include "ParishGenerator.h"
#include "ParishHouseholds.h"

#include "db/SqlExtensions.h"
#include "donations/rules/DonReportRules.h"
#include "report/DataSource.h"
#include "report/ReportResult.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cmath>

namespace vestrel::bench {

namespace donreport = donations::donreport;

namespace {

constexpr int kFamilies = 5000;
constexpr int kSundays = 51;

} // namespace

DonationListFiles::DonationListFiles()
{
    // The generated parish comes first; the gifts below go into its Donations table.
    parish = GenerateParish(dir.path(), {kFamilies});
    program = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/Reports"));
    const QString name = donreport::TemplateName(donreport::kIndividualList, false);
    QFile::copy(QStringLiteral(VESTREL_SOURCE_DIR "/reports/") + name + QStringLiteral(".json"),
                program + QStringLiteral("/Reports/") + name + QStringLiteral(".json"));
    sqlite3 *db = nullptr;
    CheckSqlite(sqlite3_open_v2(parish.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    db::RegisterSqlExtensions(db);
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *gift = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db,
                                   "INSERT INTO \"Donations\" (\"ID\", \"Envelope\", \"Donation Date\", "
                                   "\"Amount\", \"Fund\") VALUES (?1, ?2, ?3, ?4, ?5)",
                                   -1, &gift, nullptr),
                db);
    // The first of 51 dates a week apart; 51 weeks of 5,000 families make 255,000 gifts.
    const QDate first(2026, 1, 4);
    for (int week = 0; week < kSundays; ++week) {
        const double day = DayNumber(first.addDays(7LL * week));
        for (int id = 1; id <= kFamilies; ++id) {
            // The same six-wide, right-justified envelope format the generated parishioners have.
            const QByteArray envelope = QString::number(id).rightJustified(6, u' ').toUtf8();
            sqlite3_bind_int(gift, 1, id);
            sqlite3_bind_text(gift, 2, envelope.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(gift, 3, day);
            // Amounts range from 5.25 to 44.25. For example, ID 1 in week 0 gives 5 + 7 + 0.25 =
            // 12.25.
            sqlite3_bind_double(gift, 4, 5 + (id * 7 + week) % 40 + 0.25);
            // Weeks 12, 25 and 38 go to fund A; all other weeks go to the fund coded as a single
            // space.
            sqlite3_bind_text(gift, 5, week % 13 == 12 ? "A" : " ", -1, SQLITE_STATIC);
            CheckSqlite(sqlite3_step(gift), db);
            sqlite3_reset(gift);
        }
    }
    sqlite3_finalize(gift);
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

report::ReportControl DonationListControl(const DonationListFiles &files)
{
    using namespace donreport;
    report::ReportControl control;
    control.ProgramFolder = files.program;
    control.ReportFileName = report::ReportFilePath(files.program, TemplateName(kIndividualList, false));
    const auto kinds = DataFiles(kIndividualList, false);
    // Each data file slot gets the parish path, except slots of kind None, which stay empty.
    for (size_t i = 0; i < kinds.size(); ++i)
        control.DataFiles[i] = kinds[i] == DataFile::None ? QString() : files.parish;
    control.Formulas[kSlotChurchName] = QStringLiteral("ChurchName= 'St. Mary''s Parish'");
    control.Formulas[kSlotChurchAddress] =
        QStringLiteral("ChurchAddress= '1 Church St, Kingston, ON  K7L 2B2'");
    control.Formulas[kSlotDate] = QStringLiteral("Printing Date= PrintDate");
    control.Formulas[kSlotName] = NameFormula(0);
    const auto comparison = ComparisonSlots(false, QString());
    control.Formulas[kSlot6] = comparison[0];
    control.Formulas[kSlot7] = comparison[1];
    control.Formulas[kSlot8] = comparison[2];
    control.Formulas[kSlotPastAmount] = comparison[3];
    const Selections selections = JoinSelections({kIndividualList, QString(), QString(), QString()});
    control.SelectionFormula = selections.selection;
    control.GroupSelectionFormula = selections.groupSelection;
    // A fixed print date keeps the output independent of the day the benchmark runs.
    control.PrintDate = QDate(2026, 12, 15);
    return control;
}

DonationListRows ReadDonationListRaw(const DonationListFiles &files)
{
    return ReadDonationListRaw(files.parish);
}

DonationListRows ReadDonationListRaw(const QString &parishPath)
{
    // Uses the same text collation as the report's data source, so names sort in the same order on
    // both sides.
    const QByteArray collation = report::DataSource::TextCollation().toUtf8();
    // The left joins keep a parishioner with no gifts as one row with NULL gift columns. q is the
    // same parishioner joined again to read Total Donations, and the ID, date and rowid
    // tie-breakers fix the order completely.
    const QByteArray sql = "SELECT p.\"First Name\", p.\"Last Name\", p.\"Envelope\", d.\"Donation Date\", "
                           "d.\"Fund\", d.\"Amount\", f.\"Name\", q.\"Total Donations\", p.\"ID\" "
                           "FROM \"Parishioners\" AS p"
                           " LEFT JOIN \"Donations\" AS d ON p.\"ID\" = d.\"ID\""
                           " LEFT JOIN \"Funds\" AS f ON d.\"Fund\" = f.\"Code\""
                           " LEFT JOIN \"Parishioners\" AS q ON p.\"ID\" = q.\"ID\" WHERE p.\"ID\" <> 0 "
                           "ORDER BY p.\"Last Name\" COLLATE " +
                           collation + ", p.\"First Name\" COLLATE " + collation +
                           ", p.\"ID\", d.\"Donation Date\", p.rowid, d.rowid, f.rowid, q.rowid";
    sqlite3 *db = nullptr;
    CheckSqlite(sqlite3_open_v2(parishPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    db::RegisterSqlExtensions(db);
    sqlite3_stmt *stmt = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), db);
    DonationListRows read;
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++read.rows;
        // Each of the nine columns is read once: text by its byte length, and anything else as a
        // double, with NULL giving 0.
        for (int c = 0; c < 9; ++c)
            sum += sqlite3_column_type(stmt, c) == SQLITE_TEXT ? double(sqlite3_column_bytes(stmt, c))
                                                               : sqlite3_column_double(stmt, c);
        // The amount is added in ten-thousandths, rounded, so 12.25 adds 122500; a row with no
        // gift adds 0.
        read.amountUnits += std::llround(sqlite3_column_double(stmt, 5) * 10000);
    }
    // What was read is used, so no compiler leaves the reading out.
    volatile double kept = sum;
    (void)kept;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return read;
}

DonationListRows RowsOf(const report::ReportResult &result)
{
    DonationListRows read;
    read.rows = qint64(result.rows.size());
    const int amount = result.ColumnIndex(QStringLiteral("Donations"), QStringLiteral("Amount"));
    if (amount < 0)
        return read;
    for (size_t row = 0; row < result.rows.size(); ++row)
        read.amountUnits += result.rows.At(row, size_t(amount)).AsCurrency();
    return read;
}

} // namespace vestrel::bench
