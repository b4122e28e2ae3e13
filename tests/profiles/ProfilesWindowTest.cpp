/*
 * Drives the Profiles window through its widgets and keys against a small parish, and checks the
 * choice helpers (templates, formulas, range checks, past years) directly. The fixture prepares
 * the folders and the church letterhead, pins today at 15 Jan 2025 while the working year stays
 * 2024, and opens the window with its report control set to capture. Choose emits itemClicked on
 * the outline item whose UserRole holds the given number, and that is how every test selects a
 * profile. Message boxes, modal forms, help and the gauge are fakes, so a test queues their
 * answers before the click that raises them.
 */
#include "profiles/Profiles.h"

#include "ProfilesParish.h"
#include "db/DBEngine.h"
#include "profiles/Graph1Form.h"
#include "profiles/GraphChart.h"
#include "profiles/rules/ProfileChoices.h"
#include "report/Template.h"
#include "shared/UserDefinedCriterionForm.h"
#include "shell/MDIForm1.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"
#include "ui/WholeValues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vestrel::test {
namespace {

using profiles::ProfileKind;
using profiles::Profiles;
using K = ProfileKind;

TEST(ProfileChoicesTest, TemplatesAndDataFilesFollowTheProfile)
{
    // Several kinds share one template: the two children's status kinds both use Profil4, and the
    // demographic kinds both use ProfilDe.
    const std::pair<ProfileKind, const char *> cases[] = {{K::Statistics, "Profil2"},
                                                          {K::ChildrensAge, "Profil3"},
                                                          {K::BaptismStatus, "Profil4"},
                                                          {K::CatechismStatus, "Profil4"},
                                                          {K::ChildrensSex, "Profil8"},
                                                          {K::Demographic, "ProfilDe"},
                                                          {K::SacramentDemographic, "ProfilDe"},
                                                          {K::Language, "Profil15"},
                                                          {K::Religion, "Profil15"},
                                                          {K::MaritalStatus, "Profil18"},
                                                          {K::MonthlyCollections, "DonRep9"},
                                                          {K::WeeklyCollections, "Profil21"}};
    for (const auto &[kind, name] : cases)
        EXPECT_STREQ(profiles::TraitsOf(kind).reportTemplate, name) << profiles::CodeOf(kind);
    // The graph templates are checked only for the kinds listed; the rest are not checked here.
    const std::pair<ProfileKind, const char *> graphs[] = {{K::Statistics, "Graph2"},
                                                           {K::BaptismStatus, "Graph4"},
                                                           {K::CatechismStatus, "Graph4"},
                                                           {K::Demographic, "GraphDe"},
                                                           {K::SacramentDemographic, "GraphDe"},
                                                           {K::Occupation, "Graph15"},
                                                           {K::MonthlyCollections, "Graph20"},
                                                           {K::WeeklyCollections, "Graph21"},
                                                           {K::Ministries, "Graph13"}};
    for (const auto &[kind, name] : graphs)
        EXPECT_STREQ(profiles::TraitsOf(kind).graphTemplate, name) << profiles::CodeOf(kind);
    // Each profile stands at its own code in the table.
    for (int code = 2; code <= 21; ++code)
        EXPECT_EQ(profiles::CodeOf(profiles::TraitsOf(ProfileKind(code)).kind), code);
    // Monthly collections read the parish file directly; weekly collections read the table built
    // in the system database, which the EachEntryPrintsItsJob test sees in DataFiles[0].
    EXPECT_TRUE(profiles::TraitsOf(K::MonthlyCollections).readsParishFile);
    EXPECT_FALSE(profiles::TraitsOf(K::WeeklyCollections).readsParishFile);
}

TEST(ProfileChoicesTest, FormulasQuoteWhatTheUserOrChurchTyped)
{
    // A title holding an apostrophe is wrapped in double quotes. The sacrament demographic title
    // is built from the table name and put in single quotes.
    EXPECT_EQ(profiles::ChoiceTitleFormula(K::BaptismStatus,
                                           QStringLiteral("Children's Baptismal Status Profile"), {}),
              QStringLiteral("Title= \"Children's Baptismal Status Profile\""));
    EXPECT_EQ(profiles::ChoiceTitleFormula(K::SacramentDemographic, {}, QStringLiteral("First Eucharist")),
              QStringLiteral("Title = 'First Eucharist Demographic Profile'"));
    // The criterion text is trimmed and its double quotes are doubled: ` Last Name is "O'Hara". `
    // becomes `SubTitle = "Last Name is ""O'Hara""."`.
    EXPECT_EQ(profiles::CriterionSubTitle(QStringLiteral(" Last Name is \"O'Hara\". ")),
              QStringLiteral("SubTitle = \"Last Name is \"\"O'Hara\"\".\""));
    EXPECT_EQ(profiles::ChoiceItemFormula(K::Occupation), QStringLiteral("ItemTitle= 'Occupation'"));
    // Ministries gets no title formula at all, and its slot stays empty.
    EXPECT_TRUE(
        profiles::ChoiceTitleFormula(K::Ministries, QStringLiteral("Ministries Profile"), {}).isEmpty());
}

TEST(ProfileChoicesTest, RangeChecksGiveTheEntryMessages)
{
    // A From must be numeric and greater than the To above it: "5" after "5" is refused, "6"
    // passes. With no To above, only the number check applies.
    EXPECT_EQ(profiles::CheckFrom(QStringLiteral("abc"), std::nullopt),
              QStringLiteral("Enter a numeric value only."));
    EXPECT_EQ(profiles::CheckFrom(QStringLiteral("5"), QStringLiteral("5")),
              QStringLiteral("Enter a value greater than 5"));
    EXPECT_EQ(profiles::CheckFrom(QStringLiteral("6"), QStringLiteral("5")), std::nullopt);
    // Here the second value must be numeric and at least the first: "x" fails the number check,
    // and "6" against "7" fails the order check. Two empty values pass.
    EXPECT_EQ(profiles::CheckRowAbove(QStringLiteral("7"), QStringLiteral("x")),
              QStringLiteral("Enter a numeric value only."));
    EXPECT_EQ(profiles::CheckRowAbove(QStringLiteral("7"), QStringLiteral("6")),
              QStringLiteral("Enter a value greater than or equal to 7"));
    EXPECT_EQ(profiles::CheckRowAbove(QString(), QString()), std::nullopt);
    using profiles::RangeUnit;
    // The next From is the To plus one year or one cent. 49.99 dollars gives 50.00; " 99.999 " is
    // trimmed and gives 100.01; 99.5 years gives 100.5. A To that is not a number gives an empty
    // From.
    const std::tuple<const char *, RangeUnit, const char *> next[] = {
        {"5", RangeUnit::Years, "6"},
        {"99.5", RangeUnit::Years, "100.5"},
        {"49.99", RangeUnit::Dollars, "50.00"},
        {"50", RangeUnit::Dollars, "50.01"},
        {" 99.999 ", RangeUnit::Dollars, "100.01"},
        {"abc", RangeUnit::Dollars, ""}};
    for (const auto &[to, unit, from] : next)
        EXPECT_EQ(profiles::NextFrom(QString::fromLatin1(to), unit), QString::fromLatin1(from)) << to;
}

// The working year, not this calendar year, names the past years: 2024 still open on 15 January 2025.
TEST(ProfileChoicesTest, PastYearsCountBackFromTheWorkingYear)
{
    // With a working year of 2024, past year i is 2023 - i whatever the calendar year. With no
    // working year, it falls back to the calendar year 2025 minus one, which is 2024.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(profiles::PastYear(QStringLiteral("2024"), 2025, i), 2023 - i);
    EXPECT_EQ(profiles::PastYear(QString(), 2025, 0), 2024);
    // The default folder for a past year is the data folder with the year appended.
    EXPECT_EQ(profiles::DefaultPastFolder(QStringLiteral("/srv/parish"), 2023),
              QStringLiteral("/srv/parish/2023"));
}

class ProfilesWindowTest : public ::testing::Test
{
protected:
    // These letterhead fields are joined into the ChurchAddress formula that later tests expect.
    // The postal code's trailing space stays in that formula.
    void SetUp() override
    {
        PrepareProfilesParish(folders, state);
        state.gChurchName = QStringLiteral("St. Mary's");
        state.gChurchStreet = QStringLiteral("42 Main St");
        state.gChurchCity = QStringLiteral("Kingston");
        state.gChurchProv = QStringLiteral("ON");
        state.gChurchZip = QStringLiteral("K7L 1A1 ");
        state.gChurchPhone = QStringLiteral("613-555-0100");
        // Today is in 2025 while the working year is 2024, so the window must name past years from
        // the working year: 2023 down to 2019.
        services.clock.SetToday(QDate(2025, 1, 15));
    }

    std::unique_ptr<Profiles> Open()
    {
        auto window = std::make_unique<Profiles>(state, services.Get());
        // Capture keeps each print in the control so tests can read LastResult and LastDocument.
        // The fixed print date keeps the output the same from run to run.
        window->Report1().Destination = report::ReportDestination::Capture;
        window->Report1().PrintDate = QDate(2025, 1, 15);
        // Focus and key tests need the window active, so the fixture waits for the window system
        // to activate it.
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    // A Click on the outline entry of that number.
    static void Choose(Profiles &window, int entry)
    {
        // Entries are matched by the number in their UserRole data, not by their row, so the
        // numbers in the tests stay valid whatever the tree's layout.
        auto *outline = window.findChild<QTreeWidget *>(QStringLiteral("Outline1"));
        QTreeWidgetItemIterator it(outline);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == entry) {
                emit outline->itemClicked(*it, 0);
                return;
            }
        // A non-fatal failure: the test goes on, and its later checks show what a missing entry
        // left behind.
        ADD_FAILURE() << "no entry " << entry;
    }
    static QLineEdit *Box(const Profiles &window, const QString &name)
    {
        return window.findChild<QLineEdit *>(name);
    }
    // True when the last run's pages show that text whole.
    static bool Printed(const report::ReportControl &control, const QString &text)
    {
        // A text counts only as an exact match of a whole text element. This dereferences
        // LastDocument without checking it, so it needs a run that produced one.
        for (const report::Page &page : control.LastDocument()->pages)
            for (const report::Element &element : page.elements)
                if (const auto *shown = std::get_if<report::TextElement>(&element);
                    shown && shown->text == text)
                    return true;
        return false;
    }
    std::vector<QVariantList> ProfileRows() const
    {
        // The rows the window last wrote to the Profile table of the system database, in ID order.
        return QueryRows(state.SystemDbPath(),
                         QStringLiteral("SELECT [From], [To], Total FROM Profile ORDER BY ID"), {});
    }

    TempFolders folders;
    FakeServices services{folders};
    startup::AppState state;
};

TEST_F(ProfilesWindowTest, PrintBeforeChoosingAsksForAReport)
{
    auto window = Open();
    // The answer is queued before the click, so the fake box returns OK when the window raises it.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(window.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(services.boxes.Boxes().size(), 1u);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Missing report"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("No report to print,\rTo select an item double click on  a report name."));
    EXPECT_EQ(window->Report1().LastResult(), nullptr);
}

// The range boxes show the largest amount a range takes whole, side by side inside their frame, and the
// frame keeps clear of the options beside it.
TEST_F(ProfilesWindowTest, RangeBoxesShowTheLargestAmountWhole)
{
    auto window = Open();
    // Entry 10 is the amount-given profile, which shows the money ranges.
    Choose(*window, 10); // by amount given
    auto *frame = window->findChild<QWidget *>(QStringLiteral("RangeFrame"));
    auto *include = window->findChild<QWidget *>(QStringLiteral("IncludeFrame"));
    ASSERT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->geometry().intersects(include->geometry()));
    // The widest money value a range may take; BoxWidthFor measures it in each box's own font.
    const QString widest = QStringLiteral("9999999.99");
    for (int i = 0; i < 5; ++i) {
        QLineEdit *from = Box(*window, QStringLiteral("FromRange(%1)").arg(i));
        QLineEdit *to = Box(*window, QStringLiteral("ToRange(%1)").arg(i));
        for (QLineEdit *box : {from, to}) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_GE(box->width(), ui::BoxWidthFor(box, widest));
            EXPECT_TRUE(frame->rect().contains(box->geometry()));
        }
        // In each row the From box sits left of the To box, and the row's caption sits left of the
        // From box.
        EXPECT_LT(from->geometry().right(), to->geometry().left());
        auto *caption = window->findChild<QLabel *>(QStringLiteral("lblRange(%1)").arg(i));
        EXPECT_LT(caption->geometry().right(), from->geometry().left());
    }
}

TEST_F(ProfilesWindowTest, RangeBoxesFillCheckAndRefuse)
{
    auto window = Open();
    // Choosing the children's age profile prefills the first From with 0 and gives it the focus.
    Choose(*window, 2); // children's age
    EXPECT_EQ(window->Profile(), K::ChildrensAge);
    QLineEdit *from0 = Box(*window, QStringLiteral("FromRange(0)"));
    EXPECT_EQ(from0->text(), QStringLiteral("0"));
    EXPECT_TRUE(from0->hasFocus());
    // Return on a From moves on. Typing 5 in the To and pressing Return fills the next From with 6
    // (one year on) and moves the focus there, with no message.
    Press(window.get(), QStringLiteral("FromRange(0)"), Qt::Key_Return);
    Type(window.get(), QStringLiteral("ToRange(0)"), QStringLiteral("5"));
    Press(window.get(), QStringLiteral("ToRange(0)"), Qt::Key_Return);
    QLineEdit *from1 = Box(*window, QStringLiteral("FromRange(1)"));
    EXPECT_EQ(from1->text(), QStringLiteral("6"));
    EXPECT_TRUE(from1->hasFocus());
    EXPECT_TRUE(services.boxes.Boxes().empty());

    // A From of 5 is not greater than the To of 5 above it. Leaving the box raises the error,
    // clears the box and puts the focus back in it.
    from1->setText(QStringLiteral("5"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Box(*window, QStringLiteral("ToRange(1)"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a value greater than 5"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_TRUE(from1->text().isEmpty());
    EXPECT_TRUE(from1->hasFocus());

    // A From that is not a number is refused the same way when the focus leaves it.
    from0->setText(QStringLiteral("abc"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Box(*window, QStringLiteral("ToRange(0)"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a numeric value only."));
    EXPECT_TRUE(from0->text().isEmpty());
}

TEST_F(ProfilesWindowTest, PastYearBoxesOfferTheWorkingYearsFolders)
{
    auto window = Open();
    // Entry 15 is ministries. Its year captions count back from the working year 2024, so they
    // read 2023 down to 2019.
    Choose(*window, 15); // ministries
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("lblYear(%1)").arg(i))->text(),
                  QString::number(2023 - i));
    QLineEdit *first = Box(*window, QStringLiteral("txtYear(0)"));
    EXPECT_TRUE(first->hasFocus());
    // The first year box takes the focus and is filled with that year's default folder.
    EXPECT_EQ(first->text(), folders.DataDir() + QStringLiteral("/2023"));
    // Return moves on to the next year box, which gets its own year's default.
    Press(window.get(), QStringLiteral("txtYear(0)"), Qt::Key_Return);
    EXPECT_EQ(Box(*window, QStringLiteral("txtYear(1)"))->text(),
              folders.DataDir() + QStringLiteral("/2022"));
    // A typed folder keeps its case.
    Type(window.get(), QStringLiteral("txtYear(2)"), QStringLiteral("archive"));
    EXPECT_EQ(Box(*window, QStringLiteral("txtYear(2)"))->text(), QStringLiteral("archive"));
}

TEST_F(ProfilesWindowTest, StatisticsAreRebuiltOncePerOpening)
{
    auto window = Open();
    // Entry 0 is the statistics profile. Choosing it rebuilds the statistics, and the gauge shows
    // once while it does.
    Choose(*window, 0);
    EXPECT_TRUE(window->StatisticsUpdated());
    EXPECT_EQ(services.gauge.showCount, 1);
    // Clicking the report name goes back to the outline and clears the chosen profile.
    QTest::mouseClick(Box(*window, QStringLiteral("ReportName")), Qt::LeftButton);
    EXPECT_EQ(window->Profile(), std::nullopt);
    // A second choice in the same window does not rebuild: the gauge count stays at 1.
    Choose(*window, 0);
    EXPECT_EQ(services.gauge.showCount, 1);
}

TEST_F(ProfilesWindowTest, EscapeClosesAndReportsTheExit)
{
    auto window = Open();
    // Counts the Exited signals, to check that the window reports its own closing.
    QSignalSpy exited(window.get(), &Profiles::Exited);
    Choose(*window, 2);
    // Escape in a range box closes the window and reports the exit once.
    Press(window.get(), QStringLiteral("FromRange(0)"), Qt::Key_Escape);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

// Escape on a list that is open closes the list only; once a profile is chosen, F4 (as the name's tip says)
// goes back to the outline without the mouse.
TEST_F(ProfilesWindowTest, EscapeClosesAnOpenListAndF4GoesBackToTheOutline)
{
    auto window = Open();
    QSignalSpy exited(window.get(), &Profiles::Exited);
    // Choosing statistics opens the graph list's popup; the test waits until the popup shows.
    Choose(*window, 0);
    auto *list = window->findChild<QComboBox *>(QStringLiteral("GraphCombo"));
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // Escape goes to the popup's view, so only the list should close.
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QApplication::processEvents(); // nothing drops it again once the focus is back
    EXPECT_FALSE(list->view()->isVisible());
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Profile(), K::Statistics);

    // The name box's tip mentions F4. F4 from the graph list returns to the outline, gives the
    // outline the focus and hides the name box.
    auto *name = Box(*window, QStringLiteral("ReportName"));
    EXPECT_TRUE(name->toolTip().contains(QStringLiteral("F4")));
    Press(window.get(), QStringLiteral("GraphCombo"), Qt::Key_F4);
    EXPECT_EQ(window->Profile(), std::nullopt);
    auto *outline = window->findChild<QTreeWidget *>(QStringLiteral("Outline1"));
    EXPECT_TRUE(outline->isVisible());
    EXPECT_TRUE(outline->hasFocus());
    EXPECT_FALSE(name->isVisible());
    // Nothing of the statistics graph list stands over the outline.
    for (const char *gone : {"GraphCombo", "lblGraphData"})
        EXPECT_FALSE(window->findChild<QWidget *>(QString::fromLatin1(gone))->isVisible()) << gone;
    // F4 works from a range box too. Escape on the outline then closes the window, so Exited fires
    // only this once.
    Choose(*window, 2);
    Press(window.get(), QStringLiteral("FromRange(0)"), Qt::Key_F4);
    EXPECT_EQ(window->Profile(), std::nullopt);
    Press(window.get(), QStringLiteral("Outline1"), Qt::Key_Escape);
    EXPECT_EQ(exited.count(), 1);
}

// The keys that once closed the window without a word leave it open: Alt+A on the criterion builder of the
// Baptism profile with nothing built (which counts every baptism), and Tab, Down and Enter from the Print
// button after a Graph Data entry was chosen, then Alt+P (Down once moved the focus onto Exit).
TEST_F(ProfilesWindowTest, KeySequencesThatOnceClosedTheWindowLeaveItOpen)
{
    // Three baptisms, all with the last name Roy, in the sacrament file.
    const QString sacraments = state.gDataDir + QStringLiteral("/Sacramen.mdb");
    for (int id = 1; id <= 3; ++id)
        InsertRow(sacraments, QStringLiteral("Baptism"), {{"ID", id}, {"Last Name", "Roy"}});
    auto window = Open();
    QSignalSpy exited(window.get(), &Profiles::Exited);
    // The script runs when the criterion builder opens. Alt+A with nothing built accepts it, and
    // the test waits up to two seconds for the form to hide.
    services.modal.Drive<shared::UserDefinedCriterionForm>([](shared::UserDefinedCriterionForm &form) {
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(form.focusWidget(), Qt::Key_A, Qt::AltModifier);
        // An access key presses its button a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }, 2000));
    });
    // Entry 25 opens the criterion builder as soon as it is chosen.
    Choose(*window, 25); // Baptism Profile
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(window->Profile(), K::SacramentDemographic);
    // Clearing the past-year boxes keeps the build from reading any year folder.
    for (int i = 0; i < 5; ++i)
        Box(*window, QStringLiteral("txtYear(%1)").arg(i))->clear();
    Click(window.get(), QStringLiteral("AcceptButton"));
    // One row, keyed by the working year 2024, counting all three baptisms, because the empty
    // criterion selects every record.
    EXPECT_EQ(QueryRows(state.SystemDbPath(), QStringLiteral("SELECT ID, [Count 1] FROM Profile"), {}),
              (std::vector<QVariantList>{{2024, 3.0}}));

    // Back to the outline; the window is made active again because the modal form took the
    // activation.
    QTest::mouseClick(Box(*window, QStringLiteral("ReportName")), Qt::LeftButton);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Choose(*window, 0); // Statistical Profile
    auto *list = window->findChild<QComboBox *>(QStringLiteral("GraphCombo"));
    // The popup is closed, then the index is set and activated is emitted, as a user's pick would
    // do. The Print button is expected to have the focus afterwards.
    list->hidePopup();
    list->setCurrentIndex(1);
    emit list->activated(1);
    auto *print = window->findChild<QPushButton *>(QStringLiteral("AcceptButton"));
    ASSERT_TRUE(print->hasFocus());
    const int runs = window->Report1().Runs();
    // Tab, Down and Return go to whatever holds the focus at each step. The window must stay open,
    // and exactly one help request must be made.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return})
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(exited.count(), 0);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(services.help.requests.size(), 1u) << "Enter pressed Help, where Tab left the focus";
    // Alt+P is the Print access key. The run happens a moment later, so the test waits for the run
    // count to go up by one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Report1().Runs() == runs + 1; }, 2000));
    EXPECT_EQ(exited.count(), 0);
}

// Every entry of the statistics graph list shows whole in the closed list.
TEST_F(ProfilesWindowTest, EveryGraphDataEntryShowsWholeWhenTheListIsClosed)
{
    auto window = Open();
    Choose(*window, 0);
    auto *list = window->findChild<QComboBox *>(QStringLiteral("GraphCombo"));
    list->hidePopup();
    // A non-editable option built from the list gives the text area of the closed list; every
    // item's width must fit inside it.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    const QRect field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
            << list->itemText(i).toStdString();
    // The list stays inside the window, clear of the frames beside it.
    const QRect inWindow(list->mapTo(window.get(), QPoint(0, 0)), list->size());
    EXPECT_TRUE(window->rect().contains(inWindow));
    for (const char *frame : {"IncludeFrame", "GraphFrame"}) {
        const QWidget *other = window->findChild<QWidget *>(QString::fromLatin1(frame));
        EXPECT_FALSE(inWindow.intersects(other->geometry())) << frame;
    }
}

// The module opens whole inside the main window at the size the program starts with.
TEST_F(ProfilesWindowTest, FitsTheMainWindowAsItOpens)
{
    // A real main window, so the child is placed in its window area at the size the program starts
    // with.
    shell::MDIForm1 main(state, services.Get());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto *window = new Profiles(state, services.Get());
    main.ShowChild(window, shell::MDIForm1::ChildFrame::FixedDialog);
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The frame must lie inside the area's viewport; the message prints both sizes when it does
    // not.
    const QRect area = frame->mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(frame->geometry()))
        << area.width() << "x" << area.height() << " holds " << frame->geometry().x() << ","
        << frame->geometry().y() << " " << frame->width() << "x" << frame->height();
}

// The dispatcher's opener shows one window, at its own size in the window area, brings it forward while it
// is open, and its Exit brings the main panel back.
TEST_F(ProfilesWindowTest, TheOpenerShowsOneWindowAtItsOwnSize)
{
    shell::MDIForm1 main(state, services.Get());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    int restored = 0;
    // The opener takes two callbacks: one that shows the form in the main window, and one that
    // runs on Exit, counted here in restored.
    const std::function<void()> open = profiles::MakeProfilesOpener(
        state, services.Get(),
        {[&main](QWidget *form) { main.ShowChild(form, shell::MDIForm1::ChildFrame::FixedDialog); },
         [&restored] { ++restored; }});
    open();
    auto *window = main.findChild<Profiles *>();
    ASSERT_NE(window, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(frame->isMaximized());
    // The window opens unmaximized, at its minimum size.
    EXPECT_EQ(window->size(), window->minimumSize());
    Choose(*window, 2);
    // A second open brings the existing window forward. There is still one window, and it keeps
    // the profile chosen in it.
    open();
    EXPECT_EQ(main.findChildren<Profiles *>().size(), 1);
    EXPECT_EQ(window->Profile(), K::ChildrensAge);
    // Exit runs the restore callback exactly once.
    Click(window, QStringLiteral("ExitButton"));
    EXPECT_EQ(restored, 1);
}

// Each print computes the rows from the boxes shown: changed ranges, and another writer of Profile since.
TEST_F(ProfilesWindowTest, EveryPrintBuildsTheRowsAfresh)
{
    auto window = Open();
    Choose(*window, 10); // amount given
    EXPECT_EQ(window->Profile(), K::AmountGiven);
    // A To of 100 gives the single range 0 to 100, so the build writes one Profile row and the
    // report prints one row.
    Box(*window, QStringLiteral("ToRange(0)"))->setText(QStringLiteral("100"));
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(ProfileRows().size(), 1u);
    EXPECT_EQ(window->Report1().LastResult()->rows.size(), 1u);
    EXPECT_EQ(window->Report1().Formulas[3],
              QStringLiteral("Title= 'Includes Regular and Special Contributions'"));

    // A second range, 101 to 500, is added. WriteProfile then empties the Profile table, so two
    // rows after the next print prove the window rebuilt them.
    Box(*window, QStringLiteral("FromRange(1)"))->setText(QStringLiteral("101"));
    Box(*window, QStringLiteral("ToRange(1)"))->setText(QStringLiteral("500"));
    shared::WriteProfile(db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath()), {});
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(ProfileRows().size(), 2u);
    EXPECT_EQ(window->Report1().LastResult()->rows.size(), 2u);

    // A range refused at print prints nothing.
    Box(*window, QStringLiteral("FromRange(1)"))->setText(QStringLiteral("50"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a value greater than 100"));
    EXPECT_EQ(ProfileRows().size(), 2u);
}

// Money ranges typed by the keyboard follow each other by a cent; the page states what fell in no range, and
// says nothing of it when every gift is in one.
TEST_F(ProfilesWindowTest, AmountRangesFollowByACentAndThePageStatesWhatFellOutside)
{
    // Three gifts: 49.99, 50 and 120.
    const QString parish = state.gDataDir + QStringLiteral("/Parishio.mdb");
    InsertRow(parish, QStringLiteral("Parishioners"), {{"ID", 1}, {"Last Name", "O'Neil"}});
    for (const double amount : {49.99, 50.0, 120.0})
        InsertRow(parish, QStringLiteral("Donations"),
                  {{"ID", 1}, {"Donation Date", QDate(2024, 3, 3)}, {"Amount", amount}, {"Fund", " "}});
    auto window = Open();
    Choose(*window, 10);
    // Return accepts the first From, 0. A To of 49.99 followed by Return makes the next From
    // 50.00, one cent on.
    Press(window.get(), QStringLiteral("FromRange(0)"), Qt::Key_Return);
    Type(window.get(), QStringLiteral("ToRange(0)"), QStringLiteral("49.99"));
    Press(window.get(), QStringLiteral("ToRange(0)"), Qt::Key_Return);
    EXPECT_EQ(Box(*window, QStringLiteral("FromRange(1)"))->text(), QStringLiteral("50.00"));
    Press(window.get(), QStringLiteral("FromRange(1)"), Qt::Key_Return);
    Type(window.get(), QStringLiteral("ToRange(1)"), QStringLiteral("99.99"));
    // The ranges 0-49.99 and 50.00-99.99 leave the 120 gift outside. The formulas count one entry
    // totalling 120, and the page prints the outside line and its amount.
    Click(window.get(), QStringLiteral("AcceptButton"));
    const report::ReportControl &control = window->Report1();
    ASSERT_TRUE(control.LastError().isEmpty()) << control.LastError().toStdString();
    EXPECT_EQ(control.Formulas[5], QStringLiteral("NoRangeEntries= 1"));
    EXPECT_EQ(control.Formulas[6], QStringLiteral("NoRangeAmount= 120.0000"));
    const auto printed = [&control](const QString &text) { return Printed(control, text); };
    EXPECT_TRUE(printed(QStringLiteral("Outside the ranges")));
    EXPECT_TRUE(printed(QStringLiteral("$120.00")));

    // A To of 999 covers every gift, so the count drops to 0 and the outside line is no longer
    // printed.
    Box(*window, QStringLiteral("ToRange(1)"))->setText(QStringLiteral("999"));
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(control.Formulas[5], QStringLiteral("NoRangeEntries= 0"));
    EXPECT_FALSE(printed(QStringLiteral("Outside the ranges")));
}

// The amount-given and frequency pages name their profile above the scope, and count the donors their
// "Donors" graphs draw, saying how; the ministries page names its columns by the years the window names.
TEST_F(ProfilesWindowTest, CollectionsAndMinistriesPagesSayWhatTheyShow)
{
    // Each entry is paired with the texts its page must show. Entry 15's columns run from the
    // working year 2024 back five years.
    const std::pair<int, std::vector<const char *>> pages[] = {
        {10,
         {"Collections Profile by Amount Given", "Includes Regular and Special Contributions", "Donors",
          "Each donor is counted once, in the range that holds his average gift."}},
        {11, {"Frequency of Giving Profile", "Includes Regular and Special Contributions", "Donors"}},
        {15, {"Ministry", "2024", "2023", "2022", "2021", "2020", "2019"}},
    };
    for (const auto &[entry, texts] : pages) {
        SCOPED_TRACE(entry);
        // A fresh window for each entry, so no choice carries over between pages.
        auto window = Open();
        Choose(*window, entry);
        // Amount given needs a To in the first row to form a range.
        if (entry == 10)
            Box(*window, QStringLiteral("ToRange(0)"))->setText(QStringLiteral("99"));
        // The year folders offered by default hold no files, so they are cleared.
        for (int i = 0; i < 5; ++i)
            Box(*window, QStringLiteral("txtYear(%1)").arg(i))->clear();
        Click(window.get(), QStringLiteral("AcceptButton"));
        const report::ReportControl &control = window->Report1();
        ASSERT_TRUE(control.LastError().isEmpty()) << control.LastError().toStdString();
        for (const char *text : texts)
            EXPECT_TRUE(Printed(control, QString::fromLatin1(text))) << text;
    }
}

// The fund is read from the list when the profile is built: chosen with the arrow keys and printed while the
// list keeps the focus (as its access key prints). With none chosen, nothing is printed.
TEST_F(ProfilesWindowTest, TheSpecialFundIsReadFromTheListAtPrint)
{
    const QString parish = state.gDataDir + QStringLiteral("/Parishio.mdb");
    // Fund B is renamed with two apostrophes; the one 75 gift is made to that fund.
    QueryRows(parish, QStringLiteral("UPDATE Funds SET Name = 'O''Brien''s Fund' WHERE Code = 'B'"), {});
    InsertRow(parish, QStringLiteral("Parishioners"), {{"ID", 1}, {"Last Name", "O'Neil"}});
    InsertRow(parish, QStringLiteral("Donations"),
              {{"ID", 1}, {"Donation Date", QDate(2024, 3, 3)}, {"Amount", 75.0}, {"Fund", "B"}});
    auto window = Open();
    // Entry 12 is the special fund profile. The fund list takes the focus and starts with no fund
    // chosen.
    Choose(*window, 12);
    auto *funds = window->findChild<QComboBox *>(QStringLiteral("Combo1"));
    ASSERT_TRUE(funds->hasFocus());
    auto *print = window->findChild<QPushButton *>(QStringLiteral("AcceptButton"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    // With no fund chosen, printing only shows "Choose a fund." and runs nothing.
    print->click();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Choose a fund."));
    EXPECT_EQ(window->Report1().Runs(), 0);

    // Down arrows until the renamed fund shows. The loop is bounded by the item count, so a
    // missing fund cannot make it spin.
    for (int i = 0; i < funds->count() && funds->currentText() != QStringLiteral("O'Brien's Fund"); ++i)
        Press(window.get(), QStringLiteral("Combo1"), Qt::Key_Down);
    print->click();
    // The list keeps the focus through the print. The title keeps both apostrophes inside double
    // quotes, and the one Profile row holds the 75 gift under 2024.
    ASSERT_TRUE(funds->hasFocus());
    EXPECT_EQ(window->Report1().Runs(), 1);
    EXPECT_EQ(window->Report1().Formulas[3], QStringLiteral("Title= \"O'Brien's Fund Profile\""));
    EXPECT_EQ(QueryRows(state.SystemDbPath(), QStringLiteral("SELECT ID, [Count 1] FROM Profile"), {}),
              (std::vector<QVariantList>{{2024, 75.0}}));
}

// The builder's answer "Last Name is equal to O'Hara" (the first last-name field of the table), accepted.
void AnswerOHara(ScriptedModalHost &modal)
{
    // The script runs when the criterion builder opens. Each combo gets the first item containing
    // the text, then a Return; the Start box gets O'Hara, and then Accept is clicked.
    modal.Drive<shared::UserDefinedCriterionForm>([](shared::UserDefinedCriterionForm &form) {
        QApplication::setActiveWindow(&form);
        const auto pick = [&form](const char *name, const QString &item) {
            auto *combo = form.findChild<QComboBox *>(QString::fromLatin1(name));
            combo->setFocus();
            const auto at = combo->model()->match(combo->model()->index(0, 0), Qt::DisplayRole, item, 1,
                                                  Qt::MatchContains);
            ASSERT_FALSE(at.isEmpty()) << name << " has no " << item.toStdString();
            combo->setCurrentIndex(at.front().row());
            QTest::keyClick(combo, Qt::Key_Return);
        };
        pick("FieldCombo(0)", QStringLiteral("Last Name"));
        pick("OperatorCombo(0)", QStringLiteral("Equal to"));
        auto *start = form.findChild<QLineEdit *>(QStringLiteral("Start(0)"));
        start->setText(QStringLiteral("O'Hara"));
        QTest::keyClick(start, Qt::Key_Return);
        auto *accept = form.findChild<QPushButton *>(QStringLiteral("AcceptButton"));
        accept->setFocus();
        accept->click();
    });
}

// Every profile of the outline prints its own template from its own data file, with the letterhead, date,
// title and subtitle slots as the choice and the options set them; church, fund and criterion texts keep
// their apostrophes.
TEST_F(ProfilesWindowTest, EachEntryPrintsItsJob)
{
    // The fax is cleared before any window opens, and the ChurchAddress expected below has no fax
    // in it.
    state.gChurchFax.clear();
    QueryRows(state.gDataDir + QStringLiteral("/Parishio.mdb"),
              QStringLiteral("UPDATE Funds SET Name = 'O''Brien''s Fund' WHERE Code = 'B'"), {});
    // An outline entry with the template it must print, and the exact texts expected in formula
    // slots 3 and 4; an empty string means the slot stays empty.
    struct Job
    {
        int entry;
        const char *templateName;
        const char *title;    // slot 3
        const char *subTitle; // slot 4
    };
    const char *const regularAndSpecial = "Title= 'Includes Regular and Special Contributions'";
    const char *const ohara = "SubTitle = \"It consists of those whose Last Name is equal to O'Hara.\"";
    const char *const brideOHara =
        "SubTitle = \"It consists of those whose Bride Last Name is equal to O'Hara.\"";
    const Job jobs[] = {
        {0, "Profil2", "Title= 'Overall Statistical Profile'", ""},
        {2, "Profil3", "", ""},
        {3, "Profil4", "Title= \"Children's Baptismal Status Profile\"", ""},
        {4, "Profil4", "Title= \"Children's Confirmation Status Profile\"", ""},
        {5, "Profil4", "Title= \"Children's First Eucharist Status Profile\"", ""},
        {6, "Profil4", "Title= \"Children's Catechetical Instructions Status Profile\"", ""},
        {7, "Profil8", "Title= \"Children's Sex Profile\"", ""},
        {8, "ProfilDe", "Title = 'Children Demographic Profile'", ohara},
        {10, "Profil10", regularAndSpecial, ""},
        {11, "Profil11", regularAndSpecial, ""},
        {12, "Profil12", "Title= \"O'Brien's Fund Profile\"", ""},
        {13, "DonRep9", "Title= 'Total Monthly Contributions'", ""},
        {14, "Profil21", "Title= 'Includes Regular and Special Collections'", ""},
        {15, "Profil13", "", ""},
        {17, "Profil14", "", ""},
        {18, "Profil15", "Title= 'Parishioners Language Profile'", "ItemTitle= 'Language'"},
        {19, "Profil18", "", ""},
        {20, "Profil15", "Title= 'Parishioners Occupation Profile'", "ItemTitle= 'Occupation'"},
        {21, "Profil15", "Title= 'Parishioners Religion Profile'", "ItemTitle= 'Religion'"},
        {22, "ProfilDe", "Title = 'Parishioners Demographic Profile'", ohara},
        {23, "ProfilDe", "Title = 'Spouse Demographic Profile'", ohara},
        {25, "ProfilDe", "Title = 'Baptism Demographic Profile'", ohara},
        {26, "ProfilDe", "Title = 'Confirmation Demographic Profile'", ohara},
        {27, "ProfilDe", "Title = 'Death Demographic Profile'", ohara},
        {28, "ProfilDe", "Title = 'First Eucharist Demographic Profile'", ohara},
        {29, "ProfilDe", "Title = 'Marriage Demographic Profile'", brideOHara},
    };
    const QString parish = state.gDataDir + QStringLiteral("/Parishio.mdb");
    for (const Job &job : jobs) {
        SCOPED_TRACE(job.entry);
        // The profile is looked up from the outline entry itself. Dereferencing the optional
        // assumes every entry listed here carries a profile.
        const ProfileKind profile = *profiles::OutlineEntries().at(size_t(job.entry)).profile;
        const profiles::ProfileTraits &traits = profiles::TraitsOf(profile);
        // Profiles that take a criterion open the builder on choice, so the O'Hara answer has to
        // be queued before the window opens.
        if (traits.criterion)
            AnswerOHara(services.modal);
        auto window = Open();
        // The print date is on by default, so this click turns it off, and slot 2 is expected to
        // hold an empty date.
        Click(window.get(), QStringLiteral("chkPrintDate"));
        Choose(*window, job.entry);
        ASSERT_EQ(window->Profile(), profile);
        // Profiles with ranges need the first To filled, or the print would stop at the range
        // check.
        if (traits.ranges != profiles::Ranges::None)
            Box(*window, QStringLiteral("ToRange(0)"))->setText(QStringLiteral("99"));
        // The renamed fund is chosen directly, and the focus is then moved off the list to a year
        // box.
        if (traits.fundList) {
            auto *funds = window->findChild<QComboBox *>(QStringLiteral("Combo1"));
            funds->setCurrentIndex(funds->findText(QStringLiteral("O'Brien's Fund")));
            Box(*window, QStringLiteral("txtYear(0)"))->setFocus();
        }
        // The past years' folders offered on focus hold no files here.
        for (int i = 0; i < 5; ++i)
            Box(*window, QStringLiteral("txtYear(%1)").arg(i))->clear();
        // Message boxes counted before the print; any new box would mean the print raised a
        // message.
        const size_t boxes = services.boxes.Boxes().size();
        Click(window.get(), QStringLiteral("AcceptButton"));
        const report::ReportControl &control = window->Report1();
        EXPECT_EQ(services.boxes.Boxes().size(), boxes) << services.boxes.Last().text.toStdString();
        EXPECT_TRUE(control.LastError().isEmpty()) << control.LastError().toStdString();
        EXPECT_NE(control.LastResult(), nullptr);
        EXPECT_EQ(report::TemplateName(control.ReportFileName), QString::fromLatin1(job.templateName));
        // The first data file is the parish file for the profiles that read it, and the system
        // database for the others.
        EXPECT_EQ(control.DataFiles[0], traits.readsParishFile ? parish : state.SystemDbPath());
        EXPECT_EQ(control.Formulas[0], QStringLiteral("ChurchName= \"St. Mary's\""));
        EXPECT_EQ(
            control.Formulas[1],
            QStringLiteral("ChurchAddress= \"42 Main St, Kingston, ON  K7L 1A1    Phone: 613-555-0100\""));
        EXPECT_EQ(control.Formulas[2], QStringLiteral("Printing Date= ''"));
        EXPECT_EQ(control.Formulas[3].toStdString(), job.title);
        EXPECT_EQ(control.Formulas[4].toStdString(), job.subTitle);
    }
}

// A past year's folder without its parish file stops the print with the engine's message.
TEST_F(ProfilesWindowTest, AFolderWithoutItsFileStopsThePrint)
{
    // Entry 22 takes a criterion, so the builder's answer is queued first.
    AnswerOHara(services.modal);
    auto window = Open();
    Choose(*window, 22);                         // parishioners' demographic profile
    QApplication::setActiveWindow(window.get()); // back from the builder
    // The first year box defaults to a 2023 folder that was never created, so the build cannot
    // find its parish file.
    ASSERT_EQ(Box(*window, QStringLiteral("txtYear(0)"))->text(),
              folders.DataDir() + QStringLiteral("/2023"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(window.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(services.boxes.Boxes().size(), 1u);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    // The error titled "Error" names the missing file's path. No report runs, and the window stays
    // open.
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("/2023/Parishio.mdb")));
    EXPECT_EQ(window->Report1().LastResult(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

// A report that cannot run says why, titled "Error", and the window stays with its choices; the next print
// runs again.
TEST_F(ProfilesWindowTest, AReportThatCannotRunLeavesTheWindowOpen)
{
    auto window = Open();
    Choose(*window, 7); // children's sex
    // The template file is moved aside, so the report cannot load.
    const QString report = folders.ProgramDir() + QStringLiteral("/Reports/Profil8.json");
    const QString aside = report + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(report, aside));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    // The failure shows as a Stop box titled "Error", and the window keeps its chosen profile.
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Stop);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Profile(), K::ChildrensSex);
    // Once the template is back, the next print raises no new box. Both prints count as runs, and
    // the last one leaves no error.
    ASSERT_TRUE(QFile::rename(aside, report));
    const size_t boxes = services.boxes.Boxes().size();
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Boxes().size(), boxes);
    EXPECT_EQ(window->Report1().Runs(), 2);
    EXPECT_TRUE(window->Report1().LastError().isEmpty());
}

// The monthly collections read the parish file three times; the letterhead writes the church's line as
// stored, quoted, and off gives the empty values.
TEST_F(ProfilesWindowTest, MonthlyCollectionsPrintTheDonationsReport)
{
    auto window = Open();
    // Entry 13 is monthly collections.
    Choose(*window, 13);
    EXPECT_EQ(window->Profile(), K::MonthlyCollections);
    Click(window.get(), QStringLiteral("AcceptButton"));
    const report::ReportControl &control = window->Report1();
    EXPECT_TRUE(control.LastError().isEmpty()) << control.LastError().toStdString();
    EXPECT_EQ(report::TemplateName(control.ReportFileName), QStringLiteral("DonRep9"));
    const QString parish = folders.DataDir() + QStringLiteral("/Parishio.mdb");
    // All three data slots point at the parish file.
    EXPECT_EQ(control.DataFiles, (std::array<QString, 3>{parish, parish, parish}));
    EXPECT_EQ(control.Formulas[0], QStringLiteral("ChurchName= \"St. Mary's\""));
    EXPECT_EQ(control.Formulas[1],
              QStringLiteral("ChurchAddress= \"42 Main St, Kingston, ON  K7L 1A1    Phone: 613-555-0100\""));
    // With the print date on by default, slot 2 refers to the print date itself.
    EXPECT_EQ(control.Formulas[2], QStringLiteral("Printing Date= PrintDate"));
    EXPECT_EQ(control.Formulas[3], QStringLiteral("Title= 'Total Monthly Contributions'"));

    // Turning the letterhead and print date off leaves the three letterhead slots holding empty
    // values, and the window stays open.
    Click(window.get(), QStringLiteral("chkLetHead"));
    Click(window.get(), QStringLiteral("chkPrintDate"));
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(control.Formulas[0], QStringLiteral("ChurchName= ''"));
    EXPECT_EQ(control.Formulas[1], QStringLiteral("ChurchAddress= ''"));
    EXPECT_EQ(control.Formulas[2], QStringLiteral("Printing Date= ''"));
    EXPECT_TRUE(window->isVisible());
}

// Adds three parishioners: two French and one English, two married and one single. The graph
// counts are worked out from these rows.
class ProfilesGraphTest : public ProfilesWindowTest
{
protected:
    void SetUp() override
    {
        ProfilesWindowTest::SetUp();
        const QString parish = state.gDataDir + QStringLiteral("/Parishio.mdb");
        const std::tuple<int, const char *, const char *, const char *> people[] = {
            {1, "O'Neil", "English", "Married"},
            {2, "Tremblay", "French", "Single"},
            {3, "Roy", "French", "Married"}};
        for (const auto &[id, name, language, status] : people)
            InsertRow(parish, QStringLiteral("Parishioners"),
                      {{"ID", id}, {"Last Name", name}, {"Language", language}, {"Marital Status", status}});
    }
    std::unique_ptr<Profiles> OpenWithPictures()
    {
        auto window = Open();
        // Graph pictures go to a folder under the temporary root, which the tests check for files.
        window->SetPictureFolder(Pictures());
        return window;
    }
    QString Pictures() const { return folders.Root() + QStringLiteral("/pictures"); }
    static QCheckBox *GraphCheck(const Profiles &window)
    {
        return window.findChild<QCheckBox *>(QStringLiteral("chkGraph"));
    }
    static void BackToOutline(Profiles &window)
    {
        // The same click on the report name that other tests use to go back to the outline.
        QTest::mouseClick(window.findChild<QLineEdit *>(QStringLiteral("ReportName")), Qt::LeftButton);
    }
};

TEST_F(ProfilesGraphTest, BarAndPieDrawTheChosenProfile)
{
    auto window = OpenWithPictures();
    // Entry 18 is language. Bar draws French (2 people) before English (1).
    Choose(*window, 18); // language
    Click(window.get(), QStringLiteral("OptionBar"));
    profiles::Graph1Form *graph = window->GraphWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    // A window of its own, which the window system keeps in front of the main window it belongs to.
    EXPECT_EQ(graph->windowType(), Qt::Dialog);
    EXPECT_FALSE(graph->isModal());
    EXPECT_EQ(graph->Drawn().kind, profiles::GraphKind::Bar);
    EXPECT_EQ(graph->Drawn().labels,
              (std::vector<QString>{QStringLiteral("French"), QStringLiteral("English")}));
    EXPECT_TRUE(GraphCheck(*window)->isEnabled());
    Click(window.get(), QStringLiteral("OptionPie"));
    // Switching to a pie reuses the same graph window. The French slice reads "2  (66.7%)", that
    // is 2 of the 3 parishioners.
    EXPECT_EQ(window->GraphWindow(), graph);
    EXPECT_EQ(graph->Drawn().kind, profiles::GraphKind::Pie);
    EXPECT_EQ(graph->Drawn().pieLabels[0], QStringLiteral("2  (66.7%)"));
    // The Profiles window's Exit closes the graph window without writing its picture.
    Click(window.get(), QStringLiteral("ExitButton"));
    // Exit closes the graph window, or leaves it hidden, and writes no picture file.
    EXPECT_TRUE(window->GraphWindow() == nullptr || !window->GraphWindow()->isVisible());
    EXPECT_FALSE(QFile::exists(Pictures() + QStringLiteral("/GraphPic.png")));
}

// The graph report prints the chosen profile's own graph, drawn again from its rows, never a picture left by
// another profile.
TEST_F(ProfilesGraphTest, TheGraphReportPrintsItsOwnProfilesGraph)
{
    auto window = OpenWithPictures();
    // The language graph is drawn first, so a graph is already kept when the test switches
    // profiles.
    Choose(*window, 18); // A: language
    Click(window.get(), QStringLiteral("OptionBar"));
    const profiles::GraphPlan language = window->GraphWindow()->Drawn();
    BackToOutline(*window);
    Choose(*window, 19); // B: marital status
    // After switching to marital status, the Graph box stays grey, since the kept graph belongs to
    // language; closing the graph window does not enable it.
    EXPECT_FALSE(GraphCheck(*window)->isEnabled());
    Click(window->GraphWindow(), QStringLiteral("ExitButton"));
    EXPECT_FALSE(GraphCheck(*window)->isEnabled());

    // Drawing the marital graph enables the box. With the box checked, printing uses the graph
    // template, and its picture must equal a fresh render of the marital plan, not the language
    // one.
    Click(window.get(), QStringLiteral("OptionBar"));
    const profiles::GraphPlan marital = window->GraphWindow()->Drawn();
    EXPECT_EQ(marital.title, QStringLiteral("Marital Status Profile"));
    ASSERT_TRUE(GraphCheck(*window)->isEnabled());
    GraphCheck(*window)->setChecked(true);
    Click(window.get(), QStringLiteral("AcceptButton"));
    report::ReportControl &report = window->Report1();
    EXPECT_TRUE(report.LastError().isEmpty()) << report.LastError().toStdString();
    EXPECT_TRUE(report.ReportFileName.endsWith(QStringLiteral("/Graph18.rpt")));
    ASSERT_NE(report.LastDocument(), nullptr);
    QImage printed;
    for (const report::Element &element : report.LastDocument()->pages.front().elements)
        if (const auto *image = std::get_if<report::ImageElement>(&element))
            printed = image->picture;
    EXPECT_EQ(printed, profiles::RenderGraph(marital));
    EXPECT_NE(printed, profiles::RenderGraph(language));
    // Rewriting the picture afterwards leaves the printed one as it was.
    ASSERT_TRUE(
        profiles::WriteGraphPicture(language, Pictures() + QStringLiteral("/GraphPic.png")).isEmpty());
    for (const report::Element &element : report.LastDocument()->pages.front().elements) {
        if (const auto *image = std::get_if<report::ImageElement>(&element)) {
            EXPECT_EQ(image->picture, profiles::RenderGraph(marital));
        }
    }
    // Exit of the graph window unchecks the box and leaves it open for this profile's graph.
    Click(window->GraphWindow(), QStringLiteral("ExitButton"));
    EXPECT_FALSE(GraphCheck(*window)->isChecked());
    EXPECT_TRUE(GraphCheck(*window)->isEnabled());
}

// A kept graph is given up when a choice it was drawn from changes (the Graph box goes grey until it is drawn
// anew), so the page prints the graph of the choices printed beside it, never the one drawn before them.
TEST_F(ProfilesGraphTest, AChangedChoiceGivesUpTheKeptGraph)
{
    const QString parish = state.gDataDir + QStringLiteral("/Parishio.mdb");
    // Three donors giving 20, 75 and 300, so each of the three ranges below holds one gift.
    for (const auto &[id, amount] : {std::pair{1, 20.0}, std::pair{2, 75.0}, std::pair{3, 300.0}})
        InsertRow(parish, QStringLiteral("Donations"),
                  {{"ID", id}, {"Donation Date", QDate(2024, 3, 3)}, {"Amount", amount}, {"Fund", " "}});
    auto window = OpenWithPictures();
    Choose(*window, 10); // amount given, three ranges
    // The ranges 0-50, 50.01-100 and 100.01-999.
    const std::pair<const char *, const char *> ranges[] = {{"ToRange(0)", "50"},
                                                            {"FromRange(1)", "50.01"},
                                                            {"ToRange(1)", "100"},
                                                            {"FromRange(2)", "100.01"},
                                                            {"ToRange(2)", "999"}};
    for (const auto &[box, text] : ranges)
        Box(*window, QString::fromLatin1(box))->setText(QString::fromLatin1(text));
    // Each change is something the kept graph was drawn from; each one must uncheck the Graph box
    // and turn it grey.
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"data amount", [&] { Click(window.get(), QStringLiteral("OptionNumber")); }},
        {"range", [&] { Box(*window, QStringLiteral("ToRange(2)"))->setText(QStringLiteral("500")); }},
        {"scope", [&] { Click(window.get(), QStringLiteral("RegularOption")); }},
        // The scope cleared the data amount: the pie was of the donations again.
        {"donors again", [&] { Click(window.get(), QStringLiteral("OptionNumber")); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        // A pie is drawn, its window closed and the box checked, so a kept graph is ready before
        // the change.
        Click(window.get(), QStringLiteral("OptionPie"));
        ASSERT_NE(window->GraphWindow(), nullptr);
        Click(window->GraphWindow(), QStringLiteral("ExitButton"));
        ASSERT_TRUE(GraphCheck(*window)->isEnabled());
        GraphCheck(*window)->setChecked(true);

        change();
        EXPECT_FALSE(GraphCheck(*window)->isChecked());
        EXPECT_FALSE(GraphCheck(*window)->isEnabled());

        // After the change a new pie is drawn and printed; the printed picture must equal a render
        // of that new drawing.
        Click(window.get(), QStringLiteral("OptionPie"));
        const profiles::GraphPlan drawn = window->GraphWindow()->Drawn();
        Click(window->GraphWindow(), QStringLiteral("ExitButton"));
        ASSERT_TRUE(GraphCheck(*window)->isEnabled());
        GraphCheck(*window)->setChecked(true);
        Click(window.get(), QStringLiteral("AcceptButton"));
        const report::ReportControl &report = window->Report1();
        ASSERT_TRUE(report.LastError().isEmpty()) << report.LastError().toStdString();
        ASSERT_NE(report.LastDocument(), nullptr);
        QImage printed;
        for (const report::Element &element : report.LastDocument()->pages.front().elements)
            if (const auto *image = std::get_if<report::ImageElement>(&element))
                printed = image->picture;
        EXPECT_EQ(printed, profiles::RenderGraph(drawn));
    }
}

// The first Bar click on the monthly collections draws them, and offers the scope for the next drawing.
TEST_F(ProfilesGraphTest, MonthlyCollectionsDrawAtTheFirstClick)
{
    auto window = OpenWithPictures();
    Choose(*window, 13);
    // One Bar click draws the monthly graph, and the scope frame then shows for the next drawing.
    Click(window.get(), QStringLiteral("OptionBar"));
    ASSERT_NE(window->GraphWindow(), nullptr);
    EXPECT_EQ(window->GraphWindow()->Drawn().title, QStringLiteral("Monthly Collections Profile"));
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("ScopeFrame"))->isVisible());
}

TEST_F(ProfilesGraphTest, StatisticsEntriesDrawFromTheList)
{
    auto window = OpenWithPictures();
    Choose(*window, 0);
    auto *list = window->findChild<QComboBox *>(QStringLiteral("GraphCombo"));
    // The statistics list has 33 entries, opens with none selected, and shows its popup on choice.
    ASSERT_EQ(list->count(), 33);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), -1);
    list->hidePopup();
    // Nothing chosen: Bar only sends the user to the list.
    Click(window.get(), QStringLiteral("OptionBar"));
    EXPECT_EQ(window->GraphWindow(), nullptr);
    EXPECT_TRUE(list->hasFocus());
    list->hidePopup();
    list->setCurrentIndex(19); // Item 10 - Number of Families
    emit list->activated(19);
    ASSERT_NE(window->GraphWindow(), nullptr);
    // The last label is the working year 2024. Its value of 3 matches the three Parishioners rows
    // from SetUp.
    EXPECT_EQ(window->GraphWindow()->Drawn().labels.back(), QStringLiteral("2024"));
    EXPECT_EQ(window->GraphWindow()->Drawn().values[0].back(), db::Currency::FromWhole(3));
    // An arrow only moves; Enter draws what it moved to.
    Press(window.get(), QStringLiteral("GraphCombo"), Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 20);
    EXPECT_EQ(window->GraphWindow()->Drawn().values[0].back(), db::Currency::FromWhole(3));
    // Return redraws for index 20: the graph has a title, and its 2024 value is zero.
    Press(window.get(), QStringLiteral("GraphCombo"), Qt::Key_Return);
    EXPECT_EQ(window->GraphWindow()->Drawn().title.trimmed().isEmpty(), false);
    EXPECT_EQ(window->GraphWindow()->Drawn().values[0].back(), db::Currency());
}

} // namespace
} // namespace vestrel::test
