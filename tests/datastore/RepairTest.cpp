#include "DataStoreFixture.h"

#include "datastore/Repair.h"
#include "datastore/SystemDbMaker.h"
#include "datastore/fixdata/FixData.h"
#include "db/HandleHolders.h"
#include "ui/FormBase.h"

#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/OtherCopy.h"
#include "support/TempFolders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <sys/stat.h>

using namespace vestrel;
using namespace vestrel::datastore;

namespace {

class RepairTest : public test::DataStoreTest
{
protected:
    RepairTest()
    {
        DbCreator(context).CreateParishDb();
        db::Database parish = Open("Parishio.mdb");
        AddRow(parish, "Parishioners", {{"ID", 1}, {"Last Name", QString("Smith")}});
        parish.Close();
    }

    RepairPaths ParishPaths() const
    {
        return RepairPathsFor("Parishio.mdb", context.programDir, context.gDataDir);
    }

    int Families() const { return Open("Parishio.mdb").TableDefs().Item("Parishioners").RecordCount(); }

    // What a repair killed while it wrote its compacted copy leaves beside the file.
    void LeaveStaleTemp() const
    {
        QFile stale(DataPath("Parishio.mdb.partial"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("left over");
    }
};

TEST_F(RepairTest, PathsOfTheChosenFile)
{
    const RepairPaths system = RepairPathsFor("Vestsys.mdb", "/prog", "/data");
    EXPECT_EQ(system.file, "/prog/Vestsys.mdb");
    EXPECT_EQ(system.temp, "/prog/Vestsys.mdb.partial");
    // Letter case counts: any other spelling is a file of the data folder.
    const RepairPaths other = RepairPathsFor("VestSys.mdb", "/prog", "/data");
    EXPECT_EQ(other.file, "/data/VestSys.mdb");
    EXPECT_EQ(other.temp, "/data/VestSys.mdb.partial");
}

TEST_F(RepairTest, RepairedFileReplacesTheOriginalWithItsRows)
{
    RepairAndCompact(ParishPaths());
    EXPECT_EQ(Families(), 2);
    EXPECT_FALSE(QFileInfo::exists(DataPath("Parishio.mdb.partial")));
}

// The system database is chosen as "Vestsys.mdb" whatever its spelling in the program folder.
TEST_F(RepairTest, RepairedFileKeepsItsOwnSpelling)
{
    MakeSystemDatabase(context.programDir, context.church);
    RepairAndCompact(RepairPathsFor("Vestsys.mdb", context.programDir, context.gDataDir));
    EXPECT_EQ(QDir(context.programDir).entryList({"*.mdb"}, QDir::Files), QStringList{"VestSys.mdb"});
    db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(context.SystemDbPath());
    EXPECT_EQ(system.TableDefs().Item("System").RecordCount(), 1);
}

// A repair that fails on a full disk removes its copy, says which disk is full, and leaves the file as it
// was; a copy left by a killed repair is cleared. Neither blocks the next repair.
TEST_F(RepairTest, AFailedOrKilledRepairLeavesNothingThatBlocksTheNext)
{
    {
        db::Database parish = Open("Parishio.mdb");
        db::Transaction transaction;
        for (int id = 2; id < 400; ++id)
            AddRow(parish, "Parishioners", {{"ID", id}, {"Last Name", QString(20, QChar(u'a' + id % 26))}});
        transaction.Commit();
    }
    const QByteArray before = test::ReadFile(DataPath("Parishio.mdb"));
    QString message;
    {
        // Room for the repair's journal, not for the compacted copy.
        test::FullDisk disk(context.gDataDir, before.size() / 2);
        try {
            RepairAndCompact(ParishPaths());
        } catch (const db::EngineError &e) {
            message = e.Description();
        }
    }
    EXPECT_TRUE(message.startsWith("The disk that holds Parishio.mdb (" +
                                   QDir::toNativeSeparators(DataPath("Parishio.mdb")) + ") is full"))
        << message.toStdString();
    EXPECT_EQ(QDir(context.gDataDir).entryList({"*.partial*"}, QDir::Files), QStringList());
    EXPECT_EQ(Families(), 400);

    LeaveStaleTemp();
    RepairAndCompact(ParishPaths());
    EXPECT_EQ(Families(), 400);
    EXPECT_EQ(QDir(context.gDataDir).entryList({"*.partial*"}, QDir::Files), QStringList());
}

TEST_F(RepairTest, FileOpenInAWindowIsRefusedButTheProgramsOwnConnectionIsClosed)
{
    db::Database window = Open("Parishio.mdb");
    try {
        RepairAndCompact(ParishPaths());
        FAIL() << "repaired a file open elsewhere";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.Number(), 3356);
    }
    EXPECT_TRUE(window.IsOpen());
    window.Close();

    DbCreator(context).CreateLookupDb();
    db::Database lookup = Open("Lookup.mdb");
    RepairAndCompact(RepairPathsFor("Lookup.mdb", context.programDir, context.gDataDir), &lookup);
    EXPECT_FALSE(lookup.IsOpen());
}

class FixDataTest : public RepairTest
{
protected:
    FixDataTest() : services(folders)
    {
        DbCreator(context).CreateLookupDb();
        QFile other(DataPath("notes.txt"));
        other.open(QIODevice::WriteOnly);
    }

    ~FixDataTest() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<FixData> &form : forms)
            delete form.data();
    }

    FixData *Load()
    {
        auto *form = new FixData(services, context, &lookupDb, [this] { ++restores; });
        forms.push_back(form);
        form->setWindowTitle("Repair Database");
        qobject_cast<QLabel *>(test::Control(form, "Label1"))->setText("File to repair: ");
        form->setProperty("Tag", "Repair");
        form->show();
        return form;
    }

    static void Choose(FixData *form, const QString &name)
    {
        auto *combo = qobject_cast<QComboBox *>(test::Control(form, "Combo1"));
        combo->hidePopup();
        combo->setCurrentIndex(combo->findText(name));
    }

    test::FakeServices services;
    std::vector<QPointer<FixData>> forms;
    db::Database lookupDb;
    int restores = 0;
};

TEST_F(FixDataTest, OffersTheDatabaseFilesOfTheDataFolder)
{
    QFile::copy(DataPath("Lookup.mdb"), DataPath("EXTRA.MDB"));
    QPointer<FixData> form = Load();
    auto *combo = qobject_cast<QComboBox *>(test::Control(form, "Combo1"));
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    EXPECT_EQ(offered, (QStringList{"EXTRA.MDB", "Lookup.mdb", "Parishio.mdb"}));
    EXPECT_TRUE(test::Control(form, "File1")->isHidden());

    test::Click(form, "CancelButton");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(restores, 1);
}

TEST_F(FixDataTest, ProceedWithoutAChoiceAsksForOne)
{
    QPointer<FixData> form = Load();
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    EXPECT_EQ(services.boxes.Last().text, "Select a Database file to fix.");
    EXPECT_EQ(services.boxes.Last().title, "No Selection");
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Exclamation);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(restores, 0);

    test::Click(form, "HelpButton");
    ASSERT_EQ(services.help.requests.size(), 1u);
    EXPECT_EQ(services.help.requests[0].context, 25);
    test::Press(form, "", Qt::Key_Escape);
    EXPECT_EQ(restores, 1);
}

TEST_F(FixDataTest, RepairsTheChosenFile)
{
    lookupDb = Open("Lookup.mdb");
    QPointer<FixData> form = Load();
    Choose(form, "Lookup.mdb");
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Press(form, "Combo1", Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, "Lookup.mdb Repaired.");
    EXPECT_EQ(services.boxes.Last().title, "Repair File");
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::None);
    EXPECT_FALSE(lookupDb.IsOpen());
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(Open("Lookup.mdb").TableDefs().Item("Churches").RecordCount(), 1);
}

// The user's own way through the form: the list drops as the box is entered, the entry the user takes is the
// one repaired, and the file is replaced by its compacted copy with its rows.
class FixDataByUserTest : public FixDataTest
{
protected:
    static ino_t Inode(const QString &path)
    {
        struct stat info = {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }

    QComboBox *ShownForm()
    {
        form = Load();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        combo = qobject_cast<QComboBox *>(test::Control(form, "Combo1"));
        return combo;
    }

    // The list drops once the focus change is over.
    bool ListOpen() const
    {
        QApplication::processEvents();
        return combo->view()->isVisible();
    }

    void ExpectParishRepaired(ino_t before, int families)
    {
        EXPECT_EQ(services.boxes.Last().text, "Parishio.mdb Repaired.");
        EXPECT_EQ(services.boxes.Last().title, "Repair File");
        EXPECT_EQ(restores, 1);
        EXPECT_NE(Inode(DataPath("Parishio.mdb")), before);
        EXPECT_EQ(Families(), families);
    }

    QPointer<FixData> form;
    QComboBox *combo = nullptr;
};

TEST_F(FixDataByUserTest, ChosenByKeyboardThenEnterRepairsIt)
{
    const ino_t before = Inode(DataPath("Parishio.mdb"));
    const int families = Families();
    ShownForm();
    // The box has the focus as the form shows, with its list down; coming to it from another control drops
    // the list again.
    ASSERT_TRUE(ListOpen());
    combo->hidePopup();
    test::Control(form, "HelpButton")->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(ListOpen());
    combo->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(ListOpen());
    QAbstractItemView *list = combo->view();
    while (list->currentIndex().data().toString() != "Parishio.mdb" &&
           list->currentIndex().row() < combo->count() - 1)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::qWait(50);
    // The list hands the focus back to the box without dropping again.
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(combo->currentText(), "Parishio.mdb");
    EXPECT_EQ(QApplication::focusWidget(), combo);

    services.boxes.Answer(ui::MsgAnswer::OK);
    QTest::keyClick(combo, Qt::Key_Return);
    ExpectParishRepaired(before, families);
}

TEST_F(FixDataByUserTest, ChosenByMouseThenProceedRepairsIt)
{
    const ino_t before = Inode(DataPath("Parishio.mdb"));
    const int families = Families();
    ShownForm();
    combo->hidePopup();
    test::Control(form, "CancelButton")->setFocus(Qt::TabFocusReason);
    // A click into the box drops the list when the button comes up, and it stays open.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(ListOpen());
    QAbstractItemView *list = combo->view();
    const QModelIndex parish = list->model()->index(combo->findText("Parishio.mdb"), 0);
    const QPoint where = list->visualRect(parish).center();
    QTest::mouseMove(list->viewport(), where);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    QTest::qWait(50);
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(combo->currentText(), "Parishio.mdb");

    // The next click reaches its button.
    services.boxes.Answer(ui::MsgAnswer::OK);
    QTest::mouseClick(qobject_cast<QPushButton *>(test::Control(form, "ProceedButton")), Qt::LeftButton);
    ExpectParishRepaired(before, families);
}

TEST_F(FixDataTest, ACopyLeftByAKilledRepairIsClearedAndTheRepairDone)
{
    LeaveStaleTemp();
    QPointer<FixData> form = Load();
    Choose(form, "Parishio.mdb");
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    EXPECT_EQ(services.boxes.Last().text, "Parishio.mdb Repaired.");
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(Families(), 2);
    EXPECT_FALSE(QFileInfo::exists(DataPath("Parishio.mdb.partial")));
}

// A file the repair cannot read is not sent back to Repair Database: the way back is the last backup. The
// file stays as it was, and no copy is left beside it.
TEST_F(FixDataTest, AFileItCannotReadSendsTheUserToTheLastBackup)
{
    const QString parish = DataPath("Parishio.mdb");
    const QByteArray whole = test::ReadFile(parish);
    const struct
    {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"a text file", "not a database at all\n"},
        {"a file cut short", whole.left(whole.size() / 3)},
        {"a page written over", whole.left(4096 * 2) + QByteArray(4096, '\x5a') + whole.mid(4096 * 3)},
        {"a database of another program",
         [this] {
             const QString other = folders.Path("other.db");
             sqlite3 *db = nullptr;
             sqlite3_open(other.toUtf8().constData(), &db);
             sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return test::ReadFile(other);
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(parish, c.content);
        restores = 0;
        QPointer<FixData> form = Load();
        Choose(form, "Parishio.mdb");
        services.boxes.Answer(ui::MsgAnswer::OK);
        test::Click(form, "ProceedButton");
        EXPECT_EQ(services.boxes.Last().text.toStdString(),
                  ("Parishio.mdb could not be repaired: it is damaged beyond repair or is not a Vestrel data "
                   "file (" +
                   QDir::toNativeSeparators(parish) +
                   "). The copy in the last backup can be restored with File > Backup or Restore Files.")
                      .toStdString());
        EXPECT_EQ(services.boxes.Last().title, "Error");
        EXPECT_EQ(restores, 1);
        EXPECT_EQ(test::ReadFile(parish), c.content);
        EXPECT_EQ(QDir(context.gDataDir).entryList({"*.partial*"}, QDir::Files), QStringList());
    }
}

// A window of the program that shows a file, with or without a change not yet accepted.
class HoldingWindow : public QWidget, public ui::RecordWindow
{
public:
    explicit HoldingWindow(bool pending) : m_pending(pending) { setWindowTitle("Parishioner Record"); }
    bool EditPending() const override { return m_pending; }

private:
    bool m_pending;
};

// The program lets go of its own handles on the file before it is replaced, as long as no window that holds
// it has a change pending; such a window is named, and the file stays as it was.
TEST_F(FixDataTest, TheProgramLetsGoOfTheFileUnlessAWindowHoldsAChange)
{
    const QString parish = DataPath("Parishio.mdb");
    const struct
    {
        const char *what;
        bool window;
        bool pending;
    } cases[] = {
        {"a handle no window holds", false, false},
        {"a window showing it", true, false},
        {"a window with a change pending", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HoldingWindow window(c.pending);
        db::Database held;
        {
            const db::HolderScope scope(c.window ? &window : nullptr);
            held = Open("Parishio.mdb");
        }
        const QByteArray before = test::ReadFile(parish);
        const int families = Families();
        restores = 0;
        QPointer<FixData> form = Load();
        Choose(form, "Parishio.mdb");
        // Whatever the box says, the repair has let go of the folder by then.
        bool startedAtOnce = false;
        services.boxes.Answer(ui::MsgAnswer::OK, [&] {
            test::OtherCopy starting(context.gDataDir);
            startedAtOnce = starting.Holds();
        });
        test::Click(form, "ProceedButton");
        EXPECT_TRUE(startedAtOnce);
        if (c.pending) {
            EXPECT_EQ(
                services.boxes.Last().text,
                "Parishio.mdb is open in the Parishioner Record window, with a change not yet accepted or "
                "cancelled.\nClose the Parishioner Record window first.");
            EXPECT_TRUE(held.IsOpen());
            EXPECT_EQ(test::ReadFile(parish), before);
            EXPECT_EQ(restores, 0);
            form->Cancel();
        } else {
            EXPECT_EQ(services.boxes.Last().text, "Parishio.mdb Repaired.");
            EXPECT_FALSE(held.IsOpen());
            EXPECT_EQ(Families(), families);
        }
    }
}

// Another running copy of the program on the folder, or a folder where no copy can make its mark (so the
// repair cannot know the others are closed), keeps the repair out in plain words, with every file as it was;
// once the copy is closed or the mark can be made, the repair runs. The repair's hold on the folder ends
// before its last message, so a copy started while it waits for OK is not kept waiting.
TEST_F(FixDataTest, AnotherRunningCopyKeepsTheRepairOut)
{
    std::unique_ptr<test::OtherCopy> other;
    QPointer<FixData> form = Load();
    for (const test::OtherCopyMoment &c : test::kOtherCopyMoments) {
        if (c.startsWhileAsked)
            continue; // the repair asks nothing
        SCOPED_TRACE(c.what);
        if (c.noMark)
            test::BlockFolderMark(context.gDataDir);
        else
            test::StartOtherCopy(context.gDataDir, other);
        const auto before = test::FolderFiles(context.gDataDir);
        Choose(form, "Parishio.mdb");
        services.boxes.Answer(ui::MsgAnswer::OK);
        test::Click(form, "ProceedButton");
        EXPECT_TRUE(services.boxes.Last().text.endsWith(c.saysAtEnd))
            << services.boxes.Last().text.toStdString();
        EXPECT_EQ(services.boxes.Last().title, "Repair File");
        EXPECT_EQ(test::FolderFiles(context.gDataDir), before);
        EXPECT_EQ(QDir(context.gDataDir).entryList({"*.partial*"}, QDir::Files), QStringList());
        EXPECT_EQ(restores, 0);
        other.reset();
        test::UnblockFolderMark(context.gDataDir);
    }

    bool startedAtOnce = false;
    services.boxes.Answer(ui::MsgAnswer::OK, [&] {
        test::OtherCopy starting(context.gDataDir);
        startedAtOnce = starting.Holds();
    });
    test::Click(form, "ProceedButton");
    EXPECT_EQ(services.boxes.Last().text, "Parishio.mdb Repaired.");
    EXPECT_TRUE(startedAtOnce);
}

// A copy with Parishio.mdb open, a record typed in, keeps the repair out whatever became of the folder's
// lock file, every file as it was and the typing saved afterwards; once it ends, the repair runs.
TEST_F(FixDataTest, ACopyWithTheFileOpenKeepsTheRepairOutWhateverBecameOfTheLockFile)
{
    QPointer<FixData> form = Load();
    test::ExpectRefusedWhileTyping(context.gDataDir,
                                   {DataPath("Parishio.mdb"), "Parishioners", "Last Name", "Typed"},
                                   {context.gDataDir}, [&] {
                                       Choose(form, "Parishio.mdb");
                                       services.boxes.Answer(ui::MsgAnswer::OK);
                                       test::Click(form, "ProceedButton");
                                       EXPECT_EQ(services.boxes.Last().title, "Repair File");
                                       EXPECT_EQ(restores, 0);
                                       return services.boxes.Last().text;
                                   });
    Choose(form, "Parishio.mdb");
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    EXPECT_EQ(services.boxes.Last().text, "Parishio.mdb Repaired.");
    EXPECT_EQ(Families(), 2);
}

} // namespace
