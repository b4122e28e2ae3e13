// A grid over a table larger than a screen: the rows come in as the view reaches them, cells are read and
// formatted only when asked for, and the data control's own record stays where the form put it.

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempFolders.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

constexpr int kGifts = 1000;

class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::CreateParishFile(folders.Root());
        const QString path = folders.Root() + QStringLiteral("/Parishio.mdb");
        // Gift k (1 to 1000) of the loose collection is of k dollars, so a row shows which gift it is.
        test::QueryRows(path, QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n "
                                             "WHERE k < %1) INSERT INTO Donations (ID, \"Donation Date\", "
                                             "Amount, Fund) SELECT 0, 46000 + k / 7, k, 'A' FROM n")
                                  .arg(kGifts));
        data = new ui::DataControl(boxes, QStringLiteral("Data1"), &form);
        data->SetDatabaseName(path);
        data->SetRecordsetType(db::RecordsetType::Table);
        data->SetRecordSource(QStringLiteral("Donations"));
        data->Refresh();
        grid = new ui::DataGrid(*data,
                                {{QStringLiteral("Amount"), QStringLiteral("Amount"), Qt::AlignRight,
                                  [this](const db::FieldValue &field) {
                                      ++formatted;
                                      return ui::FieldText(field);
                                  }},
                                 {QStringLiteral("Fund"), QStringLiteral("Fund")}},
                                QStringLiteral("Grid"), &form);
        grid->resize(400, 300);
    }

    QString Shown(int row) const { return grid->Model().index(row, 0).data().toString(); }
    int Current() const { return data->Field(QStringLiteral("Amount")).ToInt(); }

    test::TempFolders folders;
    test::ScriptedMessageBoxes boxes;
    QWidget form;
    ui::DataControl *data = nullptr;
    ui::DataGrid *grid = nullptr;
    int formatted = 0;
};

TEST_F(DataGridTest, RowsComeInStepsAndOnlyTheRowsAskedForAreRead)
{
    ui::RecordsetModel &model = grid->Model();
    EXPECT_EQ(model.RowsStored(), kGifts);
    EXPECT_LT(model.rowCount(), kGifts);
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(Shown(5), "6.00");
    const int oneBlock = formatted;
    EXPECT_LE(oneBlock, 64);

    model.FetchTo(700);
    EXPECT_EQ(model.rowCount(), 701);
    EXPECT_EQ(Shown(700), "701.00");
    EXPECT_LE(formatted, 2 * oneBlock);
    // Reading rows leaves the form's record where it was.
    EXPECT_EQ(Current(), 1);

    // A row chosen in the grid is the control's record, and the control's moves bring the grid along.
    grid->setCurrentIndex(model.index(650, 1));
    EXPECT_EQ(Current(), 651);
    data->MoveLast();
    EXPECT_EQ(grid->currentIndex().row(), kGifts - 1);
    EXPECT_EQ(model.rowCount(), kGifts);
}

TEST_F(DataGridTest, CtrlEndReachesTheLastRowOfTheWholeTable)
{
    form.show();
    grid->setFocus();
    EXPECT_LT(grid->Model().rowCount(), kGifts);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), kGifts - 1);
    EXPECT_EQ(Current(), kGifts);
    EXPECT_EQ(Shown(kGifts - 1), "1000.00");
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Current(), 1);
}

TEST_F(DataGridTest, APendingChangeIsNeverMovedAndDeletedRowsGiveUpTheirPlaces)
{
    ui::RecordsetModel &model = grid->Model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.FetchTo(-1);
    data->Edit();
    // A row not read yet cannot be read now: the control's cursor holds the change.
    EXPECT_EQ(Shown(900), "");
    EXPECT_EQ(data->EditMode(), db::EditMode::InProgress);
    data->CancelUpdate();
    EXPECT_EQ(Shown(900), "901.00");

    grid->setCurrentIndex(model.index(10, 0));
    data->DeleteRecord();
    EXPECT_EQ(model.RowsStored(), kGifts - 1);
    EXPECT_EQ(model.rowCount(), kGifts - 1);
    EXPECT_EQ(Shown(10), "12.00");
    EXPECT_EQ(Current(), 12);
    EXPECT_EQ(grid->currentIndex().row(), 10);
    EXPECT_EQ(Shown(kGifts - 2), "1000.00");
}

} // namespace
