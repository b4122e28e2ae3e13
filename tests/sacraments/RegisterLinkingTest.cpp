#include "parish/ChildrenListForm.h"
#include "parish/ParentsListForm.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"
#include "ui/DataControl.h"
#include "ui/SimpleCombo.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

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

    // A new record whose last name is typed and left with Down (or the key given).
    std::unique_ptr<RegisterForm> AddWithLastName(RegisterKind kind, const QString &lastName,
                                                  const QString &firstName = {}, Qt::Key leave = Qt::Key_Down)
    {
        std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(kind, state, services));
        EXPECT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form.get());
        Click(form.get(), QStringLiteral("AddButton"));
        EXPECT_TRUE(form->LookupPending());
        Text(*form, 1)->setText(firstName);
        Type(form.get(), Name(*form, 0), lastName);
        Press(form.get(), Name(*form, 0), leave);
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

// A new baptism starts with neither sex, whatever the record shown before had (a girl here), in both
// views; saved so, the record and the new child of the family store one blank: the sex is not known.
TEST_F(RegisterLinkingTest, ANewBaptismStartsWithNeitherSexAndStoresABlank)
{
    for (const bool applicants : {false, true}) {
        SCOPED_TRACE(applicants ? "applicants" : "register");
        std::unique_ptr<RegisterForm> form(
            sacraments::MakeRegisterForm(RegisterKind::Baptism, state, services));
        ASSERT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form.get());
        if (applicants)
            Click(form.get(), QStringLiteral("ApplicantButton"));
        ASSERT_TRUE(
            form->Data1().FindFirst(QStringLiteral("ID = %1").arg(applicants ? kApplicant : kBaptism)));
        auto *male = form->findChild<QRadioButton *>(QStringLiteral("OptionMale"));
        auto *female = form->findChild<QRadioButton *>(QStringLiteral("OptionFemale"));
        ASSERT_TRUE(female->isChecked());

        ChooseFamily(QStringLiteral("Walsh Anne"));
        ChooseChild(QString());
        Click(form.get(), QStringLiteral("AddButton"));
        EXPECT_FALSE(male->isChecked());
        EXPECT_FALSE(female->isChecked());
        Text(*form, 1)->setText(QStringLiteral("Zoe"));
        Type(form.get(), Name(*form, 0), QStringLiteral("Walsh"));
        Press(form.get(), Name(*form, 0), Qt::Key_Down);
        ASSERT_TRUE(form->NewChild());
        Click(form.get(), QStringLiteral("AcceptButton"));
        ASSERT_EQ(form->RecordMode(), 0);

        const QString file = applicants ? ApplicantFile() : SacramentFile();
        EXPECT_EQ(QueryRows(file, QStringLiteral("SELECT Sex FROM Baptism WHERE \"First Name\" = 'Zoe'")),
                  std::vector<QVariantList>{{QStringLiteral(" ")}});
        EXPECT_EQ(QueryRows(folders.DataDir() + QStringLiteral("/Parishio.mdb"),
                            QStringLiteral("SELECT Sex FROM Children WHERE \"First Name\" = 'Zoe'")),
                  std::vector<QVariantList>{{QStringLiteral(" ")}});
        QueryRows(folders.DataDir() + QStringLiteral("/Parishio.mdb"),
                  QStringLiteral("DELETE FROM Children WHERE \"First Name\" = 'Zoe'"));
    }
}

// Tab leaves the last name as Down does: the family is looked up, and the first name, not the box beside the
// last name, comes next.
TEST_F(RegisterLinkingTest, TabFromTheLastNameLooksTheFamilyUp)
{
    ChooseFamily(QStringLiteral("Walsh Anne"));
    ChooseChild(QStringLiteral("Mary"));
    const auto form = AddWithLastName(RegisterKind::Baptism, QStringLiteral("Walsh"), {}, Qt::Key_Tab);
    EXPECT_EQ(form->ParentNo(), 1);
    EXPECT_EQ(Box(*form, "bText(1)"), QStringLiteral("Mary"));
    EXPECT_EQ(FocusedControl(), QStringLiteral("bText(1)"));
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

// The marriage form looks each partner up once, through the last-name list of the record being added.
class MarriageLookupTest : public RegisterLinkingTest
{
protected:
    void SetUp() override
    {
        RegisterLinkingTest::SetUp();
        state.gLookupOn = 1;
        state.gChurchPhone = QStringLiteral("(613) 555-0100");
        CreateLookupFile(folders.DataDir());
    }
    void Open(bool applicants = false)
    {
        form.reset(sacraments::MakeRegisterForm(RegisterKind::Marriage, state, services));
        ASSERT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form.get());
        if (applicants)
            Click(form.get(), QStringLiteral("ApplicantButton"));
        Click(form.get(), QStringLiteral("AddButton"));
    }
    QString Focused() const
    {
        const QWidget *focused = QApplication::focusWidget();
        // A pick list has the focus in its edit line.
        if (focused && focused->parentWidget() &&
            focused->parentWidget()->objectName().startsWith(QLatin1String("Combo(")))
            return focused->parentWidget()->objectName();
        return focused ? focused->objectName() : QStringLiteral("(none)");
    }
    // Gives a box the focus, its page brought into view, as a click would.
    void Enter(const char *box)
    {
        QWidget *control = form->findChild<QWidget *>(QString::fromLatin1(box));
        form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))
            ->setCurrentIndex(box[0] == 'g'   ? 0
                              : box[0] == 'b' ? 1
                                              : 2);
        control->setFocus();
    }
    // Types a last name into the list of a partner's Last Name box and takes it with Enter.
    void TakeLastName(const char *box, const QString &name)
    {
        Enter(box);
        ASSERT_EQ(Focused(), QStringLiteral("Combo(0)"));
        QTest::keyClicks(QApplication::focusWidget(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QString Box(const char *name) const { return RegisterLinkingTest::Box(*form, name); }

    std::unique_ptr<RegisterForm> form;
};

// A woman at the head with a spouse: she is the mother, the spouse the father; the child chosen fills an
// empty first name only; each partner is looked up once.
TEST_F(MarriageLookupTest, BothPartnersTakeTheirParentsOnce)
{
    ChooseFamily(QStringLiteral("Walsh Anne"));
    ChooseChild(QStringLiteral("Sean"));
    ChooseFamily(QStringLiteral("Walsh Anne"));
    ChooseChild(QStringLiteral("Mary"));
    Open();
    TakeLastName("gText(0)", QStringLiteral("Walsh"));
    EXPECT_EQ(Box("gText(0)"), QStringLiteral("Walsh"));
    EXPECT_EQ(Box("gText(5)"), QStringLiteral("Anne Walsh"));
    EXPECT_EQ(Box("gText(4)"), QStringLiteral("Patrick O'Neil"));
    EXPECT_EQ(Box("gText(1)"), QStringLiteral("Sean"));
    EXPECT_EQ(Focused(), QStringLiteral("Combo(1)"));
    EXPECT_EQ(form->FocusField(), 1);
    // No phone outside the applicant view.
    EXPECT_EQ(Box("gHPhone"), QString());

    Enter("bText(1)");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kate"));
    TakeLastName("bText(0)", QStringLiteral("Walsh"));
    EXPECT_EQ(Box("bText(5)"), QStringLiteral("Anne Walsh"));
    EXPECT_EQ(Box("bText(4)"), QStringLiteral("Patrick O'Neil"));
    EXPECT_EQ(Box("bText(1)"), QStringLiteral("Kate"));
    EXPECT_EQ(Box("gText(1)"), QStringLiteral("Sean"));
    EXPECT_EQ(services.modal.Shown().size(), 4u);

    // Later in the same record the last names ask nothing.
    TakeLastName("gText(0)", QString());
    TakeLastName("bText(0)", QString());
    EXPECT_EQ(services.modal.Shown().size(), 4u);
}

// No family of the name: no picker. None in the family picker: no children picker, and no second look-up.
// O'Brien is found; a family without a spouse fills the father alone. Edit looks nobody up.
TEST_F(MarriageLookupTest, NoFamilyNoneQuotesAndEdit)
{
    Open();
    TakeLastName("gText(0)", QStringLiteral("Nobody"));
    EXPECT_TRUE(services.modal.Shown().empty());
    EXPECT_EQ(Focused(), QStringLiteral("Combo(1)"));

    ChooseFamily(QString());
    TakeLastName("bText(0)", QStringLiteral("Walsh"));
    EXPECT_EQ(services.modal.Shown().size(), 1u);
    EXPECT_EQ(Box("bText(5)"), QString());
    TakeLastName("bText(0)", QString());
    EXPECT_EQ(services.modal.Shown().size(), 1u);
    // The first Escape closes the list, the second drops the record.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);

    ChooseFamily(QStringLiteral("O'Brien Tom"));
    Click(form.get(), QStringLiteral("AddButton"));
    TakeLastName("gText(0)", QStringLiteral("O'Brien"));
    EXPECT_EQ(services.modal.Shown().size(), 2u);
    EXPECT_EQ(Box("gText(4)"), QStringLiteral("Tom O'Brien"));
    EXPECT_EQ(Box("gText(5)"), QString());
    Enter("bText(0)");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kelly"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);

    // Edit starts with the lists off; turned on, the last name still looks nobody up.
    Click(form.get(), QStringLiteral("EditButton"));
    EXPECT_EQ(state.gLookupOn, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(Focused(), QStringLiteral("Combo(0)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(services.modal.Shown().size(), 2u);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// An applicant takes the family's telephone as the home phone, which the church's prefix then leaves
// alone; a children picker cancelled leaves the first name empty.
TEST_F(MarriageLookupTest, AnApplicantTakesTheFamilysPhone)
{
    QueryRows(folders.DataDir() + QStringLiteral("/Parishio.mdb"),
              QStringLiteral("UPDATE Parishioners SET Telephone = '(613) 555-0142' WHERE ID = 1"));
    ChooseFamily(QStringLiteral("Walsh Anne"));
    ChooseChild(QString());
    Open(true);
    TakeLastName("gText(0)", QStringLiteral("Walsh"));
    EXPECT_EQ(Box("gHPhone"), QStringLiteral("(613) 555-0142"));
    EXPECT_EQ(Box("gText(1)"), QString());
    EXPECT_EQ(Box("bHPhone"), QString());
    Enter("gHPhone");
    EXPECT_EQ(Box("gHPhone"), QStringLiteral("(613) 555-0142"));
}

// The church list fills the block of its page and goes past it; a church typed that the list lacks adds
// nothing and goes to the address.
TEST_F(MarriageLookupTest, TheChurchListFillsItsBlock)
{
    const QString lookup = folders.DataDir() + QStringLiteral("/Lookup.mdb");
    using Row = std::vector<std::pair<QString, QVariant>>;
    InsertRow(lookup, QStringLiteral("Churches"),
              Row{{QStringLiteral("Name"), QStringLiteral("St. Patrick's")},
                  {QStringLiteral("Church Address"), QStringLiteral("120 Queen St")},
                  {QStringLiteral("Church City"), QStringLiteral("Ottawa")},
                  {QStringLiteral("Church Province"), QStringLiteral("ON")}});
    Open();
    Enter("bText(6)");
    ASSERT_EQ(Focused(), QStringLiteral("Combo(2)"));
    auto *list = form->findChild<ui::SimpleCombo *>(QStringLiteral("Combo(2)"));
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("PLDeleteButton"))->isHidden());
    list->SetListIndex(list->FindExact(QStringLiteral("St. Patrick's")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Focused(), QStringLiteral("bText(10)"));
    EXPECT_EQ(Box("bText(6)"), QStringLiteral("St. Patrick's"));
    EXPECT_EQ(Box("bText(7)"), QStringLiteral("120 Queen St"));
    EXPECT_EQ(Box("bText(8)"), QStringLiteral("Ottawa"));
    EXPECT_EQ(Box("bText(9)"), QStringLiteral("ON"));
    EXPECT_EQ(Box("gText(7)"), QString());

    const auto churches = QueryRows(lookup, QStringLiteral("SELECT Name FROM Churches")).size();
    Enter("gText(6)");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Holy Name"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Focused(), QStringLiteral("gText(7)"));
    EXPECT_EQ(Box("gText(6)"), QStringLiteral("Holy Name"));
    EXPECT_EQ(QueryRows(lookup, QStringLiteral("SELECT Name FROM Churches")).size(), churches);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// The switch leaves the wedding church's name for its first address line, whichever way it turns.
TEST_F(MarriageLookupTest, TheSwitchLeavesTheWeddingChurchForItsAddress)
{
    Open(true);
    form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    Click(form.get(), QStringLiteral("Option3D2"));
    Enter("wedChurch(6)");
    ASSERT_EQ(Focused(), QStringLiteral("Combo(2)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(Focused(), QStringLiteral("wedChurch(7)"));
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("0"));
    Enter("wedChurch(6)");
    EXPECT_EQ(Focused(), QStringLiteral("wedChurch(6)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(Focused(), QStringLiteral("wedChurch(7)"));
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// With the lists off nobody is looked up: the last name is typed and left like any other box.
TEST_F(MarriageLookupTest, ListsOffLookNobodyUp)
{
    state.gLookupOn = 0;
    Open();
    ASSERT_EQ(Focused(), QStringLiteral("gText(0)"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Walsh"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Focused(), QStringLiteral("gText(1)"));
    EXPECT_TRUE(services.modal.Shown().empty());
    EXPECT_EQ(Box("gText(5)"), QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

} // namespace
} // namespace vestrel::test
