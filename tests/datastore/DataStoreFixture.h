#pragma once

#include "datastore/DataStoreContext.h"
#include "datastore/DbCreator.h"
#include "datastore/Schema.h"

#include "QtPrinters.h"
#include "db/Engine.h"
#include "support/TempFolders.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace vestrel::test {

// A program folder and a data folder for one test, with the context the data store reads.
class DataStoreTest : public ::testing::Test
{
protected:
    DataStoreTest();

    db::Database Open(const QString &fileName) const;
    QString DataPath(const QString &fileName) const { return context.DataPath(fileName); }

    // A file of the data folder made from a copy of a schema that `change` turns into an older layout.
    void MakeOlderFile(const datastore::DatabaseSpec &schema,
                       const std::function<void(datastore::DatabaseSpec &)> &change) const;

    // Tables with their fields (name, type, size, flags, in order), indexes and row counts, the stored
    // queries with their text and the relations: two files are alike when their texts are equal.
    static QString Structure(const db::Database &database);

    TempFolders folders;
    datastore::DataStoreContext context;
};

// The fields of a decl table, with the names of `drop` left out.
std::vector<datastore::FieldSpec> FieldsWithout(const datastore::TableSpec &table, const QStringList &drop);

} // namespace vestrel::test
