#include "ui/DataControl.h"
#include "ui/FormBase.h"
#include "ui/WholeValues.h"

#include "support/FakeServices.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

const QString kLong = QStringLiteral("Monthly by post-dated cheques to the parish office");

// What the control shows where the secretary points at it; empty when no tooltip comes. A tip put up first
// with a mark tells a control that brings none.
QString Tip(QWidget *widget, QPoint at = {})
{
    if (at.isNull())
        at = widget->rect().center();
    const QString mark = QStringLiteral("\u2020none\u2020");
    QToolTip::showText(widget->mapToGlobal(at), mark, widget);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QString text = QToolTip::isVisible() && QToolTip::text() != mark ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

class WholeTextTest : public ::testing::Test
{
protected:
    WholeTextTest()
    {
        window.resize(300, 120);
        auto *layout = new QVBoxLayout(&window);
        narrow = new QLineEdit(&window);
        other = new QLineEdit(&window);
        combo = new QComboBox(&window);
        combo->setEditable(true);
        for (QWidget *box : std::initializer_list<QWidget *>{narrow, other, combo}) {
            box->setFixedWidth(80);
            layout->addWidget(box);
        }
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    test::FakeServices services;
    ui::ModuleWindow window{services.Get()};
    QLineEdit *narrow;
    QLineEdit *other;
    QComboBox *combo;
};

} // namespace

// Every box of a form, however it is filled, shows a value longer than it from its start, and the whole value
// where pointed at; a value that fits has no tooltip of its own.
TEST_F(WholeTextTest, EveryBoxOfAFormShowsItsStartAndTellsItsWholeValue)
{
    other->setFocus();
    narrow->setText(kLong);
    EXPECT_EQ(narrow->cursorPosition(), 0);
    EXPECT_EQ(Tip(narrow), kLong);
    narrow->setText(QStringLiteral("Weekly"));
    EXPECT_EQ(Tip(narrow), QString());

    // A list box one types in, filled by its binding or by choosing an entry.
    ui::SetBoxText(combo, kLong);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(Tip(combo->lineEdit()), kLong);
    combo->addItem(kLong + QStringLiteral(", second"));
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
}

// The box being typed in keeps its caret where the secretary puts it; leaving it shows its start again.
TEST_F(WholeTextTest, ABoxLeftAfterTypingShowsItsStart)
{
    narrow->setFocus();
    QTest::keyClicks(narrow, kLong);
    EXPECT_EQ(narrow->cursorPosition(), kLong.size());
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(narrow->cursorPosition(), 0);
    EXPECT_EQ(narrow->text(), kLong);
}

// A grid cell cut by its column tells its whole value where pointed at; a cell that shows it whole, nothing.
TEST(WholeCells, ACutCellTellsItsWholeValue)
{
    QStandardItemModel model(1, 2);
    model.setItem(0, 0, new QStandardItem(kLong));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("WW")));
    QTableView grid;
    grid.setModel(&model);
    grid.resize(400, 100);
    grid.setColumnWidth(0, 60);
    grid.setColumnWidth(1, 80);
    vestrel::ui::TellsWholeCells(&grid);
    grid.show();
    QApplication::processEvents();
    const auto tipAt = [&grid](int column) {
        return Tip(grid.viewport(), grid.visualRect(grid.model()->index(0, column)).center());
    };
    EXPECT_EQ(tipAt(0), kLong);
    EXPECT_EQ(tipAt(1), QString());
}
