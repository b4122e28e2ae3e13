/*
 * Reads and writes the church row of the system database and tells whether any user is registered.
 * Reads go through OpenSystemDb, which turns engine errors into StartupErrors whose message the
 * start can show. SaveChurchInfo and SaveFormLetter share WriteChurchRow, which opens the database
 * directly, so its engine errors reach the caller unchanged. The field lists give the form the
 * names it edits and tell it which of them may be stored as Null.
 */
#include "startup/SystemDb.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"

#include <QDir>
#include <QFileInfo>

namespace vestrel::startup {

namespace {

// A Null field becomes an empty optional, so an empty string and a Null stay distinct for
// ApplyChurchDefaults.
std::optional<QString> Text(const db::Recordset &row, const char *field)
{
    const db::FieldValue value = row.Field(field);
    if (value.IsNull())
        return std::nullopt;
    return value.ToString();
}

// A damaged system database stops the start: repairing from the File menu is out of reach, so the words
// name the copy the parish keeps and the folder it goes back into.
StartupError Damaged(const QString &path)
{
    const QFileInfo file(path);
    return StartupError(
        QStringLiteral(
            "%1 (%2) is damaged or is not a Vestrel data file. Copy the copy of %1 you keep beside "
            "your backups into %3, in place of this one, and start Vestrel again.")
            .arg(file.fileName(), QDir::toNativeSeparators(file.absoluteFilePath()),
                 QDir::toNativeSeparators(file.absolutePath())));
}

db::Database OpenSystemDb(const QString &path)
{
    try {
        return db::DBEngine::Workspaces(0).OpenDatabase(path);
    } catch (const db::EngineError &e) {
        // An unrecognized format is reported as damage, with the copy-back instructions; a file in
        // use keeps the engine's own message; any other error names the full path and the engine's
        // description.
        if (e.Is(db::ErrorNumber::UnrecognizedFormat))
            throw Damaged(path);
        // Held by another computer: its own words say to try again.
        if (e.Is(db::ErrorNumber::FileAlreadyInUse))
            throw StartupError(e.Description());
        throw StartupError(QStringLiteral("The system database %1 cannot be opened: %2")
                               .arg(QFileInfo(path).absoluteFilePath(), e.Description()));
    }
}

} // namespace

SystemRowValues ReadChurchRow(const QString &systemDbPath)
{
    // Opened outside the try, because its failures are already StartupErrors and need no second
    // mapping.
    const db::Database database = OpenSystemDb(systemDbPath);
    try {
        db::Recordset row = database.OpenRecordset(QStringLiteral("System"), db::RecordsetType::Table);
        // Only the first row is read, and a table with no rows stops the start. The StartupError
        // thrown here is not an EngineError, so the catch below lets it pass.
        if (row.Eof())
            throw StartupError(QStringLiteral("The table System of %1 has no church row.")
                                   .arg(QFileInfo(systemDbPath).absoluteFilePath()));
        SystemRowValues values;
        values.chName = Text(row, "chName");
        values.ChStreet = Text(row, "ChStreet");
        values.ChCity = Text(row, "ChCity");
        values.ChProv = Text(row, "ChProv");
        values.ChZip = Text(row, "ChZip");
        values.TaxNumber = Text(row, "Tax Number");
        values.DataLocation = Text(row, "Data Location");
        values.ChReligion = Text(row, "ChReligion");
        values.Pastor = Text(row, "Pastor");
        values.Telephone = Text(row, "Telephone");
        values.Fax = Text(row, "Fax");
        values.EMail = Text(row, "EMail");
        values.Province = Text(row, "Province");
        values.Language = Text(row, "Language");
        values.Year = Text(row, "Year");
        values.Editor = Text(row, "Editor");
        row.Close();
        return values;
    } catch (const db::EngineError &e) {
        if (e.Is(db::ErrorNumber::UnrecognizedFormat))
            throw Damaged(systemDbPath);
        if (e.Is(db::ErrorNumber::FileAlreadyInUse))
            throw StartupError(e.Description());
        throw StartupError(QStringLiteral("The church row of %1 cannot be read: %2")
                               .arg(QFileInfo(systemDbPath).absoluteFilePath(), e.Description()));
    }
}

bool UsersExist(const QString &systemDbPath)
{
    const db::Database database = OpenSystemDb(systemDbPath);
    // Only the opening is mapped to a StartupError here; an engine error while reading Users
    // reaches the caller as it is.
    db::Recordset users =
        database.OpenRecordset(QStringLiteral("Users"), db::RecordsetType::Table, db::ReadOnly);
    const bool any = !users.Eof();
    users.Close();
    return any;
}

const QStringList &ChurchInfoFields()
{
    static const QStringList fields = {
        QStringLiteral("Pastor"),     QStringLiteral("ChReligion"), QStringLiteral("Telephone"),
        QStringLiteral("Fax"),        QStringLiteral("EMail"),      QStringLiteral("Data Location"),
        QStringLiteral("Tax Number"), QStringLiteral("Year"),       QStringLiteral("Editor"),
        QStringLiteral("Province"),   QStringLiteral("Language"),
    };
    return fields;
}

const QStringList &ChurchAddressFields()
{
    static const QStringList fields = {QStringLiteral("chName"), QStringLiteral("ChStreet"),
                                       QStringLiteral("ChCity"), QStringLiteral("ChProv"),
                                       QStringLiteral("ChZip")};
    return fields;
}

bool NullReadsAsEmpty(const QString &field)
{
    // As ApplyChurchDefaults and MissingChurchFields read them.
    static const QStringList emptyWhenNull = {QStringLiteral("ChStreet"), QStringLiteral("Tax Number"),
                                              QStringLiteral("Pastor"),   QStringLiteral("Telephone"),
                                              QStringLiteral("Fax"),      QStringLiteral("EMail")};
    // The comparison ignores case, so "pastor" counts as Pastor.
    return emptyWhenNull.contains(field, Qt::CaseInsensitive);
}

namespace {

// Writes the fields onto the church row, compared inside the write with the values the form showed.
void WriteChurchRow(const QString &systemDbPath, const std::vector<ChurchFieldWrite> &writes)
{
    if (writes.empty())
        return;
    // Opened without OpenSystemDb, so any failure here is an engine error for the form to handle.
    const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(systemDbPath);
    db::Recordset row = database.OpenRecordset(QStringLiteral("System"), db::RecordsetType::Table);
    // A missing church row, which leaves nothing to compare against, is reported as the engine's
    // no-current-record error.
    if (row.Eof())
        throw db::EngineError(db::ErrorNumber::NoCurrentRecord);
    std::vector<std::pair<QString, QVariant>> shown;
    for (const ChurchFieldWrite &write : writes)
        shown.emplace_back(write.field, write.shown);
    // The shown values are handed over before Edit and the assignments, so the Update has them to
    // compare the row against.
    row.BeginChange(shown);
    row.Edit();
    for (const ChurchFieldWrite &write : writes)
        row.Field(write.field) = write.value;
    row.Update();
    row.Close();
}

} // namespace

void SaveChurchInfo(const QString &systemDbPath, const std::vector<ChurchFieldWrite> &writes)
{
    WriteChurchRow(systemDbPath, writes);
}

void SaveFormLetter(const QString &systemDbPath, const QVariant &letter, const QVariant &shown)
{
    // ChurchFieldWrite puts shown before value, so the arguments letter and shown are swapped into
    // that order here.
    WriteChurchRow(systemDbPath, {{QStringLiteral("Letter"), shown, letter}});
}

datastore::KeptRows KeptSystemRows()
{
    // Names the System table together with the text saying that the church's record is kept.
    return {QStringLiteral("System"), {}, QStringLiteral("The church's own record is kept.")};
}

} // namespace vestrel::startup
