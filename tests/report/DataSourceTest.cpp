/*
 * Attaches a plain SQLite file built directly with sqlite3. It checks that DataSource derives
 * field types from the declared column types, that one file named two ways maps to one schema, and
 * that table lookup ignores case.
 */
#include "report/DataSource.h"
#include "support/TempFolders.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace vestrel::test {
namespace {

using db::FieldType;
using report::DataSource;

// A file made by other means than the program's creators keeps no field descriptions: the declared column
// types say what each field holds.
TEST(DataSourceTest, FieldTypesComeFromTheDeclarationsWhereTheFileDescribesNone)
{
    TempFolders folders;
    QDir().mkpath(folders.DataDir());
    const QString path = folders.DataDir() + QStringLiteral("/Plain.db");
    sqlite3 *file = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &file), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(file,
                           "CREATE TABLE Gifts (Amount CURRENCY, Given DATETIME, Thanked YESNO, Note MEMO, "
                           "Name VARCHAR(40), Number LONG, Envelope SMALLINT, Rate DOUBLE, Other BLOB)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closing the handle before attaching leaves the table written to disk for DataSource to open.
    sqlite3_close(file);

    DataSource source;
    const QString schema = source.Attach(path);
    EXPECT_EQ(source.Attach(folders.DataDir() + QStringLiteral("\\PLAIN.DB")), schema)
        << "the same file, named another way, is attached once";
    std::vector<FieldType> types;
    for (const DataSource::ColumnInfo &c : source.Columns(schema, QStringLiteral("gifts")))
        types.push_back(c.type);
    // Declared types map by name: VARCHAR becomes Text, SMALLINT Integer and LONG Long, and the
    // unknown BLOB falls back to Text.
    EXPECT_EQ(types, (std::vector<FieldType>{FieldType::Currency, FieldType::Date, FieldType::Boolean,
                                             FieldType::Memo, FieldType::Text, FieldType::Long,
                                             FieldType::Integer, FieldType::Double, FieldType::Text}));
    EXPECT_TRUE(source.Columns(schema, QStringLiteral("Nowhere")).empty());
    // An unknown table gives no columns, whereas a missing file throws.
    EXPECT_THROW(source.Attach(folders.DataDir() + QStringLiteral("/Missing.db")), report::ReportError);
}

} // namespace
} // namespace vestrel::test
