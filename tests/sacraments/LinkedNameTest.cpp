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

// A family whose head's name, first and last at their fields' size, is longer than a register's parent box
// holds: the link puts it in the box whole, and the save refuses it in words naming the box, never cut.
class LinkedNameTest : public RegisterFixture
{
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        state.gLookupOn = 0;
        CreateParishFile(folders.DataDir());
        InsertRow(folders.DataDir() + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Last Name"), kLast},
                   {QStringLiteral("First Name"), kFirst},
                   {QStringLiteral("Sex"), QStringLiteral("M")}});
    }

    const QString kLast = QStringLiteral("Wojciechowski-Lindqv");
    const QString kFirst = QStringLiteral("Maximiliano-Wolfgang");
};

TEST_F(LinkedNameTest, AParentsNameLongerThanItsFieldIsShownWholeAndRefusedAtTheSave)
{
    services.modal.Drive<parish::ParentsListForm>([](parish::ParentsListForm &picker) {
        picker.List()->setCurrentRow(0);
        Click(&picker, QStringLiteral("AcceptButton"));
    });
    std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(RegisterKind::Baptism, state, services));
    ASSERT_TRUE(form->Load());
    form->show();
    QApplication::setActiveWindow(form.get());
    Click(form.get(), QStringLiteral("AddButton"));
    form->findChild<QLineEdit *>(form->Traits().Member(1))->setText(QStringLiteral("Zoe"));
    const QString lastBox = form->Traits().Member(0);
    Type(form.get(), lastBox, kLast);
    Press(form.get(), lastBox, Qt::Key_Down);
    ASSERT_EQ(form->ParentNo(), 1);

    auto *father = form->findChild<QLineEdit *>(QStringLiteral("bText(4)"));
    const QString whole = kFirst + QLatin1Char(' ') + kLast;
    EXPECT_EQ(father->text(), whole);
    EXPECT_EQ(father->cursorPosition(), 0);

    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(services.boxes.Boxes().size(), 1u);
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Father holds at most 30 characters; what it shows has "
                             "41. Shorten it, then accept again."));
    EXPECT_NE(form->RecordMode(), 0);
    EXPECT_EQ(father->text(), whole);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Baptism WHERE \"First Name\" = 'Zoe'");
    EXPECT_EQ(QueryRows(SacramentFile(), count), std::vector<QVariantList>{{0LL}});

    // Shortened by the secretary, it saves as she left it.
    father->setText(QStringLiteral("Max Wojciechowski-Lindqv"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(
        QueryRows(SacramentFile(), QStringLiteral("SELECT Father FROM Baptism WHERE \"First Name\" = 'Zoe'")),
        std::vector<QVariantList>{{QStringLiteral("Max Wojciechowski-Lindqv")}});
}

} // namespace
} // namespace vestrel::test
