/*
 * Tests SacSortForm, the dialog that asks how to sort a register. It offers three options; the
 * third opens a list of the table's sortable fields. The answers Choice, SelectedField and
 * OrderByField are read after the dialog closes. The Sorting fixture opens the form for a register
 * kind with a field lister that records which file and table it was asked for and returns a fixed
 * field list. It then waits until the window is active so that key clicks reach it.
 */
#include "shared/SacSortForm.h"

#include "db/DBEngine.h"
#include "support/FakeServices.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using db::FieldType;
using shared::SacSortForm;

namespace {

struct Sorting
{
    test::FakeServices services;
    SacSortForm form{services};
    QStringList opened;

    explicit Sorting(int kind)
    {
        // The lister takes the place of reading the file, so these tests need no database; the
        // last test sets no lister and reads a real file.
        form.SetFieldLister([this](const QString &file, const QString &table) {
            opened << file << table;
            return QList<shared::FieldInfo>{{QStringLiteral("Last Name"), FieldType::Text},
                                            {QStringLiteral("Remarks"), FieldType::Memo},
                                            {QStringLiteral("Baptism Date"), FieldType::Date},
                                            {QStringLiteral("Godparent"), FieldType::Text},
                                            {QStringLiteral("Certificate Issued"), FieldType::Boolean}};
        });
        form.OpenForm(kind, QStringLiteral("Baptism"), QStringLiteral("/data/Sacramen.mdb"));
        form.show();
        form.activateWindow();
        // The keyboard tests depend on the form being the active window, hence the wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QRadioButton *Option(int i)
    {
        return form.findChild<QRadioButton *>(QStringLiteral("OptionSort(%1)").arg(i));
    }
    QListWidget *Fields() { return form.findChild<QListWidget *>(QStringLiteral("LstFields")); }
};

} // namespace

TEST(SacSortForm, CaptionsByKindAndNoChoiceAtOpening)
{
    Sorting s(5);
    EXPECT_EQ(s.Option(0)->text(), QStringLiteral("Couple's Name"));
    EXPECT_EQ(s.Option(1)->text(), QStringLiteral("Wedding Date"));
    EXPECT_EQ(s.Option(2)->text(), QStringLiteral("Selected Field"));
    EXPECT_TRUE(s.Fields()->isHidden());
    // No option is chosen when the form opens, so Choice starts at -1.
    EXPECT_EQ(s.form.Choice(), -1);

    s.Option(1)->setChecked(true);
    // Page Down closes the form with the checked option as its choice.
    QTest::keyClick(s.Option(1), Qt::Key_PageDown);
    EXPECT_FALSE(s.form.isVisible());
    EXPECT_EQ(s.form.Choice(), 1);
}

// The arrows choose among the options in the order they stand ("Selected Field" first); Enter takes the
// option that has the focus, whichever was chosen before.
TEST(SacSortForm, ArrowsChooseAndEnterTakesTheFocusedOption)
{
    {
        Sorting s(1);
        // Selected Field stands first in key order, so the form opens with the focus there.
        EXPECT_TRUE(s.Option(2)->hasFocus()); // the keys start on the first option
        s.Option(0)->setFocus();
        QTest::keyClick(s.Option(0), Qt::Key_Down);
        EXPECT_TRUE(s.Option(1)->hasFocus());
        EXPECT_TRUE(s.Option(1)->isChecked());
        QTest::keyClick(s.Option(1), Qt::Key_Down); // the last stays
        EXPECT_TRUE(s.Option(1)->isChecked());
        QTest::keyClick(s.Option(1), Qt::Key_Up);
        EXPECT_TRUE(s.Option(0)->isChecked());
        EXPECT_FALSE(s.Option(1)->isChecked());
        // Up from the first of the other options wraps back to Selected Field, which checks it,
        // shows the field list and keeps the form open.
        QTest::keyClick(s.Option(0), Qt::Key_Up);
        EXPECT_TRUE(s.Option(2)->isChecked());
        EXPECT_FALSE(s.Fields()->isHidden());
        EXPECT_TRUE(s.form.isVisible());
    }
    {
        Sorting s(1);
        s.Option(0)->setChecked(true);
        s.Option(1)->setFocus();
        // Option 0 is checked, yet Enter answers with option 1 because option 1 has the focus.
        QTest::keyClick(s.Option(1), Qt::Key_Return);
        EXPECT_FALSE(s.form.isVisible());
        EXPECT_EQ(s.form.Choice(), 1);
    }
    {
        // Enter on "Selected Field" opens its list instead of closing without a field.
        Sorting s(1);
        s.Option(2)->setFocus();
        QTest::keyClick(s.Option(2), Qt::Key_Return);
        EXPECT_TRUE(s.form.isVisible());
        EXPECT_FALSE(s.Fields()->isHidden());
    }
}

TEST(SacSortForm, AFieldChosenByClickIsAnsweredQuoted)
{
    Sorting s(1);
    s.Option(2)->click();
    // Choosing Selected Field asks the lister for the fields of the opened file and table.
    EXPECT_EQ(s.opened, (QStringList{QStringLiteral("/data/Sacramen.mdb"), QStringLiteral("Baptism")}));
    ASSERT_FALSE(s.Fields()->isHidden());
    QStringList offered;
    for (int i = 0; i < s.Fields()->count(); ++i)
        offered << s.Fields()->item(i)->text();
    // The Memo and Boolean fields are left out and the rest are sorted.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Baptism Date"), QStringLiteral("Godparent"),
                                    QStringLiteral("Last Name")}));

    // Stepping with the arrows chooses nothing.
    s.Fields()->setFocus();
    s.Fields()->setCurrentRow(0);
    QTest::keyClick(s.Fields(), Qt::Key_Down);
    EXPECT_TRUE(s.form.isVisible());
    EXPECT_EQ(s.form.SelectedField(), QString());

    const QRect row = s.Fields()->visualItemRect(s.Fields()->item(2));
    QTest::mouseClick(s.Fields()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(s.form.isVisible());
    EXPECT_EQ(s.form.Choice(), 2);
    // The chosen field comes back in square brackets.
    EXPECT_EQ(s.form.OrderByField(), QStringLiteral("[Last Name]"));
}

TEST(SacSortForm, EnterInTheListChoosesTheHighlightedField)
{
    Sorting s(1);
    s.Option(2)->click();
    s.Fields()->setCurrentRow(0);
    // Row 0 is Baptism Date, so one Down highlights Godparent, the field that Enter then answers.
    QTest::keyClick(s.Fields(), Qt::Key_Down);
    QTest::keyClick(s.Fields(), Qt::Key_Return);
    EXPECT_FALSE(s.form.isVisible());
    EXPECT_EQ(s.form.Choice(), 2);
    EXPECT_EQ(s.form.OrderByField(), QStringLiteral("[Godparent]"));
}

TEST(SacSortForm, LeavingTheListWithoutAChoiceAndCancel)
{
    Sorting s(7);
    EXPECT_EQ(s.Option(0)->text(), QStringLiteral("Intention"));
    s.Option(2)->click();
    s.Fields()->setCurrentRow(1);
    s.Option(0)->setFocus(); // leaving the list hides it; the highlighted field is no choice
    EXPECT_TRUE(s.Fields()->isHidden());
    s.Option(2)->click(); // the option clicked again brings the list back
    EXPECT_FALSE(s.Fields()->isHidden());
    s.Option(0)->setFocus();
    EXPECT_TRUE(s.Fields()->isHidden());
    // Accepting with Selected Field left unanswered gives no choice and no field.
    s.form.findChild<QPushButton *>(QStringLiteral("AcceptButton"))->click();
    EXPECT_EQ(s.form.Choice(), -1);
    EXPECT_EQ(s.form.OrderByField(), QString());

    Sorting c(3);
    c.Option(1)->setChecked(true);
    // Escape closes the form without a choice and clears the checked option.
    QTest::keyClick(&c.form, Qt::Key_Escape);
    EXPECT_FALSE(c.form.isVisible());
    EXPECT_EQ(c.form.Choice(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(c.Option(i)->isChecked());
}

TEST(SacSortForm, ReadsTheFieldsOfTheRegisterFile)
{
    test::TempFolders folders;
    const QString path = folders.DataDir() + QStringLiteral("/Sacramen.mdb");
    {
        // The database objects go out of scope before the form opens the file.
        db::Database file = db::DBEngine::Workspaces(0).CreateDatabase(path);
        db::TableDef table = file.CreateTableDef(QStringLiteral("Death"));
        table.Fields().Append(table.CreateField(QStringLiteral("Last Name"), FieldType::Text, 30));
        table.Fields().Append(table.CreateField(QStringLiteral("Burial Date"), FieldType::Date));
        table.Fields().Append(table.CreateField(QStringLiteral("Notes"), FieldType::Memo));
        table.Fields().Append(table.CreateField(QStringLiteral("Transferred"), FieldType::Boolean));
        file.TableDefs().Append(table);
    }
    test::FakeServices services{folders};
    SacSortForm form{services};
    form.OpenForm(3, QStringLiteral("Death"), path);
    form.show();
    form.findChild<QRadioButton *>(QStringLiteral("OptionSort(2)"))->click();
    auto *fields = form.findChild<QListWidget *>(QStringLiteral("LstFields"));
    // Of the four fields, only the Text and Date ones are offered, sorted by name.
    ASSERT_EQ(fields->count(), 2);
    EXPECT_EQ(fields->item(0)->text(), QStringLiteral("Burial Date"));
    EXPECT_EQ(fields->item(1)->text(), QStringLiteral("Last Name"));

    // A file that cannot be read says so and offers nothing.
    form.OpenForm(3, QStringLiteral("Death"), folders.DataDir() + QStringLiteral("/Missing.mdb"));
    // An OK answer is queued for the error box that the missing file raises.
    services.boxes.Answer(ui::MsgAnswer::OK);
    form.findChild<QRadioButton *>(QStringLiteral("OptionSort(2)"))->click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    // The list stays hidden when the fields cannot be read.
    EXPECT_TRUE(fields->isHidden());
}
