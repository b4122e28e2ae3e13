/*
 * In-memory user directory for the login tests: rows holds each row under its upper-cased name,
 * and setting failWith turns every Find into an engine error, so tests can drive LoginRules
 * through found, missing and failing look-ups.
 */
#pragma once

#include "db/EngineError.h"
#include "shell/LoginRules.h"

#include <map>
#include <optional>

namespace vestrel::test {

// Users kept in memory; failWith makes every look-up throw that engine error.
class FakeUsers : public shell::UserDirectory
{
public:
    std::optional<shell::UserRow> Find(const QString &upperName) override
    {
        if (failWith)
            throw db::EngineError(*failWith);
        const auto it = rows.find(upperName);
        if (it == rows.end())
            return std::nullopt;
        return it->second;
    }
    void StorePassword(const QString &upperName, const QString &hash) override
    {
        // operator[] makes a default row for a name that is absent, so storing a password for an
        // unknown name adds a row and never fails.
        rows[upperName].password = hash;
    }

    std::map<QString, shell::UserRow> rows;
    std::optional<db::ErrorNumber> failWith;
};

} // namespace vestrel::test
