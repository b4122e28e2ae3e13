#include "db/DBEngine.h"
#include "db/Recordset.h"
#include "ministries/MassForm.h"
#include "ministries/MinistryOpenForm.h"
#include "ministries/StipendForm.h"
#include "parish/ParForm.h"
#include "parish/rules/FamilyEntry.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "shared/rules/FieldEntry.h"
#include "shell/UsersForm.h"
#include "startup/AppState.h"
#include "support/ChurchDefaults.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/HoldReadLock.h"
#include "support/OtherCopy.h"
#include "ui/DataControl.h"
#include "ui/TypingLimit.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace vestrel::test {
namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

// A record form opened on a record of its own, the field tables it follows (none for a window not yet
// described by them), its record mode, and the file and table its Accept writes with the boxes it binds.
struct OpenForm
{
    std::unique_ptr<QWidget> window;
    const shared::FieldEntryTables *tables = nullptr;
    std::function<bool()> editing;
    std::function<void()> edit;
    std::function<void()> add{};
    // The other file the form shows (the applicants); empty where it has one.
    std::function<void()> otherView{};
    // Brings up the record without changing it, where a Cancel shows another (the family's tabs).
    std::function<void()> show{};
};

// Where a form's Accept writes, and a bound box to change there.
struct Writes
{
    QString file; // in the data folder
    QString table;
    QString box;
    QString field;
    QString typed;
    // Tables written after the record in the same save (the family's spouse).
    QStringList alsoWritten{};
    QString row = QStringLiteral("ID = 1");
    // What the window's record count ("TotalRecords") counts; empty where it shows none of these records.
    QString counted{};
    // A box of the tables written after the record: they are written only when it changes too.
    QString alsoBox{};
};

struct FormCase
{
    const char *name;
    std::function<OpenForm(startup::AppState &, FakeServices &, const QString &dataDir)> open;
    Writes writes;
};

void Show(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
}

OpenForm Register(sacraments::RegisterKind kind, startup::AppState &state, FakeServices &services)
{
    auto *form = sacraments::MakeRegisterForm(kind, state, services);
    OpenForm open{std::unique_ptr<QWidget>(form), form->Traits().entry,
                  [form] { return form->EditPending(); },
                  [form] {
                      form->Data1().MoveLast();
                      form->EditRecord();
                  },
                  [form] { form->AddRecord(); }};
    if (form->Traits().hasApplicants)
        open.otherView = [form] { form->ApplicantClick(); };
    EXPECT_TRUE(form->Load());
    Show(form);
    return open;
}

OpenForm RegisterWith(sacraments::RegisterKind kind, const char *table, Row row, startup::AppState &state,
                      FakeServices &services, const QString &dataDir)
{
    CreateSacramentFile(dataDir);
    CreateApplicantFile(dataDir);
    CreateParishFile(dataDir);
    row.push_back({QStringLiteral("ID"), 1});
    InsertRow(dataDir + QStringLiteral("/Sacramen.mdb"), QString::fromLatin1(table), row);
    return Register(kind, state, services);
}

Row Named(const char *last, const char *first)
{
    return {{QStringLiteral("Last Name"), QString::fromUtf8(last)},
            {QStringLiteral("First Name"), QString::fromUtf8(first)}};
}

Writes Sacraments(const char *table, const char *box, const char *field)
{
    return {QStringLiteral("Sacramen.mdb"), QString::fromLatin1(table), QString::fromLatin1(box),
            QString::fromLatin1(field), QStringLiteral("Fr. Seán O'Rourke")};
}

const FormCase kForms[] = {
    {"Baptism",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         return RegisterWith(sacraments::RegisterKind::Baptism, "Baptism", Named("O'Neil", "Mary"), state,
                             services, dir);
     },
     Sacraments("Baptism", "bText(8)", "Minister")},
    {"Confirmation",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         return RegisterWith(sacraments::RegisterKind::Confirmation, "Confirmation",
                             Named("Murphy", "Daniel"), state, services, dir);
     },
     Sacraments("Confirmation", "Text(6)", "Minister")},
    {"FirstEucharist",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         return RegisterWith(sacraments::RegisterKind::FirstEucharist, "First Eucharist",
                             Named("Kowalski", "Anna"), state, services, dir);
     },
     Sacraments("First Eucharist", "Text(10)", "Teacher")},
    {"Marriage",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         return RegisterWith(sacraments::RegisterKind::Marriage, "Marriage",
                             {{QStringLiteral("Couple"), QStringLiteral("Chen - Rossi")},
                              {QStringLiteral("Groom Last Name"), QStringLiteral("Chen")},
                              {QStringLiteral("Groom First Name"), QStringLiteral("Wei")},
                              {QStringLiteral("Bride Last Name"), QStringLiteral("Rossi")},
                              {QStringLiteral("Bride First Name"), QStringLiteral("Lia")}},
                             state, services, dir);
     },
     Sacraments("Marriage", "Text(2)", "Minister")},
    {"Death",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         Row death = Named("Walsh", "Thomas");
         death.push_back({QStringLiteral("Date of Death"), QDate(2026, 11, 2)});
         death.push_back({QStringLiteral("Date of Burial"), QDate(2026, 11, 6)});
         return RegisterWith(sacraments::RegisterKind::Death, "Death", death, state, services, dir);
     },
     Sacraments("Death", "Text(6)", "Minister")},
    {"Mass",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         CreateApplicantFile(dir);
         CreateMinistryFile(dir);
         InsertRow(dir + QStringLiteral("/Applican.mdb"), QStringLiteral("Mass"),
                   {{QStringLiteral("ID"), 1},
                    {QStringLiteral("Mass Date"), QDate(2026, 12, 13)},
                    {QStringLiteral("Mass Time"), QStringLiteral("09:30 AM")}});
         auto *form = new ministries::MassForm(state, services);
         OpenForm open{std::unique_ptr<QWidget>(form), &ministries::MassEntry(),
                       [form] { return form->EditPending(); },
                       [form] {
                           form->Data1().MoveLast();
                           form->EditRecord();
                       },
                       [form] { form->AddRecord(); }};
         EXPECT_TRUE(form->Load());
         Show(form);
         return open;
     },
     {QStringLiteral("Applican.mdb"), QStringLiteral("Mass"), QStringLiteral("Text(2)"),
      QStringLiteral("Celebrant"), QStringLiteral("Fr. Seán O'Rourke")}},
    {"Family",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         CreateParishFile(dir);
         CreateMinistryFile(dir);
         Row family = Named("Brown", "Peter");
         family.push_back({QStringLiteral("ID"), 1});
         family.push_back({QStringLiteral("Envelope"), QStringLiteral("    12")});
         InsertRow(dir + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"), family);
         InsertRow(dir + QStringLiteral("/Parishio.mdb"), QStringLiteral("Spouse"),
                   {{QStringLiteral("ID"), 1},
                    {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                    {QStringLiteral("First Name"), QStringLiteral("Ruth")}});
         auto *form = new parish::ParForm(state, services.Get());
         OpenForm open{std::unique_ptr<QWidget>(form), &parish::FamilyEntry(),
                       [form] { return form->RecordMode() != parish::ParForm::ViewMode; },
                       [form] {
                           form->Data(1).FindFirst(QStringLiteral("ID = 1"));
                           form->EditRecord();
                       },
                       [form] { form->AddRecord(); }};
         Show(form);
         return open;
     },
     {QStringLiteral("Parishio.mdb"),
      QStringLiteral("Parishioners"),
      QStringLiteral("Text(16)"),
      QStringLiteral("Occupation"),
      QStringLiteral("Organist"),
      {QStringLiteral("Spouse")},
      QStringLiteral("ID = 1"),
      {},
      QStringLiteral("SText(2)")}},
    {"Stipend",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         CreateApplicantFile(dir);
         InsertRow(dir + QStringLiteral("/Applican.mdb"), QStringLiteral("Stipend"),
                   {{QStringLiteral("ID"), 1},
                    {QStringLiteral("Intention"), QStringLiteral("For the O'Brien family")},
                    {QStringLiteral("Masses"), 2},
                    {QStringLiteral("UnScheduled"), 2}});
         auto *form = new ministries::StipendForm(state, services.Get());
         OpenForm open{std::unique_ptr<QWidget>(form), &ministries::StipendEntry(),
                       [form] { return form->EditPending(); },
                       [form] {
                           form->findChild<ui::DataControl *>(QStringLiteral("Data1"))->MoveLast();
                           form->EditStipend();
                       },
                       [form] { form->AddStipend(); }};
         Show(form);
         return open;
     },
     {QStringLiteral("Applican.mdb"), QStringLiteral("Stipend"), QStringLiteral("txtStipend(1)"),
      QStringLiteral("Requested By"), QStringLiteral("Mary O'Neil")}},
    {"Members",
     [](startup::AppState &state, FakeServices &services, const QString &dir) {
         CreateMinistryFile(dir);
         CreateParishFile(dir);
         // The member is the head of a family: one added again after a delete elsewhere must still be one.
         InsertRow(dir + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                   {{QStringLiteral("ID"), 1},
                    {QStringLiteral("Last Name"), QStringLiteral("Walsh")},
                    {QStringLiteral("First Name"), QStringLiteral("Anne")}});
         const QString ministry = dir + QStringLiteral("/Ministry.mdb");
         InsertRow(ministry, QStringLiteral("Ministries"),
                   {{QStringLiteral("ID"), 5},
                    {QStringLiteral("Name"), QStringLiteral("Choir")},
                    {QStringLiteral("Text Field1"), QStringLiteral("Voice")}});
         InsertRow(ministry, QStringLiteral("Members"),
                   {{QStringLiteral("ID"), 0},
                    {QStringLiteral("FamilyID"), 1},
                    {QStringLiteral("MinistryID"), 5},
                    {QStringLiteral("Ministry Name"), QStringLiteral("Choir")},
                    {QStringLiteral("Last Name"), QStringLiteral("Walsh")},
                    {QStringLiteral("First Name"), QStringLiteral("Anne")},
                    {QStringLiteral("Salutation"), QStringLiteral("Walsh Anne")},
                    {QStringLiteral("Inactive"), 0}});
         auto *form = new ministries::MinistryOpenForm(state, services.Get());
         form->OpenForm(5);
         OpenForm open{std::unique_ptr<QWidget>(form), nullptr, [form] { return form->EditPending(); },
                       [form] { form->EditMember(); }, [form] { form->AddMember(); }};
         EXPECT_TRUE(form->Load());
         open.tables = &form->EntryTables();
         Show(form);
         return open;
     },
     {QStringLiteral("Ministry.mdb"),
      QStringLiteral("Members"),
      QStringLiteral("mText(0)"),
      QStringLiteral("Text Field1"),
      QStringLiteral("Alto"),
      {},
      QStringLiteral("FamilyID = 1"),
      QStringLiteral("SELECT COUNT(*) FROM Members WHERE MinistryID = 5")}},
};

class RecordFormsTest : public ::testing::TestWithParam<FormCase>
{
protected:
    void SetUp() override
    {
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        SetChurchDefaults(state);
        state.gLookupOn = 0;
        CreateLookupFile(folders.DataDir());
    }
    OpenForm Open() { return GetParam().open(state, services, folders.DataDir()); }
    QString File(const QString &name) const { return folders.DataDir() + QLatin1Char('/') + name; }
    // Begins the change of the form's record and types `typed` in the case's bound box, given back in `box`.
    void TypeInChange(const OpenForm &open, const QString &typed, QLineEdit *&box) const
    {
        open.edit();
        ASSERT_TRUE(open.editing());
        box = open.window->findChild<QLineEdit *>(GetParam().writes.box);
        ASSERT_NE(box, nullptr);
        box->setText(typed);
    }

    TempFolders folders;
    startup::AppState state;
    FakeServices services{folders};
};

// Gives a control the focus, its page of a tab control shown first; false when its rules send it on.
bool Enter(QWidget *form, QWidget *control)
{
    for (QWidget *w = control; w && w != form; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    if (!control->isEnabled() || !control->isVisible())
        return false;
    control->setFocus(Qt::OtherFocusReason);
    RunDeferred();
    return QApplication::focusWidget() == control;
}

// Where a key sent from a control moves the focus.
QString After(QWidget *form, QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!Enter(form, control))
        return QStringLiteral("(not entered)");
    QTest::keyClick(control, key, modifiers);
    RunDeferred();
    return FocusedControl();
}

// Keys pressed from a field of the tables, each with the key whose landing it must match from the same
// field: Tab goes on as Down does and Shift+Tab back as Up does; an option group is one stop, so from an
// option Tab leaves the group as Enter does; where Down would save the record, Tab goes to Accept instead.
struct KeySequence
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The rows it holds for: fields that are no options, or options.
    bool options;
    // The key from the same field it lands as; Qt::Key_unknown: the Accept button, the record unsaved.
    Qt::Key like;
};

const KeySequence kSequences[] = {
    {"Tab as Down", Qt::Key_Tab, Qt::NoModifier, false, Qt::Key_Down},
    {"Shift+Tab as Up", Qt::Key_Backtab, Qt::ShiftModifier, false, Qt::Key_Up},
    {"Tab from an option as Enter", Qt::Key_Tab, Qt::NoModifier, true, Qt::Key_Return},
};

bool IsOption(const shared::FieldEntryTables &tables, const QString &name)
{
    const shared::EntryControl *control = tables.Control(name);
    return control && control->kind == shared::EntryKind::Option;
}

// The key sequences run from every field of every record form's tables that is in sight while a record is
// changed.
TEST_P(RecordFormsTest, KeysMoveByTheFieldTablesAndAnOptionGroupIsOneStop)
{
    OpenForm open = Open();
    ASSERT_NE(open.tables, nullptr);
    QWidget *form = open.window.get();
    open.edit();
    ASSERT_TRUE(open.editing());
    int walked = 0;
    for (const shared::MoveRow &row : open.tables->moves) {
        SCOPED_TRACE(row.control.toStdString());
        auto *control = form->findChild<QWidget *>(row.control);
        ASSERT_NE(control, nullptr);
        if (!Enter(form, control))
            continue; // not in sight in this view (an applicant's field, a box its check box closes)
        ++walked;
        const bool option = IsOption(*open.tables, row.control);
        for (const KeySequence &sequence : kSequences) {
            if (sequence.options != option)
                continue;
            SCOPED_TRACE(sequence.name);
            const QString landed = After(form, control, sequence.key, sequence.modifiers);
            if (row.down.accept && sequence.key == Qt::Key_Tab) {
                EXPECT_EQ(landed, QString::fromLatin1(shared::kAcceptButton));
            } else if (!row.down.accept || sequence.like == Qt::Key_Up) {
                EXPECT_EQ(landed, After(form, control, sequence.like));
            }
            ASSERT_TRUE(open.editing());
        }
        // From an option every key that leaves its group lands off it.
        if (option) {
            for (const auto &[key, modifiers] :
                 {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}})
                EXPECT_FALSE(IsOption(*open.tables, After(form, control, key, modifiers)));
        }
    }
    EXPECT_GE(walked, 4);
}

// A new record's telephone takes the church's prefix when it is entered empty; a number typed there is kept
// when the box is entered again, in every window with a telephone box.
TEST_P(RecordFormsTest, APhoneBoxTakesTheChurchPrefixOnlyWhileEmpty)
{
    OpenForm open = Open();
    QWidget *form = open.window.get();
    QStringList phones;
    for (const shared::EntryControl &control : open.tables->controls) {
        if (control.kind == shared::EntryKind::Phone)
            phones << control.name;
    }
    if (phones.isEmpty())
        GTEST_SKIP() << "the window has no telephone box";
    if (open.otherView)
        open.otherView(); // the registers' telephones belong to the applicants
    open.add();
    ASSERT_TRUE(open.editing());
    const QString prefix = state.gChurchPhone.left(5);
    ASSERT_FALSE(prefix.isEmpty());
    auto *elsewhere = form->findChild<QWidget *>(open.tables->moves.front().control);
    int entered = 0;
    for (const QString &name : phones) {
        SCOPED_TRACE(name.toStdString());
        auto *phone = form->findChild<QLineEdit *>(name);
        ASSERT_NE(phone, nullptr);
        if (!Enter(form, phone))
            continue; // on a page not open to a new record (a family's spouse)
        ++entered;
        EXPECT_EQ(phone->text(), prefix);
        phone->setText(QStringLiteral("819-555-1001"));
        ASSERT_TRUE(Enter(form, elsewhere));
        ASSERT_TRUE(Enter(form, phone));
        EXPECT_EQ(phone->text(), QStringLiteral("819-555-1001"));
    }
    EXPECT_GT(entered, 0);
}

// Every box bound to a text field takes no more characters than the field holds, in each file the form shows.
TEST_P(RecordFormsTest, EveryBoundTextBoxTakesWhatItsFieldHolds)
{
    OpenForm open = Open();
    const auto walk = [&open] {
        int walked = 0;
        for (const ui::DataControl *data : open.window->findChildren<ui::DataControl *>()) {
            if (!data->IsOpen())
                continue;
            for (const auto &[box, field] : data->Bound()) {
                auto *line = qobject_cast<QLineEdit *>(box);
                if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->isEditable())
                    line = combo->lineEdit();
                if (!line || data->LacksField(box) || !data->Recordset().Fields().Contains(field))
                    continue;
                const db::FieldValue value = data->Recordset().Field(field);
                if (value.Type() != db::FieldType::Text)
                    continue;
                EXPECT_EQ(ui::TypingLimit(line), value.Size())
                    << box->objectName().toStdString() << " of " << field.toStdString();
                ++walked;
            }
        }
        return walked;
    };
    EXPECT_GT(walk(), 0);
    if (open.otherView) {
        open.otherView();
        EXPECT_GT(walk(), 0);
    }
}

// A refused Accept leaves the record in edit mode with what was typed, so the Accept after the cause is
// mended saves it; also where the refusal comes after the record's own row was written.
TEST_P(RecordFormsTest, ARefusedAcceptKeepsTheChangeForTheNextAccept)
{
    const Writes &w = GetParam().writes;
    OpenForm open = Open();
    QWidget *form = open.window.get();
    QStringList refused{w.table};
    refused << w.alsoWritten;
    for (const QString &table : refused) {
        SCOPED_TRACE(table.toStdString());
        const QString typed = w.typed + QString::number(refused.indexOf(table) + 1);
        QLineEdit *box = nullptr;
        ASSERT_NO_FATAL_FAILURE(TypeInChange(open, typed, box));
        if (table != w.table)
            form->findChild<QLineEdit *>(w.alsoBox)->setText(typed);
        RefuseRows(File(w.file), table, QStringLiteral("UPDATE"), QStringLiteral("1"));
        services.boxes.Answer(ui::MsgAnswer::OK);
        Click(form, QStringLiteral("AcceptButton"));
        EXPECT_EQ(services.boxes.Pending(), 0u);
        EXPECT_TRUE(open.editing());
        EXPECT_EQ(box->text(), typed);
        QueryRows(File(w.file), QStringLiteral("DROP TRIGGER \"Refuse %1 UPDATE\"").arg(table));
        Click(form, QStringLiteral("AcceptButton"));
        EXPECT_FALSE(open.editing());
        const auto stored = QueryRows(
            File(w.file), QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE %3").arg(w.field, w.table, w.row));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front().front().toString(), typed);
    }
}

void PrintTo(const FormCase &form, std::ostream *out)
{
    *out << form.name;
}

std::string FormName(const ::testing::TestParamInfo<FormCase> &form)
{
    return form.param.name;
}

INSTANTIATE_TEST_SUITE_P(RecordForms, RecordFormsTest, ::testing::ValuesIn(kForms), FormName);

// The family window's pledge of one fund, beside a pledge of the other.
FormCase PledgeForm(const char *fund)
{
    const QString row = QStringLiteral("Fund = '%1'").arg(QString::fromLatin1(fund));
    return {"Pledge",
            [row](startup::AppState &state, FakeServices &services, const QString &dir) {
                CreateParishFile(dir);
                CreateMinistryFile(dir);
                const QString parish = dir + QStringLiteral("/Parishio.mdb");
                Row family = Named("Brown", "Peter");
                family.push_back({QStringLiteral("ID"), 1});
                InsertRow(parish, QStringLiteral("Parishioners"), family);
                for (const char *code : {"A", "B"})
                    InsertRow(parish, QStringLiteral("Pledges"),
                              {{QStringLiteral("Parishioner ID"), 1},
                               {QStringLiteral("Fund"), QString::fromLatin1(code)},
                               {QStringLiteral("Amount"), 500.0},
                               {QStringLiteral("Paid"), 150.0}});
                auto *form = new parish::ParForm(state, services.Get());
                OpenForm open{std::unique_ptr<QWidget>(form), nullptr,
                              [form] { return form->RecordMode() != parish::ParForm::ViewMode; },
                              [form, row] {
                                  form->Data(1).FindFirst(QStringLiteral("ID = 1"));
                                  form->ShowPledgesTab();
                                  form->Data(4).FindFirst(row);
                                  form->EditRecord();
                              }};
                open.show = [form, row] {
                    form->Data(1).FindFirst(QStringLiteral("ID = 1"));
                    form->ShowPledgesTab();
                    form->Data(4).FindFirst(row);
                };
                Show(form);
                return open;
            },
            {QStringLiteral("Parishio.mdb"),
             QStringLiteral("Pledges"),
             QStringLiteral("txPledge"),
             QStringLiteral("Pledge"),
             QStringLiteral("Mary O'Neil's gift"),
             {},
             row}};
}

// The family window's child, its edit begun on the Children tab.
FormCase ChildForm(const char *typed, const char *sex, const char *row)
{
    return {"Child",
            [sex](startup::AppState &state, FakeServices &services, const QString &dir) {
                CreateParishFile(dir);
                CreateMinistryFile(dir);
                const QString parish = dir + QStringLiteral("/Parishio.mdb");
                Row family = Named("Brown", "Peter");
                family.push_back({QStringLiteral("ID"), 1});
                InsertRow(parish, QStringLiteral("Parishioners"), family);
                Row child = Named("Brown", "Ann");
                child.push_back({QStringLiteral("FamilyID"), 1});
                child.push_back({QStringLiteral("ID"), 1});
                if (sex)
                    child.push_back({QStringLiteral("Sex"), QString::fromLatin1(sex)});
                InsertRow(parish, QStringLiteral("Children"), child);
                auto *form = new parish::ParForm(state, services.Get());
                OpenForm open{std::unique_ptr<QWidget>(form), nullptr,
                              [form] { return form->RecordMode() != parish::ParForm::ViewMode; },
                              [form] {
                                  form->Data(1).FindFirst(QStringLiteral("ID = 1"));
                                  form->ShowChildrenTab();
                                  form->Data(2).FindFirst(QStringLiteral("ID = 1"));
                                  form->EditRecord();
                              }};
                open.show = [form] {
                    form->Data(1).FindFirst(QStringLiteral("ID = 1"));
                    form->ShowChildrenTab();
                    form->Data(2).FindFirst(QStringLiteral("ID = 1"));
                };
                Show(form);
                return open;
            },
            {QStringLiteral("Parishio.mdb"),
             QStringLiteral("Children"),
             QStringLiteral("ChText(1)"),
             QStringLiteral("First Name"),
             QString::fromUtf8(typed),
             {},
             QString::fromLatin1(row)}};
}

// The windows whose save begins a change again after a failure: the record windows, the family's children
// and pledges, and the users.
std::vector<FormCase> SavingAgainForms()
{
    std::vector<FormCase> forms(std::begin(kForms), std::end(kForms));
    forms.push_back(ChildForm("Siobhán", nullptr, "FamilyID = 1 AND ID = 1"));
    forms.push_back(
        {"Users",
         [](startup::AppState &, FakeServices &services, const QString &dir) {
             CreateSystemFile(dir, QString(), QString());
             const QString system = dir + QStringLiteral("/VestSys.mdb");
             QueryRows(system, QStringLiteral("DELETE FROM Users"));
             InsertRow(system, QStringLiteral("Users"),
                       {{QStringLiteral("Name"), QStringLiteral("ANNE")}, {QStringLiteral("Level"), 0}});
             InsertRow(system, QStringLiteral("Users"),
                       {{QStringLiteral("Name"), QStringLiteral("BOB")}, {QStringLiteral("Level"), 2}});
             auto *form = new shell::UsersForm(system, services.Get());
             OpenForm open{std::unique_ptr<QWidget>(form), nullptr, [form] { return form->EditPending(); },
                           [form] {
                               Click(form, QStringLiteral("Data1Last"));
                               form->EditUser();
                           }};
             Show(form);
             return open;
         },
         {QStringLiteral("VestSys.mdb"),
          QStringLiteral("Users"),
          QStringLiteral("Text(0)"),
          QStringLiteral("Name"),
          QStringLiteral("ROBERT"),
          {},
          QStringLiteral("Name = 'BOB'")}});
    forms.push_back(PledgeForm("A"));
    return forms;
}

// A table's name quoted for SQL.
QString Quoted(const QString &table)
{
    return QLatin1Char('"') + table + QLatin1Char('"');
}

// Every row of a table with its rowid first, in rowid order.
std::vector<QVariantList> TableRows(const QString &file, const QString &table)
{
    return QueryRows(file, QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(Quoted(table)));
}

// A table's columns, each quoted for SQL.
QStringList QuotedColumns(const QString &file, const QString &table)
{
    QStringList columns;
    for (const QVariantList &column :
         QueryRows(file, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table}))
        columns << Quoted(column.front().toString());
    return columns;
}

// The rowid of the one row of a table that `where` finds.
void RowidOf(const QString &file, const QString &table, const QString &where, QVariant &rowid)
{
    const auto found =
        QueryRows(file, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(Quoted(table), where));
    ASSERT_EQ(found.size(), 1u);
    rowid = found.front().front();
}

class LostRecordTest : public RecordFormsTest
{
};

// A record deleted elsewhere while it is changed is never saved onto another row: Accept says so and keeps
// what was typed, and the next Accept adds it as a new record, every other row of the table left as it was.
TEST_P(LostRecordTest, ARecordDeletedWhileChangedIsAddedAgainAndNoOtherRowChanges)
{
    const Writes &w = GetParam().writes;
    const QString file = File(w.file);
    OpenForm open = Open();
    QWidget *form = open.window.get();
    const QString table = Quoted(w.table);
    QVariant rowid;
    ASSERT_NO_FATAL_FAILURE(RowidOf(file, w.table, w.row, rowid));
    // A real record beside the placeholder: a copy of the one changed, under the next ID (and no envelope,
    // which only one family may hold, nor the user's name).
    const QStringList columns = QuotedColumns(file, w.table);
    QStringList copied;
    for (const QString &column : columns)
        copied << (column == Quoted(QStringLiteral("ID"))
                       ? QStringLiteral("(SELECT Max(ID) + 1 FROM %1)").arg(table)
                   : column == Quoted(QStringLiteral("Envelope")) ? QStringLiteral("NULL")
                   : column == Quoted(QStringLiteral("Name"))     ? column + QStringLiteral(" || ' II'")
                                                                  : column);
    QueryRows(file,
              QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE rowid = ?1")
                  .arg(table, columns.join(QLatin1Char(',')), copied.join(QLatin1Char(','))),
              {rowid});
    const auto rows = [&] { return TableRows(file, w.table); };
    std::vector<QVariantList> others = rows();
    std::erase_if(others, [&](const QVariantList &row) { return row.front() == rowid; });
    ASSERT_GE(others.size(), 1u);

    QLineEdit *box = nullptr;
    ASSERT_NO_FATAL_FAILURE(TypeInChange(open, w.typed, box));
    QueryRows(file, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table), {rowid});
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form, QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kRecordLostText));
    EXPECT_TRUE(open.editing());
    EXPECT_EQ(box->text(), w.typed);
    EXPECT_EQ(rows().size(), others.size());
    if (!w.counted.isEmpty()) {
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("TotalRecords"))->text(),
                  QueryRows(file, w.counted).front().front().toString());
    }

    Click(form, QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Pending(), 0u);
    EXPECT_FALSE(open.editing());
    const std::vector<QVariantList> after = rows();
    ASSERT_EQ(after.size(), others.size() + 1);
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(after[i], others[i]) << "row " << i;
    const auto added =
        QueryRows(file, QStringLiteral("SELECT \"%1\" FROM %2 WHERE rowid = ?1").arg(w.field, table),
                  {after.back().front()});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added.front().front().toString(), w.typed);
}

INSTANTIATE_TEST_SUITE_P(RecordForms, LostRecordTest, ::testing::ValuesIn(SavingAgainForms()), FormName);

// Every record window, its change begun on the last row of its table (the family with its spouse).
std::vector<FormCase> LastRowForms()
{
    std::vector<FormCase> forms;
    for (const FormCase &form : kForms)
        forms.push_back(form);
    forms.push_back(PledgeForm("B"));
    forms.push_back(ChildForm("Zzedited", "F", "FamilyID = 1"));
    return forms;
}

// Through a handle of its own, as another window or another user of the files would: deletes the rows
// and adds others in their place under the same numbers, as the program numbers them, each a copy of the
// deleted row but for a field.
void TakePlace(const QString &file, const QString &table, const QString &where, const QString &field)
{
    db::Database other = db::DBEngine::Workspaces(0).OpenDatabase(file);
    std::vector<std::vector<std::pair<QString, QVariant>>> copies;
    db::Recordset old = other.OpenRecordset(QStringLiteral("Select * From [%1] Where %2").arg(table, where),
                                            db::RecordsetType::Snapshot);
    for (; !old.Eof(); old.MoveNext()) {
        copies.emplace_back();
        for (const db::FieldValue &value : old.Fields())
            copies.back().emplace_back(value.Name(), value.Value());
    }
    other.Execute(QStringLiteral("Delete From [%1] Where %2").arg(table, where), db::FailOnError);
    db::Recordset added = other.OpenRecordset(table);
    for (const auto &copy : copies) {
        added.AddNew();
        for (const auto &[name, value] : copy)
            if (!db::IsNull(value))
                added.Field(name) = value;
        added.Field(field) = QStringLiteral("Zzother");
        added.Update();
    }
}

class TakenPlaceTest : public RecordFormsTest
{
};

// The record changed is deleted elsewhere and another added in its place under the same numbers: Accept
// writes nothing, onto the new record or any other, and says the record is gone; what was typed stays.
TEST_P(TakenPlaceTest, ARowAddedWhereTheChangedRecordWasIsNeverWrittenOver)
{
    const Writes &w = GetParam().writes;
    const QString file = File(w.file);
    OpenForm open = Open();
    QWidget *form = open.window.get();
    QStringList tables{w.table};
    tables << w.alsoWritten;
    const auto last =
        QueryRows(file, QStringLiteral("SELECT rowid = (SELECT Max(rowid) FROM %1) FROM %1 WHERE %2")
                            .arg(Quoted(w.table), w.row));
    ASSERT_EQ(last.size(), 1u);
    ASSERT_TRUE(last.front().front().toBool()) << "the row changed is the last of its table";

    QLineEdit *box = nullptr;
    ASSERT_NO_FATAL_FAILURE(TypeInChange(open, w.typed, box));
    TakePlace(file, w.table, w.row, w.field);
    for (const QString &table : w.alsoWritten)
        TakePlace(file, table, w.row, QStringLiteral("First Name"));
    const auto rows = [&] {
        std::vector<QVariantList> all;
        for (const QString &table : tables)
            for (QVariantList &row : TableRows(file, table))
                all.push_back(std::move(row));
        return all;
    };
    const std::vector<QVariantList> before = rows();

    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form, QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Pending(), 0u);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(box->text(), w.typed);
    EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kRecordLostText));
}

// The same done by another program (the sqlite3 shell): the row is deleted and another written under its
// very number, which this program's numbering cannot prevent. Accept still writes nothing and says why.
TEST_P(TakenPlaceTest, ARowAnotherProgramPutInThePlaceOfTheChangedOneIsNeverWrittenOver)
{
    const Writes &w = GetParam().writes;
    const QString file = File(w.file);
    OpenForm open = Open();
    QWidget *form = open.window.get();
    QVariant rowid;
    ASSERT_NO_FATAL_FAILURE(RowidOf(file, w.table, w.row, rowid));

    QLineEdit *box = nullptr;
    ASSERT_NO_FATAL_FAILURE(TypeInChange(open, w.typed, box));

    PutRowInPlace(file, w.table, rowid, w.field, QStringLiteral("Zzother"));
    const auto rows = [&] { return TableRows(file, w.table); };
    const std::vector<QVariantList> before = rows();

    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form, QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Pending(), 0u);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(box->text(), w.typed);
    EXPECT_TRUE(open.editing());
    // Tried again, it still writes nothing.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form, QStringLiteral("AcceptButton"));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(box->text(), w.typed);
}

// Another program puts a record in the place of the one the window shows, at each moment a secretary could
// meet it: after the record was shown and before its Edit, after the Edit while this program wrote other rows
// of the table, or before a Delete; and each again with another window's save refused and rolled back before
// this one's (every open recordset then reads its rows again). Nothing is written or deleted, onto that
// record or any other, and the window says why; what was typed stays.
TEST_P(TakenPlaceTest, ARecordReplacedAfterItWasShownIsNeitherWrittenOverNorDeleted)
{
    enum class Moment { BeforeEdit, AfterEditWithOwnWrites, BeforeDelete };
    const struct
    {
        const char *name;
        Moment moment;
        bool rollback; // another window's save refused after the record was put in place
    } moments[] = {{"before the Edit", Moment::BeforeEdit, false},
                   {"after the Edit, this program writing other rows", Moment::AfterEditWithOwnWrites, false},
                   {"before the Delete", Moment::BeforeDelete, false},
                   {"before the Edit, another save rolled back", Moment::BeforeEdit, true},
                   {"after the Edit, another save rolled back", Moment::AfterEditWithOwnWrites, true},
                   {"before the Delete, another save rolled back", Moment::BeforeDelete, true}};
    const Writes &w = GetParam().writes;
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        TempFolders moment;
        state.gDataDir = moment.DataDir();
        CreateLookupFile(moment.DataDir());
        const QString file = moment.DataDir() + QLatin1Char('/') + w.file;
        OpenForm open = GetParam().open(state, services, moment.DataDir());
        QWidget *form = open.window.get();
        QVariant rowid;
        ASSERT_NO_FATAL_FAILURE(RowidOf(file, w.table, w.row, rowid));
        // Shown: the record is brought up as the secretary would, then left in view.
        if (open.show) {
            open.show();
        } else {
            open.edit();
            ASSERT_TRUE(open.editing());
            Click(form, QStringLiteral("CancelButton"));
        }
        ASSERT_FALSE(open.editing());
        const auto rows = [&] { return TableRows(file, w.table); };
        // Another window's save of the table's other rows, refused: its transaction is rolled back.
        const auto rollback = [&] {
            if (!m.rollback)
                return;
            db::Transaction refused;
            db::Database other = db::DBEngine::Workspaces(0).OpenDatabase(file);
            other.Execute(
                QStringLiteral("Update [%1] Set [%2] = [%2] Where Not (%3)").arg(w.table, w.field, w.row),
                db::FailOnError);
        };

        QLineEdit *box = nullptr;
        if (m.moment == Moment::BeforeDelete) {
            PutRowInPlace(file, w.table, rowid, w.field, QStringLiteral("Zzother"));
            rollback();
            const std::vector<QVariantList> before = rows();
            services.boxes.ClearAnswers();
            services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
            Click(form, QStringLiteral("DeleteButton"));
            EXPECT_EQ(rows(), before);
            // Asked (a register's own records are never deleted here), the refusal is said.
            EXPECT_NE(services.boxes.Pending(), 1u);
            services.boxes.ClearAnswers();
            continue;
        }
        if (m.moment == Moment::BeforeEdit) {
            PutRowInPlace(file, w.table, rowid, w.field, QStringLiteral("Zzother"));
            rollback();
            Click(form, QStringLiteral("EditButton"));
            ASSERT_TRUE(open.editing());
            box = form->findChild<QLineEdit *>(w.box);
            ASSERT_NE(box, nullptr);
            box->setText(w.typed);
        } else {
            Click(form, QStringLiteral("EditButton"));
            ASSERT_TRUE(open.editing());
            box = form->findChild<QLineEdit *>(w.box);
            ASSERT_NE(box, nullptr);
            box->setText(w.typed);
            db::Database other = db::DBEngine::Workspaces(0).OpenDatabase(file);
            other.Execute(
                QStringLiteral("Update [%1] Set [%2] = [%2] Where Not (%3)").arg(w.table, w.field, w.row),
                db::FailOnError);
            PutRowInPlace(file, w.table, rowid, w.field, QStringLiteral("Zzother"));
            rollback();
        }
        const std::vector<QVariantList> before = rows();
        services.boxes.Answer(ui::MsgAnswer::OK);
        Click(form, QStringLiteral("AcceptButton"));
        EXPECT_EQ(services.boxes.Pending(), 0u) << "the refusal is said";
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(box->text(), w.typed);
        EXPECT_TRUE(open.editing());
        services.boxes.Answer(ui::MsgAnswer::OK);
        Click(form, QStringLiteral("AcceptButton"));
        EXPECT_EQ(rows(), before) << "tried again";
        services.boxes.ClearAnswers();
        // Cancelled, the window shows the record as it now stands.
        services.boxes.Answer(ui::MsgAnswer::Yes);
        Click(form, QStringLiteral("CancelButton"));
        services.boxes.ClearAnswers();
    }
}

// Another computer changes the record between the Delete's question and its Yes: the delete is refused and
// the window shows the record as it now stands, so the Delete asked again names it so and takes it. A
// register deletes its applicants only.
TEST_P(TakenPlaceTest, ARefusedDeleteShowsTheRecordAsItNowStands)
{
    const Writes &w = GetParam().writes;
    QString file = File(w.file);
    QString table = w.table;
    QString field = w.field;
    QString where = w.row;
    OpenForm open = Open();
    QWidget *form = open.window.get();
    QLineEdit *box = form->findChild<QLineEdit *>(w.box);
    if (open.otherView) {
        file = File(QStringLiteral("Applican.mdb"));
        field = static_cast<sacraments::RegisterForm *>(form)->Traits().lastNameField;
        where = QStringLiteral("\"%1\" = 'Walsh'").arg(field);
        InsertRow(file, table, {{QStringLiteral("ID"), 1}, {field, QStringLiteral("Walsh")}});
        open.otherView();
        auto *data = form->findChild<ui::DataControl *>(QStringLiteral("Data1"));
        data->MoveLast();
        for (const auto &[bound, name] : data->Bound())
            if (name == field)
                box = qobject_cast<QLineEdit *>(bound);
    } else if (open.show) {
        open.show();
    } else {
        open.edit();
        ASSERT_TRUE(open.editing());
        Click(form, QStringLiteral("CancelButton"));
    }
    ASSERT_NE(box, nullptr);
    if (const auto *button = form->findChild<QWidget *>(QStringLiteral("DeleteButton"));
        !button || button->isHidden())
        GTEST_SKIP() << "the window deletes no record";
    QVariant rowid;
    ASSERT_NO_FATAL_FAILURE(RowidOf(file, table, where, rowid));
    const auto stored = [&] {
        return QueryRows(file,
                         QStringLiteral("SELECT \"%1\" FROM %2 WHERE rowid = ?1").arg(field, Quoted(table)),
                         {rowid});
    };
    const auto change = [&] {
        QueryRows(
            file,
            QStringLiteral("UPDATE %1 SET \"%2\" = 'Zzother' WHERE rowid = ?1").arg(Quoted(table), field),
            {rowid});
    };
    services.boxes.Answer(ui::MsgAnswer::Yes, change).Answer(ui::MsgAnswer::OK);
    Click(form, QStringLiteral("DeleteButton"));
    RunDeferred();
    EXPECT_EQ(services.boxes.Pending(), 0u) << "asked, then refused";
    EXPECT_EQ(stored(), (std::vector<QVariantList>{{QStringLiteral("Zzother")}}));
    EXPECT_FALSE(open.editing());
    EXPECT_EQ(box->text(), QStringLiteral("Zzother"));

    services.boxes.ClearAnswers();
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    Click(form, QStringLiteral("DeleteButton"));
    RunDeferred();
    services.boxes.ClearAnswers();
    EXPECT_TRUE(stored().empty()) << "the record as it now stands is deleted when asked again";
}

INSTANTIATE_TEST_SUITE_P(RecordForms, TakenPlaceTest, ::testing::ValuesIn(LastRowForms()), FormName);

// Every table of a data file, each row with its rowid first, in rowid order.
std::vector<std::vector<QVariantList>> FileRows(const QString &file)
{
    std::vector<std::vector<QVariantList>> all;
    for (const QVariantList &table :
         QueryRows(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        all.push_back(TableRows(file, table.front().toString()));
    return all;
}

class RetryTest : public RecordFormsTest
{
};

// Every record window's save is refused, by another computer holding the file past the wait or by its commit
// refused while another program reads the file, the other computer having changed the record already or not;
// then it changes the record, then another program puts a row in its place. Each Accept again is refused in
// plain words and writes nothing, every table of the file as it was, and what was typed stays; cancelled, the
// window shows the record as it now stands.
TEST_P(RetryTest, AnAcceptAfterARefusedSaveNeverWritesOverANewerRow)
{
    const struct
    {
        const char *name;
        bool commit;
        bool changedFirst; // the other computer changed the record before the refused Accept
    } refusals[] = {{"held elsewhere past the wait", false, false},
                    {"its commit refused", true, false},
                    {"changed, then held elsewhere past the wait", false, true},
                    {"changed, then its commit refused", true, true}};
    const Writes &w = GetParam().writes;
    const QString changed = db::EngineError(db::ErrorNumber::RecordChanged).Description();
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        TempFolders moment;
        state.gDataDir = moment.DataDir();
        CreateLookupFile(moment.DataDir());
        const QString file = moment.DataDir() + QLatin1Char('/') + w.file;
        OpenForm open = GetParam().open(state, services, moment.DataDir());
        QWidget *form = open.window.get();
        QVariant rowid;
        ASSERT_NO_FATAL_FAILURE(RowidOf(file, w.table, w.row, rowid));
        QLineEdit *box = nullptr;
        ASSERT_NO_FATAL_FAILURE(TypeInChange(open, w.typed, box));
        const auto change = [&] {
            QueryRows(file,
                      QStringLiteral("UPDATE %1 SET \"%2\" = 'Zzother' WHERE rowid = ?1")
                          .arg(Quoted(w.table), w.field),
                      {rowid});
        };
        if (refusal.changedFirst)
            change();
        std::vector<std::vector<QVariantList>> before = FileRows(file);
        {
            std::optional<HoldWriteLock> writer;
            std::optional<HoldReadLock> reader;
            if (refusal.commit) {
                reader.emplace(file);
                ASSERT_TRUE(reader->Held());
            } else {
                writer.emplace(file);
                ASSERT_TRUE(writer->Held());
            }
            services.boxes.Answer(ui::MsgAnswer::OK);
            Click(form, QStringLiteral("AcceptButton"));
        }
        EXPECT_EQ(services.boxes.Pending(), 0u);
        // A commit comes after the comparison, which refuses a record changed already.
        if (refusal.changedFirst && refusal.commit)
            EXPECT_EQ(services.boxes.Last().text, changed);
        else
            EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("in use on another computer")))
                << services.boxes.Last().text.toStdString();
        EXPECT_EQ(FileRows(file), before);
        EXPECT_TRUE(open.editing());
        EXPECT_EQ(box->text(), w.typed);

        const std::function<void()> meanwhile[] = {
            change,
            [&] { PutRowInPlace(file, w.table, rowid, w.field, QStringLiteral("Zzplaced")); },
        };
        for (const auto &elsewhere : meanwhile) {
            elsewhere();
            before = FileRows(file);
            services.boxes.Answer(ui::MsgAnswer::OK);
            Click(form, QStringLiteral("AcceptButton"));
            EXPECT_EQ(services.boxes.Pending(), 0u);
            EXPECT_EQ(services.boxes.Last().text, changed);
            EXPECT_EQ(FileRows(file), before);
            EXPECT_TRUE(open.editing());
            EXPECT_EQ(box->text(), w.typed);
        }
        services.boxes.Answer(ui::MsgAnswer::Yes);
        Click(form, QStringLiteral("CancelButton"));
        services.boxes.ClearAnswers();
        EXPECT_FALSE(open.editing());
        if (open.show)
            open.show();
        EXPECT_EQ(form->findChild<QLineEdit *>(w.box)->text(), QStringLiteral("Zzplaced"));
    }
}

INSTANTIATE_TEST_SUITE_P(RecordForms, RetryTest, ::testing::ValuesIn(LastRowForms()), FormName);

} // namespace
} // namespace vestrel::test
