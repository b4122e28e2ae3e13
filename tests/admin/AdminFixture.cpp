#include "AdminFixture.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace vestrel::test {

AdminTest::AdminTest()
{
    QDir().mkpath(folders.DataDir());
    CreateParishFile(folders.DataDir());
    CreateSacramentFile(folders.DataDir());
    CreateLookupFile(folders.DataDir());
}

std::vector<QVariantList> AdminTest::TableRows(const QString &path, const QString &table) const
{
    return QueryRows(path, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2, 3").arg(table));
}

void AdminTest::RefuseWrites(const QString &path, const QString &table, const QString &when,
                             const QString &condition)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QString sql = QStringLiteral("CREATE TRIGGER \"Refuse%1\" BEFORE %2 ON \"%1\" WHEN %3 BEGIN "
                                       "SELECT RAISE(ABORT, 'refused by the test'); END")
                            .arg(table, when, condition);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace vestrel::test
