#include "sacraments/RegisterForm.h"
#include "shell/MDIForm1.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/FormDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vestrel;
using test::AppWindow;
using test::Click;

namespace {

using NewNumberTest = test::EveryFileParish;

QLineEdit *BoxOf(QWidget *form, const QString &name)
{
    auto *box = form->findChild<QLineEdit *>(name);
    EXPECT_NE(box, nullptr) << name.toStdString();
    return box;
}

// The ID of the record a window has on show.
int ShownRecordId(QWidget *form)
{
    auto *data = form->findChild<ui::DataControl *>(QStringLiteral("Data1"));
    EXPECT_NE(data, nullptr);
    return data && data->HasCurrent() ? data->Field(QStringLiteral("ID")).ToInt() : -1;
}

// A register's new record named: its required boxes (the last and first names where it names none).
void TypeRegisterNames(QWidget *form, const QString &name)
{
    auto *frame = dynamic_cast<sacraments::RegisterForm *>(form);
    ASSERT_NE(frame, nullptr);
    const sacraments::RegisterTraits &traits = frame->Traits();
    QStringList boxes = traits.requiredBoxes;
    if (boxes.isEmpty())
        boxes = {traits.Member(traits.lastNameIndex), traits.Member(traits.firstNameIndex)};
    for (const QString &box : boxes)
        if (QLineEdit *line = BoxOf(form, box))
            line->setText(name);
}

// A window that proposes a number at New: where its record goes, how a new record is typed in it (named by
// `name`), the number it shows for the record on show, and another program's row under a number (%1) in the
// table (%2) in the sqlite3 shell's SQL.
struct NumberCase
{
    const char *name;
    test::WindowOpener open;
    const char *file;
    const char *table;
    const char *nameField;
    std::function<void(QWidget *, const QString &)> type;
    std::function<int(QWidget *)> shown;
    const char *otherRow;
};

test::WindowOpener Applicants(AppWindow window)
{
    return [window](startup::AppState &state, const ui::Services &services, shell::MDIForm1 &main) {
        QWidget *form = test::OpenWindow(window, state, services, main);
        if (auto *frame = dynamic_cast<sacraments::RegisterForm *>(form))
            frame->ApplicantClick();
        return form;
    };
}

const char *const kPersonRow =
    "INSERT INTO [%2] (ID, [Last Name], [First Name]) VALUES (%1, 'Other', 'Copy');";

NumberCase Register(const char *name, test::WindowOpener open, const char *file, const char *table)
{
    return {name, std::move(open), file, table, "Last Name", TypeRegisterNames, ShownRecordId, kPersonRow};
}

std::vector<NumberCase> Windows()
{
    using test::Opens;
    return {
        {"family", Opens(AppWindow::Family), "Parishio.mdb", "Parishioners", "Last Name",
         [](QWidget *form, const QString &name) {
             BoxOf(form, QStringLiteral("Text(0)"))->setText(name);
             BoxOf(form, QStringLiteral("Text(1)"))->setText(name);
         },
         [](QWidget *form) {
             // The number shown, and the record it stands for.
             const int id = form->findChild<QLabel *>(QStringLiteral("lblID"))->text().toInt();
             EXPECT_EQ(ShownRecordId(form), id);
             return id;
         },
         kPersonRow},
        Register("baptism", Opens(AppWindow::Baptism), "Sacramen.mdb", "Baptism"),
        Register("confirmation", Opens(AppWindow::Confirmation), "Sacramen.mdb", "Confirmation"),
        Register("first eucharist", Opens(AppWindow::FirstEucharist), "Sacramen.mdb", "First Eucharist"),
        {"death", Opens(AppWindow::Death), "Sacramen.mdb", "Death", "Last Name",
         [](QWidget *form, const QString &name) {
             TypeRegisterNames(form, name);
             // The register takes a death with its dates.
             BoxOf(form, QStringLiteral("deathDate"))->setText(ui::FormatDate(QDate(2026, 11, 2)));
             BoxOf(form, QStringLiteral("sacDate"))->setText(ui::FormatDate(QDate(2026, 11, 6)));
         },
         ShownRecordId, kPersonRow},
        {"marriage", Opens(AppWindow::Marriage), "Sacramen.mdb", "Marriage", "Groom Last Name",
         TypeRegisterNames, ShownRecordId,
         "INSERT INTO [%2] (ID, [Groom Last Name], [Bride Last Name]) VALUES (%1, 'Other', 'Copy');"},
        Register("baptism applicants", Applicants(AppWindow::Baptism), "Applican.mdb", "Baptism"),
        Register("confirmation applicants", Applicants(AppWindow::Confirmation), "Applican.mdb",
                 "Confirmation"),
        Register("first eucharist applicants", Applicants(AppWindow::FirstEucharist), "Applican.mdb",
                 "First Eucharist"),
        {"mass", Opens(AppWindow::Mass), "Applican.mdb", "Mass", "Celebrant",
         [](QWidget *form, const QString &name) { BoxOf(form, QStringLiteral("Text(2)"))->setText(name); },
         ShownRecordId, "INSERT INTO [%2] (ID, Celebrant) VALUES (%1, 'Other');"},
        {"stipends", Opens(AppWindow::Stipends), "Applican.mdb", "Stipend", "Intention",
         [](QWidget *form, const QString &name) {
             BoxOf(form, QStringLiteral("txtStipend(0)"))->setText(name);
             BoxOf(form, QStringLiteral("txtStipend(4)"))->setText(QStringLiteral("1"));
         },
         ShownRecordId, "INSERT INTO [%2] (ID, Intention, Masses, UnScheduled) VALUES (%1, 'Other', 1, 1);"},
        {"ministry table", Opens(AppWindow::MinistryTable), "Ministry.mdb", "Ministries", "Name",
         [](QWidget *form, const QString &name) { BoxOf(form, QStringLiteral("AddBox"))->setText(name); },
         [](QWidget *form) {
             return form->findChild<QComboBox *>(QStringLiteral("Combo1"))->currentData().toInt();
         },
         "INSERT INTO [%2] (ID, Name) VALUES (%1, 'Other');"},
    };
}

// A computer's screen: the main window and the window of the case opened in it.
struct Screen
{
    std::unique_ptr<shell::MDIForm1> main;
    QPointer<QWidget> form;
};

Screen OpenOn(const NumberCase &c, startup::AppState &state, const ui::Services &services)
{
    Screen screen{std::make_unique<shell::MDIForm1>(state, services), {}};
    screen.main->show();
    screen.main->OpenWithoutLogin();
    screen.form = c.open(state, services, *screen.main);
    return screen;
}

void Accept(QWidget *form)
{
    Click(form, QStringLiteral("AcceptButton"));
}

} // namespace

// Two computers add a record at the same moment: both pressed New, so both were offered one number. Each
// record is saved, under a number of its own, with nothing said; each window shows the number its record
// took. The same when another program took the number offered before the save.
TEST_F(NewNumberTest, ARecordTakesAFreeNumberAtItsSaveAndShowsIt)
{
    services.clock.Set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    state.gAccessLevel = 0;
    state.gLookupOn = 0;
    for (const NumberCase &c : Windows()) {
        SCOPED_TRACE(c.name);
        const QString file = folders.DataDir() + QLatin1Char('/') + QLatin1String(c.file);
        const QString table = QString::fromLatin1(c.table);
        const auto idOf = [&](const QString &name) {
            const auto rows = test::QueryRows(
                file,
                QStringLiteral("SELECT ID FROM [%1] WHERE [%2] = ?1").arg(table, QLatin1String(c.nameField)),
                {name});
            EXPECT_EQ(rows.size(), 1u) << name.toStdString();
            return rows.size() == 1 ? rows.front().front().toInt() : -1;
        };
        const auto highest = [&] {
            return test::QueryRows(file, QStringLiteral("SELECT Max(ID) FROM [%1]").arg(table))
                .front()
                .front()
                .toInt();
        };

        const std::size_t said = services.boxes.Boxes().size();

        // Another window of this program on the other computer.
        const int offered = highest() + 1;
        Screen first = OpenOn(c, state, services.Get());
        Screen second = OpenOn(c, state, services.Get());
        ASSERT_TRUE(first.form && second.form);
        Click(first.form, QStringLiteral("AddButton"));
        Click(second.form, QStringLiteral("AddButton"));
        c.type(second.form, QStringLiteral("Secondcopy"));
        Accept(second.form);
        c.type(first.form, QStringLiteral("Firstcopy"));
        Accept(first.form);
        EXPECT_EQ(idOf(QStringLiteral("Secondcopy")), offered);
        EXPECT_EQ(idOf(QStringLiteral("Firstcopy")), offered + 1);
        EXPECT_EQ(c.shown(second.form), offered);
        EXPECT_EQ(c.shown(first.form), offered + 1);

        // Another program (the sqlite3 shell) takes the number offered before the save.
        const int next = highest() + 1;
        Click(first.form, QStringLiteral("AddButton"));
        QString output;
        QString errors;
        ASSERT_EQ(
            test::RunSqliteShell(file, QString::fromLatin1(c.otherRow).arg(next).arg(table), output, errors),
            0)
            << errors.toStdString();
        c.type(first.form, QStringLiteral("Thirdcopy"));
        Accept(first.form);
        EXPECT_EQ(idOf(QStringLiteral("Thirdcopy")), next + 1);
        EXPECT_EQ(c.shown(first.form), next + 1);
        EXPECT_TRUE(
            test::QueryRows(file,
                            QStringLiteral("SELECT ID FROM [%1] GROUP BY ID HAVING count(*) > 1").arg(table))
                .empty())
            << "no two records share a number";
        EXPECT_EQ(services.boxes.Boxes().size(), said) << "nothing refused";
        for (Screen *screen : {&first, &second}) {
            delete screen->form.data();
            screen->main.reset();
        }
    }
}
