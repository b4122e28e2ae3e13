// A grid over a table larger than a screen: the rows come in as the view reaches them, cells are read and
// formatted only when asked for, and the data control's own record stays where the form put it.

#include "ui/DataGrid.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/DataFiles.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempFolders.h"
#include "ui/DataControl.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

// More gifts than a few pages of a table's row ids.
constexpr int kGifts = 2500;

class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::CreateParishFile(folders.Root());
        const QString path = folders.Root() + QStringLiteral("/Parishio.mdb");
        // Gift k (1 to 2500) of the loose collection is of k dollars, so a row shows which gift it is.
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
    EXPECT_EQ(Shown(kGifts - 1), "2500.00");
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
    EXPECT_EQ(Shown(kGifts - 2), "2500.00");
}

// Every row the grid gives, read through the model as a view would, against the same rows read in one
// statement: in table order after a row far down is deleted, in a sorted order, after a cell typed in the
// grid is written and after a row is deleted.
TEST_F(DataGridTest, EveryRowShownIsTheRowTheFileHoldsThroughSortEditAndDelete)
{
    const QString sorted = QStringLiteral("Select * from Donations order by [Donation Date] desc, Amount");
    const QString path = folders.Root() + QStringLiteral("/Parishio.mdb");
    ui::RecordsetModel &model = grid->Model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto expectSameRows = [&](const char *when,
                                    const QString &order = QStringLiteral("\"Donation Date\" DESC, Amount")) {
        SCOPED_TRACE(when);
        QStringList expected;
        for (const QVariantList &row :
             test::QueryRows(path, QStringLiteral("SELECT Amount, Fund FROM Donations ORDER BY ") + order))
            expected << QStringLiteral("%1.00 %2").arg(row[0].toInt()).arg(row[1].toString());
        model.FetchTo(-1);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << Shown(row) + u' ' + model.index(row, 1).data().toString();
        EXPECT_EQ(model.RowsStored(), expected.size());
        EXPECT_EQ(shown, expected);
    };

    // Rows far from the first screen are read only as they are reached.
    grid->setCurrentIndex(model.index(10, 0));
    model.FetchTo(2200);
    grid->setCurrentIndex(model.index(2200, 0));
    data->DeleteRecord();
    expectSameRows("a row deleted in table order", QStringLiteral("rowid"));

    data->SetRecordsetType(db::RecordsetType::Dynaset);
    data->SetRecordSource(sorted);
    data->Refresh();
    expectSameRows("sorted");

    grid->SetEditing({{},
                      [](int, int, const QVariant &typed, QVariant &stored, QString &shown) {
                          stored = typed;
                          shown = typed.toString();
                          return std::optional<QString>();
                      },
                      [this](const QByteArray &bookmark, const std::map<int, QVariant> &cells) {
                          data->GoTo(bookmark);
                          db::Recordset &records = data->Recordset();
                          records.Edit();
                          for (const auto &[column, value] : cells)
                              records.Field(column == 0 ? "Amount" : "Fund") = value;
                          records.Update();
                          data->NotifyRowsChanged();
                          return true;
                      },
                      {}});
    const QString gift = Shown(900);
    ASSERT_TRUE(model.setData(model.index(900, 1), QStringLiteral("B")));
    ASSERT_TRUE(model.WritePending());
    EXPECT_EQ(Shown(900), gift);
    expectSameRows("a cell written");

    grid->setCurrentIndex(model.index(950, 0));
    data->DeleteRecord();
    expectSameRows("a row deleted");
    EXPECT_EQ(model.RowsStored(), kGifts - 2);
}

// The current record deleted elsewhere while the grid still has rows to read: painting those rows says
// nothing and leaves the cursor on the lost record, so the form's next Edit finds it gone instead of taking
// the last row read for its record.
TEST_F(DataGridTest, ACurrentRecordDeletedElsewhereStaysCurrentWhileTheGridReadsOn)
{
    const QString path = folders.Root() + QStringLiteral("/Parishio.mdb");
    const struct
    {
        const char *what;
        db::RecordsetType type;
        int options;
        QString source;
    } kinds[] = {
        {"table", db::RecordsetType::Table, db::NoOptions, QStringLiteral("Donations")},
        {"query", db::RecordsetType::Dynaset, db::NoOptions, QStringLiteral("Select * from Donations")},
        {"sorted query read as reached", db::RecordsetType::Dynaset, db::RowsAsReached,
         QStringLiteral("Select * from Donations order by Amount")},
    };
    form.show();
    // Gift 10 goes first, then 11 and 12: each stands at row 9 once the ones before it are gone.
    const int row = 9;
    int gift = 10;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        data->SetRecordsetType(kind.type);
        data->SetRecordsetOptions(kind.options);
        data->SetRecordSource(kind.source);
        data->Refresh();
        ui::RecordsetModel &model = grid->Model();
        ASSERT_EQ(Shown(row), QStringLiteral("%1.00").arg(gift));
        grid->setCurrentIndex(model.index(row, 0));
        ASSERT_EQ(Current(), gift);
        const QByteArray lost = data->Recordset().Bookmark();

        // Deleted through another handle on the file, as another window deletes it.
        db::Recordset other = db::DBEngine::Workspaces(0).OpenDatabase(path).OpenRecordset(
            QStringLiteral("Donations"), db::RecordsetType::Dynaset);
        other.FindFirst(QStringLiteral("Amount = %1").arg(gift));
        ASSERT_FALSE(other.NoMatch());
        other.Delete();
        EXPECT_NO_THROW({
            model.FetchTo(700);
            grid->scrollTo(model.index(700, 0));
            static_cast<void>(grid->grab());
            EXPECT_FALSE(Shown(700).isEmpty());
            grid->scrollTo(model.index(0, 0));
            static_cast<void>(grid->grab());
        });
        EXPECT_EQ(data->Recordset().Place(), lost);
        EXPECT_EQ(grid->currentIndex().row(), row);
        try {
            data->Edit();
            ADD_FAILURE() << "Edit began on another record";
            data->CancelUpdate();
        } catch (const db::EngineError &error) {
            EXPECT_TRUE(error.Is(db::ErrorNumber::RecordDeleted)) << error.Number();
        }
        EXPECT_TRUE(boxes.Boxes().empty());
        ++gift;
    }
}

} // namespace
