/*
 * Drives StipendForm against a temporary Applican.mdb through fake services. Each test seeds rows,
 * opens and shows the form, and works it by the keyboard, the toolbar or its public calls. It then
 * compares the stored rows, the four total labels and the columns of the two grids. Message boxes
 * are answered in advance through services.boxes, which also records every box shown. The cases
 * cover adding, editing, cancelling, deleting, refused input and refused writes, sorting through
 * SacSortForm, the model contract of the grids and the toolbar.
 */
#include "ministries/StipendForm.h"

#include "shared/SacSortForm.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"
#include "support/ToolbarClicks.h"
#include "ui/DataGrid.h"
#include "ui/TypingLimit.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

using namespace vestrel;
using ministries::StipendForm;

namespace {

// Applican.mdb with two stipends and three masses: masses 1 and 2 on stipend 1, mass 3 on none.
class StipendFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gDataDir points the form at the file created on the next line.
        state.gDataDir = folders.DataDir();
        test::CreateApplicantFile(folders.DataDir());
    }

    QString Path() const { return folders.DataDir() + QStringLiteral("/Applican.mdb"); }

    void AddStipends()
    {
        const struct
        {
            int id;
            const char *intention;
            double paid;
            QDate date;
            int masses;
            int unscheduled;
        } rows[] = {{1, "For the O'Brien family", 30.0, QDate(2026, 3, 2), 3, 1},
                    {2, "Anna Kowalski", 15.5, QDate(2026, 1, 9), 1, 1}};
        for (const auto &row : rows)
            test::InsertRow(Path(), QStringLiteral("Stipend"),
                            {{QStringLiteral("ID"), row.id},
                             {QStringLiteral("Intention"), QString::fromUtf8(row.intention)},
                             {QStringLiteral("Stipend Paid"), row.paid},
                             {QStringLiteral("Payment Date"), row.date},
                             {QStringLiteral("Masses"), row.masses},
                             {QStringLiteral("UnScheduled"), row.unscheduled}});
        // Later in the day first: the schedule lists them by their time, not as their text sorts.
        for (const auto &[id, time, stipend] :
             {std::tuple{1, "05:00 PM", QVariant(1)}, std::tuple{2, "09:30 AM", QVariant(1)},
              std::tuple{3, "07:00 AM", QVariant()}})
            test::InsertRow(Path(), QStringLiteral("Mass"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("Mass Date"), QDate(2026, 4, 5)},
                             {QStringLiteral("Mass Time"), QString::fromLatin1(time)},
                             {QStringLiteral("Stipend ID"), stipend}});
    }

    // Every stipend but the placeholder as "ID:Intention:Masses/UnScheduled" ("-" for Null), in ID order.
    QString Stored() const
    {
        const auto count = [](const QVariant &value) {
            return value.isNull() ? QStringLiteral("-") : QString::number(value.toInt());
        };
        QStringList out;
        for (const QVariantList &row :
             test::QueryRows(Path(), QStringLiteral("SELECT ID, Intention, Masses, UnScheduled FROM Stipend "
                                                    "WHERE ID > 0 ORDER BY ID")))
            out << QStringLiteral("%1:%2:%3/%4")
                       .arg(row[0].toInt())
                       .arg(row[1].toString(), count(row[2]), count(row[3]));
        return out.join(u' ');
    }

    std::unique_ptr<StipendForm> Open()
    {
        auto form = std::make_unique<StipendForm>(state, services.Get());
        form->show();
        // processEvents lets the shown form load its rows before a test reads them.
        QApplication::processEvents();
        return form;
    }

    static QString Amounts(const StipendForm &form)
    {
        QStringList out;
        // By what the tests expect, the labels hold the record count, the paid total, the masses
        // and the unscheduled count. For the seeded rows that is 2|$45.50|4|2: 30 + 15.50 paid, 3
        // + 1 masses and 1 + 1 unscheduled.
        for (int i = 0; i < 4; ++i)
            out << form.findChild<QLabel *>(QStringLiteral("lblAmount(%1)").arg(i))->text();
        return out.join(u'|');
    }

    static QString Column(StipendForm &form, const QString &grid, int column)
    {
        auto *view = form.findChild<ui::DataGrid *>(grid);
        QStringList out;
        // Reads each cell through the model as display text.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            out << view->model()->index(row, column).data().toString();
        return out.join(u'|');
    }

    static void TypeInto(StipendForm &form, int box, const QString &text)
    {
        auto *edit = form.findChild<QLineEdit *>(QStringLiteral("txtStipend(%1)").arg(box));
        // Selecting and deleting first empties the box, so the typed text replaces the old text
        // rather than adding to it.
        edit->setFocus();
        edit->selectAll();
        edit->del();
        test::Type(&form, edit->objectName(), text);
    }

    test::TempFolders folders;
    startup::AppState state;
    test::FakeServices services{folders};
};

// With no stored stipend, edit and delete each show one information box and leave the form in view
// mode.
TEST_F(StipendFormTest, PlaceholderOnlyShowsNoneAndRefusesEditAndDelete)
{
    auto form = Open();
    ASSERT_TRUE(form->Loaded());
    EXPECT_EQ(Amounts(*form), QStringLiteral("0|$0.00|0|0"));
    // Two OK answers are queued, one for each box expected.
    services.boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK);
    form->EditStipend();
    form->DeleteStipend();
    ASSERT_EQ(services.boxes.Boxes().size(), 2u);
    EXPECT_EQ(services.boxes.Boxes()[0].text, QStringLiteral("There is no record to edit."));
    EXPECT_EQ(services.boxes.Boxes()[1].text, QStringLiteral("There is no record to delete."));
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Information);
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
}

TEST_F(StipendFormTest, AddByKeyboardStartsWithAllMassesUnscheduled)
{
    AddStipends();
    auto form = Open();
    EXPECT_EQ(Amounts(*form), QStringLiteral("2|$45.50|4|2"));
    test::Click(form.get(), QStringLiteral("AddButton"));
    ASSERT_EQ(form->RecordMode(), ui::AddMode);
    // Typed from the start, a name begins in capitals; Enter moves down and Enter in Masses accepts.
    test::Type(form.get(), QStringLiteral("txtStipend(0)"), QStringLiteral("mary Doyle\r"));
    test::Type(form.get(), QStringLiteral("txtStipend(1)"), QStringLiteral("her son\r"));
    test::Type(form.get(), QStringLiteral("txtStipend(2)"), QStringLiteral("20\r"));
    test::Type(form.get(), QStringLiteral("txtStipend(3)"), QStringLiteral("14/12/2026\r"));
    test::Type(form.get(), QStringLiteral("txtStipend(4)"), QStringLiteral("3\r"));
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    // Mary Doyle takes ID 3, and with no mass linked her count is 3. The totals become 3 records,
    // 45.50 + 20 = 65.50 paid, 4 + 3 = 7 masses and 2 + 3 = 5 unscheduled.
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:3/1 2:Anna Kowalski:1/1 3:Mary Doyle:3/3"));
    EXPECT_EQ(Amounts(*form), QStringLiteral("3|$65.50|7|5"));
    EXPECT_EQ(Column(*form, QStringLiteral("dbgList"), 0),
              QStringLiteral("For the O'Brien family|Anna Kowalski|Mary Doyle"));
    EXPECT_EQ(Column(*form, QStringLiteral("dbgList"), 1), QStringLiteral("$30.00|$15.50|$20.00"));
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

TEST_F(StipendFormTest, WhatTheFieldsCannotHoldIsRefusedWithTheRowOpen)
{
    AddStipends();
    const struct
    {
        int box;
        const char *text;
        const char *message;
    } cases[] = {{4, "abc", "Masses must be a whole number."},
                 {4, "", "Masses must be a whole number."},
                 {4, "40000", "Masses must be a whole number."},
                 {2, "ten", "Stipend must be an amount of money."},
                 {3, "31/02/2026", "Payment Date must be a date."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto form = Open();
        // Intention and Masses are filled first, so only the box under test holds a bad value.
        form->AddStipend();
        TypeInto(*form, 0, QStringLiteral("Thanksgiving"));
        TypeInto(*form, 4, QStringLiteral("2"));
        TypeInto(*form, c.box, QString::fromLatin1(c.text));
        services.boxes.Answer(ui::MsgAnswer::OK);
        form->AcceptStipend();
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(c.message));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
        EXPECT_EQ(form->RecordMode(), ui::AddMode);
        EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:3/1 2:Anna Kowalski:1/1"));
        // Escape while adding drops the new stipend and closes.
        test::Press(form.get(), QStringLiteral("txtStipend(0)"), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:3/1 2:Anna Kowalski:1/1"));
    }
}

TEST_F(StipendFormTest, AStipendOfThreeDecimalsIsRefusedAtItsBox)
{
    auto form = Open();
    form->AddStipend();
    // Three decimals are more than a money amount keeps, so leaving the box with Return shows the
    // refusal and the focus stays in the box.
    TypeInto(*form, 2, QStringLiteral("12.345"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Press(form.get(), QStringLiteral("txtStipend(2)"), Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Stipend must be an amount of money."));
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit *>(QStringLiteral("txtStipend(2)")));
    // Mended, the box is left and the stipend saved to the cent.
    TypeInto(*form, 2, QStringLiteral("12.35"));
    test::Press(form.get(), QStringLiteral("txtStipend(2)"), Qt::Key_Return);
    TypeInto(*form, 0, QStringLiteral("Thanksgiving"));
    TypeInto(*form, 4, QStringLiteral("1"));
    form->AcceptStipend();
    // Only the first refusal showed a box.
    EXPECT_EQ(services.boxes.Boxes().size(), 1u);
    EXPECT_EQ(test::QueryRows(Path(), QStringLiteral("SELECT \"Stipend Paid\" FROM Stipend WHERE ID = 1"))
                  .front()
                  .front()
                  .toDouble(),
              12.35);
}

TEST_F(StipendFormTest, AnAcceptTheFileRefusesKeepsTheRowOpenForACorrectedOne)
{
    AddStipends();
    auto form = Open();
    auto *intention = form->findChild<QLineEdit *>(QStringLiteral("txtStipend(0)"));
    // The intention box takes at most 30 characters.
    EXPECT_EQ(ui::TypingLimit(intention), 30);
    // The file refuses the row with that intention.
    for (const char *event : {"INSERT", "UPDATE"})
        test::RefuseRows(Path(), QStringLiteral("Stipend"), QString::fromLatin1(event),
                         QStringLiteral("NEW.Intention = 'Refused'"));
    // The first pass adds a stipend. The second edits the current record, the one just added,
    // which is why only one new row ends up stored.
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "adding" : "editing");
        if (adding)
            form->AddStipend();
        else
            form->EditStipend();
        TypeInto(*form, 0, QStringLiteral("Refused"));
        TypeInto(*form, 4, QStringLiteral("2"));
        services.boxes.Answer(ui::MsgAnswer::OK);
        form->AcceptStipend();
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
        EXPECT_EQ(form->RecordMode(), adding ? ui::AddMode : ui::EditMode);
        TypeInto(*form, 0, QStringLiteral("Corrected"));
        // The number of boxes is noted so the corrected Accept can be shown to raise none.
        const std::size_t shown = services.boxes.Boxes().size();
        form->AcceptStipend();
        EXPECT_EQ(services.boxes.Boxes().size(), shown);
        EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    }
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:3/1 2:Anna Kowalski:1/1 3:Corrected:2/2"));
}

TEST_F(StipendFormTest, EditMovesUnscheduledAndDeleteLetsGoOfTheMasses)
{
    AddStipends();
    auto form = Open();
    // The first stipend's masses, by their time of day: the list opens on it, no placeholder row above it.
    EXPECT_EQ(Column(*form, QStringLiteral("dbgSched"), 1), QStringLiteral("09:30 AM|05:00 PM"));
    // Selecting the first row again leaves the schedule as it opened.
    form->findChild<ui::DataGrid *>(QStringLiteral("dbgList"))->selectRow(0);
    EXPECT_EQ(Column(*form, QStringLiteral("dbgSched"), 1), QStringLiteral("09:30 AM|05:00 PM"));

    form->EditStipend();
    // Raising Masses from 3 to 5 adds 2 to the count, 1 to 3.
    TypeInto(*form, 4, QStringLiteral("5"));
    form->AcceptStipend();
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:5/3 2:Anna Kowalski:1/1"));

    // Answering No keeps the stipend. The question names its intention.
    services.boxes.Answer(ui::MsgAnswer::No);
    form->DeleteStipend();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete For the O'Brien family?"));
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:5/3 2:Anna Kowalski:1/1"));
    services.boxes.Answer(ui::MsgAnswer::Yes);
    form->DeleteStipend();
    EXPECT_EQ(Stored(), QStringLiteral("2:Anna Kowalski:1/1"));
    // The totals now count only stipend 2: 1 record, $15.50, 1 mass and 1 unscheduled.
    EXPECT_EQ(Amounts(*form), QStringLiteral("1|$15.50|1|1"));
    // Deleting stipend 1 unlinked masses 1 and 2, the only masses that were linked.
    EXPECT_EQ(
        test::QueryRows(Path(), QStringLiteral("SELECT COUNT(*) FROM Mass WHERE \"Stipend ID\" IS NOT NULL"))
            .front()
            .front()
            .toInt(),
        0);
}

// A stored stipend whose number of masses is not known is saved untouched with Masses and its count Null;
// once its masses are typed in, the count is those not yet linked to it. A new one needs its number.
TEST_F(StipendFormTest, AStipendOfNoKnownMassesIsSavedWithoutACount)
{
    AddStipends();
    test::QueryRows(Path(),
                    QStringLiteral("UPDATE Stipend SET Masses = NULL, UnScheduled = NULL WHERE ID = 1"));
    auto form = Open();
    form->findChild<ui::DataGrid *>(QStringLiteral("dbgList"))->selectRow(0);
    form->EditStipend();
    // Accepted without changes, the row saves with no box shown.
    form->AcceptStipend();
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:-/- 2:Anna Kowalski:1/1"));
    form->EditStipend();
    // 3 masses with masses 1 and 2 still linked leave 1 unscheduled.
    TypeInto(*form, 4, QStringLiteral("3"));
    form->AcceptStipend();
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:3/1 2:Anna Kowalski:1/1"));
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

TEST_F(StipendFormTest, CancelKeepsTheStoredValues)
{
    AddStipends();
    auto form = Open();
    // Row 1 is Anna Kowalski, so Cancel puts her stored intention back in the box.
    form->findChild<ui::DataGrid *>(QStringLiteral("dbgList"))->selectRow(1);
    form->EditStipend();
    TypeInto(*form, 0, QStringLiteral("Changed"));
    form->CancelStipend();
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("txtStipend(0)"))->text(),
              QStringLiteral("Anna Kowalski"));
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:3/1 2:Anna Kowalski:1/1"));
}

TEST_F(StipendFormTest, SortByPaymentDateThenIntention)
{
    AddStipends();
    // Aaron Blake shares the payment date of the O'Brien stipend, so the intention breaks the tie.
    // Anna, paid on 9 January, comes first, then Aaron before For the O'Brien family on 2 March.
    test::InsertRow(Path(), QStringLiteral("Stipend"),
                    {{QStringLiteral("ID"), 3},
                     {QStringLiteral("Intention"), QStringLiteral("Aaron Blake")},
                     {QStringLiteral("Payment Date"), QDate(2026, 3, 2)},
                     {QStringLiteral("Masses"), 1},
                     {QStringLiteral("UnScheduled"), 1}});
    auto form = Open();
    // The dialog is driven when the form opens it modally. OptionSort(1) is chosen and accepted,
    // and by the result that sorts by payment date and then intention.
    services.modal.Drive<shared::SacSortForm>([](shared::SacSortForm &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("OptionSort(1)"))->setChecked(true);
        test::Click(&dialog, QStringLiteral("AcceptButton"));
    });
    form->SortStipends();
    EXPECT_EQ(Column(*form, QStringLiteral("dbgList"), 0),
              QStringLiteral("Anna Kowalski|Aaron Blake|For the O'Brien family"));
}

TEST_F(StipendFormTest, GridModelsKeepTheirContract)
{
    AddStipends();
    auto form = Open();
    for (const char *grid : {"dbgList", "dbgSched"}) {
        // Fatal reporting ends the test at the first breach while an edit and accept reload the
        // rows. Each pass sets stipend 1 to 4 masses, so its count ends at 4 - 2 = 2.
        QAbstractItemModelTester tester(form->findChild<ui::DataGrid *>(QString::fromLatin1(grid))->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        form->findChild<ui::DataGrid *>(QStringLiteral("dbgList"))->selectRow(0);
        form->EditStipend();
        TypeInto(*form, 4, QStringLiteral("4"));
        form->AcceptStipend();
    }
    EXPECT_EQ(Stored(), QStringLiteral("1:For the O'Brien family:4/2 2:Anna Kowalski:1/1"));
}

// Each button of the toolbar takes the mouse where it shows.
TEST_F(StipendFormTest, ToolbarButtonsTakeTheMouse)
{
    auto form = Open();
    // The form is made the active window so that mouse events reach its toolbar.
    QApplication::setActiveWindow(form.get());
    test::ExpectToolbarTakesMouse(test::Control(form.get(), QStringLiteral("ToolBarPict")));
}

} // namespace
