#pragma once

#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vestrel::shell {
class MDIForm1;
}

namespace vestrel::test {

// Gives a main window the administration commands as the program wires them (no statistics to rebuild).
void WireAdministration(shell::MDIForm1 &window);

// A data folder with the parish, sacrament and lookup files, made by the program's creators.
class AdminTest : public ::testing::Test
{
protected:
    AdminTest();

    QString Data(const QString &file) const { return folders.DataDir() + QLatin1Char('/') + file; }
    // Every row of a table in a fixed order, for comparing a file before and after.
    std::vector<QVariantList> TableRows(const QString &path, const QString &table) const;
    // A trigger that refuses a write to a table, made with raw SQLite.
    static void RefuseWrites(const QString &path, const QString &table, const QString &when,
                             const QString &condition = QStringLiteral("1"));

    TempFolders folders;
};

// A folder in memory where the system has one, for files rewritten many times over: the kills then test the
// writes' order rather than the disk's speed (a killed process loses nothing the kernel holds).
QString MemoryFolderBase();

// Runs `work` in a child process and kills it `delay` microseconds after the child calls the function it is
// handed (saying it has begun), or as soon as it has finished, whichever comes first. The child never
// returns into the test. Gives whether it had finished; fails the test when it ended any other way.
bool KillDuring(const std::function<void(const std::function<void()> &begun)> &work, int delay);

// Runs `work` in a child once to its end and then `kills` times killed at moments spread over its run and a
// little beyond, the moments drawn from `seed`. `fresh` sets the files up before each run; `left` looks at
// what each run left: its number (-1 for the whole first run) and whether the child had finished.
void KillAcrossRuns(unsigned seed, int kills, const std::function<void()> &fresh,
                    const std::function<void()> &work,
                    const std::function<void(int kill, bool finished)> &left);

} // namespace vestrel::test
