#include "db/SqlDialect.h"

#include "db/EngineError.h"

namespace vestrel::db {

const TranslatedSql &TranslateSql(const QString &, const SchemaLookup &)
{
    throw EngineError(3075);
}

QString TranslateCondition(const QString &, const QString &, const SchemaLookup &)
{
    throw EngineError(3075);
}

void ClearSqlTranslationCache() {}

} // namespace vestrel::db
