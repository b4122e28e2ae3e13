/*
 * Tests the data control against a real Parishio.mdb built in a temporary folder. The fixture
 * fills the file, binds a few boxes to the control and refreshes it. Each test then drives the
 * control, either by clicking its arrow buttons by object name or by calling it directly, and
 * checks three things: the boxes, the control's state, and the rows read back from the file by a
 * separate query. Bind comes before Refresh so that the first Refresh fills the boxes.
 */
#include "ui/DataControl.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempFolders.h"
#include "ui/DataGrid.h"
#include "ui/TypingLimit.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

// Three families besides the loose-collections one, in a real Parishio.mdb, and a data control on them
// with a few bound boxes.
class DataControlTest : public ::testing::Test
{
protected:
    // The rows go in before the control opens the file. The names sort in ID order, so the record
    // source's ordering puts ID 1 first, ID 2 second and ID 3 last.
    void SetUp() override
    {
        test::CreateParishFile(folders.Root());
        path = folders.Root() + QStringLiteral("/Parishio.mdb");
        // For i = 1 the row is Brown, ID 2, born 1970-01-02, with 20.0 in donations; it is the
        // only one with Baptized set.
        const QString names[] = {QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("Clark")};
        for (int i = 0; i < 3; ++i)
            test::InsertRow(path, QStringLiteral("Parishioners"),
                            {{QStringLiteral("ID"), i + 1},
                             {QStringLiteral("Last Name"), names[i]},
                             {QStringLiteral("First Name"), QStringLiteral("Ann")},
                             {QStringLiteral("Baptized"), i == 1},
                             {QStringLiteral("Birth Date"), QDate(1970, 1, i + 1)},
                             {QStringLiteral("Total Donations"), 10.0 * (i + 1)}});
        // The arrow buttons are found by this name followed by First, Previous, Next or Last, as
        // the tests click them.
        data = new ui::DataControl(boxes, QStringLiteral("Data1"), &form);
        data->SetDatabaseName(path);
        // The filter is replaced later by one that matches no row, to test the empty case.
        data->SetRecordSource(
            QStringLiteral("Select * from Parishioners where ID > 0 Order By [Last Name], [First Name]"));
        last = new QLineEdit(&form);
        birth = new QLineEdit(&form);
        remarks = new QPlainTextEdit(&form);
        baptized = new QCheckBox(&form);
        id = new QLabel(&form);
        // No row sets Remarks, so its box starts from Null. ID is shown in a label, yet the add
        // tests still set it as a value to save.
        data->Bind(last, QStringLiteral("Last Name"));
        data->Bind(birth, QStringLiteral("Birth Date"));
        data->Bind(remarks, QStringLiteral("Remarks"));
        data->Bind(baptized, QStringLiteral("Baptized"));
        data->Bind(id, QStringLiteral("ID"));
        // The handler is connected before Refresh, so SetUp's own Refresh is counted and
        // repositions starts the tests at 1.
        connect();
        data->Refresh();
    }

    void connect()
    {
        // HasCurrent is checked first, so an empty recordset gives an empty caption instead of a
        // field read.
        QObject::connect(data, &ui::DataControl::Reposition, &form, [this] {
            ++repositions;
            data->SetCaption(data->HasCurrent() ? data->Field(QStringLiteral("Last Name")).ToString()
                                                : QString());
        });
    }

    // Reads the row straight from the file, not through the control, so the tests see what a save
    // really wrote. Index 0 is Last Name, 1 Birth Date, 2 Remarks, 3 Baptized, 4 Total Donations
    // and 5 First Name.
    QVariantList Row(int familyId) const
    {
        const auto rows =
            test::QueryRows(path,
                            QStringLiteral("SELECT \"Last Name\", \"Birth Date\", Remarks, Baptized, "
                                           "\"Total Donations\", \"First Name\" FROM Parishioners "
                                           "WHERE ID = ?"),
                            {familyId});
        // An absent ID gives an empty list, so callers that index into the result assert first
        // that it is not empty.
        return rows.empty() ? QVariantList() : rows.front();
    }

    test::TempFolders folders;
    test::ScriptedMessageBoxes boxes;
    // The form parents the control and every bound box. It is declared after folders and boxes, so
    // it is destroyed before the message boxes the control was given and before the folder that
    // holds the file.
    QWidget form;
    QString path;
    ui::DataControl *data = nullptr;
    QLineEdit *last = nullptr;
    QLineEdit *birth = nullptr;
    QPlainTextEdit *remarks = nullptr;
    QCheckBox *baptized = nullptr;
    QLabel *id = nullptr;
    int repositions = 0;
};

} // namespace

TEST_F(DataControlTest, TheBarMovesWithTheEndRuleAndTheBoxesFollow)
{
    EXPECT_EQ(last->text(), QStringLiteral("Adams"));
    // Dates are shown day first: 1970-01-01 appears as 01/01/1970.
    EXPECT_EQ(birth->text(), QStringLiteral("01/01/1970"));
    EXPECT_EQ(id->text(), QStringLiteral("1"));
    EXPECT_EQ(data->Caption(), QStringLiteral("Adams"));
    EXPECT_EQ(repositions, 1);

    // Wrap: before the first is the last, after the last the first.
    test::Click(&form, QStringLiteral("Data1Previous"));
    EXPECT_EQ(last->text(), QStringLiteral("Clark"));
    test::Click(&form, QStringLiteral("Data1Next"));
    EXPECT_EQ(last->text(), QStringLiteral("Adams"));
    test::Click(&form, QStringLiteral("Data1Next"));
    EXPECT_EQ(last->text(), QStringLiteral("Brown"));
    // Brown is the only row stored with Baptized set.
    EXPECT_TRUE(baptized->isChecked());
    EXPECT_EQ(data->Caption(), QStringLiteral("Brown"));

    // Stay: the registers keep the first or the last record shown.
    data->SetEndRule(ui::EndRule::Stay);
    test::Click(&form, QStringLiteral("Data1Last"));
    test::Click(&form, QStringLiteral("Data1Next"));
    // Under Stay, Next on the last record leaves Clark shown.
    EXPECT_EQ(last->text(), QStringLiteral("Clark"));
    test::Click(&form, QStringLiteral("Data1First"));
    test::Click(&form, QStringLiteral("Data1Previous"));
    EXPECT_EQ(last->text(), QStringLiteral("Adams"));
    // A rule given for one move wins over the control's own.
    data->Step(-1, ui::EndRule::Wrap);
    EXPECT_EQ(last->text(), QStringLiteral("Clark"));

    EXPECT_TRUE(data->FindFirst(QStringLiteral("[Last Name] = 'Brown'")));
    EXPECT_EQ(id->text(), QStringLiteral("2"));
    // A failed find leaves the current record where it was, so the ID stays 2.
    EXPECT_FALSE(data->FindFirst(QStringLiteral("[Last Name] = 'Nobody'")));
    EXPECT_EQ(id->text(), QStringLiteral("2"));
    EXPECT_EQ(data->RecordCount(), 3);

    // No record: the boxes are emptied and the arrows do nothing.
    data->SetRecordSource(QStringLiteral("Select * from Parishioners where ID > 99"));
    data->Refresh();
    EXPECT_FALSE(data->HasCurrent());
    EXPECT_TRUE(last->text().isEmpty());
    EXPECT_FALSE(baptized->isChecked());
    test::Click(&form, QStringLiteral("Data1Next"));
    // With no record, Next shows no message box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DataControlTest, UpdateWritesOnlyTheBoxesThatChanged)
{
    data->Edit();
    // Meanwhile another form posts a donation through its own handle: the total is no field typed here.
    db::Database other = db::DBEngine::Workspaces(0).OpenDatabase(path);
    // Total Donations has no box, so this change must survive the control's save (row[4] stays
    // 99).
    other.Execute(QStringLiteral("UPDATE Parishioners SET [Total Donations] = 99 WHERE ID = 1"));
    remarks->setPlainText(QStringLiteral("Moved in May"));
    baptized->setChecked(true);
    data->UpdateRecord();

    const QVariantList row = Row(1);
    EXPECT_EQ(row[0].toString(), QStringLiteral("Adams"));
    EXPECT_EQ(row[2].toString(), QStringLiteral("Moved in May"));
    EXPECT_EQ(row[3].toInt(), 1);
    EXPECT_EQ(row[4].toDouble(), 99.0);
    // A successful save ends the edit.
    EXPECT_EQ(data->EditMode(), db::EditMode::None);
    EXPECT_EQ(id->text(), QStringLiteral("1"));

    // Renamed by another form meanwhile, the family is no longer as shown: nothing is written.
    data->Edit();
    // First Name has no box here, yet its change alone makes the save fail with 3197.
    other.Execute(QStringLiteral("UPDATE Parishioners SET [First Name] = 'Anne' WHERE ID = 1"));
    remarks->setPlainText(QStringLiteral("Moved in June"));
    try {
        data->UpdateRecord();
        ADD_FAILURE() << "saved over the rename";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Number(), 3197);
    }
    // Remarks still holds the earlier save's text, so nothing from the refused save reached the
    // file.
    EXPECT_EQ(Row(1)[2].toString(), QStringLiteral("Moved in May"));
    // CancelUpdate ends the failed edit before the next Edit.
    data->CancelUpdate();

    // Emptying a box stores Null.
    data->Edit();
    birth->clear();
    data->UpdateRecord();
    // A Null field comes back as an invalid QVariant.
    EXPECT_FALSE(Row(1)[1].isValid());
}

// A letter typed into a bound box leaves the rest of its stored text as it was: a long text's CR LF and
// no-break spaces, which its box shows as LF and blanks, and a name's no-break space. The lines of a new text
// end in CR LF.
TEST_F(DataControlTest, ALetterTypedLeavesTheRestOfTheStoredTextAsItWas)
{
    const QString stored = QStringLiteral("Moved in May.\r\nSt.\u00a0Anne's choir,\u00a0alto\r\n");
    const QString name = QStringLiteral("Mac\u00a0Adams");
    test::QueryRows(path,
                    QStringLiteral("UPDATE Parishioners SET Remarks = ?, \"Last Name\" = ? WHERE ID = 1"),
                    {stored, name});
    data->Refresh();
    ASSERT_TRUE(data->FindFirst(QStringLiteral("ID = 1")));
    data->Edit();
    // Typing at both ends of the box touches the stored text only where the letters go.
    remarks->moveCursor(QTextCursor::End);
    QTest::keyClicks(remarks, QStringLiteral("X"));
    remarks->moveCursor(QTextCursor::Start);
    QTest::keyClicks(remarks, QStringLiteral("Y"));
    last->setCursorPosition(int(last->text().size()));
    QTest::keyClicks(last, QStringLiteral("s"));
    data->UpdateRecord();
    // The CR LF and no-break spaces the box showed as LF and blanks come back unchanged around Y
    // and X.
    EXPECT_EQ(Row(1)[2].toString(), QStringLiteral("Y") + stored + QStringLiteral("X"));
    EXPECT_EQ(Row(1)[0].toString(), name + QStringLiteral("s"));

    data->AddNew();
    last->setText(QStringLiteral("Dunn"));
    id->setText(QStringLiteral("4"));
    QTest::keyClicks(remarks, QStringLiteral("One"));
    // Return puts LF in the box; the save stores it as CR LF, as the expectation below shows.
    QTest::keyClick(remarks, Qt::Key_Return);
    QTest::keyClicks(remarks, QStringLiteral("Two"));
    data->UpdateRecord();
    EXPECT_EQ(Row(4)[2].toString(), QStringLiteral("One\r\nTwo"));
}

// A box takes its field's value whole (its field's size limits typing only) and shows it from its start; a
// value the program puts in a box that is longer than its field is refused in words naming the box, never
// cut.
TEST_F(DataControlTest, AValueIsNeverCutByItsBoxAndALongerOneIsRefusedInWords)
{
    // The name is exactly 20 characters, the field's size, as TypingLimit reports.
    const QString full = QStringLiteral("Fitzgerald-O'Donnell");
    test::QueryRows(path, QStringLiteral("UPDATE Parishioners SET [Last Name] = ? WHERE ID = 1"), {full});
    data->Refresh();
    ASSERT_TRUE(data->FindFirst(QStringLiteral("ID = 1")));
    EXPECT_EQ(ui::TypingLimit(last), 20);
    EXPECT_EQ(last->text(), full);
    // The box shows the value from its start, with the cursor at 0.
    EXPECT_EQ(last->cursorPosition(), 0);
    data->Edit();
    remarks->setPlainText(QStringLiteral("Moved in May"));
    // Saving a change to another box writes the full 20-character name back unchanged.
    data->UpdateRecord();
    EXPECT_EQ(Row(1)[0].toString(), full);

    // 20 characters plus 14 gives the 34 named in the refusal.
    const QString longer = full + QStringLiteral(" Wojciechowski");
    data->Edit();
    // SetBoxText puts the value in past the typing limit, so the save itself must refuse it.
    ui::SetBoxText(last, longer);
    EXPECT_EQ(last->text(), longer);
    try {
        data->UpdateRecord();
        ADD_FAILURE() << "saved a name longer than its field";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Number(), 3163);
        EXPECT_EQ(error.Description(),
                  QStringLiteral("Last Name holds at most 20 characters; what it shows has "
                                 "34. Shorten it, then accept again."));
    }
    EXPECT_EQ(Row(1)[0].toString(), full);
    EXPECT_EQ(last->text(), longer);
    // The refusal leaves the edit open, so the user can shorten the value and accept again.
    EXPECT_EQ(data->EditMode(), db::EditMode::InProgress);
    data->CancelUpdate();
    // CancelUpdate reloads the stored 20-character name.
    EXPECT_EQ(last->text(), full);
}

// A value the program offers a box goes in only when the field shown holds it whole; every box a save finds
// too long is named at once, by the caption beside or above it, a caption two boxes share told apart by the
// field.
TEST_F(DataControlTest, OffersOnlyWhatFitsAndARefusalNamesEveryBoxTooLongByItsCaption)
{
    // Puts a caption at the given rectangle and a bound box 10 px to the right of its right edge,
    // on the same top line.
    const auto captioned = [this](const QString &caption, const QRect &at, const QString &field) {
        auto *label = new QLabel(caption, &form);
        label->setGeometry(at);
        auto *box = new QLineEdit(&form);
        box->setGeometry(at.right() + 10, at.top(), 120, at.height());
        data->Bind(box, field);
        return box;
    };
    QLineEdit *province =
        captioned(QStringLiteral("State/Prov.:"), QRect(10, 100, 80, 20), QStringLiteral("Province"));
    // This caption sits above its box, not beside it, and its '&' is dropped in the label text.
    auto *above = new QLabel(QStringLiteral("&Given Name"), &form);
    above->setGeometry(10, 140, 100, 16);
    auto *first = new QLineEdit(&form);
    first->setGeometry(10, 158, 120, 20);
    data->Bind(first, QStringLiteral("First Name"));
    // Two boxes share the caption "Kind:"; the refusal tells them apart by adding the field in
    // parentheses.
    QLineEdit *religion =
        captioned(QStringLiteral("Kind:"), QRect(10, 200, 60, 20), QStringLiteral("Religion"));
    QLineEdit *language =
        captioned(QStringLiteral("Kind:"), QRect(300, 200, 60, 20), QStringLiteral("Language"));
    data->Refresh();

    data->Edit();
    // Québec is 6 characters and Province holds 3, so the offer is refused and the box stays
    // empty.
    EXPECT_FALSE(ui::OfferText(province, QStringLiteral("Québec")));
    EXPECT_EQ(province->text(), QString());
    EXPECT_TRUE(ui::OfferText(province, QStringLiteral("QC")));
    EXPECT_EQ(province->text(), QStringLiteral("QC"));
    EXPECT_EQ(ui::BoxLabel(province), QStringLiteral("State/Prov."));
    EXPECT_EQ(ui::BoxLabel(first), QStringLiteral("Given Name"));

    ui::SetBoxText(province, QStringLiteral("Québec"));
    ui::SetBoxText(first, QStringLiteral("Maximiliano-Wolfgang Jr."));
    ui::SetBoxText(religion, QStringLiteral("Ukrainian Greek Catholic"));
    ui::SetBoxText(language, QStringLiteral("Ukrainian and English"));
    // last still holds Adams, which fits, so only State/Prov. is named and the wording is
    // singular.
    EXPECT_EQ(
        ui::OverfilledText({province, last}),
        QStringLiteral("State/Prov. holds at most 3 characters; what it shows has 6. Shorten it before you "
                       "accept the record."));
    try {
        data->UpdateRecord();
        ADD_FAILURE() << "saved values longer than their fields";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Number(), 3163);
        // All four overfilled boxes are named in one message. For example, "Maximiliano-Wolfgang
        // Jr." is 24 characters against First Name's 20.
        EXPECT_EQ(error.Description(),
                  QStringLiteral("State/Prov. holds at most 3 characters; what it shows has 6.\n"
                                 "Given Name holds at most 20 characters; what it shows has 24.\n"
                                 "Kind (Religion) holds at most 20 characters; what it shows has 24.\n"
                                 "Kind (Language) holds at most 20 characters; what it shows has 21.\n"
                                 "Shorten them, then accept again."));
    }
    EXPECT_EQ(data->EditMode(), db::EditMode::InProgress);
    EXPECT_EQ(province->text(), QStringLiteral("Québec"));
    // Once every box fits, the same pending edit saves.
    province->setText(QStringLiteral("QC"));
    first->setText(QStringLiteral("Max"));
    religion->setText(QStringLiteral("Catholic"));
    language->setText(QStringLiteral("English"));
    data->UpdateRecord();
    EXPECT_EQ(Row(1)[5].toString(), QStringLiteral("Max"));
}

TEST_F(DataControlTest, ABoxOfAFieldTheFileLacksShowsNothingAndIsNeverWritten)
{
    auto *older = new QLineEdit(QStringLiteral("from the record before"), &form);
    data->Bind(older, QStringLiteral("Spouse Birth Date"));
    data->Refresh();
    // The box's earlier text is emptied, because the file has no such field.
    EXPECT_EQ(older->text(), QString());
    EXPECT_TRUE(data->LacksField(older));
    EXPECT_FALSE(data->LacksField(last));
    EXPECT_EQ(last->text(), QStringLiteral("Adams"));

    data->Edit();
    older->setText(QStringLiteral("01/01/1970"));
    last->setText(QStringLiteral("Abbot"));
    // The box of the missing field is skipped, and the rest of the record saves without error.
    data->UpdateRecord();
    EXPECT_EQ(Row(1)[0].toString(), QStringLiteral("Abbot"));
}

TEST_F(DataControlTest, ANewRecordBecomesCurrentAndItsEmptyBoxesStayNull)
{
    data->AddNew();
    // AddNew empties the bound boxes.
    EXPECT_TRUE(last->text().isEmpty());
    EXPECT_TRUE(id->text().isEmpty());
    last->setText(QStringLiteral("Dunn"));
    id->setText(QStringLiteral("4"));
    birth->setText(QStringLiteral("2/3/1980"));
    data->UpdateRecord();
    EXPECT_EQ(data->Field(QStringLiteral("ID")).ToInt(), 4);
    // The typed date is read and shown again in the control's own day-first form.
    EXPECT_EQ(birth->text(), QStringLiteral("02/03/1980"));
    EXPECT_EQ(data->RecordCount(), 4);
    const QVariantList row = Row(4);
    ASSERT_FALSE(row.isEmpty());
    // Remarks, left empty on the add, is stored as Null.
    EXPECT_FALSE(row[2].isValid());
    // The unchecked check box stores 0, not Null.
    EXPECT_EQ(row[3].toInt(), 0);
}

TEST_F(DataControlTest, CancelReloadsTheBoxesAndAFailedUpdateStaysPending)
{
    data->Edit();
    last->setText(QStringLiteral("Zed"));
    data->CancelUpdate();
    // CancelUpdate reloads the stored name into the box.
    EXPECT_EQ(last->text(), QStringLiteral("Adams"));
    EXPECT_EQ(data->EditMode(), db::EditMode::None);

    // A date the field cannot take fails the write; nothing is written, and after the box is put back
    // and the date mended, only what then differs is written.
    data->Edit();
    last->setText(QStringLiteral("Zed"));
    birth->setText(QStringLiteral("31/02/1970"));
    try {
        data->UpdateRecord();
        ADD_FAILURE() << "an impossible date was written";
    } catch (const db::EngineError &error) {
        // 31/02/1970 is no date, so the write fails with 3421.
        EXPECT_EQ(error.Number(), 3421);
    }
    // The edit stays open after the failure, with the boxes as typed.
    EXPECT_EQ(data->EditMode(), db::EditMode::InProgress);
    EXPECT_EQ(Row(1)[0].toString(), QStringLiteral("Adams"));
    last->setText(QStringLiteral("Adams"));
    // After this, only the mended date differs from the stored row.
    birth->setText(QStringLiteral("28/02/1970"));
    data->UpdateRecord();
    EXPECT_EQ(Row(1)[0].toString(), QStringLiteral("Adams"));
    EXPECT_EQ(last->text(), QStringLiteral("Adams"));
    EXPECT_EQ(birth->text(), QStringLiteral("28/02/1970"));
}

TEST_F(DataControlTest, AChangeRolledBackWithItsTransactionCanBeWrittenAgain)
{
    for (const db::EditMode mode : {db::EditMode::InProgress, db::EditMode::Add}) {
        const bool adding = mode == db::EditMode::Add;
        // The bookmark is taken before the change, so ResumeChange can return to that record.
        const QByteArray before = data->Recordset().Bookmark();
        if (adding) {
            data->AddNew();
            id->setText(QStringLiteral("9"));
        } else {
            data->Edit();
        }
        last->setText(QStringLiteral("Young"));
        {
            // The transaction ends without a commit, so the write made inside it is rolled back.
            db::Transaction transaction;
            data->UpdateRecord();
            // a later step of the same save fails: the transaction is not committed
        }
        // ResumeChange restores the mode, and the boxes still show what was typed.
        data->ResumeChange(mode, before);
        EXPECT_EQ(data->EditMode(), mode);
        EXPECT_EQ(last->text(), QStringLiteral("Young"));
        // The rolled-back add is not counted, so the count is still 3.
        EXPECT_EQ(data->RecordCount(), 3);
        data->UpdateRecord();
        EXPECT_EQ(Row(adding ? 9 : 1)[0].toString(), QStringLiteral("Young"));
        EXPECT_EQ(data->RecordCount(), adding ? 4 : 3);
    }
}

// A change whose record was deleted elsewhere never resumes on the record that now stands first: it becomes
// an add of what the boxes show (every filled box written), and the failure is said in plain words.
TEST_F(DataControlTest, AChangeWhoseRecordIsDeletedElsewhereResumesAsAnAdd)
{
    QSignalSpy lost(data, &ui::DataControl::RecordLost);
    // The current record moves to ID 2, which is deleted below while the edit is open.
    data->MoveNext(); // Brown
    data->Edit();
    try {
        ui::ChangeSave save(*data);
        last->setText(QStringLiteral("Zed"));
        // The row is deleted straight in the file, behind the control's back.
        test::QueryRows(path, QStringLiteral("DELETE FROM Parishioners WHERE ID = 2"));
        data->UpdateRecord();
        ADD_FAILURE() << "a deleted record was written";
    } catch (const db::EngineError &error) {
        // A lost record is described by the plain text the control keeps for that case.
        EXPECT_EQ(data->SaveFailureText(error), QString::fromLatin1(ui::kRecordLostText));
    }
    EXPECT_EQ(lost.count(), 1);
    // After the failure the control is adding, and the boxes keep what was typed.
    EXPECT_EQ(data->EditMode(), db::EditMode::Add);
    EXPECT_EQ(last->text(), QStringLiteral("Zed"));
    // As an add, the new record needs an ID of its own.
    id->setText(QStringLiteral("9"));
    data->UpdateRecord();
    // Neither remaining record was written over.
    EXPECT_EQ(Row(1)[0].toString(), QStringLiteral("Adams"));
    EXPECT_EQ(Row(3)[0].toString(), QStringLiteral("Clark"));
    const QVariantList added = Row(9);
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(added[0].toString(), QStringLiteral("Zed"));
    EXPECT_EQ(added[5], QVariant()); // no box shows the first name

    // A save that fails for another reason says so, and a later failure of the add is said as it is.
    data->Edit();
    try {
        ui::ChangeSave save(*data);
        // An error of another kind leaves the edit as it was and raises no RecordLost.
        throw db::EngineError(db::ErrorNumber::ItemNotFound);
    } catch (const db::EngineError &error) {
        EXPECT_EQ(data->SaveFailureText(error), error.Description());
    }
    EXPECT_EQ(data->EditMode(), db::EditMode::InProgress);
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(DataControlTest, ErrorsOfTheBarRaiseTheErrorEventAndShowTheEnginesMessage)
{
    QSignalSpy errors(data, &ui::DataControl::Error);
    bool fail = false;
    QLineEdit failing(&form);
    // The formatter throws only once fail is set, so binding and the first show succeed.
    data->Bind(&failing, QStringLiteral("First Name"), [&fail](const db::FieldValue &field) {
        if (fail)
            throw db::EngineError(db::ErrorNumber::ItemNotFound);
        return field.ToString();
    });
    fail = true;
    boxes.Answer(ui::MsgAnswer::OK);
    // Moving to Brown formats the box, and the formatter's 3265 becomes an Error signal and a
    // message box with the engine's text.
    test::Click(&form, QStringLiteral("Data1Next"));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toInt(), 3265);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Vestrel"));
    EXPECT_EQ(boxes.Last().text, db::EngineError(db::ErrorNumber::ItemNotFound).Description());

    // A handler may keep the box from showing.
    QObject::connect(data, &ui::DataControl::Error, &form,
                     [](int, const QString &, ui::DataControl::ErrorResponse *response) {
                         *response = ui::DataControl::ErrorResponse::Continue;
                     });
    // With the handler answering Continue, the Error signal is raised but no further box is shown.
    test::Click(&form, QStringLiteral("Data1Last"));
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(DataControlTest, AGridShowsTheRowsAndFollowsTheCurrentRecordBothWays)
{
    // The third column's last value hides it, so the ID column is present but not shown.
    ui::DataGrid grid(*data,
                      {{QStringLiteral("Last Name"), QStringLiteral("Last Name")},
                       {QStringLiteral("Born"), QStringLiteral("Birth Date")},
                       {QStringLiteral("ID"), QStringLiteral("ID"), Qt::AlignRight, {}, true}},
                      QStringLiteral("Grid"), &form);
    // The tester checks the grid's model for consistency as it changes and fails the test on the
    // first fault.
    QAbstractItemModelTester tester(&grid.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(grid.Model().rowCount(), 3);
    // Row 1 is Brown, born 1970-01-02, shown day first.
    EXPECT_EQ(grid.Model().index(1, 1).data().toString(), QStringLiteral("02/01/1970"));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    data->MoveLast();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // Selecting a grid row moves the control, and the bound boxes follow.
    grid.setCurrentIndex(grid.Model().index(1, 0));
    EXPECT_EQ(last->text(), QStringLiteral("Brown"));

    // Rows written through the control are read again once the change has ended.
    data->AddNew();
    last->setText(QStringLiteral("Dunn"));
    id->setText(QStringLiteral("4"));
    data->UpdateRecord();
    EXPECT_EQ(grid.Model().rowCount(), 4);
    // Dunn sorts last, so the new row is current at row 3.
    EXPECT_EQ(grid.currentIndex().row(), 3);
    data->DeleteRecord();
    EXPECT_EQ(grid.Model().rowCount(), 3);
    // After the delete, the current record is Clark, now the last row.
    EXPECT_EQ(last->text(), QStringLiteral("Clark"));
}
