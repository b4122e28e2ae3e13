/*
 * Tests how each record window saves a new record when the church's details fill some of its
 * boxes. Each pass builds a main window from the shared state and services, opens a window through
 * a WindowOpener, clicks Add, types the boxes the case needs and clicks Accept. The first test
 * then reads the new row from the data file. The second reads the message the recorded message
 * boxes last showed. The church's details are written into the state before each window is opened.
 */
#include "startup/ChurchDefaults.h"
#include "sacraments/RegisterForm.h"
#include "shell/MDIForm1.h"
#include "ui/Formats.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/FormDriver.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace vestrel;
using test::AppWindow;

namespace {

using ChurchDefaultsTest = test::EveryFileParish;

// The same text goes into every box a case must type; a church value never starts with it, so the
// cut check below never takes it for a cut.
const QString kTyped = QStringLiteral("Newrecord");

// A missing box records a fatal failure naming the box, but ASSERT only returns from this helper;
// the caller goes on.
void Put(QWidget *form, const QString &name, const QString &text)
{
    auto *box = form->findChild<QLineEdit *>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setText(text);
}

// Only the boxes a register's new record must have: its required boxes, else the person's names.
void TypeRegisterNames(QWidget *form)
{
    // Only register windows get here; any other form fails the assertion and nothing is typed.
    auto *frame = dynamic_cast<sacraments::RegisterForm *>(form);
    ASSERT_NE(frame, nullptr);
    const sacraments::RegisterTraits &traits = frame->Traits();
    QStringList boxes = traits.requiredBoxes;
    // With no required boxes, the last-name box and then the first-name box are typed, taken from
    // the traits' member list.
    if (boxes.isEmpty())
        boxes = {traits.Member(traits.lastNameIndex), traits.Member(traits.firstNameIndex)};
    for (const QString &box : boxes)
        Put(form, box, kTyped);
}

// Opens the window as usual, then switches a register window to its applicant records before
// handing it back; other forms come back as opened.
test::WindowOpener Applicants(AppWindow window)
{
    return [window](startup::AppState &state, const ui::Services &services, shell::MDIForm1 &main) {
        QWidget *form = test::OpenWindow(window, state, services, main);
        if (auto *frame = dynamic_cast<sacraments::RegisterForm *>(form))
            frame->ApplicantClick();
        return form;
    };
}

// A record window that fills boxes of a new record from the church's details, and how a secretary types
// only what the record must have.
struct DefaultsCase
{
    const char *name;
    test::WindowOpener open;
    // The data file's name, joined to the data folder when the row count and saved row are read.
    const char *file;
    // The table whose row count must rise by one and whose newest row is checked.
    const char *table;
    std::function<void(QWidget *)> type;
};

// The order is relied on: the label test takes the typing of entries 0 (family), 6 (death) and 7
// (mass) by index.
std::vector<DefaultsCase> Windows()
{
    using test::Opens;
    return {
        {"family", Opens(AppWindow::Family), "Parishio.mdb", "Parishioners",
         [](QWidget *form) {
             Put(form, QStringLiteral("Text(0)"), kTyped);
             Put(form, QStringLiteral("Text(1)"), kTyped);
         }},
        {"baptism", Opens(AppWindow::Baptism), "Sacramen.mdb", "Baptism", TypeRegisterNames},
        {"baptism applicants", Applicants(AppWindow::Baptism), "Applican.mdb", "Baptism", TypeRegisterNames},
        {"confirmation", Opens(AppWindow::Confirmation), "Sacramen.mdb", "Confirmation", TypeRegisterNames},
        {"first eucharist", Opens(AppWindow::FirstEucharist), "Sacramen.mdb", "First Eucharist",
         TypeRegisterNames},
        {"marriage", Opens(AppWindow::Marriage), "Sacramen.mdb", "Marriage", TypeRegisterNames},
        {"death", Opens(AppWindow::Death), "Sacramen.mdb", "Death",
         [](QWidget *form) {
             TypeRegisterNames(form);
             // Death and sacrament dates are typed in the window's date format, the death four
             // days before the sacrament.
             Put(form, QStringLiteral("deathDate"), ui::FormatDate(QDate(2026, 11, 2)));
             Put(form, QStringLiteral("sacDate"), ui::FormatDate(QDate(2026, 11, 6)));
         }},
        {"mass", Opens(AppWindow::Mass), "Applican.mdb", "Mass",
         [](QWidget *form) { Put(form, QStringLiteral("Text(1)"), kTyped); }},
    };
}

// The church's details a new record starts from, and what some of its fields must then hold.
struct Church
{
    const char *name;
    QString city, province, pastor, religion;
    // Compared by EXPECT_EQ with the saved column, so an empty QVariant expects the column to read
    // back as an invalid QVariant.
    std::map<QString, QVariant> expected; // "Table.Field": what a new record's field holds
};

std::vector<Church> Churches()
{
    // Entries 2 and 3 serve as city and province, so the list must hold at least four entries or
    // at() fails.
    const QStringList placeholders = startup::PlaceholderChurchAddress();
    // In "longest", the expected map leaves Death.Minister and Mass.Celebrant without a value,
    // while "placeholders" expects its short pastor in both.
    const QString longestPastor = QStringLiteral("Rev. Msgr. Jean-Baptiste Marie-Joseph Beauchemin-L");
    return {
        {"longest",
         QStringLiteral("Saint-Jean-sur-Richelieu"),
         QStringLiteral("Québec"),
         longestPastor,
         QStringLiteral("Maronite Catholicism"),
         {{QStringLiteral("Parishioners.City"), QStringLiteral("Saint-Jean-sur-Richelieu")},
          {QStringLiteral("Parishioners.Province"), QVariant()},
          {QStringLiteral("Baptism.Birth Place"), QVariant()},
          {QStringLiteral("Baptism.Father Religion"), QStringLiteral("Maronite Catholicism")},
          {QStringLiteral("Death.Minister"), QVariant()},
          {QStringLiteral("Mass.Celebrant"), QVariant()}}},
        {"placeholders",
         placeholders.at(2),
         placeholders.at(3),
         QStringLiteral("Fr. Kell"),
         QStringLiteral("Catholic"),
         {{QStringLiteral("Parishioners.City"), placeholders.at(2)},
          {QStringLiteral("Parishioners.Province"), QVariant()},
          {QStringLiteral("Baptism.Birth Place"),
           placeholders.at(2) + QStringLiteral(", ") + placeholders.at(3)},
          {QStringLiteral("Death.Minister"), QStringLiteral("Fr. Kell")},
          {QStringLiteral("Mass.Celebrant"), QStringLiteral("Fr. Kell")}}},
    };
}

} // namespace

// A new record with only the boxes the secretary must type typed is saved, whatever the church's details
// hold: a church value its field cannot hold is not put in its box, and none is stored cut.
TEST_F(ChurchDefaultsTest, ANewRecordIsSavedWithNoChurchValueRefusedOrCut)
{
    // The clock is fixed so any date the windows take from it is the same on every run.
    services.clock.Set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    state.gAccessLevel = 0;
    state.gLookupOn = 0;
    for (const Church &church : Churches()) {
        SCOPED_TRACE(church.name);
        state.gChurchCity = church.city;
        state.gChurchProv = church.province;
        state.gPastor = church.pastor;
        state.gChurchReligion = church.religion;
        // The joined city and province are checked as well, so a cut Birth Place is caught, not
        // only cut single values.
        const QStringList values = {church.city, church.province, state.CityAndProvince(), church.pastor,
                                    church.religion};
        for (const DefaultsCase &c : Windows()) {
            SCOPED_TRACE(c.name);
            const QString file = folders.DataDir() + QLatin1Char('/') + QLatin1String(c.file);
            const QString table = QString::fromLatin1(c.table);
            // Reads the single value of the single row count(*) returns.
            const auto count = [&] {
                return test::QueryRows(file, QStringLiteral("SELECT count(*) FROM [%1]").arg(table))
                    .front()
                    .front()
                    .toInt();
            };
            const int before = count();
            // The number of messages shown so far; Accept must add none.
            const std::size_t said = services.boxes.Boxes().size();

            auto main = std::make_unique<shell::MDIForm1>(state, services.Get());
            main->show();
            main->OpenWithoutLogin();
            // The QPointer turns null if the form is destroyed elsewhere, and ASSERT_TRUE catches
            // a window that failed to open.
            QPointer<QWidget> form = c.open(state, services.Get(), *main);
            ASSERT_TRUE(form);
            test::Click(form, QStringLiteral("AddButton"));
            c.type(form);
            test::Click(form, QStringLiteral("AcceptButton"));
            EXPECT_EQ(services.boxes.Boxes().size(), said) << "nothing said, nothing refused";
            ASSERT_EQ(count(), before + 1);

            // Column names in table order, matching the columns SELECT * returns, so index i names
            // column i of the saved row.
            std::vector<QString> fields;
            for (const QVariantList &row :
                 test::QueryRows(file, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
                fields.push_back(row.front().toString());
            // The highest ID is taken as the record just saved.
            const QVariantList saved =
                test::QueryRows(file,
                                QStringLiteral("SELECT * FROM [%1] ORDER BY ID DESC LIMIT 1").arg(table))
                    .front();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // For example, a field holding "Saint-Jean" while "Saint-Jean-sur-Richelieu" is a
                // church value fails; texts under three characters, or equal to some church value,
                // are passed over.
                const QString text = saved.at(int(i)).toString();
                // A church value cut at the field's size would be its start, and no church value itself.
                for (const QString &value : values)
                    EXPECT_FALSE(text.size() >= 3 && text.size() < value.size() && value.startsWith(text) &&
                                 !values.contains(text))
                        << fields[i].toStdString() << " holds " << text.toStdString() << ", a cut of "
                        << value.toStdString();
                // The applicant file's registers are checked for cuts only: their fields are sized apart.
                const bool checked =
                    QLatin1String(c.file) != QLatin1String("Applican.mdb") || table == QLatin1String("Mass");
                // Keys look like "Baptism.Birth Place"; fields with no entry in the church's map
                // are not compared.
                const auto expected = church.expected.find(table + QLatin1Char('.') + fields[i]);
                // Applican.mdb's baptism table skips the value check; its Mass table is still
                // checked.
                if (checked && expected != church.expected.end()) {
                    EXPECT_EQ(saved.at(int(i)), expected->second) << fields[i].toStdString();
                }
            }
            // The form is deleted while the main window still exists, then the main window goes
            // before the next case builds a new one.
            delete form.data();
            main.reset();
        }
    }
}

// A value the program put in a box that its field cannot hold is refused at Accept in one message naming
// every such box as its window labels it, a label two boxes share told apart by the field.
TEST_F(ChurchDefaultsTest, ARefusalNamesEveryBoxTooLongAsItsWindowLabelsIt)
{
    state.gAccessLevel = 0;
    state.gLookupOn = 0;
    // Set into every listed box, and each of those boxes must find it too long for its field.
    const QString longer = QStringLiteral("Saint-Jean-sur-Richelieu-Iberville-Ouest");
    struct LabelCase
    {
        const char *name;
        test::WindowOpener open;
        std::function<void(QWidget *)> type;
        std::vector<std::pair<const char *, const char *>> boxes; // the box and the label it is named by
    };
    // The baptism case's "Religion (Father Religion)" is the shared label told apart by its field
    // name.
    const std::vector<LabelCase> cases = {
        {"family",
         test::Opens(AppWindow::Family),
         Windows()[0].type,
         {{"Text(11)", "City"}, {"Text(12)", "State/Prov."}, {"Text(15)", "Religion"}}},
        {"baptism",
         test::Opens(AppWindow::Baptism),
         TypeRegisterNames,
         {{"bText(4)", "Father"}, {"bText(5)", "Religion (Father Religion)"}, {"bText(3)", "Birth Place"}}},
        {"death", test::Opens(AppWindow::Death), Windows()[6].type, {{"Text(6)", "Minister"}}},
        {"mass", test::Opens(AppWindow::Mass), Windows()[7].type, {{"Text(3)", "Preacher"}}},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto main = std::make_unique<shell::MDIForm1>(state, services.Get());
        main->show();
        main->OpenWithoutLogin();
        QPointer<QWidget> form = c.open(state, services.Get(), *main);
        ASSERT_TRUE(form);
        test::Click(form, QStringLiteral("AddButton"));
        c.type(form);
        for (const auto &box : c.boxes)
            form->findChild<QLineEdit *>(QString::fromLatin1(box.first))->setText(longer);
        // OK is queued so the refusal message is answered rather than left waiting.
        services.boxes.Answer(ui::MsgAnswer::OK);
        test::Click(form, QStringLiteral("AcceptButton"));
        const QStringList lines = services.boxes.Last().text.split(QLatin1Char('\n'));
        // One box on one line; several a line each, then the request.
        const std::size_t count = c.boxes.size();
        // One box gives one line; three boxes give three box lines plus the request line, four in
        // all.
        ASSERT_EQ(lines.size(), qsizetype(count == 1 ? 1 : count + 1))
            << services.boxes.Last().text.toStdString();
        for (std::size_t k = 0; k < count; ++k) {
            // Each label must start some line followed by " holds at most ", in any order.
            const QString said = QString::fromLatin1(c.boxes[k].second) + QStringLiteral(" holds at most ");
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&said](const QString &line) { return line.startsWith(said); }))
                << said.toStdString() << " in " << services.boxes.Last().text.toStdString();
        }
        // The closing request is singular for one box and plural for several.
        EXPECT_TRUE(lines.back().endsWith(count == 1 ? QStringLiteral("Shorten it, then accept again.")
                                                     : QStringLiteral("Shorten them, then accept again.")));
        delete form.data();
        main.reset();
    }
}
