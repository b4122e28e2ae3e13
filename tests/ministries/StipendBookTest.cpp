/*
 * Tests StipendBook, which keeps the UnScheduled count of each stipend in Applican.mdb in step
 * with the masses linked to it. Each case builds a fresh BookFixture, whose database is opened on
 * workspace 0, and gives the book that database. It runs one action, then compares the stored
 * counts and links as short strings. MassWriter and StipendWriter stand in for the data controls
 * of the forms: the book hands them the row it has prepared to be written. The cases also check
 * that a write that fails leaves no transaction open and no count moved. Further tests cover mass
 * IDs near 32767, exact totals and mass captions.
 */
#include "ministries/rules/StipendBook.h"
#include "ministries/rules/MassRules.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include <functional>

using namespace vestrel;
using ministries::StipendBook;

// Readable values in failure messages.
[[maybe_unused]] static void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace {

// Applican.mdb with stipends 1 (3 masses, 2 unscheduled) and 2 (2 masses, none unscheduled) and masses 1 to
// 4: mass 1 on stipend 1, masses 2 and 3 on stipend 2, mass 4 on none. A trigger refuses any mass row whose
// feast day is "FAIL", so a write can fail after the counts have moved.
class BookFixture
{
public:
    BookFixture()
    {
        test::CreateApplicantFile(folders.DataDir());
        for (const auto &[id, masses, unscheduled] : {std::tuple{1, 3, 2}, std::tuple{2, 2, 0}})
            test::InsertRow(Path(), QStringLiteral("Stipend"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("Masses"), masses},
                             {QStringLiteral("UnScheduled"), unscheduled},
                             {QStringLiteral("Intention"), QStringLiteral("Stipend %1").arg(id)}});
        for (const auto &[id, stipend] : {std::pair{1, QVariant(1)}, std::pair{2, QVariant(2)},
                                          std::pair{3, QVariant(2)}, std::pair{4, QVariant()}})
            test::InsertRow(Path(), QStringLiteral("Mass"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("Stipend ID"), stipend},
                             {QStringLiteral("Intention"), QStringLiteral("Mass %1").arg(id)}});
        // The two triggers fire before an insert and an update. A writer that sets Feastday to
        // FAIL therefore aborts inside Update, after the book has adjusted the counts, and the
        // cases expect those counts to be undone.
        for (const char *when : {"INSERT", "UPDATE"})
            test::QueryRows(Path(), QStringLiteral("CREATE TRIGGER RefuseMass%1 BEFORE %1 ON Mass WHEN "
                                                   "NEW.Feastday = 'FAIL' BEGIN SELECT RAISE(ABORT, "
                                                   "'the mass row is refused'); END")
                                        .arg(QLatin1String(when)));
        // The database stays open for the life of the fixture and is closed in the destructor.
        // Copying is deleted so it is closed only once.
        applicant = db::DBEngine::Workspaces(0).OpenDatabase(Path());
    }
    ~BookFixture() { applicant.Close(); }
    BookFixture(const BookFixture &) = delete;
    BookFixture &operator=(const BookFixture &) = delete;

    QString Path() const { return folders.DataDir() + QStringLiteral("/Applican.mdb"); }

    // Every stipend but the placeholder as "ID:Masses/UnScheduled", every mass as "ID>Stipend ID" ("-" for
    // Null or none), in ID order.
    QString Stipends() const
    {
        // Null reads as "-", so "3:-/-" is a stipend with neither Masses nor UnScheduled.
        const auto count = [](const QVariant &value) {
            return value.isNull() ? QStringLiteral("-") : QString::number(value.toInt());
        };
        QStringList out;
        for (const QVariantList &row : test::QueryRows(
                 Path(),
                 QStringLiteral("SELECT ID, Masses, UnScheduled FROM Stipend WHERE ID > 0 ORDER BY ID")))
            out << QStringLiteral("%1:%2/%3").arg(row[0].toInt()).arg(count(row[1]), count(row[2]));
        return out.join(u' ');
    }
    QString Links() const
    {
        QStringList out;
        // Stipend ID is quoted because its name holds a space. Rows of ID 0 or below are left out.
        for (const QVariantList &row : test::QueryRows(
                 Path(),
                 QStringLiteral("SELECT ID, \"Stipend ID\", Intention FROM Mass WHERE ID > 0 ORDER BY ID"))) {
            out << QStringLiteral("%1>%2")
                       .arg(row[0].toInt())
                       .arg(row[1].isNull() ? QStringLiteral("-") : row[1].toString());
            // No call touches a mass's intention text.
            if (row[0].toInt() <= 4) {
                EXPECT_EQ(row[2].toString(), QStringLiteral("Mass %1").arg(row[0].toInt()));
            }
        }
        return out.join(u' ');
    }

    // The mass form's data control: writes the row as MassRow says, with a feast day.
    std::function<void(const StipendBook::MassRow &)>
    MassWriter(const QString &feastday = QStringLiteral("Feast"))
    {
        // Opens the row by its ID, or an empty set by ID -1 when adding. Stipend ID is written
        // only when the book asks for a relink, so a link that is kept is never rewritten.
        return [this, feastday](const StipendBook::MassRow &row) {
            db::Recordset mass = applicant.OpenRecordset(
                QStringLiteral("Select * From Mass Where ID = %1").arg(row.adding ? -1 : row.id),
                db::RecordsetType::Dynaset);
            if (row.adding) {
                mass.AddNew();
                mass[QStringLiteral("ID")] = row.id;
                mass[QStringLiteral("Intention")] = QStringLiteral("Mass %1").arg(row.id);
            } else {
                mass.Edit();
            }
            if (row.relink)
                mass[QStringLiteral("Stipend ID")] = row.stipendId ? QVariant(*row.stipendId) : QVariant();
            // Feastday is written on every call, which is what lets the FAIL trigger refuse any
            // write.
            mass[QStringLiteral("Feastday")] = feastday;
            mass.Update();
        };
    }

    // The stipend window's data control.
    std::function<void(const StipendBook::StipendRow &)> StipendWriter()
    {
        // Masses is always written, as Null when it is unknown. UnScheduled is written only when
        // the book has recounted.
        return [this](const StipendBook::StipendRow &row) {
            db::Recordset stipend = applicant.OpenRecordset(
                QStringLiteral("Select * From Stipend Where ID = %1").arg(row.adding ? -1 : row.id),
                db::RecordsetType::Dynaset);
            if (row.adding) {
                stipend.AddNew();
                stipend[QStringLiteral("ID")] = row.id;
            } else {
                stipend.Edit();
            }
            stipend[QStringLiteral("Masses")] = row.masses ? QVariant(*row.masses) : QVariant();
            if (row.recount)
                stipend[QStringLiteral("UnScheduled")] =
                    row.unscheduled ? QVariant(*row.unscheduled) : QVariant();
            stipend.Update();
        };
    }

    test::TempFolders folders;
    db::Database applicant;
};

TEST(StipendBook, CountsAndLinksStayInStep)
{
    // fails marks the cases whose action is expected to throw EngineError.
    struct Case
    {
        const char *what;
        std::function<void(BookFixture &, StipendBook &)> act;
        const char *stipends; // after; unchanged when the call fails
        const char *links;
        bool fails = false;
    };
    const Case cases[] = {
        {"three links take 3 to 0",
         [](BookFixture &, StipendBook &book) {
             // Unlinking mass 1 gives stipend 1 back one, 2 to 3. Linking masses 1, 4 and 2 then
             // takes it to 0. Mass 2 leaving stipend 2 gives that stipend one back, 0 to 1.
             book.UnlinkMass(1);
             for (int mass : {1, 4})
                 book.LinkMass(mass, 1);
             book.LinkMass(2, 1);
         },
         "1:3/0 2:2/1", "1>1 2>1 3>2 4>1"},
        {"a fourth link takes it to -1",
         [](BookFixture &, StipendBook &book) {
             // Masses 2 and 3 leave stipend 2, which goes from 0 to 2, and mass 4 comes from no
             // stipend. Stipend 1 therefore goes from 2 to -1: counts may fall below zero.
             for (int mass : {2, 3, 4})
                 book.LinkMass(mass, 1);
         },
         "1:3/-1 2:2/2", "1>1 2>1 3>1 4>1"},
        {"linking a mass to its own stipend changes nothing",
         [](BookFixture &, StipendBook &book) { book.LinkMass(1, 1); }, "1:3/2 2:2/0", "1>1 2>2 3>2 4>-"},
        {"a mass moved from 2 to 1 by choosing 1's intention",
         [](BookFixture &t, StipendBook &book) {
             // The returned row carries the new stipend. Stipend 1 goes from 2 to 1, and stipend 2
             // gets one back, 0 to 1.
             EXPECT_EQ(book.AcceptMass(2, 1, t.MassWriter()).stipendId, 1);
         },
         "1:3/1 2:2/1", "1>1 2>1 3>2 4>-"},
        {"an edit without a new intention keeps the link and the counts",
         [](BookFixture &t, StipendBook &book) {
             // With no intention chosen the link is kept. Choosing the stipend the mass already
             // has asks for no relink either.
             book.AcceptMass(2, std::nullopt, t.MassWriter());
             EXPECT_FALSE(book.AcceptMass(3, 2, t.MassWriter()).relink);
         },
         "1:3/2 2:2/0", "1>1 2>2 3>2 4>-"},
        {"a new mass linked at Accept takes the next ID",
         [](BookFixture &t, StipendBook &book) {
             // With no mass ID given the row is an add, and it takes 5, one above the highest ID
             // of 4. Stipend 1 goes from 2 to 1.
             const StipendBook::MassRow row = book.AcceptMass(std::nullopt, 1, t.MassWriter());
             EXPECT_TRUE(row.adding);
             EXPECT_EQ(row.id, 5);
         },
         "1:3/1 2:2/0", "1>1 2>2 3>2 4>- 5>1"},
        {"a link that names no stipend counts as none and goes, or gives way to a stipend chosen",
         [](BookFixture &t, StipendBook &book) {
             // Linking mass 4 takes stipend 1 to 1. The UPDATE then points masses 1 and 4 at a
             // stipend 9 that does not exist. Accepting mass 1 with no choice drops that link
             // without moving any count. Accepting mass 4 with stipend 2 replaces it, taking
             // stipend 2 from 0 to -1.
             book.AcceptMass(4, 1, t.MassWriter());
             test::QueryRows(t.Path(),
                             QStringLiteral("UPDATE Mass SET \"Stipend ID\" = 9 WHERE ID IN (1, 4)"));
             book.AcceptMass(1, std::nullopt, t.MassWriter());
             book.AcceptMass(4, 2, t.MassWriter());
         },
         "1:3/1 2:2/-1", "1>- 2>2 3>2 4>2"},
        {"unlinking gives the stipend its mass back",
         [](BookFixture &, StipendBook &book) {
             // Unlinking mass 2 gives stipend 2 one, 0 to 1. Mass 4 is on no stipend, so nothing
             // moves.
             book.UnlinkMass(2);
             book.UnlinkMass(4);
         },
         "1:3/2 2:2/1", "1>1 2>- 3>2 4>-"},
        {"a linked mass deleted gives its stipend one back",
         [](BookFixture &, StipendBook &book) {
             // Deleting mass 3 gives stipend 2 one back, 0 to 1. Deleting mass 4, which is
             // unlinked, moves no count.
             book.DeleteMass(3);
             book.DeleteMass(4);
         },
         "1:3/2 2:2/1", "1>1 2>2"},
        {"Accept failing after the count step writes nothing (a new mass)",
         [](BookFixture &t, StipendBook &book) {
             // The trigger refuses the write of the new mass, so the one taken from the count of
             // stipend 1 must be undone along with it.
             book.AcceptMass(std::nullopt, 1, t.MassWriter(QStringLiteral("FAIL")));
         },
         "1:3/2 2:2/0", "1>1 2>2 3>2 4>-", true},
        {"Accept failing after the count step writes nothing (a move)",
         [](BookFixture &t, StipendBook &book) {
             // Both the count taken from stipend 2 and the one given back to stipend 1 must be
             // undone.
             book.AcceptMass(1, 2, t.MassWriter(QStringLiteral("FAIL")));
         },
         "1:3/2 2:2/0", "1>1 2>2 3>2 4>-", true},
        {"a stipend deleted since it was chosen is refused",
         [](BookFixture &t, StipendBook &book) { book.AcceptMass(4, 7, t.MassWriter()); }, "1:3/2 2:2/0",
         "1>1 2>2 3>2 4>-", true},
        {"the blank mass is never deleted", [](BookFixture &, StipendBook &book) { book.DeleteMass(0); },
         "1:3/2 2:2/0", "1>1 2>2 3>2 4>-", true},
        {"a stipend deleted unlinks its masses; a new one with its ID takes none",
         [](BookFixture &t, StipendBook &book) {
             // Deleting stipend 2 returns the two masses it unlinked. The next new stipend takes
             // ID 2 again, and with no mass linked its count equals its Masses, 4.
             EXPECT_EQ(book.DeleteStipend(2), 2);
             const StipendBook::StipendRow row = book.AcceptStipend(std::nullopt, 4, t.StipendWriter());
             EXPECT_EQ(row.id, 2);
             EXPECT_EQ(row.unscheduled, 4);
         },
         "1:3/2 2:4/4", "1>1 2>- 3>- 4>-"},
        {"Masses 3 -> 5 adds two unscheduled, 2 -> 1 takes one",
         [](BookFixture &t, StipendBook &book) {
             // Raising Masses of stipend 1 from 3 to 5 adds 2 to its count, 2 to 4. Lowering
             // stipend 2 from 2 to 1 takes 1, 0 to -1.
             book.ChangeMasses(1, 5);
             EXPECT_EQ(book.AcceptStipend(2, 1, t.StipendWriter()).unscheduled, -1);
         },
         "1:5/4 2:1/-1", "1>1 2>2 3>2 4>-"},
        {"a stipend of no known masses keeps no count, until its masses are given",
         [](BookFixture &t, StipendBook &book) {
             // The new stipend takes ID 3 with no Masses and no count. Linking masses 4 and 1 to
             // it moves no count of its own, while stipend 1 gets mass 1 back, 2 to 3. Given 5
             // masses with two linked, its count becomes 5 - 2 = 3.
             const StipendBook::StipendRow added =
                 book.AcceptStipend(std::nullopt, std::nullopt, t.StipendWriter());
             EXPECT_FALSE(added.recount);
             book.LinkMass(4, 3);
             book.LinkMass(1, 3);
             EXPECT_FALSE(book.AcceptStipend(3, std::nullopt, t.StipendWriter()).recount);
             EXPECT_EQ(t.Stipends(), QStringLiteral("1:3/3 2:2/0 3:-/-"));
             // Given, the count is the masses not yet linked; cleared, there is none.
             EXPECT_EQ(book.AcceptStipend(3, 5, t.StipendWriter()).unscheduled, 3);
             EXPECT_EQ(t.Stipends(), QStringLiteral("1:3/3 2:2/0 3:5/3"));
             EXPECT_EQ(book.AcceptStipend(3, std::nullopt, t.StipendWriter()).unscheduled, std::nullopt);
         },
         "1:3/3 2:2/0 3:-/-", "1>3 2>2 3>2 4>3"},
        {"a count Null beside known masses is left alone by links and counted once Masses changes",
         [](BookFixture &t, StipendBook &book) {
             // With UnScheduled Null beside Masses 2, unlinking mass 2 and then accepting Masses 2
             // both leave the count Null. ChangeMasses to 4 then counts 4 less the one mass still
             // linked, mass 3, which gives 3.
             test::QueryRows(t.Path(), QStringLiteral("UPDATE Stipend SET UnScheduled = NULL WHERE ID = 2"));
             book.UnlinkMass(2);
             EXPECT_FALSE(book.AcceptStipend(2, 2, t.StipendWriter()).recount);
             EXPECT_EQ(t.Stipends(), QStringLiteral("1:3/2 2:2/-"));
             book.ChangeMasses(2, 4);
         },
         "1:3/2 2:4/3", "1>1 2>- 3>2 4>-"},
        {"another writer's change of Masses follows the same rule",
         [](BookFixture &t, StipendBook &book) {
             // MassesChanged is given the old and new Masses of a change made elsewhere. Going
             // from 2 to none clears the count. Going from none to 3 counts 3 less the linked
             // masses 2 and 3, which gives 1. Raising stipend 1 from 3 to 5 adds 2, taking its
             // count from 2 to 4.
             test::QueryRows(t.Path(), QStringLiteral("UPDATE Stipend SET Masses = NULL WHERE ID = 2"));
             book.MassesChanged(2, 2, std::nullopt);
             EXPECT_EQ(t.Stipends(), QStringLiteral("1:3/2 2:-/-"));
             test::QueryRows(t.Path(), QStringLiteral("UPDATE Stipend SET Masses = 3 WHERE ID = 2"));
             book.MassesChanged(2, std::nullopt, 3);
             EXPECT_EQ(t.Stipends(), QStringLiteral("1:3/2 2:3/1"));
             test::QueryRows(t.Path(), QStringLiteral("UPDATE Stipend SET Masses = 5 WHERE ID = 1"));
             book.MassesChanged(1, 3, 5);
         },
         "1:5/4 2:3/1", "1>1 2>2 3>2 4>-"},
        {"once ID 32767 is taken a new mass takes the lowest free one",
         [](BookFixture &t, StipendBook &book) {
             // Once 32767 is taken, the next mass ID is the lowest unused one, 4, since 1 to 3 are
             // held. Stipend IDs still follow the highest, giving 3.
             test::QueryRows(t.Path(), QStringLiteral("UPDATE Mass SET ID = 32767 WHERE ID = 4"));
             EXPECT_EQ(book.NextMassId(), 4);
             EXPECT_EQ(book.NextStipendId(), 3);
             EXPECT_EQ(book.AcceptMass(std::nullopt, 1, t.MassWriter()).id, 4);
         },
         "1:3/1 2:2/0", "1>1 2>2 3>2 4>1 32767>-"},
    };
    // Every case runs on its own file and book, so no case sees the changes of another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BookFixture fixture;
        StipendBook book(fixture.applicant);
        bool failed = false;
        try {
            c.act(fixture, book);
        } catch (const db::EngineError &e) {
            failed = true;
            EXPECT_TRUE(c.fails) << e.Description().toStdString();
        }
        EXPECT_EQ(failed, c.fails);
        // Whether the action passed or threw, the book must have ended its transaction on
        // workspace 0.
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        EXPECT_EQ(fixture.Stipends(), QString::fromUtf8(c.stipends));
        EXPECT_EQ(fixture.Links(), QString::fromUtf8(c.links));
    }
}

// Only a schedule holding every ID refuses a new mass, naming the table, with the stipend's counts as they
// were.
TEST(StipendBook, AFullScheduleRefusesANewMass)
{
    BookFixture fixture;
    // The recursive insert fills every ID from 5 to 32767, after the seeded 1 to 4.
    test::QueryRows(fixture.Path(),
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 32767) INSERT INTO Mass (ID) SELECT i FROM n"));
    StipendBook book(fixture.applicant);
    // NextMassId is empty when no ID is left.
    EXPECT_FALSE(book.NextMassId());
    try {
        book.AcceptMass(std::nullopt, 1, fixture.MassWriter());
        ADD_FAILURE() << "a mass was added to a full schedule";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(
            error.Description(),
            QStringLiteral("No record can be added to the Mass table: its records have used every ID up to "
                           "32767."));
    }
    // Stipend 1 still shows its 2 unscheduled after the refusal.
    EXPECT_EQ(fixture.Stipends(), QStringLiteral("1:3/2 2:2/0"));
}

TEST(StipendBook, TotalsAreExactAndLeaveOutThePlaceholder)
{
    BookFixture fixture;
    const QString path = fixture.Path();
    StipendBook book(fixture.applicant);
    // 0.1 and 0.2 stored as doubles do not add up to exactly 0.3, yet the paid total must be
    // exactly 3000 Currency units.
    test::QueryRows(path, QStringLiteral("UPDATE Stipend SET \"Stipend Paid\" = 0.1 WHERE ID = 1"));
    test::QueryRows(path, QStringLiteral("UPDATE Stipend SET \"Stipend Paid\" = 0.2 WHERE ID = 2"));
    // Stipend 3 has only an ID. Its Null Masses, UnScheduled and paid amount add nothing, but it
    // still counts as a record, which makes 3.
    test::InsertRow(path, QStringLiteral("Stipend"), {{QStringLiteral("ID"), 3}});
    const StipendBook::Totals totals = book.StipendTotals();
    EXPECT_EQ(totals.records, 3);
    EXPECT_EQ(totals.paid, db::Currency::FromUnits(3000));
    EXPECT_EQ(totals.masses, 5);
    EXPECT_EQ(totals.unscheduled, 2);

    // With every stipend of ID above 0 gone, the totals come out as zero values rather than Null.
    test::QueryRows(path, QStringLiteral("DELETE FROM Stipend WHERE ID > 0"));
    const StipendBook::Totals none = book.StipendTotals();
    EXPECT_EQ(none.records, 0);
    EXPECT_EQ(none.paid, db::Currency());
    EXPECT_EQ(none.masses, 0);
}

TEST(MassCaption, DateThreeBlanksAndMediumTime)
{
    using ministries::CaptionDate;
    const QDate day(2026, 12, 14);
    struct Case
    {
        QVariant date;
        QVariant time;
        CaptionDate form;
        const char *caption;
    };
    // MassCaption joins the date and the time with three spaces and writes the time as hh:mm with
    // AM or PM. A time that does not parse, like Vigil, is kept as typed. A blank or Null time, or
    // a Null date, gives an empty caption.
    const Case cases[] = {
        {day, QStringLiteral("9:30"), CaptionDate::Long, "14 December 2026   09:30 AM"},
        {QDateTime(day, QTime(0, 0), Qt::UTC), QStringLiteral("17:00"), CaptionDate::Long,
         "14 December 2026   05:00 PM"},
        {day, QStringLiteral("12:00 pm"), CaptionDate::Short, "14/12/2026   12:00 PM"},
        {day, QStringLiteral("Vigil"), CaptionDate::Long, "14 December 2026   Vigil"},
        {day, QVariant(), CaptionDate::Long, ""},
        {day, QStringLiteral(" "), CaptionDate::Long, ""},
        {QVariant(), QStringLiteral("9:30"), CaptionDate::Long, ""},
    };
    // The long date is the machine's.
    for (const Case &c : cases)
        EXPECT_EQ(
            ministries::MassCaption(c.date, c.time, c.form),
            QString::fromUtf8(c.caption).replace(QStringLiteral("14 December 2026"), db::FormatLongDate(day)))
            << c.caption;
}

} // namespace
