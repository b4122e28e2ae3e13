#pragma once

#include "db/Engine.h"
#include "db/SqlExtensions.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace vestrel::test {

// Runs code and gives the engine error number it threw (0 when it threw none).
inline int ErrorOf(const std::function<void()> &code)
{
    try {
        code();
    } catch (const db::EngineError &error) {
        return error.Number();
    }
    return 0;
}

// The words of the engine's refusal of `code`; empty when it went through.
inline QString WordsOf(const std::function<void()> &code)
{
    try {
        code();
    } catch (const db::EngineError &error) {
        return error.Description();
    }
    return {};
}

struct FieldSpec
{
    const char *name;
    db::FieldType type;
    int size = 0;
    bool required = false;
    bool allowZeroLength = false;
};

// Appends a table with its fields, and indexes given as {name, field list, primary, unique}.
struct IndexSpec
{
    const char *name;
    const char *fields;
    bool primary = false;
    bool unique = false;
};

inline void MakeTable(const db::Database &database, const char *name, std::initializer_list<FieldSpec> fields,
                      std::initializer_list<IndexSpec> indexes = {})
{
    db::TableDef table = database.CreateTableDef(QString::fromUtf8(name));
    for (const FieldSpec &decl : fields) {
        db::Field field = table.CreateField(QString::fromUtf8(decl.name), decl.type, decl.size);
        field.SetRequired(decl.required);
        field.SetAllowZeroLength(decl.allowZeroLength);
        table.Fields().Append(field);
    }
    // The first index goes in with the table's definition, the others after the table is appended.
    bool appended = false;
    for (const IndexSpec &decl : indexes) {
        db::Index index = table.CreateIndex(QString::fromUtf8(decl.name));
        index.SetFields(QString::fromUtf8(decl.fields));
        index.SetPrimary(decl.primary);
        index.SetUnique(decl.unique);
        table.Indexes().Append(index);
        if (!appended)
            database.TableDefs().Append(table);
        appended = true;
    }
    if (!appended)
        database.TableDefs().Append(table);
}

// A small parish file: families, donations and weekly totals.
inline db::Database MakeParishFile(const QString &path)
{
    db::Database db =
        db::DBEngine::Workspaces(0).CreateDatabase(path, QStringLiteral(";LANGID=0x0809;CP=1252;COUNTRY=0"));
    using db::FieldType;
    MakeTable(db, "Parishioners",
              {{"ID", FieldType::Integer, 0, true},
               {"Last Name", FieldType::Text, 20, true},
               {"First Name", FieldType::Text, 20, false, true},
               {"Envelope", FieldType::Text, 6, false, true},
               {"Baptized", FieldType::Boolean},
               {"Birth Date", FieldType::Date},
               {"Total Donations", FieldType::Currency},
               {"Remarks", FieldType::Memo, 0, false, true}},
              {{"ParEnvel", "Envelope"}, {"ParID", "ID", true, true}});
    MakeTable(db, "Donations",
              {{"ID", FieldType::Integer, 0, true},
               {"Donation Date", FieldType::Date},
               {"Fund", FieldType::Text, 1, false, true},
               {"Amount", FieldType::Currency}},
              {{"DonID", "ID"}, {"DonDate", "[Donation Date]"}});
    MakeTable(db, "Weekly",
              {{"Donation Date", FieldType::Date},
               {"Fund", FieldType::Text, 1, false, true},
               {"Total", FieldType::Currency}},
              {{"Weekly", "[Donation Date];Fund"}});
    return db;
}

// Every family row as text, in ID order.
inline std::vector<QStringList> FamilyRows(db::Database &db)
{
    std::vector<QStringList> all;
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Select * From Parishioners Order By ID"),
                                        db::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (const db::FieldValue &field : rs.Fields())
            row << field.ToString();
        all.push_back(row);
    }
    return all;
}

// A test on a small parish file.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = folders.Path(QStringLiteral("Parishio.mdb"));
        db = MakeParishFile(path);
    }

    void TearDown() override
    {
        if (db::DBEngine::Workspaces(0).InTransaction())
            db::DBEngine::Workspaces(0).Rollback();
    }

    // Writes past the engine's rules, as an older program or another tool could have.
    void WriteRaw(const char *sql)
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        db::RegisterSqlExtensions(raw); // the functions the file's triggers call
        char *error = nullptr;
        const QByteArray text = QByteArrayLiteral("PRAGMA ignore_check_constraints = 1; ") + sql;
        EXPECT_EQ(sqlite3_exec(raw, text.constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    }

    void AddFamily(int id, const QString &lastName, const QString &envelope = QString())
    {
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
        rs.AddNew();
        rs.Field("ID") = id;
        rs.Field("Last Name") = lastName;
        if (!envelope.isNull())
            rs.Field("Envelope") = envelope;
        rs.Update();
    }

    // Only Adams (1) and Brown (2), whatever the case before left.
    void OnlyTwoFamilies()
    {
        db.Execute(QStringLiteral("Delete From Parishioners"));
        AddFamily(1, QStringLiteral("Adams"));
        AddFamily(2, QStringLiteral("Brown"));
    }

    TempFolders folders;
    QString path;
    db::Database db;
};

} // namespace vestrel::test
