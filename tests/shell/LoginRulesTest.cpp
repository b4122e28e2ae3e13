/*
 * Exercises LoginRules against an in-memory directory, along with password hashing, the master
 * login read from settings, the SQLite reader SystemUsers and the access-level tables. Each login
 * test fills FakeUsers with upper-cased names and then makes the calls a login form would make:
 * NameEnter, NameFocused, PasswordFocused, PasswordEnter, Accept and ChangePassword. It then
 * checks the returned LoginStep and the state the rules keep between calls, such as a proved
 * password, a pending confirmation or the granted level. That carried state, more than any single
 * call, is what most tests pin down.
 */
#include "shell/LoginRules.h"
#include "shared/rules/PasswordHash.h"
#include "shell/SystemUsers.h"
#include "startup/AccessLevels.h"

#include "FakeUsers.h"

#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "os/SettingsStore.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

using namespace vestrel::shell;
using namespace vestrel::startup;
using vestrel::shared::HashPassword;
using vestrel::shared::VerifyPassword;

namespace {

using vestrel::test::FakeUsers;

// Settings held in a map, so a test can set keys for MasterLoginFromSettings without a file; a
// missing key returns the caller's default, which is how the built-in master login is reached.
class MapSettings : public vestrel::os::SettingsStore
{
public:
    QString Read(const QString &key, const QString &defaultValue) const override
    {
        const auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void Write(const QString &key, const QString &value) override { values[key] = value; }
    std::map<QString, QString> values;
};

// Master login for most tests; the password is hashed here, so LoginRules is given the hash and
// not the clear text.
MasterLogin Master()
{
    return {QStringLiteral("QUORBEX"), HashPassword(QStringLiteral("58.26-71"))};
}

} // namespace

TEST(PasswordHash, StoresNoClearTextAndComparesUpperCased)
{
    // Verifying "SECRET" against a hash of "secret" succeeds, so case is folded before hashing; a
    // value that is not a hash, and two empty strings, do not verify.
    const QString hash = HashPassword(QStringLiteral("secret"));
    EXPECT_FALSE(hash.contains(QStringLiteral("SECRET")));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("SECRET")));
    EXPECT_FALSE(VerifyPassword(hash, QStringLiteral("SECRET2")));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("SECRET"), QStringLiteral("SECRET")));
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
}

TEST(LoginRules, RegisteredUserLogsInAtTheRowsLevel)
{
    FakeUsers users;
    // Row fields in order: upper-cased name, optional password hash, optional level; ANNE is
    // stored at level 3.
    users.rows[QStringLiteral("ANNE")] = {QStringLiteral("ANNE"), HashPassword(QStringLiteral("ROSE")), 3};
    LoginRules rules(users, Master());

    // A known name moves focus to the password box, while an empty name is refused with a message.
    EXPECT_EQ(rules.NameEnter(QStringLiteral("ANNE")).focus, LoginFocus::PasswordBox);
    EXPECT_EQ(rules.NameEnter(QString()).message->text, QStringLiteral("You must enter a name"));
    EXPECT_TRUE(rules.PasswordFocused(QStringLiteral("ANNE")).colourPassword);

    // A wrong password gives a message titled "Password", clears the box and keeps focus there for
    // another try.
    const LoginStep wrong = rules.PasswordEnter(QStringLiteral("ANNE"), QStringLiteral("LILY"));
    EXPECT_EQ(wrong.message->text, QStringLiteral("Invalid password!"));
    EXPECT_EQ(wrong.message->title, QStringLiteral("Password"));
    EXPECT_TRUE(wrong.clearPassword);
    EXPECT_EQ(wrong.focus, LoginFocus::PasswordBox);

    // A right password sets passwordAccepted and shows the change button, because ANNE is a
    // directory user.
    const LoginStep right = rules.PasswordEnter(QStringLiteral("ANNE"), QStringLiteral("ROSE"));
    EXPECT_FALSE(right.message);
    EXPECT_TRUE(right.passwordAccepted);
    EXPECT_TRUE(rules.ChangeButtonVisible());
    EXPECT_EQ(right.focus, LoginFocus::AcceptButton);

    // Accept checks the name and password again, then takes the level from the row, here 3.
    const LoginStep accepted = rules.Accept(QStringLiteral("ANNE"), QStringLiteral("ROSE"));
    EXPECT_TRUE(accepted.loggedIn);
    EXPECT_EQ(rules.Level(), 3);
}

TEST(LoginRules, UnknownUsersAndMissingInputAreRefused)
{
    FakeUsers users;
    LoginRules rules(users, Master());
    // An unknown name is caught as soon as the password box gets focus, and focus goes back to the
    // name box.
    const LoginStep unknown = rules.PasswordFocused(QStringLiteral("BOB"));
    EXPECT_EQ(unknown.message->text, QStringLiteral("BOB is not a registered user."));
    EXPECT_EQ(unknown.focus, LoginFocus::NameBox);
    EXPECT_EQ(rules.PasswordFocused(QString()).message->text, QStringLiteral("Enter user's name first."));
    EXPECT_EQ(rules.Accept(QString(), QStringLiteral("X")).message->text,
              QStringLiteral("You must enter a name and a password."));
    EXPECT_EQ(rules.PasswordEnter(QStringLiteral("BOB"), QString()).message->text,
              QStringLiteral("You must enter a password"));
    // For an unknown name Accept titles its message "Password:" with a colon, unlike the
    // "Password" title from PasswordEnter.
    const LoginStep accept = rules.Accept(QStringLiteral("BOB"), QStringLiteral("X"));
    EXPECT_EQ(accept.message->title, QStringLiteral("Password:"));
    EXPECT_FALSE(rules.LoggedIn());
    // Level is -1 before any login and also after the master login, so LoggedIn, not Level, says
    // whether anyone got in.
    EXPECT_EQ(rules.Level(), -1);

    // The master name with a wrong password is looked up like any other name.
    EXPECT_EQ(rules.Accept(QStringLiteral("QUORBEX"), QStringLiteral("58.26-72")).message->text,
              QStringLiteral("QUORBEX is not a registered user."));

    // From here Find throws; Accept turns the engine error into a non-empty message with no icon
    // instead of letting it escape, and nobody is logged in.
    users.failWith = vestrel::db::ErrorNumber::InvalidPath;
    const LoginStep failed = rules.Accept(QStringLiteral("BOB"), QStringLiteral("X"));
    EXPECT_EQ(failed.message->icon, LoginIcon::None);
    EXPECT_FALSE(failed.message->text.isEmpty());
    EXPECT_FALSE(rules.LoggedIn());
}

TEST(LoginRules, MasterLoginGivesFullRightsWithoutAChangeButton)
{
    FakeUsers users;
    LoginRules rules(users, Master());
    // The directory is empty, yet the master name is accepted; no change button is offered, and
    // Level stays -1.
    EXPECT_TRUE(rules.PasswordFocused(QStringLiteral("QUORBEX")).colourPassword);
    const LoginStep enter = rules.PasswordEnter(QStringLiteral("QUORBEX"), QStringLiteral("58.26-71"));
    EXPECT_TRUE(enter.passwordAccepted);
    EXPECT_FALSE(rules.ChangeButtonVisible());
    EXPECT_TRUE(rules.Accept(QStringLiteral("QUORBEX"), QStringLiteral("58.26-71")).loggedIn);
    EXPECT_EQ(rules.Level(), -1);
}

TEST(LoginRules, MasterLoginComesFromTheSettingsWithTheBuiltInDefault)
{
    MapSettings settings;
    // With nothing set, the built-in name and a hash of the built-in password are used; the clear
    // text is not kept, and a password one character short fails.
    const MasterLogin builtIn = MasterLoginFromSettings(settings);
    EXPECT_EQ(builtIn.name, QStringLiteral("QUORBEX"));
    EXPECT_FALSE(builtIn.passwordHash.contains(QStringLiteral("58.26-71")));
    EXPECT_TRUE(VerifyPassword(builtIn.passwordHash, QStringLiteral("58.26-71")));
    EXPECT_FALSE(VerifyPassword(builtIn.passwordHash, QStringLiteral("58.26-7")));

    // A parish that sets its own master login replaces the built-in one.
    settings.Write(QStringLiteral("MasterName"), QStringLiteral("abbot"));
    settings.Write(QStringLiteral("MasterPassword"), HashPassword(QStringLiteral("cedar")));
    // The stored name is lower case but "ABBOT" logs in, and "CEDAR" matches a hash of "cedar", so
    // both the name and the password are compared without regard to case.
    const MasterLogin own = MasterLoginFromSettings(settings);
    FakeUsers users;
    LoginRules rules(users, own);
    EXPECT_TRUE(rules.Accept(QStringLiteral("ABBOT"), QStringLiteral("CEDAR")).loggedIn);
    EXPECT_EQ(rules.Level(), -1);
    // A separate LoginRules with the same settings shows the built-in name is no longer special;
    // it falls through to the directory and is reported as unregistered.
    LoginRules old(users, own);
    EXPECT_EQ(old.Accept(QStringLiteral("QUORBEX"), QStringLiteral("58.26-71")).message->text,
              QStringLiteral("QUORBEX is not a registered user."));
}

// A settings file written by hand as the README says, with a hash made by Debian's argon2 command
// (printf '%s' BRIGID | argon2 Q2hhcGVsU2FsdA -id -t 3 -m 16 -p 1 -e): the master login takes it.
TEST(LoginRules, AHandWrittenMasterLoginWithTheArgon2CommandsHash)
{
    const vestrel::test::TempFolders folders;
    const QString ini = folders.Path(QStringLiteral("Vestrel.conf"));
    // The hash holds commas, so it is quoted in the INI file to be read back as one value.
    vestrel::test::WriteFile(
        ini, "[Defaults]\nMasterName=PARISHKEY\nMasterPassword=\"$argon2id$v=19$m=65536,t=3,p=1$"
             "UTJoaGNHVnNVMkZzZEE$lKUJsk40vX1qR7SwoB25xrDuHLbQPy6a2kKvOwN0M+c\"\n");
    // QtSettingsStore reads the file just written, so this checks the path from a file on disk to
    // a master login.
    const MasterLogin own = MasterLoginFromSettings(vestrel::os::QtSettingsStore(ini));
    FakeUsers users;
    LoginRules rules(users, own);
    // A lower-case name and a mixed-case password are accepted, the same case folding as in the
    // map-based test.
    EXPECT_TRUE(rules.Accept(QStringLiteral("parishkey"), QStringLiteral("Brigid")).loggedIn);
    // A fresh LoginRules, so state left by the successful login above cannot affect this attempt.
    LoginRules wrong(users, own);
    EXPECT_FALSE(wrong.Accept(QStringLiteral("PARISHKEY"), QStringLiteral("BRIGIT")).loggedIn);
}

TEST(LoginRules, UserWithoutPasswordChoosesOneAtFirstLogin)
{
    FakeUsers users;
    // A row with no password hash puts the user into choosing a password at first login.
    users.rows[QStringLiteral("ANNE")] = {QStringLiteral("ANNE"), std::nullopt, 5};
    LoginRules rules(users, Master());
    // Focusing the password box for a user without a password switches the rules into new-password
    // mode and shows the label.
    rules.PasswordFocused(QStringLiteral("ANNE"));
    EXPECT_TRUE(rules.NewPasswordMode());
    EXPECT_TRUE(rules.NewPasswordLabel());
    // Back to the name box: whatever password is typed next is hidden again.
    rules.NameFocused();
    EXPECT_FALSE(rules.NewPasswordLabel());
    rules.PasswordFocused(QStringLiteral("ANNE"));
    EXPECT_TRUE(rules.NewPasswordLabel());

    // An empty first choice is refused, and nothing is written to the row.
    EXPECT_EQ(rules.Accept(QStringLiteral("ANNE"), QString()).message->text,
              QStringLiteral("You must enter a password"));
    EXPECT_FALSE(users.rows[QStringLiteral("ANNE")].password);

    // Typed once, then again to match: a slip in either starts the choice again; Accept does not pass over
    // it.
    LoginStep step = rules.PasswordEnter(QStringLiteral("ANNE"), QStringLiteral("LILY"));
    // The first entry is held without any message and the box is cleared, so the same password can
    // be typed again to confirm it.
    EXPECT_TRUE(step.clearPassword && !step.message && step.focus == LoginFocus::PasswordBox);
    EXPECT_TRUE(rules.ConfirmingPassword());
    // A second entry that differs gives the mismatch message, drops the held entry and stores
    // nothing.
    step = rules.Accept(QStringLiteral("ANNE"), QStringLiteral("LILI"));
    ASSERT_TRUE(step.message);
    EXPECT_EQ(step.message->text,
              QStringLiteral("The two passwords are not the same. Type the new password again."));
    EXPECT_TRUE(step.clearPassword && !step.loggedIn && step.focus == LoginFocus::PasswordBox);
    EXPECT_FALSE(rules.ConfirmingPassword());
    EXPECT_FALSE(users.rows[QStringLiteral("ANNE")].password);
    // After a mismatch, Accept treats the next entry as a new first choice, so it only starts
    // confirming and does not log in.
    EXPECT_FALSE(rules.Accept(QStringLiteral("ANNE"), QStringLiteral("LILY")).loggedIn);
    EXPECT_TRUE(rules.ConfirmingPassword());
    // A matching entry through PasswordEnter moves focus to the Accept button but writes nothing
    // yet.
    EXPECT_EQ(rules.PasswordEnter(QStringLiteral("ANNE"), QStringLiteral("LILY")).focus,
              LoginFocus::AcceptButton);
    EXPECT_FALSE(users.rows[QStringLiteral("ANNE")].password);
    // Only Accept with the matching entry stores the password and logs in, here at ANNE's level 5.
    EXPECT_TRUE(rules.Accept(QStringLiteral("ANNE"), QStringLiteral("LILY")).loggedIn);
    EXPECT_EQ(rules.Level(), 5);
    ASSERT_TRUE(users.rows[QStringLiteral("ANNE")].password);
    // The row holds a hash that verifies, not the clear text.
    EXPECT_NE(*users.rows[QStringLiteral("ANNE")].password, QStringLiteral("LILY"));
    EXPECT_TRUE(VerifyPassword(*users.rows[QStringLiteral("ANNE")].password, QStringLiteral("LILY")));
    EXPECT_FALSE(rules.NewPasswordLabel());
}

TEST(LoginRules, PasswordChangeOnlyForTheUserWhoProvedIt)
{
    FakeUsers users;
    users.rows[QStringLiteral("ANNE")] = {QStringLiteral("ANNE"), HashPassword(QStringLiteral("ROSE")), 1};
    users.rows[QStringLiteral("BOB")] = {QStringLiteral("BOB"), HashPassword(QStringLiteral("OAK")), 0};
    LoginRules rules(users, Master());

    // Nothing proved yet: the change is not offered.
    EXPECT_EQ(rules.ChangePassword().focus, LoginFocus::Stay);
    EXPECT_FALSE(rules.NewPasswordMode());

    // Proving ANNE's password is what makes the change available.
    rules.PasswordEnter(QStringLiteral("ANNE"), QStringLiteral("ROSE"));
    EXPECT_TRUE(rules.ChangeButtonVisible());
    // Going back to the name box withdraws the offer, so BOB's password cannot be changed.
    rules.NameFocused();
    EXPECT_FALSE(rules.ChangeButtonVisible());
    // After NameFocused the proof is gone, so ChangePassword is refused again.
    EXPECT_EQ(rules.ChangePassword().focus, LoginFocus::Stay);

    rules.PasswordEnter(QStringLiteral("ANNE"), QStringLiteral("ROSE"));
    // After the password is proved again, ChangePassword starts new-password mode and sends focus
    // to the password box.
    EXPECT_EQ(rules.ChangePassword().focus, LoginFocus::PasswordBox);
    EXPECT_TRUE(rules.NewPasswordMode());
    // Typed twice; the name box text is not what decides whose password changes.
    EXPECT_FALSE(rules.Accept(QStringLiteral("BOB"), QStringLiteral("TULIP")).loggedIn);
    EXPECT_TRUE(rules.ConfirmingPassword());
    EXPECT_TRUE(rules.Accept(QStringLiteral("BOB"), QStringLiteral("TULIP")).loggedIn);
    EXPECT_FALSE(rules.ConfirmingPassword());
    EXPECT_EQ(rules.Level(), 1);
    EXPECT_TRUE(VerifyPassword(*users.rows[QStringLiteral("ANNE")].password, QStringLiteral("TULIP")));
    EXPECT_TRUE(VerifyPassword(*users.rows[QStringLiteral("BOB")].password, QStringLiteral("OAK")));
}

// Only a whole number from -1 to 6 stored as a user's level grants anything; Null, text, a fraction or a
// number out of range logs in at a level that opens nothing.
TEST(LoginRules, OnlyAStoredWholeLevelFromMinusOneToSixGrantsAnything)
{
    // Each case pairs the level stored in the row with the Level expected after a successful
    // login.
    const struct
    {
        std::optional<int> stored;
        int level;
    } cases[] = {{std::nullopt, NoAccessLevel},
                 {-2, NoAccessLevel},
                 {7, NoAccessLevel},
                 {9, NoAccessLevel},
                 {-1, -1},
                 {0, 0},
                 {6, 6}};
    // A fresh directory and fresh rules per case, so one case's login cannot carry over to the
    // next.
    for (const auto &c : cases) {
        FakeUsers users;
        users.rows[QStringLiteral("ANNE")] = {QStringLiteral("ANNE"), HashPassword(QStringLiteral("ROSE")),
                                              c.stored};
        LoginRules rules(users, Master());
        ASSERT_TRUE(rules.Accept(QStringLiteral("ANNE"), QStringLiteral("ROSE")).loggedIn);
        // The value streamed after the check only labels a failure, with -99 standing for no
        // stored level.
        EXPECT_EQ(rules.Level(), c.level) << c.stored.value_or(-99);
    }
    // At NoAccessLevel every module before ExitIndex is refused, and the opened menu keeps only
    // the exit button.
    for (int index = 0; index < ExitIndex; ++index)
        EXPECT_FALSE(MayRunModule(NoAccessLevel, index)) << index;
    EXPECT_TRUE(OpenedAtLevel(NoAccessLevel).items.isEmpty());
    EXPECT_EQ(OpenedAtLevel(NoAccessLevel).mainButtons, QList<int>{ExitIndex});
}

// The Users table as a file edited by another tool may hold it: text and fractions are no level at all, not
// the 0 or the rounded number their typed read gives.
TEST(SystemUsers, ReadsOnlyAWholeNumberAsALevel)
{
    vestrel::test::TempFolders folders;
    // Creates the system database in the program folder; the two empty strings are the other
    // arguments CreateSystemFile takes.
    vestrel::test::CreateSystemFile(folders.ProgramDir(), QString(), QString());
    const QString path = folders.ProgramDir() + QStringLiteral("/VestSys.mdb");
    const struct
    {
        const char *name;
        // Spliced into the INSERT as written, so NULL, quoted text and bare numbers reach SQLite
        // as those literals.
        const char *level; // SQL
        std::optional<int> read;
    } cases[] = {{"NULLED", "NULL", std::nullopt},
                 {"TEXT", "'ADMIN'", std::nullopt},
                 {"HALF", "1.5", std::nullopt},
                 {"EMPTY", "''", std::nullopt},
                 {"WHOLE", "4", 4},
                 {"MASTER", "-1", -1},
                 {"DIGITS", "'3'", 3}}; // the column's integer affinity stores '3' as 3
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The program's SQL extensions are registered on this connection before any row is written.
    vestrel::db::RegisterSqlExtensions(db);
    // Past the file's own type checks, as a hand edit of the file would go.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto &c : cases) {
        const QByteArray sql =
            QStringLiteral("INSERT INTO Users (Name, Level) VALUES ('%1', %2)").arg(c.name, c.level).toUtf8();
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
    }
    // The connection is closed before SystemUsers opens the same file to read the rows.
    sqlite3_close(db);

    SystemUsers stored(path);
    for (const auto &c : cases) {
        // Names were inserted in upper case, so the raw case name is already the key Find expects.
        const std::optional<UserRow> row = stored.Find(QString::fromLatin1(c.name));
        ASSERT_TRUE(row) << c.name;
        // Only a stored integer becomes a level: NULL, text, the real 1.5 and empty text read as
        // none, while '3' reads as 3.
        EXPECT_EQ(row->level, c.read) << c.name;
    }
}

// Donations are reached only where the login opens them: level 3 runs the registers but not Donations.
TEST(AccessLevels, OnlyLevelsThatOpenDonationsMayChangeThem)
{
    // The expected result is computed from the level: true for -1 to 2, false for 3 to 6.
    for (int level : {-1, 0, 1, 2, 3, 4, 5, 6, NoAccessLevel})
        EXPECT_EQ(MayOpenModule(level, DonationsModule), level <= 2) << level;
}

TEST(AccessLevels, DispatcherAllowsOnlyKnownLevels)
{
    // Rows: level; columns: modules 0..10.
    struct Case
    {
        int level;
        const char *allowed; // one character per module index
    };
    // Each string has one character per module index, '1' where that module may run; the last
    // column is '1' for every level, including 7 and -2, which allow nothing else.
    const Case cases[] = {
        {-1, "11111111111"}, {0, "11111111111"}, {1, "11111111111"}, {2, "11000000001"}, {3, "11001111111"},
        {4, "10100000001"},  {5, "00001111111"}, {6, "00100000001"}, {7, "00000000001"}, {-2, "00000000001"},
    };
    for (const Case &c : cases) {
        // allowed[index] is read for every index below MainButtonCount, so each string needs at
        // least that many characters.
        for (int index = 0; index < MainButtonCount; ++index)
            EXPECT_EQ(MayRunModule(c.level, index), c.allowed[index] == '1')
                << "level " << c.level << " module " << index;
    }
    // An index past the table is refused even at level 0, which allows every listed module.
    EXPECT_FALSE(MayRunModule(0, 11));
}

TEST(AccessLevels, RefusalNamesTheModuleOnTheNextLine)
{
    // The line break is passed in, and the text places it after "run " with the trailing space
    // kept.
    const QString cr = QStringLiteral("\r");
    EXPECT_EQ(RefusalText(0, cr), QStringLiteral("You are not authorized to run \rthe Parishioners Module."));
    EXPECT_EQ(RefusalText(1, cr), QStringLiteral("You are not authorized to run \rthe Donations Module."));
    EXPECT_EQ(RefusalText(2, cr), QStringLiteral("You are not authorized to run \rthe Ministries Module."));
    EXPECT_EQ(RefusalText(3, cr), QStringLiteral("You are not authorized to run \rthe Profiles Module."));
    // The refusal names the module by its index, so index 9 gives Sacraments even though it comes
    // after the first four.
    EXPECT_EQ(RefusalText(9, cr), QStringLiteral("You are not authorized to run \rthe Sacraments Module."));
}
