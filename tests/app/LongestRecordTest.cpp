#include "admin/MassEditForm.h"
#include "datastore/Schema.h"
#include "donations/DonEntriesForm.h"
#include "donations/FundsForm.h"
#include "donations/rules/FundCodes.h"
#include "ministries/MassForm.h"
#include "ministries/MinistryForm.h"
#include "ministries/MinistryOpenForm.h"
#include "ministries/StipendForm.h"
#include "parish/FormLetter.h"
#include "parish/ParForm.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "sacraments/rules/MarriageRules.h"
#include "shell/ChurchInfoForm.h"
#include "shell/QuickKeysForm.h"
#include "shell/UsersForm.h"
#include "ui/DataControl.h"
#include "ui/FormBase.h"
#include "ui/RecordMode.h"

#include "EveryFileParish.h"
#include "WholeValuesCheck.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

using namespace vestrel;
using test::Click;
using test::Filled;

namespace {

// Every record number, joining the family to its gifts, pledges, children and memberships, the ministry to
// its members, the stipend to its mass.
constexpr int kNumber = 32767;

// A text at its field's own size, as the longest real entries of that field read.
QString LongestText(const QString &name, int size)
{
    const auto is = [&name](const char *what) {
        return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
    };
    const auto has = [&name](const char *what) {
        return name.contains(QLatin1String(what), Qt::CaseInsensitive);
    };
    if (is("Envelope"))
        return QString(size, QLatin1Char('9'));
    // One church, as the records name it and the list of churches holds it (a wedding's address in three
    // lines: street, city, province).
    if (name.endsWith(QLatin1String("Church City")) || is("Church Address2"))
        return Filled(QStringLiteral("Saint-Jean-sur-Richelieu"), size);
    if (name.endsWith(QLatin1String("Church Province")) || is("Church Address3"))
        return QStringLiteral("NWT").left(size);
    if (has("Church Address"))
        return Filled(QStringLiteral("10250 Sainte-Catherine"), size);
    if (has("Church") || is("Wedding Place"))
        return Filled(QStringLiteral("Our Lady of Perpetual Help"), size);
    if (is("Sex"))
        return QStringLiteral("F");
    if (is("Fund") || is("Code"))
        return QStringLiteral("W").left(size);
    if (size == 1)
        return QStringLiteral("W");
    if (has("Phone") || has("Fax"))
        return QStringLiteral("(999) 999-9999 x9999").left(size);
    if (has("Time"))
        return QStringLiteral("10:30 AM").left(size);
    if (is("Province") || has("Prov"))
        return QStringLiteral("NWT").left(size);
    if (has("Postal"))
        return QStringLiteral("K7L 3N6-2417").left(size);
    if (has("Last Name") || is("Couple"))
        return Filled(QStringLiteral("Wojciechowski-Lindqvist"), size);
    if (has("Name") || has("Salutation"))
        return Filled(QStringLiteral("Maximiliano-Wolfgang"), size);
    return Filled(QStringLiteral("Kingston"), size);
}

QVariant Longest(const QString &table, const datastore::FieldSpec &field)
{
    const auto is = [&field](const char *what) { return field.name == QLatin1String(what); };
    if (table == QLatin1String("Churches") && is("Name"))
        return LongestText(QStringLiteral("Church"), field.size);
    // A user's name is kept in capitals.
    if (table == QLatin1String("Users") && is("Name"))
        return LongestText(field.name, field.size).toUpper();
    // A couple as the window names it, and a wedding held at another church at a time not known.
    if (table == QLatin1String("Marriage")) {
        const QString last = LongestText(QStringLiteral("Last Name"), 20);
        if (is("Couple"))
            return sacraments::CoupleField(last, last);
        if (is("Local"))
            return 0;
        if (is("Wedding Time"))
            return QVariant();
    }
    switch (field.type) {
    case db::FieldType::Boolean:
        return 1;
    case db::FieldType::Date:
        return QDate(2026, 12, 28);
    case db::FieldType::Currency:
        return 9999999.99;
    case db::FieldType::Memo:
        return Filled(QStringLiteral("Received at the Easter Vigil."), 400);
    case db::FieldType::Text:
        return LongestText(field.name, field.size);
    default:
        return kNumber;
    }
}

// A parish whose every table holds a record with every field at its field's own size (longer than what the
// windows' boxes let one type where their limits are shorter), all joined by the one number.
class LongestRecordTest : public test::EveryFileParish
{
public:
    using EveryFileParish::folders;
    using EveryFileParish::services;
    using EveryFileParish::state;

protected:
    LongestRecordTest()
    {
        state.gAccessLevel = 0;
        state.gLookupOn = 0;
        services.clock.Set(QDateTime(QDate(2026, 12, 28), QTime(9, 0)));
        for (const datastore::DatabaseSpec *file :
             {&datastore::ParishSchema(), &datastore::SacramentSchema(), &datastore::ApplicantSchema(),
              &datastore::LookupSchema(), &datastore::MinistrySchema()}) {
            const QString path = state.gDataDir + QLatin1Char('/') + file->fileName;
            for (const datastore::TableSpec &table : file->tables) {
                std::vector<std::pair<QString, QVariant>> row;
                for (const datastore::FieldSpec &field : table.fields)
                    row.emplace_back(field.name, Longest(table.name, field));
                // The fund codes come with the file: every fund is given its longest name.
                if (table.name == QLatin1String("Funds"))
                    test::QueryRows(path, QStringLiteral("update Funds set Name = ?"),
                                    {LongestText(QStringLiteral("Name"), table.Field("Name")->size)});
                else
                    test::InsertRow(path, table.name, row);
            }
        }
        // Every fund code has its row, as the funds window makes them.
        const QString parish = state.gDataDir + QStringLiteral("/Parishio.mdb");
        for (const QString &code : donations::FundCodes())
            if (test::QueryRows(parish, QStringLiteral("select 1 from Funds where Code = ?"), {code}).empty())
                test::InsertRow(parish, QStringLiteral("Funds"),
                                {{QStringLiteral("Code"), code},
                                 {QStringLiteral("Name"), LongestText(QStringLiteral("Name"), 20)}});
        const QString system = folders.ProgramDir() + QStringLiteral("/VestSys.mdb");
        std::vector<std::pair<QString, QVariant>> user;
        for (const datastore::FieldSpec &field : datastore::SystemSchema().Table("Users")->fields)
            user.emplace_back(field.name,
                              field.name == QLatin1String("Level") ? QVariant(0) : Longest("Users", field));
        test::InsertRow(system, QStringLiteral("Users"), user);
        // The form letter as another program wrote it: lines ended CR LF, no-break spaces between words.
        test::QueryRows(system, QStringLiteral("update System set Letter = ?"), {kLetter});
    }

    // A text of the files as another program writes it: lines ended CR LF and no-break spaces, which a
    // multi-line box shows as LF and blanks.
    static inline const QString kLetter = QStringLiteral(
        "We thank you for your gift to St.\u00a0Anne.\r\n\r\nYours in Christ,\r\nFr.\u00a0Kell\r\n");

    // Every field of every data file that may be Null made Null, numbers included, but for the names a record
    // is found by and the numbers joining records; a long text (Memo) holds CR LF and no-break spaces
    // instead.
    void MakeNull()
    {
        const auto kept = [](const datastore::FieldSpec &field) {
            return field.IsRequired() || field.type == db::FieldType::Boolean ||
                   field.name.endsWith(QLatin1String("ID")) || field.name == QLatin1String("Parent Number") ||
                   field.name == QLatin1String("Child Number") ||
                   field.name.contains(QLatin1String("Name"), Qt::CaseInsensitive) ||
                   field.name == QLatin1String("Couple") || field.name == QLatin1String("Code") ||
                   field.name == QLatin1String("Fund") || field.name == QLatin1String("Envelope") ||
                   // the death register asks for its date before any save
                   field.name == QLatin1String("Date of Death");
        };
        for (const datastore::DatabaseSpec *file :
             {&datastore::ParishSchema(), &datastore::SacramentSchema(), &datastore::ApplicantSchema(),
              &datastore::LookupSchema(), &datastore::MinistrySchema()}) {
            const QString path = state.gDataDir + QLatin1Char('/') + file->fileName;
            for (const datastore::TableSpec &table : file->tables)
                for (const datastore::FieldSpec &field : table.fields) {
                    if (kept(field))
                        continue;
                    const QVariant value = field.type == db::FieldType::Memo ? QVariant(kLetter) : QVariant();
                    test::QueryRows(
                        path, QStringLiteral("update \"%1\" set \"%2\" = ?").arg(table.name, field.name),
                        {value});
                }
        }
        test::QueryRows(folders.ProgramDir() + QStringLiteral("/VestSys.mdb"),
                        QStringLiteral("update System set Letter = null, Fax = null, \"Tax Number\" = null, "
                                       "EMail = null, Editor = null, Language = null, Province = null"));
    }

    // Every long text (Memo) of every data file as another program writes it: CR LF and no-break spaces.
    void MakeLongTextsForeign()
    {
        for (const datastore::DatabaseSpec *file :
             {&datastore::ParishSchema(), &datastore::SacramentSchema(), &datastore::ApplicantSchema(),
              &datastore::LookupSchema(), &datastore::MinistrySchema()}) {
            const QString path = state.gDataDir + QLatin1Char('/') + file->fileName;
            for (const datastore::TableSpec &table : file->tables)
                for (const datastore::FieldSpec &field : table.fields)
                    if (field.type == db::FieldType::Memo)
                        test::QueryRows(
                            path, QStringLiteral("update \"%1\" set \"%2\" = ?").arg(table.name, field.name),
                            {kLetter});
        }
    }

public:
    // Every table's rows of every data file, the program's own included.
    std::map<QString, std::vector<QVariantList>> Contents() const
    {
        std::map<QString, std::vector<QVariantList>> tables;
        for (const auto &[name, bytes] : Files()) {
            const QString path = name.startsWith(QLatin1String("program/"))
                                     ? folders.ProgramDir() + name.mid(7)
                                     : state.gDataDir + QLatin1Char('/') + name;
            if (!name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
                continue;
            for (const QVariantList &table :
                 test::QueryRows(path, QStringLiteral("select name from sqlite_master where type = 'table'")))
                tables[name + QLatin1Char(':') + table[0].toString()] = test::QueryRows(
                    path, QStringLiteral("select * from \"%1\" order by rowid").arg(table[0].toString()));
        }
        return tables;
    }

    // Every data file, the program's own included, as it stands.
    std::map<QString, QByteArray> Files() const
    {
        std::map<QString, QByteArray> files = test::FolderFiles(state.gDataDir);
        for (const auto &[name, bytes] : test::FolderFiles(folders.ProgramDir()))
            files[QStringLiteral("program/") + name] = bytes;
        return files;
    }
};

// One window: opened on the longest record, its change begun and accepted with nothing typed.
struct RecordWindow
{
    const char *name;
    std::function<void(LongestRecordTest &, std::vector<std::unique_ptr<QWidget>> &)> acceptUntyped;
    // Why the window's Accept writes its row again with the values it showed: then its files are compared
    // value by value, not byte for byte.
    const char *rewritesAsShown = nullptr;
    // What another program put in the files before the window opens.
    std::function<void(LongestRecordTest &)> before = {};
    // Why the window is not yet run over a record Null wherever it may be.
    const char *notOverNulls = nullptr;
};

// The files as the windows meet them: every field at its longest, or Null wherever it may be.
enum class Filling { Longest, Null };

// A change is begun and not yet saved or dropped.
bool Pending(const QWidget *form)
{
    const auto *record = dynamic_cast<const ui::RecordWindow *>(form);
    return record && record->EditPending();
}

template <typename Window> Window *Shown(std::vector<std::unique_ptr<QWidget>> &windows, Window *window)
{
    windows.emplace_back(window);
    window->show();
    QApplication::setActiveWindow(window);
    return window;
}

parish::ParForm *Family(LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows)
{
    auto *form = Shown(windows, new parish::ParForm(t.state, t.services.Get()));
    EXPECT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = %1").arg(kNumber)));
    return form;
}

void Register(sacraments::RegisterKind kind, bool applicants, LongestRecordTest &t,
              std::vector<std::unique_ptr<QWidget>> &windows)
{
    auto *form = Shown(windows, sacraments::MakeRegisterForm(kind, t.state, t.services));
    ASSERT_TRUE(form->Load());
    if (applicants)
        Click(form, QStringLiteral("ApplicantButton"));
    ASSERT_TRUE(form->Data1().FindFirst(QStringLiteral("ID = %1").arg(kNumber)));
    Click(form, QStringLiteral("EditButton"));
    ASSERT_TRUE(Pending(form));
    Click(form, QStringLiteral("AcceptButton"));
    EXPECT_FALSE(Pending(form));
}

std::function<void(LongestRecordTest &, std::vector<std::unique_ptr<QWidget>> &)>
RegisterCase(sacraments::RegisterKind kind, bool applicants)
{
    return [kind, applicants](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
        Register(kind, applicants, t, windows);
    };
}

// The mass of the longest record, edited and accepted untouched.
void EditMass(LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows)
{
    auto *form = Shown(windows, new ministries::MassForm(t.state, t.services));
    ASSERT_TRUE(form->Load());
    ASSERT_TRUE(form->Data1().FindFirst(QStringLiteral("ID = %1").arg(kNumber)));
    Click(form, QStringLiteral("EditButton"));
    ASSERT_TRUE(Pending(form));
    Click(form, QStringLiteral("AcceptButton"));
    EXPECT_FALSE(Pending(form));
}

// The donation line of the family's envelope.
donations::DonEntriesForm *DonationLine(LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows)
{
    auto *form = Shown(windows, new donations::DonEntriesForm(t.state, t.services.Get()));
    EXPECT_TRUE(form->Load());
    auto *envelope = form->findChild<QLineEdit *>(QStringLiteral("EnvelBox"));
    envelope->setFocus();
    QTest::keyClicks(envelope, QStringLiteral("999999"));
    QTest::keyClick(envelope, Qt::Key_Return);
    EXPECT_EQ(form->DonorId().value_or(-1), kNumber);
    return form;
}

const RecordWindow kWindows[] = {
    {"family",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         parish::ParForm *form = Family(t, windows);
         form->ShowSpouseTab();
         Click(form, QStringLiteral("EditButton"));
         ASSERT_TRUE(Pending(form));
         Click(form, QStringLiteral("AcceptButton"));
         EXPECT_FALSE(Pending(form));
     },
     "the family's Accept writes the date of the change, the check boxes and the spouse again",
     {},
     "the family's Accept stamps Last Update, Null before, with the day of the change"},
    {"child",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         parish::ParForm *form = Family(t, windows);
         form->ShowChildrenTab();
         Click(form, QStringLiteral("EditButton"));
         ASSERT_TRUE(Pending(form));
         Click(form, QStringLiteral("AcceptButton"));
         EXPECT_FALSE(Pending(form));
     }},
    {"pledge",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         parish::ParForm *form = Family(t, windows);
         form->ShowPledgesTab();
         Click(form, QStringLiteral("EditButton"));
         ASSERT_TRUE(Pending(form));
         Click(form, QStringLiteral("AcceptButton"));
         EXPECT_FALSE(Pending(form));
     },
     "the pledge's Accept writes its amounts and fund again"},
    {"donation line's address",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         donations::DonEntriesForm *form = DonationLine(t, windows);
         QTest::mouseClick(form->findChild<QLineEdit *>(QStringLiteral("DonAddress")), Qt::LeftButton);
         QWidget *panel = form->findChild<QWidget *>(QStringLiteral("NewAddressPict"));
         ASSERT_TRUE(panel && panel->isVisible());
         // Each box shows its field whole: the province of three letters too.
         EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("Text(5)"))->text(), QStringLiteral("NWT"));
         Click(panel, QStringLiteral("AcceptButton"));
         EXPECT_FALSE(panel->isVisible());
     },
     nullptr,
     {},
     "the address panel opens over the family's address"},
    // The family's gift, chosen in its batch to be looked at, and Enter with nothing typed. The batch's
    // Weekly row holds its own figures, which its load would otherwise write.
    {"donation line's chosen gift",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new donations::DonEntriesForm(t.state, t.services.Get()));
         ASSERT_TRUE(form->Load());
         auto *date = form->findChild<QLineEdit *>(QStringLiteral("DateBox"));
         date->setFocus();
         date->setText(QStringLiteral("28/12/2026"));
         QTest::keyClick(date, Qt::Key_Return);
         auto *funds = form->findChild<QComboBox *>(QStringLiteral("FundBox"));
         funds->setFocus();
         funds->setCurrentIndex(funds->findData(static_cast<int>(u'W')));
         form->findChild<QLineEdit *>(QStringLiteral("EnvelBox"))->setFocus();
         ASSERT_EQ(form->Grid().Entries(), 1);
         auto *grid = form->findChild<QAbstractItemView *>(QStringLiteral("DonGrid"));
         grid->setFocus();
         grid->setCurrentIndex(form->Grid().index(0, 0));
         QTest::keyClick(grid, Qt::Key_Return);
         ASSERT_TRUE(form->ChangingEntry());
         auto *amount = form->findChild<QLineEdit *>(QStringLiteral("AmountBox"));
         amount->setFocus();
         QTest::keyClick(amount, Qt::Key_Return);
         EXPECT_FALSE(form->ChangingEntry());
     },
     nullptr,
     [](LongestRecordTest &t) {
         test::QueryRows(t.state.gDataDir + QStringLiteral("/Parishio.mdb"),
                         QStringLiteral("update Weekly set Entries = 1, Total = (select Amount from Donations)"));
     }},
    {"parish funds",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &) {
         donations::FundsForm picker(t.services.Get(), t.state.gDataDir + QStringLiteral("/Parishio.mdb"));
         QString chosen;
         picker.OpenForm([&chosen](const QString &code) { chosen = code; });
         picker.show();
         QApplication::setActiveWindow(&picker);
         // A name of its field's size shows whole and from its start, in a box that limits typing or not.
         for (const int fund : {0, 5}) {
             auto *name = picker.findChild<QLineEdit *>(QStringLiteral("TextName(%1)").arg(fund));
             EXPECT_EQ(name->text(), LongestText(QStringLiteral("Name"), 20));
             EXPECT_EQ(name->cursorPosition(), 0);
         }
         picker.findChild<QLineEdit *>(QStringLiteral("TextName(1)"))->setFocus();
         Click(&picker, QStringLiteral("AcceptButton"));
         EXPECT_EQ(chosen, QStringLiteral("A"));
     }},
    {"baptism", RegisterCase(sacraments::RegisterKind::Baptism, false)},
    {"baptism applicant", RegisterCase(sacraments::RegisterKind::Baptism, true)},
    {"confirmation", RegisterCase(sacraments::RegisterKind::Confirmation, false)},
    {"confirmation applicant", RegisterCase(sacraments::RegisterKind::Confirmation, true)},
    {"first eucharist", RegisterCase(sacraments::RegisterKind::FirstEucharist, false)},
    {"first eucharist applicant", RegisterCase(sacraments::RegisterKind::FirstEucharist, true)},
    {"marriage", RegisterCase(sacraments::RegisterKind::Marriage, false)},
    {"marriage applicant", RegisterCase(sacraments::RegisterKind::Marriage, true)},
    {"death", RegisterCase(sacraments::RegisterKind::Death, false)},
    {"mass",
     EditMass},
    {"stipend",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new ministries::StipendForm(t.state, t.services.Get()));
         ASSERT_TRUE(form->findChild<ui::DataControl *>(QStringLiteral("Data1"))
                         ->FindFirst(QStringLiteral("ID = %1").arg(kNumber)));
         form->EditStipend();
         ASSERT_TRUE(Pending(form));
         form->AcceptStipend();
         EXPECT_FALSE(Pending(form));
     }},
    {"ministry",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new ministries::MinistryForm(t.state, t.services.Get(), [] {}));
         ASSERT_TRUE(form->Load());
         auto *list = form->findChild<QComboBox *>(QStringLiteral("Combo1"));
         list->setCurrentIndex(list->findText(QStringLiteral("Maximiliano"), Qt::MatchStartsWith));
         ASSERT_GE(list->currentIndex(), 0);
         form->EditMinistry();
         ASSERT_TRUE(Pending(form));
         form->AcceptMinistry();
         EXPECT_FALSE(Pending(form));
     }},
    {"member",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = new ministries::MinistryOpenForm(t.state, t.services.Get());
         form->OpenForm(kNumber);
         Shown(windows, form);
         ASSERT_TRUE(form->Load());
         form->EditMember();
         ASSERT_TRUE(Pending(form));
         form->AcceptMember();
         EXPECT_FALSE(Pending(form));
     }},
    // The couple's wedding at the parish church, with the other church's fields filled by an older copy: the
    // boxes of the place not chosen are never shown, and a church shown as stored is not in the list.
    {"marriage applicant held locally",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         Register(sacraments::RegisterKind::Marriage, true, t, windows);
     },
     nullptr,
     [](LongestRecordTest &t) {
         const QString last = LongestText(QStringLiteral("Last Name"), 20);
         test::QueryRows(t.state.gDataDir + QStringLiteral("/Applican.mdb"),
                         QStringLiteral("update Marriage set Local = 1, \"Wedding Time\" = ?, "
                                        "\"Wedding Place\" = ?, \"Church Address1\" = ?"),
                         {QStringLiteral("11:59 p.m."), LongestText(QStringLiteral("Wedding Place"), 40),
                          LongestText(QStringLiteral("Church Address1"), 40)});
         test::QueryRows(t.state.gDataDir + QStringLiteral("/Lookup.mdb"), QStringLiteral("delete from Churches"));
     }},
    {"baptism of a church not in the list",
     RegisterCase(sacraments::RegisterKind::Baptism, false),
     nullptr,
     [](LongestRecordTest &t) {
         test::QueryRows(t.state.gDataDir + QStringLiteral("/Lookup.mdb"), QStringLiteral("delete from Churches"));
     }},
    {"mass at a time another copy wrote",
     EditMass,
     nullptr,
     [](LongestRecordTest &t) {
         test::QueryRows(t.state.gDataDir + QStringLiteral("/Applican.mdb"),
                         QStringLiteral("update Mass set \"Mass Time\" = '11:59 p.m.'"));
     }},
    {"church information",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new shell::ChurchInfoForm(t.state, t.services.Get(), {}));
         ASSERT_TRUE(form->Loaded());
         form->setAttribute(Qt::WA_DeleteOnClose, false);
         form->FocusFirstBox();
         Click(form, QStringLiteral("AcceptButton"));
         EXPECT_FALSE(form->isVisible());
     }},
    {"form letter",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new parish::FormLetter(t.state, t.services.Get()));
         ASSERT_TRUE(form->OpenForm(parish::FormLetter::Caller::Parishioners, {}));
         Click(form, QStringLiteral("CloseButton"));
     }},
    {"quick keys",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new shell::QuickKeysForm(t.services.Get()));
         form->setAttribute(Qt::WA_DeleteOnClose, false);
         Click(form, QStringLiteral("CloseButton"));
     }},
    {"edit field content",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new admin::MassEditForm(t.state, t.services.Get()));
         form->setAttribute(Qt::WA_DeleteOnClose, false);
         QTest::keyClick(form, Qt::Key_Escape);
     }},
    {"user",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) {
         auto *form = Shown(windows, new shell::UsersForm(t.state.SystemDbPath(), t.services));
         form->EditUser();
         ASSERT_TRUE(Pending(form));
         form->AcceptUser();
         EXPECT_FALSE(Pending(form));
     },
     "the user's Accept writes the name again, in capitals"},
};

class EveryRecordWindow : public LongestRecordTest,
                          public ::testing::WithParamInterface<std::tuple<RecordWindow, Filling>>
{
};

// Opening the longest record, or one Null wherever it may be, and accepting or closing it with nothing typed
// writes nothing: every data file stays byte for byte as it was, so no box cut a value it showed, no Null
// became empty text and no text lost its CR LF or no-break spaces.
TEST_P(EveryRecordWindow, AcceptWithNothingTypedLeavesEveryFileAsItWas)
{
    const RecordWindow &window = std::get<0>(GetParam());
    if (std::get<1>(GetParam()) == Filling::Null) {
        if (window.notOverNulls)
            GTEST_SKIP() << window.notOverNulls;
        MakeNull();
    }
    if (window.before)
        window.before(*this);
    const std::map<QString, QByteArray> before = Files();
    const auto tablesBefore = Contents();
    std::vector<std::unique_ptr<QWidget>> windows;
    window.acceptUntyped(*this, windows);
    for (const test::ScriptedMessageBoxes::Box &shown : services.boxes.Boxes())
        ADD_FAILURE() << "said: " << shown.text.toStdString();
    windows.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every value as it was; the field that changed is named.
    const auto tablesAfter = Contents();
    for (const auto &[table, rows] : tablesBefore) {
        const auto found = tablesAfter.find(table);
        EXPECT_TRUE(found != tablesAfter.end() && found->second == rows) << table.toStdString() << " changed";
        if (found == tablesAfter.end() || found->second.size() != rows.size())
            continue;
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (qsizetype column = 0; column < rows[row].size(); ++column)
                if (rows[row][column] != found->second[row][column])
                    ADD_FAILURE() << table.toStdString() << " row " << row << " column " << column << ": "
                                  << rows[row][column].toString().toStdString() << " became "
                                  << found->second[row][column].toString().toStdString()
                                  << (found->second[row][column].isNull() ? " (Null)" : "");
    }
    if (window.rewritesAsShown)
        return;
    const std::map<QString, QByteArray> after = Files();
    for (const auto &[name, bytes] : before) {
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == bytes) << name.toStdString() << " was written";
    }
}

INSTANTIATE_TEST_SUITE_P(LongestRecord, EveryRecordWindow,
                         ::testing::Combine(::testing::ValuesIn(kWindows),
                                            ::testing::Values(Filling::Longest, Filling::Null)),
                         [](const ::testing::TestParamInfo<std::tuple<RecordWindow, Filling>> &window) {
                             std::string name;
                             for (const char c : std::string(std::get<0>(window.param).name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name + (std::get<1>(window.param) == Filling::Null ? "_Null" : "");
                         });

// One window with long texts to type into: its record shown and its change begun, then accepted or closed.
struct TypedWindow
{
    const char *name;
    std::function<QWidget *(LongestRecordTest &, std::vector<std::unique_ptr<QWidget>> &)> begin;
    std::function<void(QWidget *)> accept = [](QWidget *form) {
        Click(form, QStringLiteral("AcceptButton"));
    };
};

std::function<QWidget *(LongestRecordTest &, std::vector<std::unique_ptr<QWidget>> &)>
FamilyTab(void (parish::ParForm::*show)())
{
    return [show](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) -> QWidget * {
        parish::ParForm *form = Family(t, windows);
        (form->*show)();
        Click(form, QStringLiteral("EditButton"));
        return form;
    };
}

std::function<QWidget *(LongestRecordTest &, std::vector<std::unique_ptr<QWidget>> &)>
RegisterEdit(sacraments::RegisterKind kind, bool applicants)
{
    return [kind, applicants](LongestRecordTest &t,
                              std::vector<std::unique_ptr<QWidget>> &windows) -> QWidget * {
        auto *form = Shown(windows, sacraments::MakeRegisterForm(kind, t.state, t.services));
        EXPECT_TRUE(form->Load());
        if (applicants)
            Click(form, QStringLiteral("ApplicantButton"));
        EXPECT_TRUE(form->Data1().FindFirst(QStringLiteral("ID = %1").arg(kNumber)));
        // A register of two pages keeps its remarks on one of them.
        if (auto *pages = form->findChild<QTabWidget *>())
            for (int page = 0; page < pages->count(); ++page)
                if (pages->widget(page)->findChild<QPlainTextEdit *>())
                    pages->setCurrentIndex(page);
        Click(form, QStringLiteral("EditButton"));
        return form;
    };
}

// Every window that shows a long text of a record in a box of several lines, each such box shown once.
const TypedWindow kTypedWindows[] = {
    {"family", FamilyTab(&parish::ParForm::ShowDetailsTab)},
    {"family on the spouse tab", FamilyTab(&parish::ParForm::ShowSpouseTab)},
    {"child", FamilyTab(&parish::ParForm::ShowChildrenTab)},
    {"baptism", RegisterEdit(sacraments::RegisterKind::Baptism, false)},
    {"baptism applicant", RegisterEdit(sacraments::RegisterKind::Baptism, true)},
    {"confirmation", RegisterEdit(sacraments::RegisterKind::Confirmation, false)},
    {"confirmation applicant", RegisterEdit(sacraments::RegisterKind::Confirmation, true)},
    {"first eucharist", RegisterEdit(sacraments::RegisterKind::FirstEucharist, false)},
    {"first eucharist applicant", RegisterEdit(sacraments::RegisterKind::FirstEucharist, true)},
    {"marriage", RegisterEdit(sacraments::RegisterKind::Marriage, false)},
    {"marriage applicant", RegisterEdit(sacraments::RegisterKind::Marriage, true)},
    {"death", RegisterEdit(sacraments::RegisterKind::Death, false)},
    {"member",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) -> QWidget * {
         auto *form = new ministries::MinistryOpenForm(t.state, t.services.Get());
         form->OpenForm(kNumber);
         Shown(windows, form);
         EXPECT_TRUE(form->Load());
         form->EditMember();
         return form;
     },
     [](QWidget *form) { static_cast<ministries::MinistryOpenForm *>(form)->AcceptMember(); }},
    {"form letter",
     [](LongestRecordTest &t, std::vector<std::unique_ptr<QWidget>> &windows) -> QWidget * {
         auto *form = Shown(windows, new parish::FormLetter(t.state, t.services.Get()));
         EXPECT_TRUE(form->OpenForm(parish::FormLetter::Caller::Parishioners, {}));
         return form;
     },
     [](QWidget *form) { Click(form, QStringLiteral("CloseButton")); }},
};

class EveryTypedWindow : public LongestRecordTest, public ::testing::WithParamInterface<TypedWindow>
{
};

// One letter typed at the end of every box of several lines a window shows, over texts that hold CR LF and
// no-break spaces (which such a box shows as LF and blanks): each of those texts is stored with the letter
// after it and nothing else changed, its line ends and no-break spaces included; every other value of every
// file stays as it was.
TEST_P(EveryTypedWindow, ALetterTypedLeavesEveryOtherCharacterAsItWas)
{
    MakeLongTextsForeign();
    const auto before = Contents();
    std::vector<std::unique_ptr<QWidget>> windows;
    QWidget *form = GetParam().begin(*this, windows);
    ASSERT_TRUE(form);
    int typed = 0;
    for (QPlainTextEdit *box : form->findChildren<QPlainTextEdit *>()) {
        if (!box->isVisible() || box->isReadOnly())
            continue;
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral("X"));
        ++typed;
    }
    ASSERT_GT(typed, 0) << "no box of several lines to type into";
    GetParam().accept(form);
    EXPECT_FALSE(Pending(form));
    for (const test::ScriptedMessageBoxes::Box &shown : services.boxes.Boxes())
        ADD_FAILURE() << "said: " << shown.text.toStdString();
    windows.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto after = Contents();
    int lettered = 0;
    for (const auto &[table, rows] : before) {
        const auto found = after.find(table);
        ASSERT_TRUE(found != after.end() && found->second.size() == rows.size()) << table.toStdString();
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (qsizetype column = 0; column < rows[row].size(); ++column) {
                const QVariant &was = rows[row][column];
                const QVariant &now = found->second[row][column];
                if (was == now)
                    continue;
                if (was.toString() == kLetter && now.toString() == kLetter + QStringLiteral("X"))
                    ++lettered;
                else
                    ADD_FAILURE() << table.toStdString() << " row " << row << " column " << column << ": "
                                  << was.toString().toStdString() << " became "
                                  << now.toString().toStdString();
            }
    }
    EXPECT_EQ(lettered, typed);
}

INSTANTIATE_TEST_SUITE_P(LongestRecord, EveryTypedWindow, ::testing::ValuesIn(kTypedWindows),
                         [](const ::testing::TestParamInfo<TypedWindow> &window) {
                             std::string name;
                             for (const char c : std::string(window.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
