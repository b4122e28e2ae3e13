/*
 * Shared fixture for the family form tests. It builds a data folder with new Parishio.mdb and
 * Ministry.mdb files, sets the church defaults in an AppState, and opens a ParForm on them. Tests
 * seed rows with the Add helpers, read the files back with Rows and Count, and drive the form with
 * Key and Keys. Those two send keystrokes to whichever widget holds the application focus, so the
 * window must be active.
 */
#pragma once

#include "parish/ParForm.h"
#include "startup/AppState.h"
#include "support/ChurchDefaults.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"
#include "ui/DataControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vestrel::test {

// A data folder with a new Parishio.mdb and Ministry.mdb, the church's defaults, and the family record form
// on them, shown and active so the focus rules run as they do for the user.
class ParFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        SetChurchDefaults(state);
        // The family form's phone boxes start with the first five characters: "613-" and a digit here.
        state.gChurchPhone = QStringLiteral("613-555-0100");
        // French is what the entry test expects as the spouse's language default, and Write.exe is
        // the program the note pad button must start.
        state.gDefaultLanguage = QStringLiteral("French");
        state.gEditor = QStringLiteral("Write.exe");
        CreateParishFile(folders.DataDir());
        CreateMinistryFile(folders.DataDir());
    }

    QString Parish() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    // The family the navigation bar names: its caption before the family's place.
    static QString CaptionName(const parish::ParForm &form)
    {
        // Keeps the part before the " — " separator, so "Smith, John — Env. 20, 14 Elm Street,
        // Ottawa" gives "Smith, John"; a caption without the separator is returned whole.
        return form.Data(1).Caption().section(QStringLiteral(" \u2014 "), 0, 0);
    }
    QString Ministry() const { return folders.DataDir() + QStringLiteral("/Ministry.mdb"); }

    // The default of six spaces is a blank envelope in the six-character form the form stores, as
    // in "    12".
    void AddFamily(int id, const QString &last, const QString &first,
                   const QString &envelope = QStringLiteral("      "),
                   std::vector<std::pair<QString, QVariant>> more = {})
    {
        // The key columns are put first, followed by any extra columns the caller passed.
        more.insert(more.begin(), {{QStringLiteral("ID"), id},
                                   {QStringLiteral("Last Name"), last},
                                   {QStringLiteral("First Name"), first},
                                   {QStringLiteral("Envelope"), envelope}});
        InsertRow(Parish(), QStringLiteral("Parishioners"), more);
    }
    void AddSpouse(int id, const QString &last, const QString &first)
    {
        InsertRow(Parish(), QStringLiteral("Spouse"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Last Name"), last},
                   {QStringLiteral("First Name"), first}});
    }
    // Every child is a girl named Brown; only the family, ID and first name vary.
    void AddChild(int family, int id, const QString &first)
    {
        InsertRow(Parish(), QStringLiteral("Children"),
                  {{QStringLiteral("FamilyID"), family},
                   {QStringLiteral("ID"), id},
                   {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                   {QStringLiteral("First Name"), first},
                   {QStringLiteral("Sex"), QStringLiteral("F")}});
    }
    // Every membership is in Choir with a placeholder last name; the ministry ID defaults to 1.
    void AddMember(int family, int person, int ministry = 1)
    {
        InsertRow(Ministry(), QStringLiteral("Members"),
                  {{QStringLiteral("FamilyID"), family},
                   {QStringLiteral("ID"), person},
                   {QStringLiteral("MinistryID"), ministry},
                   {QStringLiteral("Ministry Name"), QStringLiteral("Choir")},
                   {QStringLiteral("Last Name"), QStringLiteral("X")}});
    }

    std::vector<QVariantList> Rows(const QString &path, const QString &sql) const
    {
        return QueryRows(path, sql);
    }
    qlonglong Count(const QString &path, const QString &sql) const
    {
        // Reads the first column of the first row, so the query must return at least one row, as
        // COUNT(*) does.
        return QueryRows(path, sql).front().front().toLongLong();
    }

    std::unique_ptr<parish::ParForm> Open()
    {
        auto form = std::make_unique<parish::ParForm>(state, services.Get());
        form->show();
        form->activateWindow();
        // EXPECT rather than ASSERT: a form that never becomes active is reported, but it is still
        // returned to the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    template <class T = QLineEdit> T *Find(const QObject *form, const QString &name) const
    {
        // qobject_cast gives null for a missing control or one of another type. The failure then
        // names the control, and the null is still returned.
        auto *control = qobject_cast<T *>(Control(form, name));
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // What a box or label shows.
    static QString TextOf(const QObject *form, const QString &name)
    {
        return ui::BoxText(Control(form, name));
    }
    static QWidget *Focused() { return QApplication::focusWidget(); }
    // Gives an empty name when no widget holds the focus.
    static QString FocusName() { return Focused() ? Focused()->objectName() : QString(); }
    // Types into the control that has the focus, key by key, as the user does.
    static void Keys(const QString &text) { QTest::keyClicks(Focused(), text); }
    static void Key(Qt::Key key) { QTest::keyClick(Focused(), key); }

    // folders is declared before services, which is built from it; members are initialised in
    // declaration order.
    TempFolders folders;
    FakeServices services{folders};
    startup::AppState state;
};

} // namespace vestrel::test
