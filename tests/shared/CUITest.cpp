#include "shared/CUI.h"

#include "ui/Colours.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::gHelper;

namespace {

// A form with what the helper expects: the two field buttons, a toolbar and the tool-tip box.
struct HelperForm
{
    QWidget form;
    QLineEdit *text = new QLineEdit(QStringLiteral("Smith"), &form);
    QComboBox *combo = new QComboBox(&form);
    QPushButton *calendar = new QPushButton(&form);
    QPushButton *spChar = new QPushButton(&form);
    QPushButton *add = new QPushButton(&form);
    QPushButton *plDelete = new QPushButton(&form);
    QWidget *box = new QWidget(&form);
    QLabel *label = new QLabel(box);

    HelperForm()
    {
        text->setObjectName(QStringLiteral("Text(0)"));
        calendar->setObjectName(QStringLiteral("CalendarButton"));
        spChar->setObjectName(QStringLiteral("SpCharButton"));
        add->setObjectName(QStringLiteral("AddButton"));
        add->move(ui::Px(1980), 8);
        plDelete->setObjectName(QStringLiteral("PLDeleteButton"));
        plDelete->move(ui::Px(300), 8);
        box->setObjectName(QStringLiteral("ToolTipBox"));
        box->setGeometry(0, 48, 29, 17);
        box->hide();
        label->setObjectName(QStringLiteral("txtToolTip"));
        label->setText(QStringLiteral("old"));
    }
};

} // namespace

TEST(CUI, FieldKindSetsTheTwoButtons)
{
    struct Case
    {
        const char *kind;
        bool calendar;
        bool spChar;
    };
    // Each case starts from the calendar shown and the special characters hidden.
    const Case cases[] = {{"D", true, false}, {"T", false, true}, {"N", false, false}, {" ", true, false}};
    for (const Case &c : cases) {
        HelperForm f;
        f.spChar->hide();
        gHelper.onGotFocus(&f.form, f.text, QString::fromLatin1(c.kind));
        EXPECT_EQ(!f.calendar->isHidden(), c.calendar) << c.kind;
        EXPECT_EQ(!f.spChar->isHidden(), c.spChar) << c.kind;
    }
}

TEST(CUI, HighlightsTextBoxesOnly)
{
    HelperForm f;
    gHelper.onGotFocus(&f.form, f.text, QStringLiteral("T"));
    EXPECT_EQ(f.text->selectedText(), QStringLiteral("Smith"));
    EXPECT_EQ(ui::ForeColor(f.text), ui::kYellow);
    EXPECT_EQ(ui::BackColor(f.text), ui::kNavy);

    gHelper.onLostFocus(f.text);
    EXPECT_EQ(ui::ForeColor(f.text), ui::kBlack);
    EXPECT_EQ(ui::BackColor(f.text), ui::kWhite);
    EXPECT_EQ(f.text->cursorPosition(), 0);
    EXPECT_FALSE(f.text->hasSelectedText());

    // A combo box with the focus changes nothing, whatever the field kind.
    gHelper.onGotFocus(&f.form, f.combo, QStringLiteral("N"));
    EXPECT_TRUE(f.calendar->isHidden()); // as the text box's "T" left them
    EXPECT_FALSE(f.spChar->isHidden());
    EXPECT_EQ(ui::BackColor(f.combo), ui::BackColor(&f.form));
}

TEST(CUI, ToolTipUnderItsButton)
{
    HelperForm f;
    gHelper.ToolTip(&f.form, 1);
    EXPECT_FALSE(f.box->isHidden());
    EXPECT_EQ(f.box->x(), f.add->x());
    EXPECT_EQ(f.box->y(), 48);
    EXPECT_GE(f.box->width(), ui::Px(400)); // wider where the caption needs it
    EXPECT_EQ(f.label->width(), f.box->width());
    EXPECT_EQ(f.label->text(), QStringLiteral("New"));

    gHelper.ToolTip(&f.form, 15); // on the panel to the right of the toolbar
    EXPECT_EQ(f.box->x(), f.plDelete->x() + ui::Px(6900));
    EXPECT_EQ(f.label->text(), QStringLiteral("Delete"));

    // A button the form lacks ends the step quietly, keeping what was set.
    gHelper.ToolTip(&f.form, 12);
    EXPECT_EQ(f.label->text(), QStringLiteral("Delete"));

    f.box->hide();
    gHelper.ToolTip(&f.form, 99);
    EXPECT_FALSE(f.box->isHidden());
    EXPECT_EQ(f.label->text(), QStringLiteral("Delete"));
}
