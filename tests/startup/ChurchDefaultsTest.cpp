/*
 * Tests how a church row from the system database becomes start-up state, and how start-up picks
 * its data and system folders. In ApplyChurchDefaults an unset (Null) optional field takes a
 * default and an empty one stays empty. PlaceSystemFiles copies VestSys.mdb and Notepad.doc from
 * the program folder to the user's folder once, unless the program folder holds a parish's data
 * files. The last two tests cover the ChurchInfoRules checks and the fallbacks the church form
 * uses.
 */
#include "startup/ChurchDefaults.h"
#include "startup/ChurchInfoRules.h"

#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vestrel::startup;

namespace {

// Sets only the four fields a row cannot go without, leaving every other optional unset, which is
// the Null case ApplyChurchDefaults fills with defaults.
SystemRowValues RequiredOnly()
{
    SystemRowValues row;
    row.chName = QStringLiteral("St. Anne");
    row.ChCity = QStringLiteral("Ottawa");
    row.ChProv = QStringLiteral("ON");
    row.ChZip = QStringLiteral("K1A 0B1");
    return row;
}

} // namespace

TEST(ChurchDefaults, NullFieldsTakeTheirDefaultsAndEmptyFieldsStayEmpty)
{
    AppState state;
    state.programDir = QStringLiteral("/opt/vestrel");
    // A fixed date keeps the defaulted year at "2026" whatever the clock says.
    ApplyChurchDefaults(state, RequiredOnly(), QDate(2026, 3, 4));
    EXPECT_EQ(state.gChurchStreet, QString());
    // No defaultDataDir is set on this state, so a Null data location comes out as the program
    // folder.
    EXPECT_EQ(state.gDataDir, QStringLiteral("/opt/vestrel"));
    EXPECT_EQ(state.gChurchReligion, QStringLiteral("Catholic"));
    EXPECT_EQ(state.gStateOrProvince, QStringLiteral("ON"));
    EXPECT_EQ(state.gDefaultLanguage, QStringLiteral("English"));
    EXPECT_EQ(state.gCurrentYear, QStringLiteral("2026"));
    EXPECT_EQ(state.gEditor, QStringLiteral("Write.exe"));
    // The city and gStateOrProvince are joined with a comma and a space.
    EXPECT_EQ(state.CityAndProvince(), QStringLiteral("Ottawa, ON"));

    SystemRowValues row = RequiredOnly();
    // The spaces around the path are trimmed away, as the next check on gDataDir shows.
    row.DataLocation = QStringLiteral("  /srv/parish  ");
    // An empty religion is not Null, so it stays empty instead of taking "Catholic".
    row.ChReligion = QString();
    row.Year = QStringLiteral("1999");
    // Applying again over the same state replaces each field, so the earlier "Catholic" does not
    // survive.
    ApplyChurchDefaults(state, row, QDate(2026, 3, 4));
    EXPECT_EQ(state.gDataDir, QStringLiteral("/srv/parish"));
    EXPECT_EQ(state.gChurchReligion, QString());
    EXPECT_EQ(state.gCurrentYear, QStringLiteral("1999"));

    // An empty data location, unlike a Null one, gives an empty folder and no fallback.
    row.DataLocation = QString();
    ApplyChurchDefaults(state, row, QDate(2026, 3, 4));
    EXPECT_EQ(state.gDataDir, QString());
}

// A tax province nobody set is the church's own; the build's placeholder or an empty one gives "ON".
TEST(ChurchDefaults, AnUnsetTaxProvinceFollowsTheChurchsProvince)
{
    // Each case holds the church's ChProv, the tax Province and the gStateOrProvince expected:
    // "PROV" with no tax province gives "ON", and a set tax province wins over the church's.
    const struct
    {
        std::optional<QString> church, tax;
        QString used;
    } cases[] = {{QStringLiteral("QC"), std::nullopt, QStringLiteral("QC")},
                 {QStringLiteral("PROV"), std::nullopt, QStringLiteral("ON")},
                 {QStringLiteral(" "), std::nullopt, QStringLiteral("ON")},
                 {QStringLiteral("QC"), QStringLiteral("Ontario"), QStringLiteral("Ontario")}};
    for (const auto &c : cases) {
        SystemRowValues row = RequiredOnly();
        row.ChProv = c.church;
        row.Province = c.tax;
        AppState state;
        ApplyChurchDefaults(state, row, QDate(2026, 3, 4));
        // Every case sets church, so it can be printed to tell a failing case apart.
        EXPECT_EQ(state.gStateOrProvince, c.used) << c.church->toStdString();
    }
}

// With no data location, the records go to the user's own data folder, unless the program folder already
// holds a parish's files (any one of the five, in any letter case), which then stays in use.
TEST(ChurchDefaults, DataFolderWhenNoneIsSet)
{
    vestrel::test::TempFolders folders;
    const QString program = folders.ProgramDir();
    const QString user = folders.Path(QStringLiteral("home/.local/share/Vestrel"));
    QDir().mkpath(program);
    // The system database and an unrelated .mdb do not mark the program folder as a parish's, so
    // the user folder is chosen.
    vestrel::test::WriteFile(program + QStringLiteral("/VestSys.mdb"), "the system database");
    vestrel::test::WriteFile(program + QStringLiteral("/Notes.mdb"), "no data file");
    EXPECT_EQ(DefaultDataFolder(program, user), user);
    // Each data file is tried alone in odd letter case and removed afterwards, so one file is
    // enough to keep the program folder.
    for (const char *file : {"Parishio.mdb", "ministry.MDB", "LOOKUP.mdb"}) {
        const QString path = program + u'/' + QLatin1String(file);
        vestrel::test::WriteFile(path, "a data file");
        EXPECT_EQ(DefaultDataFolder(program, user), program) << file;
        QFile::remove(path);
    }

    AppState state;
    state.programDir = program;
    state.defaultDataDir = user;
    ApplyChurchDefaults(state, RequiredOnly(), QDate(2026, 3, 4));
    EXPECT_EQ(state.gDataDir, user);
    // CheckDataFolder given empty text reports the folder DataDirWhenUnset gives, here the user
    // folder.
    EXPECT_EQ(CheckDataFolder(QString(), state.DataDirWhenUnset()).text, user);
}

// VestSys.mdb (the users and the church row) and the note pad leave the program folder as the records did:
// the user's folder gets a copy once and keeps it; a program folder holding a parish's files keeps its own.
TEST(ChurchDefaults, SystemFileLivesInTheUsersFolder)
{
    vestrel::test::TempFolders folders;
    const QString program = folders.ProgramDir();
    const QString user = folders.Path(QStringLiteral("home/.local/share/Vestrel"));
    QDir().mkpath(program);
    // With no VestSys.mdb to copy, the result stays the program folder.
    EXPECT_EQ(PlaceSystemFiles(program, user).folder, program)
        << "no file to copy: the start names it missing";
    vestrel::test::WriteFile(program + QStringLiteral("/vestsys.MDB"), "users of the first week");
    vestrel::test::WriteFile(program + QStringLiteral("/Notepad.doc"), "the supplied note pad");
    SystemFolder placed = PlaceSystemFiles(program, user);
    EXPECT_EQ(placed.folder, user);
    EXPECT_TRUE(placed.error.isEmpty());
    EXPECT_EQ(vestrel::test::ReadFile(user + QStringLiteral("/VestSys.mdb")), "users of the first week");
    EXPECT_EQ(vestrel::test::ReadFile(user + QStringLiteral("/Notepad.doc")), "the supplied note pad");
    // Only these two files land in the user folder, spelled VestSys.mdb even though the source was
    // vestsys.MDB.
    EXPECT_EQ(QDir(user).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Notepad.doc"), QStringLiteral("VestSys.mdb")}));

    // A rebuild's fresh program copies never replace the user's.
    vestrel::test::WriteFile(user + QStringLiteral("/Notepad.doc"), "the secretary's notes");
    // These changes in the program folder must not reach the user's copies made above.
    vestrel::test::WriteFile(program + QStringLiteral("/vestsys.MDB"), "placeholders of a clean build");
    vestrel::test::WriteFile(program + QStringLiteral("/Notepad.doc"), "a changed supplied note pad");
    EXPECT_EQ(PlaceSystemFiles(program, user).folder, user);
    EXPECT_EQ(vestrel::test::ReadFile(user + QStringLiteral("/VestSys.mdb")), "users of the first week");
    EXPECT_EQ(vestrel::test::ReadFile(user + QStringLiteral("/Notepad.doc")), "the secretary's notes");

    // A user folder from before the note pad moved gets it at the next start, beside its VestSys.mdb; a note
    // pad cut short by a killed start is no note pad.
    QFile::remove(user + QStringLiteral("/Notepad.doc"));
    // A leftover partial copy is not taken as the note pad: a full copy replaces it and the
    // partial file is removed.
    vestrel::test::WriteFile(user + QStringLiteral("/Notepad.doc.partial"), "half a copy");
    EXPECT_EQ(PlaceSystemFiles(program, user).folder, user);
    EXPECT_EQ(vestrel::test::ReadFile(user + QStringLiteral("/Notepad.doc")), "a changed supplied note pad");
    EXPECT_FALSE(QFileInfo::exists(user + QStringLiteral("/Notepad.doc.partial")));

    const QString parish = folders.Path(QStringLiteral("old/program"));
    QDir().mkpath(parish);
    vestrel::test::WriteFile(parish + QStringLiteral("/VestSys.mdb"), "an old parish's users");
    vestrel::test::WriteFile(parish + QStringLiteral("/Parishio.mdb"), "its families");
    const QString otherUser = folders.Path(QStringLiteral("other/Vestrel"));
    vestrel::test::WriteFile(parish + QStringLiteral("/Notepad.doc"), "its notes");
    // Parishio.mdb keeps this folder in use, so nothing is copied and the other user folder is
    // never created.
    EXPECT_EQ(PlaceSystemFiles(parish, otherUser).folder, parish);
    EXPECT_FALSE(QFileInfo::exists(otherUser));

    // A user folder that cannot be made stops the start with the reason, and leaves nothing behind.
    const QString blocked = folders.Path(QStringLiteral("blocked"));
    // A plain file where the parent folder should be means the user folder cannot be made.
    vestrel::test::WriteFile(blocked, "a file where the folder would be");
    placed = PlaceSystemFiles(program, blocked + QStringLiteral("/Vestrel"));
    // The start falls back to the program folder and returns an error naming VestSys.mdb.
    EXPECT_EQ(placed.folder, program);
    EXPECT_TRUE(placed.error.startsWith(QStringLiteral("VestSys.mdb could not be copied")))
        << placed.error.toStdString();
}

TEST(ChurchDefaults, RequiredFieldsAreNamedWhenNull)
{
    EXPECT_TRUE(MissingChurchFields(RequiredOnly()).isEmpty());
    SystemRowValues row = RequiredOnly();
    row.chName.reset();
    row.ChZip.reset();
    // Only the unset required fields are named, chName before ChZip.
    EXPECT_EQ(MissingChurchFields(row), (QStringList{QStringLiteral("chName"), QStringLiteral("ChZip")}));
}

TEST(ChurchDefaults, FirstRunNeedsNoUsersAndNeitherPastorNorTelephone)
{
    AppState state;
    // The second argument being true is enough to make it not a first run.
    EXPECT_TRUE(IsFirstRun(state, false));
    EXPECT_FALSE(IsFirstRun(state, true));
    state.gPastor = QStringLiteral("Fr. Paul");
    // A pastor or a telephone on its own also ends the first run.
    EXPECT_FALSE(IsFirstRun(state, false));
    state.gPastor.clear();
    state.gChurchPhone = QStringLiteral("613");
    EXPECT_FALSE(IsFirstRun(state, false));
}

TEST(ChurchInfoRules, WorkingYearIsAWholeNumberFrom1000To3000)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    // Both bounds are inclusive; letters, a sign, a decimal point and empty text all fail.
    const Case cases[] = {{"1000", true}, {"3000", true},  {"2026", true},  {"999", false}, {"3001", false},
                          {"", false},    {"20a6", false}, {"-100", false}, {"20.5", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsValidWorkingYear(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(ChurchInfoRules, DataFolderMustExistAndEmptyMeansTheProgramFolder)
{
    vestrel::test::TempFolders folders;
    // Empty text passes and is replaced by the program folder given.
    const DataFolderCheck empty = CheckDataFolder(QString(), folders.ProgramDir());
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, folders.ProgramDir());
    EXPECT_TRUE(CheckDataFolder(folders.DataDir(), folders.ProgramDir()).ok);
    // A folder that does not exist fails the check.
    EXPECT_FALSE(CheckDataFolder(folders.Path(QStringLiteral("missing")), folders.ProgramDir()).ok);
    // Each fallback gives its default only for empty text; a set language passes through.
    EXPECT_EQ(EditorOrDefault(QString()), QStringLiteral("Write.exe"));
    EXPECT_EQ(ProvinceOrDefault(QString()), QStringLiteral("Ontario"));
    EXPECT_EQ(LanguageOrDefault(QString()), QStringLiteral("English"));
    EXPECT_EQ(LanguageOrDefault(QStringLiteral("French")), QStringLiteral("French"));
}
