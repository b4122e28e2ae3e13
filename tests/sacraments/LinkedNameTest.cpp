/*
 * Checks that linking a baptism to a family whose names and city are too long for their boxes
 * keeps every value whole, and refuses to save until they are shortened. The fixture writes one
 * parishioner and one spouse into a new parish file. The test picks that family through the
 * parents list while typing the child's last name. It then reads the father, mother and birth
 * place boxes, the message boxes the fake services collected, the form's record mode and the
 * Baptism table. Order matters: the first message comes from the link and the second from Accept,
 * so each queued answer is used by the next box shown.
 */
#include "parish/ParentsListForm.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

namespace vestrel::test {
namespace {

using sacraments::RegisterForm;
using sacraments::RegisterKind;

// A family whose head's and spouse's names, first and last at their fields' size, and whose city and
// province are longer than a baptism's parent and birth place boxes hold: the link puts them in the boxes
// whole, says at once which boxes hold too much, and the save refuses them all in one message naming each box
// by its caption, never cut.
class LinkedNameTest : public RegisterFixture
{
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        // Lookup stays 0 here, unlike the pick-list test, where 1 makes the name boxes take the
        // focus into a list.
        state.gLookupOn = 0;
        CreateParishFile(folders.DataDir());
        const QString parish = folders.DataDir() + QStringLiteral("/Parishio.mdb");
        // Both rows share ID 1 so the spouse belongs to this head; the test's father and mother
        // texts are built from these columns.
        InsertRow(parish, QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Last Name"), kLast},
                   {QStringLiteral("First Name"), kFirst},
                   {QStringLiteral("City"), kCity},
                   {QStringLiteral("Province"), QStringLiteral("QC")},
                   {QStringLiteral("Sex"), QStringLiteral("M")}});
        InsertRow(parish, QStringLiteral("Spouse"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Last Name"), kLast},
                   {QStringLiteral("First Name"), kSpouseFirst}});
    }

    // Each name is 20 characters, so first, space and last make 20 + 1 + 20 = 41, the count both
    // messages report for father and mother.
    const QString kLast = QStringLiteral("Wojciechowski-Lindqv");
    const QString kFirst = QStringLiteral("Maximiliano-Wolfgang");
    const QString kSpouseFirst = QStringLiteral("Anna-Katharina-Marie");
    // The city has 30 characters; with ", QC" appended the birth place shows 34, again over the
    // limit of 30.
    const QString kCity = QStringLiteral("Saint-Jean-sur-Richelieu-Ouest");
};

TEST_F(LinkedNameTest, ParentsAndPlaceLongerThanTheirFieldsAreShownWholeToldAndRefusedTogether)
{
    // Queued before the form exists: when the parents list opens modally, this handler picks row
    // 0, the only family, and accepts it.
    services.modal.Drive<parish::ParentsListForm>([](parish::ParentsListForm &picker) {
        picker.List()->setCurrentRow(0);
        Click(&picker, QStringLiteral("AcceptButton"));
    });
    std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(RegisterKind::Baptism, state, services));
    ASSERT_TRUE(form->Load());
    form->show();
    QApplication::setActiveWindow(form.get());
    Click(form.get(), QStringLiteral("AddButton"));
    // Member(1) and Member(0) name the first and last name boxes of this register; the first name
    // "Zoe" is also what the later queries use to find the row.
    form->findChild<QLineEdit *>(form->Traits().Member(1))->setText(QStringLiteral("Zoe"));
    const QString lastBox = form->Traits().Member(0);
    Type(form.get(), lastBox, kLast);
    // Supplies the OK answer for the single overflow message the link raises.
    services.boxes.Answer(ui::MsgAnswer::OK);
    // Down on the last name box opens the parents list driven above; ParentNo of 1 shows the
    // family with ID 1 was linked.
    Press(form.get(), lastBox, Qt::Key_Down);
    ASSERT_EQ(form->ParentNo(), 1);

    auto *father = form->findChild<QLineEdit *>(QStringLiteral("bText(4)"));
    auto *mother = form->findChild<QLineEdit *>(QStringLiteral("bText(6)"));
    auto *place = form->findChild<QLineEdit *>(QStringLiteral("bText(3)"));
    const QString whole = kFirst + QLatin1Char(' ') + kLast;
    const QString wholeMother = kSpouseFirst + QLatin1Char(' ') + kLast;
    const QString wholePlace = kCity + QStringLiteral(", QC");
    EXPECT_EQ(father->text(), whole);
    // Cursor 0 means the box shows the start of the long name, not its end.
    EXPECT_EQ(father->cursorPosition(), 0);
    EXPECT_EQ(mother->text(), wholeMother);
    EXPECT_EQ(place->text(), wholePlace);
    // Told when the boxes are filled, every one at once.
    ASSERT_EQ(services.boxes.Boxes().size(), 1u);
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Birth Place holds at most 30 characters; what it shows has 34.\n"
                             "Father holds at most 30 characters; what it shows has 41.\n"
                             "Mother holds at most 30 characters; what it shows has 41.\n"
                             "Shorten them before you accept the record."));

    // This OK answers the refusal Accept raises; the order of the lines differs from the link's
    // message, birth place now last.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(services.boxes.Boxes().size(), 2u);
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Father holds at most 30 characters; what it shows has 41.\n"
                             "Mother holds at most 30 characters; what it shows has 41.\n"
                             "Birth Place holds at most 30 characters; what it shows has 34.\n"
                             "Shorten them, then accept again."));
    // A nonzero record mode means the form is still editing; the count query returning 0 confirms
    // nothing reached the Baptism table.
    EXPECT_NE(form->RecordMode(), 0);
    EXPECT_EQ(father->text(), whole);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Baptism WHERE \"First Name\" = 'Zoe'");
    EXPECT_EQ(QueryRows(SacramentFile(), count), std::vector<QVariantList>{{0LL}});

    // Shortened by the secretary, it saves as she left it.
    father->setText(QStringLiteral("Max Wojciechowski-Lindqv"));
    // The shortened values are 24, 25 and 14 characters, all within 30, so this Accept saves and
    // the record mode returns to 0.
    mother->setText(QStringLiteral("Anna Wojciechowski-Lindqv"));
    place->setText(QStringLiteral("Saint-Jean, QC"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(
        QueryRows(SacramentFile(), QStringLiteral("SELECT Father FROM Baptism WHERE \"First Name\" = 'Zoe'")),
        std::vector<QVariantList>{{QStringLiteral("Max Wojciechowski-Lindqv")}});
}

} // namespace
} // namespace vestrel::test
