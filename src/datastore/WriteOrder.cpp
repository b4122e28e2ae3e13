#include "datastore/WriteOrder.h"

#include "datastore/FileNames.h"

#include <algorithm>
#include <utility>

namespace vestrel::datastore {

namespace {

// A file's place in the order: the data files as DataFile lists them, the rest after them.
std::pair<int, QString> Rank(const db::Database &file)
{
    const QString path = file.Name();
    const std::optional<DataFile> known = DataFileNamed(path);
    return {known ? static_cast<int>(*known) : static_cast<int>(kDataFiles.size()), path.toCaseFolded()};
}

} // namespace

void LockInWriteOrder(std::vector<db::Database> files)
{
    std::sort(files.begin(), files.end(),
              [](const db::Database &a, const db::Database &b) { return Rank(a) < Rank(b); });
    for (const db::Database &file : files)
        file.LockForWriting();
}

} // namespace vestrel::datastore
