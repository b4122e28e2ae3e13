#include "datastore/Upgrade.h"

#include "datastore/CopyLeftovers.h"
#include "datastore/DbCreator.h"
#include "datastore/LayoutCheck.h"
#include "datastore/SchemaNames.h"

#include "db/DBEngine.h"
#include "ui/MessageBoxService.h"

#include <QDir>
#include <QSet>

#include <optional>

namespace vestrel::datastore {

using namespace schema_names;

namespace {

db::Database Open(const QString &path)
{
    return db::DBEngine::Workspaces(0).OpenDatabase(path);
}

int FieldCount(const db::Database &database, const QString &table)
{
    return database.TableDefs().Item(table).Fields().Count();
}

bool HasField(const db::Database &database, const QString &table, const QString &field)
{
    return database.TableDefs().Item(table).Fields().Contains(field);
}

void SetPosition(const db::Database &database, const QString &table, const QString &field, int position)
{
    database.TableDefs().Item(table).Fields().Item(field).SetOrdinalPosition(position);
}

// Appends a field with name, type and size alone, at the given position (counted from 0; -1: last), unless
// the table has a field of that name already.
void AddField(const db::Database &database, const QString &table, const QString &name, db::FieldType type,
              int size = 0, int position = -1)
{
    db::TableDef def = database.TableDefs().Item(table);
    if (def.Fields().Contains(name))
        return;
    def.Fields().Append(def.CreateField(name, type, size));
    if (position >= 0)
        SetPosition(database, table, name, position);
}

void SetPositions(const db::Database &database, const QString &table, int first, const QStringList &fields)
{
    int position = first;
    for (const QString &field : fields)
        SetPosition(database, table, field, position++);
}

// A Wedding Time of five characters becomes one of ten; its values are carried across.
void WidenWeddingTime(const db::Database &applicant)
{
    const QString field = QStringLiteral("Wedding Time");
    if (applicant.TableDefs().Item("Marriage").Fields().Item(field).Size() != 5)
        return;
    const QString keep = QStringLiteral("Wedding Time Kept");
    db::Transaction transaction;
    db::TableDef marriage = applicant.TableDefs().Item("Marriage");
    db::Field kept = marriage.CreateField(keep, Text, 10);
    kept.SetAllowZeroLength(true);
    marriage.Fields().Append(kept);
    applicant.Execute(QStringLiteral("UPDATE Marriage SET [%1] = [%2]").arg(keep, field), db::FailOnError);
    applicant.TableDefs().Item("Marriage").Fields().Delete(field);
    AddField(applicant, "Marriage", field, Text, 10);
    // The new field refuses the empty string, so only values with text come across.
    applicant.Execute(QStringLiteral("UPDATE Marriage SET [%1] = [%2] WHERE [%2] <> \"\"").arg(field, keep),
                      db::FailOnError);
    applicant.TableDefs().Item("Marriage").Fields().Delete(keep);
    transaction.Commit();
}

void UpgradeApplicantLayout(const db::Database &applicant, const DataStoreContext &context,
                            ui::MessageBoxes &boxes)
{
    WidenWeddingTime(applicant);
    if (FieldCount(applicant, "Marriage") < 46) {
        AddField(applicant, "Marriage", "gBirth Date", Date, 0, 33);
        AddField(applicant, "Marriage", "bBirth Date", Date, 0, 34);
        SetPositions(applicant, "Marriage", 35,
                     {"Groom Telephone", "Groom Workphone", "Bride Telephone", "Bride Workphone",
                      "Course Date", "Course", "Local", "Wedding Time", "Wedding Place", "Church Address1",
                      "Church Address2", "Church Address3"});
    }
    if (FieldCount(applicant, "Confirmation") < 28) {
        AddField(applicant, "Confirmation", "Birth Date", Date, 0, 20);
        SetPositions(applicant, "Confirmation", 21,
                     {"Course", "Course Date", "Telephone", "Child Number", "Parent Number", "Baptism Number",
                      "Baptism Location"});
    }
    if (FieldCount(applicant, "First Eucharist") < 22)
        AddField(applicant, "First Eucharist", "Birth Place", Text, 0, 16);
    if (FieldCount(applicant, "First Eucharist") < 22) {
        AddField(applicant, "First Eucharist", "Birth Date", Date, 0, 15);
        SetPositions(applicant, "First Eucharist", 17,
                     {"Course", "Course Date", "Telephone", "Child Number", "Parent Number"});
    }
    if (!applicant.TableDefs().Contains("Stipend")) {
        // A failure has shown its own box; the step goes on.
        static_cast<void>(CreateStipendTable(context, boxes));
        AddField(applicant, "Mass", "Stipend ID", Integer);
    }
}

// The reference fields of a register table: the marriage register keeps one for each spouse.
QStringList ReferenceFieldNames(const QString &table)
{
    return table == QLatin1String("Marriage") ? QStringList{"Groom Reference", "Bride Reference"}
                                              : QStringList{"Reference"};
}

// The upgrade's reference fields carry name, type and size alone; a table that has them keeps them.
void AddReferenceFieldsIfMissing(const db::Database &database, const QString &table)
{
    for (const QString &name : ReferenceFieldNames(table))
        AddField(database, table, name, Text, 80);
}

void UpgradeSacramentLayout(const db::Database &sacrament, const DbCreator &creator)
{
    if (FieldCount(sacrament, "Baptism") == 25) {
        AddReferenceFieldsIfMissing(sacrament, "Baptism");
        AddReferenceFieldsIfMissing(sacrament, "Confirmation");
        AddField(sacrament, "Confirmation", "Birth Date", Date);
        AddReferenceFieldsIfMissing(sacrament, "Marriage");
        db::Database applicant = creator.OpenCreatingIfMissing(DataFile::Applicant);
        // A newer applicant file may have its references already.
        AddReferenceFieldsIfMissing(applicant, "Baptism");
        AddReferenceFieldsIfMissing(applicant, "Confirmation");
        AddReferenceFieldsIfMissing(applicant, "Marriage");
        applicant.Close();
    }
    if (FieldCount(sacrament, "Confirmation") < 21)
        AddField(sacrament, "Confirmation", "Birth Date", Date);
    if (FieldCount(sacrament, "Marriage") < 35) {
        AddField(sacrament, "Marriage", "gBirth Date", Date, 0, 33);
        AddField(sacrament, "Marriage", "bBirth Date", Date, 0, 34);
    }
    if (FieldCount(sacrament, "First Eucharist") < 16)
        AddField(sacrament, "First Eucharist", "Birth Date", Date, 0, 15);
    if (FieldCount(sacrament, "First Eucharist") <= 16)
        AddField(sacrament, "First Eucharist", "Birth Place", Text, 0, 16);
}

// The family table of older releases: four pledge fields that moved to `Pledges`, without `Year`.
void UpgradeParishioners(const db::Database &parish)
{
    const int n = FieldCount(parish, "Parishioners");
    if (n < kOlderFamilyFields)
        return;
    for (const char *old : {"Past Campaign", "Fund Campaign", "Amount Pledged", "Pledge"}) {
        if (HasField(parish, "Parishioners", old))
            parish.TableDefs().Item("Parishioners").Fields().Delete(old);
    }
    SetPositions(parish, "Parishioners", 21,
                 {"Baptized", "Confirmed", "Date Registered", "Birth Date", "Wedding Date", "Last Update",
                  "Last Donation", "Remarks", "Total Donations"});
    if (n == 35 && HasField(parish, "Parishioners", "UserTag"))
        SetPosition(parish, "Parishioners", "UserTag", 30);
    else if (n == kOlderFamilyFields)
        AddField(parish, "Parishioners", "UserTag", Text, 1, 30);
    AddField(parish, "Parishioners", "Year", Text, 4, 31);
}

void UpgradePledges(const db::Database &parish)
{
    if (!parish.TableDefs().Contains("Pledges"))
        return; // its builder has shown why
    if (FieldCount(parish, "Pledges") == 5) {
        AddField(parish, "Pledges", "Schedule", Text, 25);
        SetPosition(parish, "Pledges", "Schedule", 4);
        SetPosition(parish, "Pledges", "Pledge", 5);
    }
    if (FieldCount(parish, "Pledges") == 6) {
        for (int year = 1; year <= 6; ++year)
            AddField(parish, "Pledges", QStringLiteral("Year%1").arg(year), Currency);
    }
}

// The digit funds of a file that has not got them; a code the parish has already is left as it is.
void AddDigitFunds(const db::Database &parish)
{
    db::Recordset funds = parish.OpenRecordset(QStringLiteral("Funds"), db::RecordsetType::Dynaset);
    QSet<QString> codes;
    while (!funds.Eof()) {
        codes.insert(funds.Field("Code").ToString());
        funds.MoveNext();
    }
    if (funds.RecordCount() < 35) {
        for (char digit = '1'; digit <= '9'; ++digit) {
            const QString code(QChar::fromLatin1(digit));
            if (codes.contains(code))
                continue;
            funds.AddNew();
            funds.Field("Code") = code;
            funds.Update();
        }
    }
    funds.Close();
}

// Runs a statement of the lookup step. An error other than those the step handles skips the statement alone
// and the step goes on, as it always has; its text is shown, so a lookup file left closed is no surprise.
template <class Statement> void SkipShowingError(ui::MessageBoxes &boxes, Statement &&statement)
{
    try {
        statement();
    } catch (const db::EngineError &e) {
        boxes.Plain(e.Description());
    }
}

} // namespace

void AddReferenceFields(const QString &table, const db::Database &database)
{
    db::TableDef def = database.TableDefs().Item(table);
    for (const QString &name : ReferenceFieldNames(table)) {
        db::Field field = def.CreateField(name, Text, 80);
        field.SetAllowZeroLength(true);
        def.Fields().Append(field);
    }
}

namespace {

// Makes one table of the schema in a data file of the data folder; an error shows its text in a plain box.
// A file that has the table already is left alone without a word: the caller's own error then stands.
bool MakeTableShowingErrors(const DataStoreContext &context, const DatabaseSpec &decl, const QString &table,
                            ui::MessageBoxes &boxes)
{
    std::optional<QString> refused;
    try {
        db::Database database = Open(context.DataPath(decl.fileName));
        if (database.TableDefs().Contains(table))
            return false;
        // What a file lacks is made only in the file its name says: into another one nothing is written.
        if (const auto file = DataFileNamed(decl.fileName))
            refused = RefusedDataFile(context.gDataDir, *file);
        if (!refused) {
            MakeTable(database, *decl.Table(table));
            database.Close();
            return true;
        }
    } catch (const db::EngineError &e) {
        boxes.Plain(e.Description());
        return false;
    }
    throw db::EngineError(db::ErrorNumber::UnrecognizedFormat, *refused);
}

} // namespace

std::optional<QString> RefusedDataFile(const QString &dataDir, DataFile file)
{
    const QString path = FindFileNoCase(dataDir, FileNameOf(file));
    if (path.isEmpty())
        return std::nullopt;
    std::optional<QString> mismatch;
    try {
        const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(path, false, true);
        // A file of this name that lost a key or relation can be repaired.
        if (const std::optional<QString> lost = database.LostDefinition())
            return db::EngineError::LostDefinition(path, *lost).Description();
        mismatch = LayoutMismatch(database, file, LayoutDepth::Shape);
    } catch (const db::EngineError &) {
        // A file that cannot be opened is left to the step that opens it, which says so without writing.
        return std::nullopt;
    }
    if (!mismatch)
        return std::nullopt;
    return QStringLiteral("%1 (%2) is not the file this program reads under that name: %3. Nothing was "
                          "written into it. Put the right file in its place, or restore it from a backup.")
        .arg(FileNameOf(file), QDir::toNativeSeparators(path), *mismatch);
}

void RefuseMisfitFile(const QString &dataDir, DataFile file)
{
    if (const std::optional<QString> refused = RefusedDataFile(dataDir, file))
        throw db::EngineError(db::ErrorNumber::UnrecognizedFormat, *refused);
}

bool CreatePledgesTable(const DataStoreContext &context, ui::MessageBoxes &boxes)
{
    // The current layout at once, so donation entry finds `Year1` without waiting for the next start.
    return MakeTableShowingErrors(context, ParishSchema(), QStringLiteral("Pledges"), boxes);
}

bool CreateStipendTable(const DataStoreContext &context, ui::MessageBoxes &boxes)
{
    return MakeTableShowingErrors(context, ApplicantSchema(), QStringLiteral("Stipend"), boxes);
}

bool CreateParishRelations(const DataStoreContext &context, ui::MessageBoxes &boxes, int lockedTableTries)
{
    try {
        db::Database parish = Open(context.DataPath(QString::fromLatin1(kParishDbFile)));
        // The family table must be there before anything is related to it.
        parish.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table).Close();
        for (const RelationSpec &decl : ParishSchema().relations) {
            for (int attempt = 1;; ++attempt) {
                try {
                    if (!parish.Relations().Contains(decl.name))
                        MakeRelation(parish, decl);
                    break;
                } catch (const db::EngineError &e) {
                    const bool locked =
                        e.Is(db::ErrorNumber::TableLocked) || e.Is(db::ErrorNumber::FileAlreadyInUse);
                    if (!locked || attempt >= lockedTableTries)
                        throw;
                }
            }
        }
        parish.Close();
        return true;
    } catch (const db::EngineError &e) {
        boxes.Plain(e.Description());
        return false;
    }
}

namespace {

// Steps 3 to 5.2, and a creator that fails: an error ends the upgrade with its text.
UpgradeResult EndWithError(const UpgradeHost &host, const db::EngineError &e)
{
    host.boxes.Error(e.Description());
    if (host.unloadSplash)
        host.unloadSplash();
    return UpgradeResult::Ended;
}

// The receipts' scratch table as the templates read it. Its rows are rebuilt before every receipt print,
// so a table of another layout (or none) is simply made anew.
void ReplaceOlderTaxTable(const db::Database &system)
{
    const TableSpec &tax = *SystemSchema().Table("Tax");
    if (system.TableDefs().Contains(tax.name)) {
        const auto fields = system.TableDefs().Item(tax.name).Fields();
        bool current = fields.Count() == int(tax.fields.size());
        for (int i = 0; current && i < fields.Count(); ++i)
            current = fields.Item(i).Name().compare(tax.fields[size_t(i)].name, Qt::CaseInsensitive) == 0 &&
                      fields.Item(i).Type() == tax.fields[size_t(i)].type;
        if (current)
            return;
        system.TableDefs().Delete(tax.name);
    }
    MakeTable(system, tax);
}

// The form letter's text and the receipts' table in the system database. Its errors go to the caller.
void UpgradeSystemDb(const DataStoreContext &context)
{
    db::Database system = Open(context.SystemDbPath());
    AddField(system, "System", "Letter", Memo, 0, 18);
    ReplaceOlderTaxTable(system);
    system.Close();
}

// The churches of an older lookup file: the table, the church's own row and the query of the pick list.
void AddChurches(db::Database &gLookupDb, const DataStoreContext &context, ui::MessageBoxes &boxes)
{
    bool hasChurches = true;
    SkipShowingError(boxes, [&] { hasChurches = gLookupDb.TableDefs().Contains("Churches"); });
    if (hasChurches)
        return;
    const TableSpec &churches = *LookupSchema().Table("Churches");
    SkipShowingError(boxes, [&] { MakeTable(gLookupDb, churches); });
    SkipShowingError(boxes, [&] { AddRow(gLookupDb, churches.name, UpgradeChurchRow(context.church)); });
    SkipShowingError(boxes, [&] {
        gLookupDb.CreateQueryDef(QStringLiteral("ChurchesLookup"),
                                 QStringLiteral("Select * From Churches Order by Name"));
    });
}

// The lookup file, kept open in gLookupDb. An error other than those handled here is shown and skips its
// statement alone. Returns how the upgrade ends when it ends here.
std::optional<UpgradeResult> UpgradeLookupFile(const DataStoreContext &context, const UpgradeHost &host,
                                               const DbCreator &creator, db::Database &gLookupDb)
{
    if (gLookupDb.IsOpen())
        gLookupDb.Close();
    gLookupDb = db::Database();
    const QString lookupPath = context.DataPath(QString::fromLatin1(kLookupDbFile));
    try {
        gLookupDb = Open(lookupPath);
    } catch (const db::EngineError &e) {
        if (e.Is(db::ErrorNumber::InvalidPath)) {
            host.boxes.Show(context.gDataDir + QStringLiteral(" is not a valid path."),
                            QStringLiteral("Invalid Path"), ui::MsgIcon::Information);
            if (host.showChurchInformation)
                host.showChurchInformation();
            return UpgradeResult::InvalidPath;
        }
        if (!DbCreator::IsMissingFile(e)) {
            host.boxes.Plain(e.Description());
        } else {
            // A lookup file that cannot be made is said, not passed over in silence.
            try {
                creator.CreateLookupDb(context.gDataDir);
            } catch (const db::EngineError &failed) {
                return EndWithError(host, failed);
            }
            SkipShowingError(host.boxes, [&] { gLookupDb = Open(lookupPath); });
        }
    }
    if (gLookupDb.IsOpen())
        AddChurches(gLookupDb, context, host.boxes);
    return std::nullopt;
}

void UpgradeApplicantFile(const DbCreator &creator, const DataStoreContext &context, ui::MessageBoxes &boxes)
{
    db::Database applicant = creator.OpenCreatingIfMissing(DataFile::Applicant);
    UpgradeApplicantLayout(applicant, context, boxes);
    applicant.Close();
}

void UpgradeSacramentFile(const DbCreator &creator)
{
    db::Database sacrament = creator.OpenCreatingIfMissing(DataFile::Sacrament);
    UpgradeSacramentLayout(sacrament, creator);
    sacrament.Close();
}

// The parish file up to its families, left open for the pledges and funds.
db::Database OpenParishFile(const DbCreator &creator, const DataStoreContext &context,
                            ui::MessageBoxes &boxes)
{
    db::Database parish = creator.OpenCreatingIfMissing(DataFile::Parish);
    // `Pledges` comes first: the relations need it.
    // A failure of these two has shown its own box; the step goes on.
    if (!parish.TableDefs().Contains("Pledges"))
        static_cast<void>(CreatePledgesTable(context, boxes));
    if (parish.Relations().Count() == 0)
        static_cast<void>(CreateParishRelations(context, boxes));
    UpgradeParishioners(parish);
    return parish;
}

// The first data file of the folder that is not the file its name says, or not as the program reads it: what
// the start-up says of it.
std::optional<QString> MisplacedDataFile(const DataStoreContext &context)
{
    for (const DataFile file : kDataFiles)
        if (std::optional<QString> refused = RefusedDataFile(context.gDataDir, file))
            return refused;
    return std::nullopt;
}

} // namespace

UpgradeResult UpgradeDatabases(const DataStoreContext &context, const UpgradeHost &host,
                               db::Database &gLookupDb)
{
    const DbCreator creator(context, host.gauge);
    // A restore or year end cut short by a kill or a power cut leaves partial copies: they are no records.
    RemoveCopyLeftovers(context.gDataDir);
    // Every file is known for what it is before any is written into.
    if (const std::optional<QString> misplaced = MisplacedDataFile(context)) {
        host.boxes.Error(*misplaced);
        if (host.unloadSplash)
            host.unloadSplash();
        return UpgradeResult::Ended;
    }
    UpgradeSystemDb(context);
    if (const std::optional<UpgradeResult> ended = UpgradeLookupFile(context, host, creator, gLookupDb))
        return *ended;
    db::Database parish;
    try {
        UpgradeApplicantFile(creator, context, host.boxes);
        UpgradeSacramentFile(creator);
        parish = OpenParishFile(creator, context, host.boxes);
    } catch (const db::EngineError &e) {
        return EndWithError(host, e);
    }
    try {
        UpgradePledges(parish);
        AddDigitFunds(parish);
        parish.Close();
    } catch (const db::EngineError &e) {
        host.boxes.Plain(e.Description());
        return UpgradeResult::Ended;
    }
    // The ministry file is made too, so the first start leaves every data file in place: a report of
    // ministries then never waits for a module its user may not open.
    try {
        if (FindFileNoCase(context.gDataDir, QString::fromLatin1(kMinistryDbFile)).isEmpty())
            creator.CreateMinistryDb();
    } catch (const db::EngineError &e) {
        return EndWithError(host, e);
    }
    return UpgradeResult::Completed;
}

} // namespace vestrel::datastore
