/*
 * Checks the pledge store functions on a live dynaset over family 5's pledges. Adding returns a
 * bookmark that reaches the new row, changing writes only the fields the Pledge sets, and deleting
 * removes the current row. A value the table refuses throws, writes nothing and leaves no edit
 * open. Results are checked by a separate query, not through the recordset.
 */
#include "donations/rules/PledgeStore.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using Rows = std::vector<QVariantList>;

// Parishio.mdb with family 5's pledge to fund A: 500.1234 pledged (an amount stored to the ten-thousandth),
// 100 paid, a schedule and a note.
class PledgeStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateParishFile(folders.DataDir());
        InsertRow(Path(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), 5}, {QStringLiteral("Last Name"), QStringLiteral("Brown")}});
        InsertRow(Path(), QStringLiteral("Pledges"),
                  {{QStringLiteral("Parishioner ID"), 5},
                   {QStringLiteral("Fund"), QStringLiteral("A")},
                   {QStringLiteral("Schedule"), QStringLiteral("Monthly")},
                   {QStringLiteral("Amount"), 500.1234},
                   {QStringLiteral("Paid"), 100.0},
                   {QStringLiteral("Pledge"), QStringLiteral("Roof")}});
        parish = db::DBEngine::Workspaces(0).OpenDatabase(Path());
        // The recordset covers only family 5, so MoveFirst always lands on the fund A pledge made
        // above.
        rows = parish.OpenRecordset(QStringLiteral("Select * from Pledges Where [Parishioner ID] = 5"),
                                    db::RecordsetType::Dynaset);
    }

    QString Path() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    Rows Pledges() const
    {
        // Ordered by rowid, so the pledge from SetUp comes first and any added one after it.
        return QueryRows(Path(),
                         QStringLiteral("SELECT \"Parishioner ID\", Fund, Schedule, Amount, Paid, Pledge "
                                        "FROM Pledges ORDER BY rowid"));
    }

    TempFolders folders;
    db::Database parish;
    db::Recordset rows;
};

TEST_F(PledgeStoreTest, APledgeIsAddedChangedKeepingWhatWasNotTypedAndDeleted)
{
    donations::Pledge added;
    added.familyId = 5;
    added.fund = QStringLiteral("B");
    added.schedule = QString();
    added.amount = db::Currency::FromWhole(250);
    // A default Currency is stored as 0.0 and the empty schedule as Null, as the expected second
    // row shows.
    added.paid = db::Currency();
    added.note = QStringLiteral("Hall");
    const QByteArray bookmark = donations::AddPledge(rows, added);
    rows.SetBookmark(bookmark);
    EXPECT_EQ(rows.Field(QStringLiteral("Fund")).ToString(), QStringLiteral("B"));

    // A change gives only what was typed: the amount left alone stays to the ten-thousandth; an emptied
    // text becomes Null.
    rows.MoveFirst();
    donations::Pledge changed;
    changed.familyId = 5;
    changed.paid = db::Currency::FromWhole(150);
    changed.note = QString();
    // Only familyId, paid and note are set, so amount, fund and schedule keep their stored values;
    // 500.1234 survives unrounded, and the empty note turns Pledge into Null.
    donations::ChangePledge(rows, changed);
    EXPECT_EQ(Pledges(),
              (Rows{{5LL, "A", "Monthly", 500.1234, 150.0, {}}, {5LL, "B", {}, 250.0, 0.0, "Hall"}}));

    rows.SetBookmark(bookmark);
    // Deletes the row the bookmark made current, here the fund B pledge added above.
    donations::DeletePledge(rows);
    EXPECT_EQ(Pledges(), (Rows{{5LL, "A", "Monthly", 500.1234, 150.0, {}}}));
}

TEST_F(PledgeStoreTest, ARefusedPledgeWritesNothingAndLeavesNoChangePending)
{
    donations::Pledge tooLong;
    tooLong.familyId = 5;
    // Twenty-six characters, longer than the Schedule column takes, so the engine refuses both the
    // change and the add.
    tooLong.schedule = QString(26, QLatin1Char('W'));
    rows.MoveFirst();
    EXPECT_THROW(donations::ChangePledge(rows, tooLong), db::EngineError);
    // After the throw the recordset must be back out of edit mode, so the following AddPledge
    // starts clean.
    EXPECT_EQ(rows.EditMode(), db::EditMode::None);
    EXPECT_THROW(donations::AddPledge(rows, tooLong), db::EngineError);
    EXPECT_EQ(rows.EditMode(), db::EditMode::None);
    // Paid is still 100 and the note still Roof: neither refused call reached the file.
    EXPECT_EQ(Pledges(), (Rows{{5LL, "A", "Monthly", 500.1234, 100.0, "Roof"}}));
}

} // namespace
} // namespace vestrel::test
