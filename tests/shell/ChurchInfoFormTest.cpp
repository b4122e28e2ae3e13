#include "shell/ChurchInfoForm.h"
#include "datastore/SystemDbMaker.h"
#include "shared/rules/PasswordHash.h"
#include "shell/AppMain.h"
#include "startup/AppState.h"
#include "startup/ChurchDefaults.h"
#include "startup/SystemDb.h"

#include "db/DBEngine.h"
#include "db/ReadWait.h"
#include "os/FolderLock.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/OtherCopy.h"
#include "ui/Panel3D.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace vestrel;
using namespace vestrel::shell;
using shared::VerifyPassword;
using test::Press;
using test::Type;

namespace {

// A program folder with the supplied system database and a church picture.
class ProgramFolderTest : public ::testing::Test
{
protected:
    ProgramFolderTest() : services(folders)
    {
        datastore::MakeSystemDatabase(folders.ProgramDir(),
                                      {QStringLiteral("St. Anne"), QStringLiteral("1 Main St"),
                                       QStringLiteral("Ottawa"), QStringLiteral("ON"),
                                       QStringLiteral("K1A 0B1")});
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        picture.save(folders.ProgramDir() + QStringLiteral("/Church.bmp"), "BMP");
        state.programDir = folders.ProgramDir();
    }

    void SetSystemField(const QString &field, const QVariant &value)
    {
        db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath());
        db::Recordset row = database.OpenRecordset(QStringLiteral("System"));
        row.Edit();
        row.Field(field) = value;
        row.Update();
    }

    void AddUser(const QString &name, int level)
    {
        db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath());
        db::Recordset users = database.OpenRecordset(QStringLiteral("Users"));
        users.AddNew();
        users.Field("Name") = name;
        users.Field("Level") = level;
        users.Update();
    }

    ChurchInfoForm *FindChurchForm() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<ChurchInfoForm *>(w); form && form->isVisible())
                return form;
        }
        return nullptr;
    }

    test::TempFolders folders;
    test::FakeServices services;
    startup::AppState state;
};

} // namespace

TEST_F(ProgramFolderTest, FirstRunOpensTheChurchInformationForm)
{
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    EXPECT_EQ(state.gAccessLevel, 0);
    EXPECT_EQ(state.gDataDir, folders.ProgramDir());
    EXPECT_FALSE(app.Window()->PictureMain()->isVisible());
    ChurchInfoForm *form = FindChurchForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->focusWidget(), form->findChild<QLineEdit *>(QStringLiteral("Text(0)")));
    // Every box, label and button lies inside the form, with the browse button shown too.
    form->findChild<QWidget *>(QStringLiteral("BrowseButton"))->show();
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(form->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    }
    form->findChild<QWidget *>(QStringLiteral("BrowseButton"))->hide();
    // The upgrade made the data files in the data folder.
    EXPECT_TRUE(QFile::exists(folders.ProgramDir() + QStringLiteral("/Parishio.mdb")));

    // Cancel brings the main panel back.
    Press(form, QStringLiteral("Text(0)"), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.Window()->PictureMain()->isVisible());
}

// A first start with no data location and no parish in the program folder: every data file is made in the
// user's own data folder and nothing in the program folder, and the church form shows the folder in use.
TEST_F(ProgramFolderTest, FirstStartKeepsTheRecordsOutOfTheProgramFolder)
{
    const QString user = folders.Path(QStringLiteral("home/.local/share/Vestrel"));
    state.defaultDataDir = startup::DefaultDataFolder(state.programDir, user);
    const QStringList programFiles = QDir(folders.ProgramDir()).entryList(QDir::Files);
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    EXPECT_EQ(state.gDataDir, user);
    EXPECT_EQ(QDir(folders.ProgramDir()).entryList(QDir::Files), programFiles);
    for (const char *file : {"Applican.mdb", "Lookup.mdb", "Ministry.mdb", "Parishio.mdb", "Sacramen.mdb"})
        EXPECT_TRUE(QFile::exists(user + u'/' + QLatin1String(file))) << file;
    ChurchInfoForm *form = FindChurchForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("Text(5)"))->text(), user);
    Press(form, QStringLiteral("Text(0)"), Qt::Key_Escape);
}

TEST_F(ProgramFolderTest, APastorOrRegisteredUsersSkipTheFirstRunForm)
{
    SetSystemField(QStringLiteral("Pastor"), QStringLiteral("Fr. Paul"));
    {
        AppMain app(state, services.Get());
        ASSERT_TRUE(app.Main());
        EXPECT_EQ(FindChurchForm(), nullptr);
        EXPECT_TRUE(app.Window()->PictureMain()->isVisible());
        EXPECT_FALSE(app.Window()->findChild<QWidget *>(QStringLiteral("PasswordPictBox")));
    }
    SetSystemField(QStringLiteral("Pastor"), QVariant());
    AddUser(QStringLiteral("ANNE"), 1);
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    EXPECT_EQ(FindChurchForm(), nullptr);
    EXPECT_EQ(state.gAccessLevel, -1);
    EXPECT_TRUE(app.Window()->findChild<QWidget *>(QStringLiteral("PasswordPictBox"))->isVisible());
}

TEST_F(ProgramFolderTest, MissingFilesEndStartUpWithAMessageNamingThem)
{
    QFile::remove(folders.ProgramDir() + QStringLiteral("/Church.bmp"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    {
        AppMain app(state, services.Get());
        EXPECT_FALSE(app.Main());
        EXPECT_EQ(app.Window(), nullptr);
    }
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("Church.bmp")));

    QFile::remove(state.SystemDbPath());
    services.boxes.Answer(ui::MsgAnswer::OK);
    {
        AppMain app(state, services.Get());
        EXPECT_FALSE(app.Main());
        EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("VestSys.mdb")));
    }

    // A damaged one cannot be repaired from a menu that never opens: the words send the parish to the copy
    // it keeps and the folder it goes back into.
    test::WriteFile(state.SystemDbPath(), QByteArray(4096, 'x'));
    services.boxes.Answer(ui::MsgAnswer::OK);
    AppMain app(state, services.Get());
    EXPECT_FALSE(app.Main());
    const QString text = services.boxes.Last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("VestSys.mdb (") + state.SystemDbPath() +
                                QStringLiteral(") is damaged")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Copy the copy of VestSys.mdb you keep beside your backups into ") +
                      QFileInfo(state.SystemDbPath()).absolutePath()))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Repair")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Vestrel cannot start.")));
}

TEST_F(ProgramFolderTest, ANullChurchNameOrNoChurchRowEndsStartUp)
{
    SetSystemField(QStringLiteral("chName"), QVariant());
    services.boxes.Answer(ui::MsgAnswer::OK);
    {
        AppMain app(state, services.Get());
        EXPECT_FALSE(app.Main());
    }
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("chName")));

    db::DBEngine::Workspaces(0)
        .OpenDatabase(state.SystemDbPath())
        .Execute(QStringLiteral("Delete * from System"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    AppMain app(state, services.Get());
    EXPECT_FALSE(app.Main());
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("no church row")));
}

TEST_F(ProgramFolderTest, ChurchInformationChecksYearAndFolderBeforeSaving)
{
    int upgrades = 0;
    ChurchInfoForm::Hooks hooks;
    hooks.upgradeDatabases = [&] { ++upgrades; };
    QPointer<ChurchInfoForm> form = new ChurchInfoForm(state, services.Get(), hooks);
    ASSERT_TRUE(form->Loaded());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto box = [&](int i) { return form->findChild<QLineEdit *>(QStringLiteral("Text(%1)").arg(i)); };

    struct YearCase
    {
        const char *text;
        bool accepted;
    };
    for (const YearCase &c : {YearCase{"1000", true}, YearCase{"3000", true}, YearCase{"999", false},
                              YearCase{"20x6", false}, YearCase{"", false}}) {
        SCOPED_TRACE(c.text);
        box(7)->clear();
        Type(form, QStringLiteral("Text(7)"), QString::fromLatin1(c.text));
        if (!c.accepted)
            services.boxes.Answer(ui::MsgAnswer::OK);
        Press(form, QStringLiteral("Text(7)"), Qt::Key_Down);
        if (c.accepted) {
            EXPECT_TRUE(box(8)->hasFocus());
        } else {
            EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid year."));
            EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Current Year"));
            EXPECT_TRUE(box(7)->hasFocus());
        }
    }

    // Page Down saves only after the checks: a bad year stops it.
    box(7)->setText(QStringLiteral("999"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(form, QStringLiteral("Text(0)"), Qt::Key_PageDown);
    EXPECT_EQ(upgrades, 0);
    EXPECT_TRUE(form && form->isVisible());

    box(7)->setText(QStringLiteral("2026"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Type(form, QStringLiteral("Text(5)"), folders.Path(QStringLiteral("missing")));
    Press(form, QStringLiteral("Text(5)"), Qt::Key_Down);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid Directory."));
    EXPECT_TRUE(box(5)->hasFocus());

    box(5)->setText(QStringLiteral("  ") + folders.DataDir() + QStringLiteral(" "));
    box(0)->setText(QStringLiteral("Fr. Paul"));
    box(9)->clear();
    Press(form, QStringLiteral("Text(0)"), Qt::Key_PageDown);
    QCoreApplication::processEvents();
    EXPECT_EQ(upgrades, 1);
    EXPECT_FALSE(form && form->isVisible());
    EXPECT_EQ(state.gPastor, QStringLiteral("Fr. Paul"));
    EXPECT_EQ(state.gDataDir, folders.DataDir());
    EXPECT_EQ(state.gCurrentYear, QStringLiteral("2026"));
    EXPECT_EQ(state.gStateOrProvince, QStringLiteral("Ontario"));
    const startup::SystemRowValues row = startup::ReadChurchRow(state.SystemDbPath());
    EXPECT_EQ(row.Pastor, QStringLiteral("Fr. Paul"));
    EXPECT_EQ(row.Year, QStringLiteral("2026"));
    // The editor's default was shown, never chosen: the field stays Null and start-up takes the default.
    EXPECT_FALSE(row.Editor.has_value());
    startup::AppState next;
    startup::ApplyChurchDefaults(next, row, QDate(2026, 1, 1));
    EXPECT_EQ(next.gEditor, QStringLiteral("Write.exe"));
}

TEST_F(ProgramFolderTest, FirstLoginStoresOnlyAHashOfTheChosenPassword)
{
    AddUser(QStringLiteral("ANNE"), 3);
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    MDIForm1 *window = app.Window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Type(window, QStringLiteral("Text1"), QStringLiteral("anne"));
    Press(window, QStringLiteral("Text1"), Qt::Key_Return);
    for (int typed = 0; typed < 2; ++typed) {
        Type(window, QStringLiteral("Text2"), QStringLiteral("tulip"));
        Press(window, QStringLiteral("Text2"), Qt::Key_PageDown);
    }
    EXPECT_EQ(state.gAccessLevel, 3);

    db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath());
    db::Recordset users = database.OpenRecordset(QStringLiteral("Users"));
    const QString stored = users.Field("Password").ToString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("TULIP")));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("TULIP")));
}

TEST_F(ProgramFolderTest, AnInvalidDataFolderAtStartUpAsksForAnotherOne)
{
    SetSystemField(QStringLiteral("Data Location"), folders.Path(QStringLiteral("gone")));
    SetSystemField(QStringLiteral("Pastor"), QStringLiteral("Fr. Paul"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    services.modal.Drive<ChurchInfoForm>([&](ChurchInfoForm &form) {
        form.findChild<QLineEdit *>(QStringLiteral("Text(5)"))->setText(folders.DataDir());
        form.findChild<QLineEdit *>(QStringLiteral("Text(7)"))->setText(QStringLiteral("2026"));
        form.Accept();
    });
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    EXPECT_EQ(services.boxes.Boxes().front().text,
              folders.Path(QStringLiteral("gone")) + QStringLiteral(" is not a valid path."));
    EXPECT_EQ(state.gDataDir, folders.DataDir());
    EXPECT_TRUE(QFile::exists(folders.DataDir() + QStringLiteral("/Parishio.mdb")));
    EXPECT_EQ(startup::ReadChurchRow(state.SystemDbPath()).DataLocation, folders.DataDir());
}

// A fresh build's placeholders are set once on the church form, checked like its other boxes; from then
// on the name and address show as its heading.
TEST_F(ProgramFolderTest, ThePlaceholderChurchAddressIsFilledOnceThenShownReadOnly)
{
    services.clock.SetToday(QDate(2027, 1, 10));
    const QStringList placeholders = startup::PlaceholderChurchAddress();
    const QStringList fields = startup::ChurchAddressFields();
    for (int i = 0; i < fields.size(); ++i)
        SetSystemField(fields.at(i), placeholders.at(i));
    SetSystemField(QStringLiteral("Year"), QVariant());
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    ChurchInfoForm *form = FindChurchForm();
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto address = [&](int i) {
        return form->findChild<QLineEdit *>(QStringLiteral("AddressText(%1)").arg(i));
    };
    ASSERT_NE(address(4), nullptr);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("Label(0)")), nullptr);
    EXPECT_TRUE(address(0)->hasFocus());
    EXPECT_EQ(address(0)->text(), QString());
    // No working year stored: the current one stands in, so Accept is not refused for it.
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("Text(7)"))->text(), QStringLiteral("2027"));
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(form->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    }
    // One line under the boxes says they are kept and who changes them later, whole, above the other boxes.
    const auto *kept = form->findChild<QLabel *>(QStringLiteral("lblAddressKept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(kept->text().contains(QStringLiteral("master login")));
    EXPECT_LE(kept->fontMetrics().horizontalAdvance(kept->text()), kept->width());
    EXPECT_GE(kept->y(), address(4)->geometry().bottom());
    EXPECT_LE(kept->geometry().bottom(), form->findChild<QWidget *>(QStringLiteral("Line3D"))->y());

    // Accept wants the name, city, province and postal code, and puts the focus where one is missing.
    address(0)->setText(QStringLiteral("St. Brigid's"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(form, QStringLiteral("AddressText(0)"), Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter the church's city."));
    EXPECT_TRUE(address(2)->hasFocus());
    EXPECT_TRUE(form->isVisible());

    const QStringList church = {QStringLiteral("St. Brigid's"), QStringLiteral("4 Elm St"),
                                QStringLiteral("Kingston"), QStringLiteral("ON"), QStringLiteral("K7L 1A1")};
    for (int i = 0; i < church.size(); ++i)
        address(i)->setText(church.at(i));
    // Enter walks from the address into the pastor's box.
    address(4)->setFocus();
    Press(form, QStringLiteral("AddressText(4)"), Qt::Key_Return);
    EXPECT_TRUE(form->findChild<QLineEdit *>(QStringLiteral("Text(0)"))->hasFocus());
    Press(form, QStringLiteral("Text(0)"), Qt::Key_PageDown);
    QCoreApplication::processEvents();
    EXPECT_EQ(FindChurchForm(), nullptr);
    const startup::SystemRowValues row = startup::ReadChurchRow(state.SystemDbPath());
    EXPECT_EQ((QStringList{*row.chName, *row.ChStreet, *row.ChCity, *row.ChProv, *row.ChZip}), church);
    // The year shown was the program's own: the field stays Null, which start-up reads as the current year.
    EXPECT_FALSE(row.Year.has_value());
    EXPECT_EQ(state.gCurrentYear, QStringLiteral("2027"));
    EXPECT_EQ(state.gChurchName, church.at(0));
    EXPECT_EQ(state.CityAndProvince(), QStringLiteral("Kingston, ON"));
    EXPECT_EQ(app.Window()->findChild<ui::Panel3D *>(QStringLiteral("ChurchNamePanel"))->Caption(),
              church.at(0));
    // The lookup file seeded at start-up under the placeholder lists the parish's church.
    EXPECT_EQ(test::QueryRows(state.gDataDir + QStringLiteral("/Lookup.mdb"),
                              QStringLiteral("select Name, \"Church City\" from Churches")),
              (std::vector<QVariantList>{{church.at(0), QStringLiteral("Kingston, ON")}}));

    // Set once: the next opening shows them as its heading, with no box for them.
    QPointer<ChurchInfoForm> again = new ChurchInfoForm(state, services.Get(), {});
    ASSERT_TRUE(again->Loaded());
    EXPECT_EQ(again->findChild<QLineEdit *>(QStringLiteral("AddressText(0)")), nullptr);
    EXPECT_EQ(again->findChild<QLabel *>(QStringLiteral("lblAddressKept")), nullptr);
    EXPECT_EQ(again->findChild<QLabel *>(QStringLiteral("Label(0)"))->text(), church.at(0));
    again->Cancel();
}

// At the first start the tax province is the church's, typed or supplied, until the user types another; once
// saved it is the user's.
TEST_F(ProgramFolderTest, AtTheFirstStartTheTaxProvinceFollowsTheChurchsProvince)
{
    const auto box = [](QWidget *form, const char *name) {
        return form->findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    {
        datastore::MakeSystemDatabase(
            folders.DataDir(),
            {QStringLiteral("PLACEHOLDER Parish Name"), QStringLiteral("PLACEHOLDER Street"),
             QStringLiteral("PLACEHOLDER City"), QStringLiteral("PROV"), QStringLiteral("POSTCODE")});
        startup::AppState fresh;
        fresh.programDir = folders.DataDir();
        QPointer<ChurchInfoForm> form = new ChurchInfoForm(fresh, services.Get(), {});
        ASSERT_TRUE(form->Loaded());
        EXPECT_EQ(box(form, "Text(9)")->text(), QString());
        Type(form, QStringLiteral("AddressText(3)"), QStringLiteral("QC"));
        EXPECT_EQ(box(form, "Text(9)")->text(), QStringLiteral("QC"));
        // Typed by the user, it stays.
        box(form, "Text(9)")->clear();
        Type(form, QStringLiteral("Text(9)"), QStringLiteral("Quebec"));
        box(form, "AddressText(3)")->clear();
        Type(form, QStringLiteral("AddressText(3)"), QStringLiteral("NB"));
        EXPECT_EQ(box(form, "Text(9)")->text(), QStringLiteral("Quebec"));
        form->Cancel();
    }

    // The supplied church row names the province: the box shows it, and Accept takes it without storing it
    // (start-up follows the church's province while the field is Null).
    SetSystemField(QStringLiteral("ChProv"), QStringLiteral("QC"));
    QPointer<ChurchInfoForm> form = new ChurchInfoForm(state, services.Get(), {});
    ASSERT_TRUE(form->Loaded());
    EXPECT_EQ(box(form, "Text(9)")->text(), QStringLiteral("QC"));
    box(form, "Text(0)")->setText(QStringLiteral("Fr. Paul"));
    form->Accept();
    QCoreApplication::processEvents();
    EXPECT_FALSE(startup::ReadChurchRow(state.SystemDbPath()).Province.has_value());
    EXPECT_EQ(state.gStateOrProvince, QStringLiteral("QC"));
}

// The first letter typed into an empty box is a capital, except where the text is not a name.
TEST_F(ProgramFolderTest, TheEditorAndEMailBoxesKeepTheirCase)
{
    QPointer<ChurchInfoForm> form = new ChurchInfoForm(state, services.Get(), {});
    ASSERT_TRUE(form->Loaded());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const struct
    {
        int box;
        const char *typed;
        const char *kept;
    } cases[] = {{8, "xmessage", "xmessage"},
                 {4, "office@stanne.org", "office@stanne.org"},
                 {1, "catholic", "Catholic"}};
    for (const auto &c : cases) {
        const QString name = QStringLiteral("Text(%1)").arg(c.box);
        form->findChild<QLineEdit *>(name)->clear();
        Type(form, name, QString::fromLatin1(c.typed));
        EXPECT_EQ(form->findChild<QLineEdit *>(name)->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    form->Cancel();
}

namespace {

QWidget *ShownTopLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

// A copy that starts while another computer has the data folder to itself (a repair under way) waits with
// words on screen, and holds its mark as soon as the other is done; stopping the wait ends the start with no
// file made or opened.
TEST_F(ProgramFolderTest, AStartWaitsWithWordsWhileAnotherComputerHasTheFolderToItself)
{
    const QString user = folders.Path(QStringLiteral("home/.local/share/Vestrel"));
    ASSERT_TRUE(QDir().mkpath(user));
    state.defaultDataDir = startup::DefaultDataFolder(state.programDir, user);
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "the wait stopped" : "waited out");
        auto repairing = std::make_unique<test::OtherCopy>(user, test::OtherCopy::Hold::Alone);
        ASSERT_TRUE(repairing->Holds());
        QString said;
        QTimer::singleShot(300, [&] {
            QWidget *wait = ShownTopLevel(QStringLiteral("StartWait"));
            if (!wait) {
                repairing.reset();
                return;
            }
            said = wait->findChild<QLabel *>(QStringLiteral("lblWaiting"))->text();
            if (stop)
                test::Click(wait, QStringLiteral("StopButton"));
            else
                repairing.reset();
        });
        AppMain app(state, services.Get());
        EXPECT_EQ(app.Main(), !stop);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Another computer has the files of\n")))
            << said.toStdString();
        EXPECT_EQ(ShownTopLevel(QStringLiteral("StartWait")), nullptr);
        EXPECT_EQ(QDir(user).entryList({QStringLiteral("*.mdb")}, QDir::Files).isEmpty(), stop);
        repairing.reset();
        EXPECT_EQ(test::OtherCopy::WouldHaveAlone(user), stop);
        if (auto *form = FindChurchForm())
            Press(form, QStringLiteral("Text(0)"), Qt::Key_Escape);
        os::FolderHold::Release();
    }
}

// A copy that stops waiting for a new data folder another computer has to itself goes on without its mark,
// saying so in a box and in its caption, and takes the mark as soon as the other lets go: from then on the
// other computer's repair is refused.
TEST_F(ProgramFolderTest, ACopyThatStoppedWaitingTakesItsMarkOnceTheOtherLetsGo)
{
    SetSystemField(QStringLiteral("Data Location"), folders.Path(QStringLiteral("gone")));
    SetSystemField(QStringLiteral("Pastor"), QStringLiteral("Fr. Paul"));
    const QString data = folders.DataDir();
    ASSERT_TRUE(QDir().mkpath(data));
    auto repairing = std::make_unique<test::OtherCopy>(data, test::OtherCopy::Hold::Alone);
    ASSERT_TRUE(repairing->Holds());
    services.boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK);
    services.modal.Drive<ChurchInfoForm>([&](ChurchInfoForm &form) {
        form.findChild<QLineEdit *>(QStringLiteral("Text(5)"))->setText(data);
        form.findChild<QLineEdit *>(QStringLiteral("Text(7)"))->setText(QStringLiteral("2026"));
        // The wait is stopped once it shows; a wait that never shows must not hang the test.
        QTimer poll;
        int polls = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget *wait = ShownTopLevel(QStringLiteral("StartWait"))) {
                poll.stop();
                test::Click(wait, QStringLiteral("StopButton"));
            } else if (++polls == 100) {
                poll.stop();
                repairing.reset();
            }
        });
        poll.start(50);
        form.Accept();
    });
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    ASSERT_EQ(services.boxes.Boxes().size(), 2u);
    const QString said = services.boxes.Boxes().back().text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Vestrel goes on without marking the data folder\n")))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("let it finish before you change anything here.")))
        << said.toStdString();
    EXPECT_EQ(app.Window()->windowTitle(),
              QStringLiteral("Vestrel - the data folder is not marked as in use"));
    EXPECT_TRUE(os::FolderHold::Held().isEmpty());

    ASSERT_TRUE(repairing) << "the wait never showed";
    repairing.reset();
    EXPECT_TRUE(QTest::qWaitFor([] { return !os::FolderHold::Held().isEmpty(); }, 5000));
    EXPECT_EQ(app.Window()->windowTitle(), QStringLiteral("Vestrel"));
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(data));
    os::FolderHold::Release();
}

// Where no mark can be made on the data folder (the lock file's name taken by a folder), the start says why
// and what it means, and goes on.
TEST_F(ProgramFolderTest, AStartThatCannotMarkTheFolderSaysWhy)
{
    const QString user = folders.Path(QStringLiteral("home/.local/share/Vestrel"));
    ASSERT_TRUE(QDir().mkpath(user + QStringLiteral("/Vestrel.lock")));
    state.defaultDataDir = startup::DefaultDataFolder(state.programDir, user);
    services.boxes.Answer(ui::MsgAnswer::OK);
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    const QString said = services.boxes.Boxes().front().text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Vestrel cannot mark the data folder\n")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("as in use: Vestrel.lock there is a folder, not a file.")))
        << said.toStdString();
    EXPECT_TRUE(os::FolderHold::Held().isEmpty());
    if (auto *form = FindChurchForm())
        Press(form, QStringLiteral("Text(0)"), Qt::Key_Escape);
}

// A start that meets a data file another program holds against reading (the sqlite3 shell in an exclusive
// transaction) waits with words on screen, and goes on as soon as the shell lets go.
TEST_F(ProgramFolderTest, AStartWaitsWithWordsForADataFileHeldElsewhere)
{
    const QString user = folders.Path(QStringLiteral("home/.local/share/Vestrel"));
    state.defaultDataDir = startup::DefaultDataFolder(state.programDir, user);
    SetSystemField(QStringLiteral("Pastor"), QStringLiteral("Fr. Paul"));
    {
        AppMain first(state, services.Get());
        ASSERT_TRUE(first.Main());
    }
    os::FolderHold::Release();
    const QString parish = user + QStringLiteral("/Parishio.mdb");
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(sqlite.isEmpty()) << "the sqlite3 shell is not installed";
    QProcess shell;
    shell.start(sqlite, {QStringLiteral("-batch"), parish});
    ASSERT_TRUE(shell.waitForStarted(10000));
    shell.write("BEGIN EXCLUSIVE;\nSELECT count(*) FROM sqlite_master;\n");
    ASSERT_TRUE(shell.waitForBytesWritten(10000));
    QDeadlineTimer held(10000);
    while (!db::ReadingWouldWait(parish) && !held.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(db::ReadingWouldWait(parish));

    QString said;
    bool whole = false;
    QTimer::singleShot(800, [&] {
        if (QWidget *wait = ShownTopLevel(QStringLiteral("StartWait"))) {
            const auto *words = wait->findChild<QLabel *>(QStringLiteral("lblWaiting"));
            said = words->text();
            // Every line of the words in sight, the first and the last too.
            whole = words->height() >= words->heightForWidth(words->width());
        }
        shell.closeWriteChannel();
        shell.waitForFinished(10000);
    });
    AppMain app(state, services.Get());
    ASSERT_TRUE(app.Main());
    EXPECT_TRUE(said.startsWith(QStringLiteral("The data file\n"))) << said.toStdString();
    EXPECT_TRUE(whole) << "the wait's words are cut";
    EXPECT_TRUE(
        said.contains(QStringLiteral("Parishio.mdb\nis in use on another computer or in another program")))
        << said.toStdString();
    EXPECT_EQ(ShownTopLevel(QStringLiteral("StartWait")), nullptr);
    EXPECT_FALSE(db::ReadingWouldWait(parish));
}

// The church's details are kept as typed; Accept says which record boxes filled from them on a new record
// cannot hold them (left empty there for the secretary to type), naming each box as its window does. Values
// left as they were are not named again.
TEST_F(ProgramFolderTest, AcceptSaysWhichRecordBoxesCannotHoldTheChurchsDetails)
{
    const QStringList placeholders = startup::PlaceholderChurchAddress();
    const QStringList fields = startup::ChurchAddressFields();
    for (int i = 0; i < fields.size(); ++i)
        SetSystemField(fields.at(i), placeholders.at(i));
    const QString pastor = QStringLiteral("Rev. Msgr. Jean-Baptiste Marie-Joseph Beauchemin-L");
    ASSERT_EQ(pastor.size(), 50);
    const QStringList church = {QStringLiteral("Sainte-Marguerite-Bourgeoys"), QString(),
                                QStringLiteral("Saint-Jean-sur-Richelieu"), QStringLiteral("Québec"),
                                QStringLiteral("J3B 8C6")};
    {
        QPointer<ChurchInfoForm> form = new ChurchInfoForm(state, services.Get(), {});
        ASSERT_TRUE(form->Loaded());
        for (int i = 0; i < church.size(); ++i)
            form->findChild<QLineEdit *>(QStringLiteral("AddressText(%1)").arg(i))->setText(church.at(i));
        form->findChild<QLineEdit *>(QStringLiteral("Text(0)"))->setText(pastor);
        services.boxes.Answer(ui::MsgAnswer::OK);
        form->Accept();
        QCoreApplication::processEvents();
        ASSERT_EQ(services.boxes.Boxes().size(), 1u);
        EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Information);
        EXPECT_EQ(
            services.boxes.Last().text,
            QStringLiteral("The church's details are saved, but some are longer than the records they fill:\n"
                           "The province \"Québec\" has 6 characters, more than a new family's State/Prov. "
                           "(at most 3) holds.\n"
                           "The city and province \"Saint-Jean-sur-Richelieu, Québec\" has 32 characters, "
                           "more than a new baptism's Birth Place (at most 30) holds.\n"
                           "The pastor's name \"") +
                pastor +
                QStringLiteral("\" has 50 characters, more than a new death's Minister (at most 30), a new "
                               "mass's Celebrant (at most 30) and a new mass's Preacher (at most 30) hold.\n"
                               "On a new record such a box is left empty for you to type."));
    }
    const startup::SystemRowValues row = startup::ReadChurchRow(state.SystemDbPath());
    EXPECT_EQ(row.ChProv, QStringLiteral("Québec"));
    EXPECT_EQ(row.Pastor, pastor);

    // Accepted again as they are: nothing more to say.
    QPointer<ChurchInfoForm> again = new ChurchInfoForm(state, services.Get(), {});
    ASSERT_TRUE(again->Loaded());
    again->Accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(services.boxes.Boxes().size(), 1u);
}

// A box typed over a value the other computer changed after the window showed it: Accept is refused with
// nothing written and the typing kept, the boxes not typed into show the row as it now stands, and the next
// Accept saves what was typed over it, leaving the other computer's values.
TEST_F(ProgramFolderTest, AChurchFieldChangedElsewhereMeanwhileIsRefusedThenSavedOverWhatNowStands)
{
    SetSystemField(QStringLiteral("Telephone"), QStringLiteral("613-555-0100"));
    const QString system = QStringLiteral("select * from System");
    QPointer<ChurchInfoForm> form = new ChurchInfoForm(state, services.Get(), {});
    ASSERT_TRUE(form->Loaded());
    form->show();
    auto box = [&](int i) { return form->findChild<QLineEdit *>(QStringLiteral("Text(%1)").arg(i)); };
    box(2)->setText(QStringLiteral("613-555-0101"));
    const std::vector<QVariantList> before = test::QueryRows(state.SystemDbPath(), system);
    {
        // Another program stores its own while the dialog is open.
        test::ChangeMeanwhile other(
            state.SystemDbPath(),
            QStringLiteral("UPDATE System SET Telephone = '613-555-0199', Fax = '613-555-0198'"), 50);
        ASSERT_TRUE(other.Held());
        ASSERT_TRUE(other.Committed());
    }
    const std::vector<QVariantList> stored = test::QueryRows(state.SystemDbPath(), system);
    services.boxes.Answer(ui::MsgAnswer::OK);
    form->Accept();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Church Information"));
    EXPECT_TRUE(services.boxes.Last().text.startsWith(QStringLiteral(
        "The church information was changed on another computer while this window was open, so "
        "nothing was saved.")));
    ASSERT_TRUE(form && form->isVisible());
    // Nothing of this window's was written: the row is the other program's change alone.
    EXPECT_EQ(test::QueryRows(state.SystemDbPath(), system), stored);
    QVariantList theirs;
    for (int i = 0; i < stored[0].size(); ++i)
        if (stored[0][i] != before[0][i])
            theirs << stored[0][i];
    EXPECT_EQ(theirs, (QVariantList{QStringLiteral("613-555-0199"), QStringLiteral("613-555-0198")}));
    EXPECT_EQ(box(2)->text(), QStringLiteral("613-555-0101"));
    EXPECT_EQ(box(3)->text(), QStringLiteral("613-555-0198"));

    form->Accept();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form && form->isVisible());
    const startup::SystemRowValues row = startup::ReadChurchRow(state.SystemDbPath());
    EXPECT_EQ(row.Telephone, QStringLiteral("613-555-0101"));
    EXPECT_EQ(row.Fax, QStringLiteral("613-555-0198"));
    EXPECT_EQ(state.gChurchPhone, QStringLiteral("613-555-0101"));
    // Nothing else was written.
    const std::vector<QVariantList> now = test::QueryRows(state.SystemDbPath(), system);
    ASSERT_EQ(now.size(), 1u);
    QVariantList changed;
    for (int i = 0; i < now[0].size(); ++i)
        if (now[0][i] != stored[0][i])
            changed << now[0][i];
    EXPECT_EQ(changed, QVariantList{QStringLiteral("613-555-0101")});
}

// A box the secretary empties is stored as Null where start-up reads a Null as empty, as every record window
// stores it; the religion, whose Null start-up reads as "Catholic", keeps the empty text the secretary chose.
// The hidden street placeholder of a fresh install, left empty, goes as Null too.
TEST_F(ProgramFolderTest, AnEmptiedBoxIsStoredAsNullWhereStartUpReadsNullAsEmpty)
{
    const QStringList placeholders = startup::PlaceholderChurchAddress();
    const QStringList fields = startup::ChurchAddressFields();
    for (int i = 0; i < fields.size(); ++i)
        SetSystemField(fields.at(i), placeholders.at(i));
    SetSystemField(QStringLiteral("Pastor"), QStringLiteral("Fr. Paul"));
    SetSystemField(QStringLiteral("ChReligion"), QStringLiteral("Anglican"));
    SetSystemField(QStringLiteral("Fax"), QStringLiteral("613-555-0198"));
    QPointer<ChurchInfoForm> form = new ChurchInfoForm(state, services.Get(), {});
    ASSERT_TRUE(form->Loaded());
    const QStringList church = {QStringLiteral("St. Anne"), QString(), QStringLiteral("Ottawa"),
                                QStringLiteral("ON"), QStringLiteral("K1A 0B1")};
    for (int i = 0; i < church.size(); ++i)
        form->findChild<QLineEdit *>(QStringLiteral("AddressText(%1)").arg(i))->setText(church.at(i));
    for (int i : {0, 1, 3})
        form->findChild<QLineEdit *>(QStringLiteral("Text(%1)").arg(i))->clear();
    form->Accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(test::QueryRows(state.SystemDbPath(),
                              QStringLiteral("select Pastor, ChReligion, Fax, ChStreet, chName from System")),
              (std::vector<QVariantList>{
                  {QVariant(), QStringLiteral(""), QVariant(), QVariant(), QStringLiteral("St. Anne")}}));
    startup::AppState next;
    startup::ApplyChurchDefaults(next, startup::ReadChurchRow(state.SystemDbPath()), QDate(2026, 1, 1));
    EXPECT_EQ(next.gPastor, QString());
    EXPECT_EQ(next.gChurchReligion, QString());
    EXPECT_EQ(next.gChurchFax, QString());
    EXPECT_EQ(next.gChurchStreet, QString());
}
