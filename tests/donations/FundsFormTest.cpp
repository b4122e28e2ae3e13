#include "donations/FundsForm.h"
#include "db/DBEngine.h"
#include "donations/rules/FundCodes.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace vestrel::test {
namespace {

using donations::FundsForm;

// A new Parishio.mdb: its Funds table holds the regular fund and A to Y (26 rows).
class FundsFormTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateParishFile(folders.DataDir()); }

    QString Path() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QLineEdit *Name(FundsForm &form, int i) const
    {
        return static_cast<QLineEdit *>(Control(&form, QStringLiteral("TextName(%1)").arg(i)));
    }
    QVariantList Fund(const QString &code) const
    {
        const auto rows =
            QueryRows(Path(), QStringLiteral("select Code, Name from Funds where Code = ?"), {code});
        return rows.empty() ? QVariantList() : rows.front();
    }
    // Shows the form as the user gets it and focuses a fund's name.
    void Open(FundsForm &form, int index)
    {
        form.OpenForm([this](const QString &code) { answer = code; });
        form.show();
        QApplication::setActiveWindow(&form);
        Name(form, index)->setFocus();
    }

    TempFolders folders;
    FakeServices services{folders};
    std::optional<QString> answer;
};

// Two computers opening the funds at once: the codes are read inside the write that adds the missing ones,
// so the code the other computer added meanwhile is not added twice.
TEST_F(FundsFormTest, ACodeAddedElsewhereMeanwhileIsAddedOnce)
{
    const db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(Path());
    ChangeMeanwhile other(Path(), QStringLiteral("INSERT INTO Funds (Code) VALUES ('Z')"));
    ASSERT_TRUE(other.Held());
    EXPECT_EQ(donations::AddMissingFunds(parish), 9);
    EXPECT_TRUE(other.Committed());
    EXPECT_EQ(QueryRows(Path(), QStringLiteral("select count(*), count(distinct Code) from Funds")),
              (std::vector<QVariantList>{{36LL, 36LL}}));
}

TEST_F(FundsFormTest, ShowsAllThirtySixCodesWhatever26Or35RowsTheTableHeld)
{
    for (bool upgraded : {false, true}) {
        SCOPED_TRACE(upgraded ? "35 rows" : "26 rows");
        TempFolders own;
        CreateParishFile(own.DataDir());
        const QString path = own.DataDir() + QStringLiteral("/Parishio.mdb");
        if (upgraded) {
            for (char c = '1'; c <= '9'; ++c)
                InsertRow(path, QStringLiteral("Funds"),
                          {{QStringLiteral("Code"), QString(QChar::fromLatin1(c))}});
        }
        FundsForm form(services, path);
        ASSERT_TRUE(form.Loaded());
        EXPECT_EQ(QueryRows(path, QStringLiteral("select count(*) from Funds")).at(0).at(0), 36LL);
        EXPECT_EQ(Name(form, 0)->text(), QStringLiteral("Regular Sunday"));
        const QString codes[] = {QStringLiteral("   "), QStringLiteral("  A"), QStringLiteral("  Z"),
                                 QStringLiteral("  1"), QStringLiteral("  9")};
        const int boxes[] = {0, 1, 26, 27, 35};
        for (int k = 0; k < 5; ++k) {
            auto *code =
                static_cast<QLineEdit *>(Control(&form, QStringLiteral("TextCode(%1)").arg(boxes[k])));
            EXPECT_EQ(code->text(), codes[k]);
        }
    }
}

TEST_F(FundsFormTest, ARenamedFundIsSavedAndAcceptedAsItsCode)
{
    {
        FundsForm form(services, Path());
        Open(form, 2);
        Type(&form, QStringLiteral("TextName(2)"), QStringLiteral("building"));
        Press(&form, QStringLiteral("TextName(2)"), Qt::Key_Return);
        EXPECT_EQ(answer, QStringLiteral("B"));
        EXPECT_EQ(Fund(QStringLiteral("B")), (QVariantList{QStringLiteral("B"), QStringLiteral("Building")}));
    }
    // The regular fund answers one blank; Page Down accepts anywhere.
    answer.reset();
    FundsForm form(services, Path());
    Open(form, 0);
    Press(&form, QStringLiteral("TextName(0)"), Qt::Key_PageDown);
    EXPECT_EQ(answer, QStringLiteral(" "));
}

TEST_F(FundsFormTest, AnEmptyFundIsRefusedAndCancelAnswersNothing)
{
    FundsForm form(services, Path());
    Open(form, 26); // Z: added by the form, without a name
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(&form, QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("You have selected an empty fund."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Entry Error"));
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(form.isVisible());

    // A name typed for Z is saved, then the pick is taken back.
    Type(&form, QStringLiteral("TextName(26)"), QStringLiteral("Youth"));
    Name(form, 25)->setFocus();
    EXPECT_EQ(Fund(QStringLiteral("Z")), (QVariantList{QStringLiteral("Z"), QStringLiteral("Youth")}));
    Press(&form, QStringLiteral("TextName(25)"), Qt::Key_Escape);
    EXPECT_FALSE(answer.has_value());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FundsFormTest, UpAndDownWrapAndCodeBoxesPointAtTheirName)
{
    FundsForm form(services, Path());
    Open(form, 0);
    Press(&form, QStringLiteral("TextName(0)"), Qt::Key_Up);
    EXPECT_TRUE(Name(form, 35)->hasFocus());
    Press(&form, QStringLiteral("TextName(35)"), Qt::Key_Down);
    EXPECT_TRUE(Name(form, 0)->hasFocus());
    QTest::mouseClick(Control(&form, QStringLiteral("TextCode(13)")), Qt::LeftButton);
    EXPECT_TRUE(Name(form, 13)->hasFocus());
}

TEST_F(FundsFormTest, ANameTooLongForTheTableIsRefusedAndTheOldOneKept)
{
    FundsForm form(services, Path());
    Open(form, 5); // E: its box takes any length
    Type(&form, QStringLiteral("TextName(5)"), QStringLiteral("A name far too long for it"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    form.UpdateFund(5);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_TRUE(Fund(QStringLiteral("E")).at(1).isNull());
}

// A name typed over one the other computer changed after the window showed it is refused with nothing
// written and the typing kept; the window shows the funds as they now stand, and Accept then saves the name
// typed over the new one.
TEST_F(FundsFormTest, ANameRenamedElsewhereMeanwhileIsRefusedThenSavedOverTheNewOne)
{
    const QString funds = QStringLiteral("select Code, Name from Funds order by Code");
    FundsForm form(services, Path());
    Open(form, 2);
    Type(&form, QStringLiteral("TextName(2)"), QStringLiteral("building"));
    std::vector<QVariantList> stored;
    {
        ChangeMeanwhile other(Path(), QStringLiteral("UPDATE Funds SET Name = 'Roof' WHERE Code = 'B'; "
                                                     "UPDATE Funds SET Name = 'Choir' WHERE Code = 'C'"));
        ASSERT_TRUE(other.Held());
        services.boxes.Answer(ui::MsgAnswer::OK);
        Click(&form, QStringLiteral("AcceptButton"));
        ASSERT_TRUE(other.Committed());
        stored = QueryRows(Path(), funds);
    }
    EXPECT_EQ(
        services.boxes.Last().text,
        QStringLiteral("Fund B was renamed on another computer while this window was open, so your name for "
                       "it was not saved. The funds are shown as they now stand, with what you typed kept: "
                       "accept again to save that."));
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(Fund(QStringLiteral("B")), (QVariantList{QStringLiteral("B"), QStringLiteral("Roof")}));
    EXPECT_EQ(Name(form, 2)->text(), QStringLiteral("Building"));
    EXPECT_EQ(Name(form, 3)->text(), QStringLiteral("Choir"));

    Click(&form, QStringLiteral("AcceptButton"));
    EXPECT_EQ(answer, QStringLiteral("B"));
    std::vector<QVariantList> expected = stored;
    for (QVariantList &row : expected)
        if (row.at(0) == QStringLiteral("B"))
            row[1] = QStringLiteral("Building");
    EXPECT_EQ(QueryRows(Path(), funds), expected);
}

} // namespace
} // namespace vestrel::test
