/*
 * Drives the family record form from the keyboard, as a user would. F4 starts a new family in the
 * last name box. Return and Down then walk the entry boxes in a fixed order, and the tab control
 * switches whenever the next box lies on another tab. Page Down accepts the family. The checks
 * read back the boxes' text and colours and the saved Parishioners row, so they depend on the
 * fixture's church defaults, language and phone.
 */
#include "ParFormFixture.h"

#include "ui/Colours.h"

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using ui::MsgAnswer;

TEST_F(ParFormTest, EnterAndDownWalkTheFieldsAcrossTheTabs)
{
    // Open returns the form shown and active, and each key below goes to whatever has the focus,
    // so every step depends on where the previous one left it.
    auto form = Open();
    // F4 puts the focus in Text(0). Return moves on to Text(1), and the two Returns after the
    // first name pass over Text(2) to Text(3), the spouse's first name, which gets "Anne".
    Key(Qt::Key_F4);
    Keys(QStringLiteral("Brown"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("Peter"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Keys(QStringLiteral("Anne"));
    // Each Down press must land on the next name here. Text(14) comes after the check boxes though
    // it is numbered lower, and the spouse's boxes are reached because a spouse first name was
    // typed.
    const QStringList down{
        QStringLiteral("Text(4)"),        QStringLiteral("fRegDate"),     QStringLiteral("Text(5)"),
        QStringLiteral("Text(6)"),        QStringLiteral("Text(7)"),      QStringLiteral("Text(8)"),
        QStringLiteral("Text(9)"),        QStringLiteral("Text(10)"),     QStringLiteral("Text(11)"),
        QStringLiteral("Text(12)"),       QStringLiteral("Text(13)"),     QStringLiteral("Text(15)"),
        QStringLiteral("fBirthDate"),     QStringLiteral("Text(16)"),     QStringLiteral("Text(17)"),
        QStringLiteral("Text(18)"),       QStringLiteral("Text(19)"),     QStringLiteral("Text(20)"),
        QStringLiteral("OptionMale"),     QStringLiteral("OptionFemale"), QStringLiteral("CheckBaptized"),
        QStringLiteral("CheckConfirmed"), QStringLiteral("Text(14)"),     QStringLiteral("fWedDate"),
        QStringLiteral("SText(2)"),       QStringLiteral("SText(3)"),     QStringLiteral("SText(4)"),
        QStringLiteral("SText(5)"),       QStringLiteral("ChkSBaptized"), QStringLiteral("ChkSConfirmed"),
        QStringLiteral("sBirthDate"),     QStringLiteral("mlText(1)")};
    auto *tabs = Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"));
    // ASSERT stops the walk at the first wrong box, since every later step would then fail as
    // well.
    for (const QString &next : down) {
        Key(Qt::Key_Down);
        ASSERT_EQ(FocusName(), next);
        // Text(15) is the first box reached on tab 1 and SText(2) the first on tab 2, so reaching
        // them must switch the tab shown.
        if (next == QStringLiteral("Text(15)")) {
            EXPECT_EQ(tabs->currentIndex(), 1);
        }
        if (next == QStringLiteral("SText(2)")) {
            EXPECT_EQ(tabs->currentIndex(), 2);
        }
    }
    // Each field left is drawn black on white again.
    for (const QString &left :
         {QStringLiteral("Text(13)"), QStringLiteral("Text(4)"), QStringLiteral("fWedDate")})
        EXPECT_EQ(ui::BackColor(Control(form.get(), left)), ui::kWhite) << left.toStdString();
    // The defaults of a new family as its fields were entered.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(15)")), QStringLiteral("Catholic"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(18)")), QStringLiteral("English"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(14)")), QStringLiteral("Married"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("SText(4)")), QStringLiteral("French"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("SText(5)")), QStringLiteral("Catholic"));
    // A telephone passed over holds nothing: the church's prefix it was offered goes with the focus.
    for (const char *phone : {"Text(6)", "Text(17)", "SText(3)"})
        EXPECT_EQ(TextOf(form.get(), QString::fromLatin1(phone)), QString()) << phone;
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblSpFName")), QStringLiteral("Anne"));

    // Up goes back, across the tabs too.
    const QStringList up{QStringLiteral("sBirthDate"),   QStringLiteral("ChkSConfirmed"),
                         QStringLiteral("ChkSBaptized"), QStringLiteral("SText(5)"),
                         QStringLiteral("SText(4)"),     QStringLiteral("SText(3)"),
                         QStringLiteral("SText(2)"),     QStringLiteral("fWedDate")};
    // The upward walk begins by setting the focus directly, so up[0] is only the starting box and
    // the loop checks from up[1].
    Find(form.get(), QStringLiteral("sBirthDate"))->setFocus();
    for (int i = 1; i < up.size(); ++i) {
        Key(Qt::Key_Up);
        ASSERT_EQ(FocusName(), up[i]);
    }
    // fWedDate lies on tab 1, so going up from SText(2) must have left the spouse tab.
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Without a spouse's first name the wedding date leads to the remarks.
    Find(form.get(), QStringLiteral("Text(3)"))->clear();
    // Clearing the box by code leaves the focus on fWedDate, so this Down starts from there.
    Key(Qt::Key_Down);
    EXPECT_EQ(FocusName(), QStringLiteral("mlText(0)"));
}

// A telephone left holding only the offered prefix is stored empty, also when Page Down accepts the family
// from inside it; a number typed after the prefix is kept.
TEST_F(ParFormTest, ATelephoneHoldingOnlyTheOfferedPrefixIsStoredEmpty)
{
    // Each case pairs what is typed after the offered prefix with what the row must hold. With ""
    // only "613-5" is in the box and nothing is stored; "55-0199" completes it to "613-555-0199".
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {{"", ""}, {"55-0199", "613-555-0199"}};
    auto form = Open();
    int id = 0;
    // Both cases run in one form, and each round starts a new family after the previous one was
    // accepted.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Key(Qt::Key_F4);
        Keys(QStringLiteral("Brown"));
        Key(Qt::Key_Return);
        Keys(QStringLiteral("Peter"));
        // Giving the phone box the focus is what offers the prefix, so the box holds "613-5"
        // before anything is typed.
        Find(form.get(), QStringLiteral("Text(6)"))->setFocus();
        ASSERT_EQ(TextOf(form.get(), QStringLiteral("Text(6)")), QStringLiteral("613-5"));
        Keys(QString::fromLatin1(c.typed));
        // Page Down accepts while the focus is still in the phone box, so the box is never left
        // before the save.
        Key(Qt::Key_PageDown);
        ASSERT_EQ(form->RecordMode(), 0);
        // The new file's loose-collections family holds ID 0, so the families saved here get IDs 1
        // and 2 in turn.
        ++id;
        const auto stored =
            Rows(Parish(), QStringLiteral("SELECT Telephone FROM Parishioners WHERE ID = %1").arg(id));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0][0].toString(), QString::fromLatin1(c.stored));
    }
}
