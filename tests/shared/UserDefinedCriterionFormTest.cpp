/*
 * Exercises the dialog that builds one or two lines of field, operator and value into a
 * description and a condition, which it answers through a callback. Builder makes a temporary data
 * folder holding the parish file and opens the form on its Parishioners table, in the Sql or
 * Formula form. It records every callback pair in answers, so a test can check both how many
 * answers came and what they said. Its helpers act as a user would: list items are chosen and
 * values committed with Enter, and buttons take the focus before they are clicked, so the checks
 * that run when a box is left still fire. Message boxes are scripted: a test queues an OK before
 * each box it expects, then reads that box's text back.
 */
#include "shared/UserDefinedCriterionForm.h"

#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::UserDefinedCriterionForm;
using shared::criterion::Form;
using ui::MsgAnswer;

namespace {

using Answers = QList<QStringList>;

struct Builder
{
    // Members are built in declaration order. folders must exist before services takes it, and
    // services must exist before the boxes reference and the form that use it.
    test::TempFolders folders;
    test::FakeServices services{folders};
    test::ScriptedMessageBoxes &boxes = services.boxes;
    // The form is built with the data folder's path before the constructor body creates that
    // folder and the parish file; OpenForm is called only after both exist.
    UserDefinedCriterionForm form{services, folders.DataDir()};
    Answers answers;

    // Form::Sql is the default; tests of the Formula form pass Form::Formula explicitly.
    explicit Builder(Form answerForm = Form::Sql)
    {
        QDir().mkpath(folders.DataDir());
        test::CreateParishFile(folders.DataDir());
        // The arguments are an empty first string, the Parishioners table and Parishio.mdb. The
        // test requires OpenForm to return true, and each answer the form gives is appended as a
        // {description, condition} pair.
        EXPECT_TRUE(form.OpenForm(QString(), QStringLiteral("Parishioners"), QStringLiteral("Parishio.mdb"),
                                  answerForm, [this](const QString &description, const QString &condition) {
                                      answers.append({description, condition});
                                  }));
        form.show();
        form.activateWindow();
        // Waiting for activation matters because the helpers below depend on the focus moving
        // between controls.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    template <typename T> T *Get(const char *name, int line)
    {
        // Controls are named with their line in brackets, so Get<QLineEdit>("Start", 1) looks up
        // "Start(1)", the value box of the second line.
        return form.findChild<T *>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(line));
    }
    // Picks an item of a closed list with Enter, as the keyboard does.
    void Pick(const char *list, int line, const QString &item)
    {
        auto *combo = Get<QComboBox>(list, line);
        combo->setFocus();
        // findText matches the item text exactly, case and spaces included. Setting the index
        // alone does not choose the item; the Return that follows does, as
        // ArrowsStepThroughAListWithoutChoosing shows.
        combo->setCurrentIndex(combo->findText(item));
        QTest::keyClick(combo, Qt::Key_Return);
    }
    // Fills one criterion line in order: field, operator, then the Start value, each committed
    // with Enter. The Finish value is typed only when end is given, for a range.
    void Line(int line, const char *field, const char *op, const char *value, const char *end = nullptr)
    {
        Pick("FieldCombo", line, QString::fromLatin1(field));
        Pick("OperatorCombo", line, QString::fromLatin1(op));
        Get<QLineEdit>("Start", line)->setText(QString::fromLatin1(value));
        QTest::keyClick(Get<QLineEdit>("Start", line), Qt::Key_Return);
        if (end) {
            Get<QLineEdit>("Finish", line)->setText(QString::fromLatin1(end));
            QTest::keyClick(Get<QLineEdit>("Finish", line), Qt::Key_Return);
        }
    }
    // With nothing built yet, the label holds a single space, not an empty string.
    QString Description() { return form.findChild<QLabel *>(QStringLiteral("lblCriterion"))->text(); }
    void Option(const char *name) { form.findChild<QRadioButton *>(QString::fromLatin1(name))->click(); }
    // A mouse click moves the focus to the button first, so the box being typed in is left.
    void Click(const char *name)
    {
        auto *button = form.findChild<QPushButton *>(QString::fromLatin1(name));
        // QAbstractButton::click() does not move the focus itself, hence the explicit setFocus.
        button->setFocus(Qt::MouseFocusReason);
        button->click();
    }
};

} // namespace

TEST(UserDefinedCriterionForm, AcceptAnswersTheBuiltConditionOnce)
{
    Builder b;
    EXPECT_EQ(b.Description(), QStringLiteral(" "));
    b.Click("HelpButton");
    ASSERT_EQ(b.services.help.requests.size(), 1u);
    EXPECT_EQ(b.services.help.requests[0].context, 22);
    b.Line(0, "Envelope", "Equal to", "12");
    // Committing the last value of the first line sends the focus on to AcceptButton.
    EXPECT_TRUE(b.form.findChild<QPushButton *>(QStringLiteral("AcceptButton"))->hasFocus());
    // Traced: the Envelope value "12" comes back as "    12", with four spaces in front making six
    // characters. That padded text is what both the description and the condition quote.
    EXPECT_EQ(b.Get<QLineEdit>("Start", 0)->text(), QStringLiteral("    12"));
    EXPECT_EQ(b.Description(), QStringLiteral("It consists of those whose Envelope is equal to     12."));

    QTest::keyClick(b.form.findChild<QPushButton *>(QStringLiteral("AcceptButton")), Qt::Key_Return);
    // The Return on AcceptButton has already answered, so reject() afterwards must add no second
    // pair and answers holds exactly one.
    b.form.reject(); // a second close answers nothing more
    EXPECT_EQ(b.answers, (Answers{{QStringLiteral("It consists of those whose Envelope is equal to     12."),
                                   QStringLiteral("[Envelope] = '    12'")}}));
}

TEST(UserDefinedCriterionForm, CancelAndEscapeAnswerTwoEmptyTexts)
{
    // Each pass builds a fresh Builder, so the Cancel and Escape cases share no folder, form or
    // answers.
    for (bool escape : {false, true}) {
        Builder b(Form::Formula);
        b.Line(0, "Last Name", "Equal to", "Smith");
        if (escape)
            QTest::keyClick(b.Get<QComboBox>("FieldCombo", 0), Qt::Key_Escape);
        else
            b.Click("CancelButton");
        EXPECT_FALSE(b.form.isVisible());
        // Both ways close with one answer of two null strings, whatever line was already built.
        EXPECT_EQ(b.answers, (Answers{{QString(), QString()}}));
    }
}

TEST(UserDefinedCriterionForm, TheFormulaFormAndTheSecondLine)
{
    Builder b(Form::Formula);
    // Dates are read day first: 31/12/1997 becomes Date(1997,12,31) in the condition below.
    b.Line(0, "Birth Date", "Within a Range", "1/1/1997", "31/12/1997");
    b.Option("AndOption");
    EXPECT_TRUE(b.form.findChild<QWidget *>(QStringLiteral("SecondPict"))->isVisible());
    // An empty value with "Not Equal to " is described as "is not Null"; the operator's item is
    // matched with its trailing space.
    b.Line(1, "Telephone", "Not Equal to ", "");
    EXPECT_EQ(b.Description(), QStringLiteral("It consists of those whose Birth Date is between 1/1/1997 and "
                                              "31/12/1997; and whose Telephone is not Null."));

    // NONE takes the second line out of the answer, not only out of sight.
    b.Option("NoneOption");
    EXPECT_FALSE(b.form.findChild<QWidget *>(QStringLiteral("SecondPict"))->isVisible());
    EXPECT_EQ(b.Description(),
              QStringLiteral("It consists of those whose Birth Date is between 1/1/1997 and 31/12/1997."));
    // Only the first line reaches the formula, its range turned into >= and <= on the
    // table-qualified field.
    b.Click("AcceptButton");
    ASSERT_EQ(b.answers.size(), 1);
    EXPECT_EQ(b.answers[0][1], QStringLiteral("{Parishioners.Birth Date} >=  Date(1997,1,1) and "
                                              "{Parishioners.Birth Date} <=  Date(1997,12,31)"));
}

TEST(UserDefinedCriterionForm, ARangeOutOfOrderKeepsTheDialogOpen)
{
    Builder b;
    b.boxes.Answer(MsgAnswer::OK);
    // 10 to 9 is out of order, so leaving Finish with Enter raises the message and puts the focus
    // back on Start.
    b.Line(0, "ID", "Within a Range", "10", "9");
    EXPECT_EQ(b.boxes.Last().text, QStringLiteral("FROM value must be less than or equal to TO value."));
    EXPECT_TRUE(b.Get<QLineEdit>("Start", 0)->hasFocus());

    b.boxes.Answer(MsgAnswer::OK);
    // Accept repeats the check, which raises a second box, and keeps the dialog open with no
    // answer.
    b.Click("AcceptButton");
    EXPECT_EQ(b.boxes.Boxes().size(), 2u);
    EXPECT_TRUE(b.form.isVisible());
    EXPECT_TRUE(b.answers.isEmpty());

    // 9 to 10 is in order on a number field.
    b.Get<QLineEdit>("Start", 0)->setText(QStringLiteral("9"));
    QTest::keyClick(b.Get<QLineEdit>("Start", 0), Qt::Key_Return);
    b.Get<QLineEdit>("Finish", 0)->setText(QStringLiteral("10"));
    // Finish is not committed with Enter here; the click on Accept takes the value as typed. ID
    // bounds are not padded, unlike the Envelope value, giving "between 9 and 10".
    b.Click("AcceptButton");
    EXPECT_EQ(b.answers, (Answers{{QStringLiteral("It consists of those whose ID is between 9 and 10."),
                                   QStringLiteral("[ID] between 9 and 10")}}));
}

TEST(UserDefinedCriterionForm, RefusedValuesKeepTheBoxAndAnswerNothing)
{
    Builder b;
    // A value box left before a field is chosen.
    b.boxes.Answer(MsgAnswer::OK);
    // The focus is put in Start before any field is chosen; the click on Accept takes it away and
    // so triggers the check.
    b.Get<QLineEdit>("Start", 0)->setFocus();
    b.Click("AcceptButton");
    EXPECT_EQ(b.boxes.Boxes().at(0).text, QStringLiteral("Select a field first."));
    EXPECT_TRUE(b.Get<QComboBox>("FieldCombo", 0)->hasFocus());

    b.boxes.Answer(MsgAnswer::OK);
    // A value that is not a whole number is refused for ID before anything is built, so the
    // description stays a single space.
    b.Line(0, "ID", "Equal to", "1 or 1=1");
    EXPECT_EQ(b.boxes.Last().text, QStringLiteral("Enter a whole number for ID."));
    EXPECT_TRUE(b.Get<QLineEdit>("Start", 0)->hasFocus());
    EXPECT_EQ(b.Description(), QStringLiteral(" "));

    // Escape from the refused box closes the dialog without a further message and answers the
    // empty pair.
    QTest::keyClick(b.Get<QLineEdit>("Start", 0), Qt::Key_Escape);
    EXPECT_EQ(b.boxes.Boxes().size(), 2u);
    EXPECT_EQ(b.answers, (Answers{{QString(), QString()}}));
}

TEST(UserDefinedCriterionForm, FirstKeyReplacesTheValueInCapitals)
{
    Builder b;
    b.Pick("FieldCombo", 0, QStringLiteral("City"));
    b.Pick("OperatorCombo", 0, QStringLiteral("Equal to"));
    QLineEdit *start = b.Get<QLineEdit>("Start", 0);
    // The box already holds "old"; typing from caret 0 replaces it entirely, and the first letter
    // is made a capital.
    start->setText(QStringLiteral("old"));
    start->setCursorPosition(0);
    QTest::keyClicks(start, QStringLiteral("kingston"));
    EXPECT_EQ(start->text(), QStringLiteral("Kingston"));
}

TEST(UserDefinedCriterionForm, ArrowsStepThroughAListWithoutChoosing)
{
    Builder b;
    b.Line(0, "City", "Equal to", "Kingston");
    auto *fields = b.Get<QComboBox>("FieldCombo", 0);
    fields->setFocus();
    // Down moves to another field in the closed list without choosing it, so the value typed for
    // City stays.
    QTest::keyClick(fields, Qt::Key_Down);
    EXPECT_EQ(b.Get<QLineEdit>("Start", 0)->text(), QStringLiteral("Kingston")) << "no field was chosen";
    // Enter chooses the field the arrow reached: the value is cleared for it and the focus moves
    // on to the operator list.
    QTest::keyClick(fields, Qt::Key_Return);
    EXPECT_TRUE(b.Get<QLineEdit>("Start", 0)->text().isEmpty());
    EXPECT_TRUE(b.Get<QComboBox>("OperatorCombo", 0)->hasFocus());
}

TEST(UserDefinedCriterionForm, AMissingTableIsReportedAndNothingOpens)
{
    // Built by hand rather than with Builder, whose constructor would open the form on
    // Parishioners.
    test::TempFolders folders;
    test::FakeServices services{folders};
    QDir().mkpath(folders.DataDir());
    test::CreateParishFile(folders.DataDir());
    services.boxes.Answer(MsgAnswer::OK);
    int answers = 0;
    // Ask with a table the parish file lacks shows an Error box, shows no modal form and never
    // calls the callback.
    UserDefinedCriterionForm::Ask(services, folders.DataDir(), QString(), QStringLiteral("Nowhere"),
                                  QStringLiteral("Parishio.mdb"), Form::Sql,
                                  [&](const QString &, const QString &) { ++answers; });
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_TRUE(services.modal.Shown().empty());
    EXPECT_EQ(answers, 0);
}
