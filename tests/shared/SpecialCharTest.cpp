/*
 * Drives the special-character picker against three kinds of text box: a one-line QLineEdit, an
 * editable QComboBox and a QPlainTextEdit. Each test opens the form on a box with a caret position
 * and then picks a cell. A double click inserts at once and hides the form. A single click only
 * previews the character in ChosenChar until InsertButton is pressed. Inserted() compares equal to
 * the character put in, and is false when nothing was inserted.
 */
#include "shared/SpecialChar.h"

#include "support/FakeServices.h"
#include "ui/Panel3D.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::SpecialChar;

namespace {

ui::Panel3D *Cell(SpecialChar &form, int i)
{
    // Cells are found by object name, so Cell(form, 40) is the widget named SC(40); the tests rely
    // on the captions of cells 0 and 40 as asserted below.
    return form.findChild<ui::Panel3D *>(QStringLiteral("SC(%1)").arg(i));
}

} // namespace

TEST(SpecialChar, DoubleClickInsertsAtTheCaret)
{
    QLineEdit box(QStringLiteral("Jos"));
    test::FakeServices services;
    SpecialChar form{services};
    // The caret is 3, the end of "Jos", so the é lands after the s.
    form.OpenSpecialChar(3, &box);
    form.show();
    EXPECT_EQ(Cell(form, 0)->Caption(), QString(QChar(0xBF)));
    ASSERT_EQ(Cell(form, 40)->Caption(), QStringLiteral("\u00E9"));
    QTest::mouseDClick(Cell(form, 40), Qt::LeftButton);
    EXPECT_EQ(box.text(), QStringLiteral("Jos\u00E9"));
    EXPECT_EQ(form.Inserted(), QChar(0xE9));
    EXPECT_FALSE(form.isVisible());
}

TEST(SpecialChar, PreviewThenInsertIntoAComboBox)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("Nunez"));
    test::FakeServices services;
    SpecialChar form{services};
    // Caret 2 falls between "Nu" and "nez"; the ñ goes in there and nothing is replaced, giving
    // "Nuñnez".
    form.OpenSpecialChar(2, &combo);
    form.show();
    QTest::mouseClick(Cell(form, 48), Qt::LeftButton); // n with tilde, previewed only
    EXPECT_EQ(form.findChild<ui::Panel3D *>(QStringLiteral("ChosenChar"))->Caption(),
              QStringLiteral("\u00F1"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Nunez"));
    form.findChild<QPushButton *>(QStringLiteral("InsertButton"))->click();
    EXPECT_EQ(combo.currentText(), QStringLiteral("Nu\u00F1nez"));
}

TEST(SpecialChar, InsertWithoutAChoiceAndEscapeChangeNothing)
{
    QLineEdit box(QStringLiteral("Jos"));
    test::FakeServices services;
    SpecialChar form{services};
    // First round: pressing InsertButton with no cell chosen leaves the box as it was.
    form.OpenSpecialChar(0, &box);
    form.show();
    form.findChild<QPushButton *>(QStringLiteral("InsertButton"))->click();
    EXPECT_EQ(box.text(), QStringLiteral("Jos"));
    EXPECT_FALSE(form.Inserted());

    // Reopened on the same form: a cell previewed and then dismissed with Escape also inserts
    // nothing.
    form.OpenSpecialChar(0, &box);
    form.show();
    QTest::mouseClick(Cell(form, 1), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(box.text(), QStringLiteral("Jos"));
    EXPECT_FALSE(form.Inserted());
}

TEST(SpecialChar, InsertsIntoABoxOfSeveralLines)
{
    QPlainTextEdit memo(QStringLiteral("Baptised at Sao Paulo"));
    test::FakeServices services;
    SpecialChar form{services};
    // Caret 13 counts the 13 characters of "Baptised at S", so ã goes straight after the S and the
    // rest shifts right.
    form.OpenSpecialChar(13, &memo);
    form.show();
    QTest::mouseDClick(Cell(form, 34), Qt::LeftButton); // a with tilde
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Baptised at S\u00E3ao Paulo"));
}
