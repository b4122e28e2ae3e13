/*
 * Adds one linked record of each kind on top of the all-files fixture, so tests that change or
 * delete records find something to act on. The constructor runs after the base one has created the
 * empty files, then fixes access, lookups and the clock before inserting rows. Rows are tied
 * together by matching ID fields rather than by any call, so changing one key means changing every
 * row that refers to it. File builds paths into the data folder, and Show keeps windows the test
 * opens alive until the fixture ends.
 */
#pragma once

#include "EveryFileParish.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vestrel::test {

// A parish with a record of every kind the windows change or delete: a family (Smith, envelope 12) with a
// child, a pledge and a gift, a baptism applicant, a mass and its stipend, a ministry with a member, and one
// user.
class EveryRecordParish : public EveryFileParish
{
public:
    EveryRecordParish()
    {
        // Access level 0 and lookups off are set here so each test starts from the same rights and
        // with no pick lists, unless it sets them again itself.
        state.gAccessLevel = 0;
        state.gLookupOn = 0;
        // The fake clock is pinned so that anything the windows derive from today's date comes out
        // the same on every run.
        services.clock.Set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));

        const QString parish = File("Parishio.mdb");
        // The envelope is stored as a padded string, with leading spaces, and the donation below
        // uses the same padded value so that it matches this family.
        InsertRow(parish, QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                   {QStringLiteral("First Name"), QStringLiteral("John")},
                   {QStringLiteral("Envelope"), QStringLiteral("    12")}});
        // FamilyID 1 ties the child to the parishioner row with ID 1 above.
        InsertRow(parish, QStringLiteral("Children"),
                  {{QStringLiteral("FamilyID"), 1},
                   {QStringLiteral("ID"), 1},
                   {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                   {QStringLiteral("First Name"), QStringLiteral("Liam")}});
        InsertRow(parish, QStringLiteral("Pledges"),
                  {{QStringLiteral("Parishioner ID"), 1},
                   {QStringLiteral("Fund"), QStringLiteral("A")},
                   {QStringLiteral("Amount"), 100.0},
                   {QStringLiteral("Paid"), 0.0}});
        // Linked to the family only through the envelope string, not through an ID; the two values
        // must stay byte-for-byte equal.
        InsertRow(parish, QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Envelope"), QStringLiteral("    12")},
                   {QStringLiteral("Donation Date"), QDate(2026, 12, 6)},
                   {QStringLiteral("Amount"), 15.5},
                   {QStringLiteral("Fund"), QStringLiteral(" ")}});
        InsertRow(File("Applican.mdb"), QStringLiteral("Baptism"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Last Name"), QStringLiteral("Byrne")},
                   {QStringLiteral("First Name"), QStringLiteral("Ciara")},
                   {QStringLiteral("Baptism Date"), QDate(2026, 12, 1)}});
        InsertRow(File("Applican.mdb"), QStringLiteral("Stipend"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Intention"), QStringLiteral("For the O'Brien family")},
                   {QStringLiteral("Masses"), 1},
                   {QStringLiteral("UnScheduled"), 0}});
        // Stipend ID 1 points at the stipend row just inserted, so the mass and its stipend belong
        // together.
        InsertRow(File("Applican.mdb"), QStringLiteral("Mass"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Mass Date"), QDate(2026, 12, 13)},
                   {QStringLiteral("Mass Time"), QStringLiteral("09:30 AM")},
                   {QStringLiteral("Stipend ID"), 1}});
        InsertRow(File("Ministry.mdb"), QStringLiteral("Ministries"),
                  {{QStringLiteral("ID"), 5}, {QStringLiteral("Name"), QStringLiteral("Choir")}});
        // FamilyID 1 and MinistryID 5 link this member to the family above and to the ministry
        // with ID 5.
        InsertRow(File("Ministry.mdb"), QStringLiteral("Members"),
                  {{QStringLiteral("ID"), 0},
                   {QStringLiteral("FamilyID"), 1},
                   {QStringLiteral("MinistryID"), 5},
                   {QStringLiteral("Ministry Name"), QStringLiteral("Choir")},
                   {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                   {QStringLiteral("First Name"), QStringLiteral("John")},
                   {QStringLiteral("Salutation"), QStringLiteral("Smith John")},
                   {QStringLiteral("Inactive"), 0}});
        // Users live in the system file in the program folder, not in the data folder that File
        // builds paths into.
        InsertRow(folders.ProgramDir() + QStringLiteral("/VestSys.mdb"), QStringLiteral("Users"),
                  {{QStringLiteral("Name"), QStringLiteral("ANNE")}, {QStringLiteral("Level"), 0}});
    }

    // Joins a file name onto the data folder; it does not check that the file exists.
    QString File(const char *name) const
    {
        return folders.DataDir() + QLatin1Char('/') + QLatin1String(name);
    }

    // A window of the test, shown and made the active one; it goes with the test.
    template <typename Window> Window *Show(Window *window)
    {
        // Taken into windows first, so the window is deleted when the fixture ends; as a
        // derived-class member, windows is destroyed before the base's state and services.
        windows.emplace_back(window);
        window->show();
        QApplication::setActiveWindow(window);
        return window;
    }

    using EveryFileParish::folders;
    using EveryFileParish::services;
    using EveryFileParish::state;
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace vestrel::test
