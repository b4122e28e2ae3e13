#include "parish/ChildrenListForm.h"
#include "parish/ParentsListForm.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <memory>

namespace vestrel::test {
namespace {

using sacraments::RegisterForm;
using sacraments::RegisterKind;

// A family with a female head, a spouse and two children, and one with a male head and no children.
class RegisterLinkingTest : public RegisterFixture
{
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        state.gLookupOn = 0;
        CreateParishFile(folders.DataDir());
        const QString parish = folders.DataDir() + QStringLiteral("/Parishio.mdb");
        using Row = std::vector<std::pair<QString, QVariant>>;
        InsertRow(parish, QStringLiteral("Parishioners"),
                  Row{{QStringLiteral("ID"), 1},
                      {QStringLiteral("Last Name"), QStringLiteral("Walsh")},
                      {QStringLiteral("First Name"), QStringLiteral("Anne")},
                      {QStringLiteral("Sex"), QStringLiteral("F")},
                      {QStringLiteral("Religion"), QStringLiteral("Catholic")},
                      {QStringLiteral("City"), QStringLiteral("Kingston")},
                      {QStringLiteral("Province"), QStringLiteral("ON")}});
        InsertRow(parish, QStringLiteral("Spouse"),
                  Row{{QStringLiteral("ID"), 1},
                      {QStringLiteral("Last Name"), QStringLiteral("O'Neil")},
                      {QStringLiteral("First Name"), QStringLiteral("Patrick")},
                      {QStringLiteral("Religion"), QStringLiteral("Anglican")}});
        InsertRow(parish, QStringLiteral("Children"),
                  Row{{QStringLiteral("FamilyID"), 1},
                      {QStringLiteral("ID"), 1},
                      {QStringLiteral("Last Name"), QStringLiteral("O'Neil")},
                      {QStringLiteral("First Name"), QStringLiteral("Mary")},
                      {QStringLiteral("Date of Birth"), QDate(2020, 3, 14)},
                      {QStringLiteral("Sex"), QStringLiteral("F")}});
        InsertRow(parish, QStringLiteral("Children"),
                  Row{{QStringLiteral("FamilyID"), 1},
                      {QStringLiteral("ID"), 2},
                      {QStringLiteral("Last Name"), QStringLiteral("O'Neil")},
                      {QStringLiteral("First Name"), QStringLiteral("Sean")},
                      {QStringLiteral("Sex"), QStringLiteral("M")}});
        InsertRow(parish, QStringLiteral("Parishioners"),
                  Row{{QStringLiteral("ID"), 2},
                      {QStringLiteral("Last Name"), QStringLiteral("O'Brien")},
                      {QStringLiteral("First Name"), QStringLiteral("Tom")},
                      {QStringLiteral("Sex"), QStringLiteral("M")},
                      {QStringLiteral("Religion"), QStringLiteral("Catholic")}});
    }

    // A new record whose last name is typed and left with Down.
    std::unique_ptr<RegisterForm> AddWithLastName(RegisterKind kind, const QString &lastName,
                                                  const QString &firstName = {})
    {
        std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(kind, state, services));
        EXPECT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form.get());
        Click(form.get(), QStringLiteral("AddButton"));
        EXPECT_TRUE(form->LookupPending());
        Text(*form, 1)->setText(firstName);
        Type(form.get(), Name(*form, 0), lastName);
        Press(form.get(), Name(*form, 0), Qt::Key_Down);
        return form;
    }
    static QString Name(const RegisterForm &form, int index) { return form.Traits().Member(index); }
    static QLineEdit *Text(const RegisterForm &form, int index)
    {
        return form.findChild<QLineEdit *>(Name(form, index));
    }
    static QString Box(const RegisterForm &form, const char *name)
    {
        return form.findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    }
    // The picker answers with the row of that text, or with its None or Cancel.
    void ChooseFamily(const QString &row)
    {
        services.modal.Drive<parish::ParentsListForm>(
            [row](parish::ParentsListForm &picker) { Pick(picker, row); });
    }
    void ChooseChild(const QString &row)
    {
        services.modal.Drive<parish::ChildrenListForm>(
            [row](parish::ChildrenListForm &picker) { Pick(picker, row); });
    }
    static void Pick(parish::FamilyListPicker &picker, const QString &row)
    {
        if (row.isEmpty()) {
            picker.reject();
            return;
        }
        const auto items = picker.List()->findItems(row, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << row.toStdString();
        picker.List()->setCurrentItem(items.front());
        Click(&picker, QStringLiteral("AcceptButton"));
    }
};

TEST_F(RegisterLinkingTest, ANameWithoutAFamilyAsksNothing)
{
    const auto form = AddWithLastName(RegisterKind::Baptism, QStringLiteral("Nobody"));
    EXPECT_TRUE(services.modal.Shown().empty());
    EXPECT_TRUE(services.boxes.Boxes().empty());
    EXPECT_EQ(form->ParentNo(), -1);
    EXPECT_FALSE(form->LookupPending());
}

// The head is the mother and the spouse the father, with their religions and the family's city; the
// child chosen gives the first name, birth date and sex. A second Down asks nothing more.
TEST_F(RegisterLinkingTest, BaptismTakesBothParentsAndTheChild)
{
    ChooseFamily(QStringLiteral("Walsh Anne"));
    ChooseChild(QStringLiteral("Mary"));
    const auto form = AddWithLastName(RegisterKind::Baptism, QStringLiteral("Walsh"));
    EXPECT_EQ(form->ParentNo(), 1);
    EXPECT_EQ(form->ChildNo(), 1);
    EXPECT_FALSE(form->NewChild());
    EXPECT_EQ(Box(*form, "bText(6)"), QStringLiteral("Anne Walsh"));
    EXPECT_EQ(Box(*form, "bText(7)"), QStringLiteral("Catholic"));
    EXPECT_EQ(Box(*form, "bText(4)"), QStringLiteral("Patrick O'Neil"));
    EXPECT_EQ(Box(*form, "bText(5)"), QStringLiteral("Anglican"));
    EXPECT_EQ(Box(*form, "bText(3)"), QStringLiteral("Kingston, ON"));
    EXPECT_EQ(Box(*form, "bText(1)"), QStringLiteral("Mary"));
    EXPECT_EQ(Box(*form, "birthDate"), QStringLiteral("14/03/2020"));
    EXPECT_TRUE(form->findChild<QRadioButton *>(QStringLiteral("OptionFemale"))->isChecked());

    Text(*form, 0)->setFocus();
    Press(form.get(), Name(*form, 0), Qt::Key_Down);
    EXPECT_EQ(services.modal.Shown().size(), 2u);
}

TEST_F(RegisterLinkingTest, TheOnePanelFormsTakeTheFathersLastName)
{
    // Female head with a spouse: the spouse's last name; a cancelled children picker makes a new child
    // (the confirmation form keeps -1), and a typed first name stays.
    ChooseFamily(QStringLiteral("Walsh Anne"));
    ChooseChild(QString());
    auto form = AddWithLastName(RegisterKind::Confirmation, QStringLiteral("Walsh"), QStringLiteral("Kate"));
    EXPECT_EQ(Box(*form, "Text(0)"), QStringLiteral("O'Neil"));
    EXPECT_EQ(Box(*form, "Text(4)"), QStringLiteral("Anne Walsh"));
    EXPECT_EQ(Box(*form, "Text(3)"), QStringLiteral("Patrick O'Neil"));
    EXPECT_EQ(Box(*form, "Text(1)"), QStringLiteral("Kate"));
    EXPECT_EQ(form->ChildNo(), -1);
    EXPECT_TRUE(form->NewChild());

    // A quoted last name is found; a male head gives the last name; no children, no picker.
    ChooseFamily(QStringLiteral("O'Brien Tom"));
    form = AddWithLastName(RegisterKind::FirstEucharist, QStringLiteral("O'Brien"));
    EXPECT_EQ(form->ParentNo(), 2);
    EXPECT_EQ(Box(*form, "Text(0)"), QStringLiteral("O'Brien"));
    EXPECT_EQ(Box(*form, "Text(3)"), QStringLiteral("Tom O'Brien"));
    EXPECT_TRUE(form->NewChild());
    EXPECT_EQ(services.modal.Shown().size(), 3u);

    // The family picker's None ends the look-up with no family.
    ChooseFamily(QString());
    form = AddWithLastName(RegisterKind::FirstEucharist, QStringLiteral("O'Brien"));
    EXPECT_EQ(form->ParentNo(), -1);
    EXPECT_TRUE(Box(*form, "Text(3)").isEmpty());
    EXPECT_EQ(services.modal.Shown().size(), 4u);
}

} // namespace
} // namespace vestrel::test
