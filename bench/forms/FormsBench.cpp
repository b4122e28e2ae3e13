// What a secretary waits for, on a generated parish of 5,000 families with spouses and children, a year of
// gifts, a Sunday's batch of 5,000 gifts and 5,000 baptisms: each path of the forms, driven offscreen through
// their controls, beside the raw SQLite read of the same rows (on a connection kept open, as the program
// keeps its own), both timed in the same repetition.
//
// Counters of each path: form_ms the whole path, drawn; raw_ms the raw read (or write) of its rows;
// widgets_ms what the widgets cost on their own (the same form opened on empty files, or the list filled and
// drawn from entries already in memory; 0 where nothing splits off); ratio = (form_ms - widgets_ms) / raw_ms,
// aimed at 1.5 or less. Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and read
// the medians.

#include "ParishGenerator.h"
#include "ParishHouseholds.h"
#include "ScratchUserFolders.h"

#include "datastore/DbCreator.h"
#include "db/SqlExtensions.h"
#include "donations/DonEntriesForm.h"
#include "os/AllocatorPolicy.h"
#include "parish/ParForm.h"
#include "parish/ParReportForm.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/ReportControl.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "startup/AppState.h"
#include "support/ChurchDefaults.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"
#include "ui/DataControl.h"
#include "ui/SimpleCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vestrel;

constexpr int kFamilies = 5000;
constexpr int kBaptisms = 5000;
// The batch's Sunday and the Wednesday after it, when the donation entry opens on it.
const QDate kSunday(2027, 1, 3);
const QDate kToday(2027, 1, 6);

void Check(bool condition, const char *what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// A program folder with the committed templates and the system file, and a data folder; `full` fills the
// data folder with the generated parish, otherwise its files are the program's new, empty ones. With
// `copyOf`, the data folder is a copy of that parish's, so a path that writes keeps its writes to itself.
struct Parish
{
    explicit Parish(bool full, const Parish *copyOf = nullptr)
    {
        const QString reports = folders.ProgramDir() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        QDir().mkpath(folders.DataDir());
        const QDir source(test::SourceDir() + QStringLiteral("/reports"));
        for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
            QFile::copy(source.filePath(name), reports + QLatin1Char('/') + name);
        test::CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. John Doyle"),
                               QStringLiteral("Thanks."));
        if (copyOf) {
            const QDir data(copyOf->folders.DataDir());
            for (const QString &name : data.entryList(QDir::Files))
                Check(QFile::copy(data.filePath(name), File(name)), "parish copy");
        } else if (full) {
            const QString parish = bench::GenerateParish(folders.DataDir(), {kFamilies});
            bench::AddHouseholds(parish, kFamilies, kSunday.year() - 1);
            bench::AddYearOfGiving(parish, kFamilies, kSunday.year() - 1);
            bench::AddSundayBatch(parish, kFamilies, kSunday);
            bench::GenerateSacraments(folders.DataDir(), kSunday.year() - 1, kBaptisms);
        } else {
            test::CreateParishFile(folders.DataDir());
            test::CreateSacramentFile(folders.DataDir());
        }
        if (!copyOf)
            test::CreateMinistryFile(folders.DataDir());
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gCurrentYear = QString::number(kSunday.year());
        test::SetChurchDefaults(state);
        services.clock.SetToday(kToday);
    }

    QString File(const QString &name) const { return folders.DataDir() + QLatin1Char('/') + name; }

    test::TempFolders folders;
    test::FakeServices services{folders};
    startup::AppState state;
};

Parish &Full()
{
    static Parish parish(true);
    return parish;
}

Parish &Empty()
{
    static Parish parish(false);
    return parish;
}

// The generated parish for the path that posts gifts, so the batch the other paths read stays as generated
// whatever order the paths run in.
Parish &ForPosting()
{
    static Parish parish(true, &Full());
    return parish;
}

// The parish again, for the raw twin of a posting that is not to touch the window's file.
Parish &RawTwin()
{
    static Parish parish(true, &Full());
    return parish;
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double Time(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return Ms(timer);
}

// The events the path left (layout, paint) handled, as when the window is drawn.
void Draw()
{
    QApplication::processEvents();
}

// A raw connection on a data file, kept open (and its page cache warm) for the whole run as the program keeps
// its own: reads every row of a query into Qt values, as a form holds them, or runs SQL that yields none.
class Raw
{
public:
    explicit Raw(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("raw open");
        db::RegisterSqlExtensions(m_db);
        // The program's own journal and sync.
        Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    }
    ~Raw() { sqlite3_close(m_db); }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;

    void Exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    // Returns the row count.
    int Read(const char *sql, const std::vector<double> &values = {})
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_double(stmt, int(i) + 1, values[i]);
        std::vector<std::vector<QVariant>> rows;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    row.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                          sqlite3_column_bytes(stmt, c)));
                    break;
                default:
                    row.emplace_back();
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows.data());
        return int(rows.size());
    }

private:
    sqlite3 *m_db = nullptr;
};

Raw &RawOn(const QString &path)
{
    static std::map<QString, std::unique_ptr<Raw>> open;
    std::unique_ptr<Raw> &raw = open[path];
    if (!raw)
        raw = std::make_unique<Raw>(path);
    return *raw;
}

double DayNumber(const QDate &date)
{
    return bench::DayNumber(date);
}

void Report(benchmark::State &state, double form, double raw, double widgets)
{
    state.SetIterationTime(form / 1000);
    state.counters["form_ms"] = form;
    state.counters["raw_ms"] = raw;
    state.counters["widgets_ms"] = widgets;
    state.counters["ratio"] = (form - widgets) / raw;
}

// The family list and the find list, the first family's spouse, children and pledges.
double FamilyFormRaw(const Parish &parish)
{
    const QString path = parish.File(QStringLiteral("Parishio.mdb"));
    return Time([&] {
        Raw &file = RawOn(path);
        Check(file.Read("SELECT _rowid_, * FROM Parishioners ORDER BY \"Last Name\", \"First Name\"") ==
                  kFamilies + 1,
              "families");
        file.Read("SELECT \"Last Name\" || ', ' || \"First Name\" AS Salutation, ID FROM Parishioners "
                  "ORDER BY \"Last Name\", \"First Name\"");
        file.Read("SELECT * FROM Spouse WHERE ID = 0");
        file.Read("SELECT * FROM Children WHERE FamilyID = 0");
        file.Read("SELECT * FROM Pledges WHERE \"Parishioner ID\" = 0");
    });
}

std::unique_ptr<parish::ParForm> OpenFamilyForm(Parish &parish)
{
    auto form = std::make_unique<parish::ParForm>(parish.state, parish.services.Get());
    form->show();
    Draw();
    Check(form->Loaded() && !form->Data(1).Caption().isEmpty(), "family form");
    return form;
}

void FamilyFormOpened(benchmark::State &state)
{
    for (auto _ : state) {
        const double widgets = Time([] { OpenFamilyForm(Empty()); });
        const double raw = FamilyFormRaw(Full());
        const double form = Time([] { OpenFamilyForm(Full()); });
        Report(state, form, raw, widgets);
    }
}

void FamilyFindList(benchmark::State &state)
{
    auto form = OpenFamilyForm(Full());
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("FindCombo"));
    const QString path = Full().File(QStringLiteral("Parishio.mdb"));
    for (auto _ : state) {
        const double raw = Time([&] {
            // The columns the list shows: each family's name and place.
            RawOn(path).Read(
                "SELECT \"Last Name\" || ', ' || \"First Name\" AS Salutation, ID, Envelope, \"Street No\", "
                "\"Street Name\", City FROM Parishioners ORDER BY \"Last Name\", \"First Name\"");
        });
        const double shown = Time([&] {
            test::Click(form.get(), QStringLiteral("FindButton"));
            Draw();
        });
        Check(combo->count() == kFamilies + 1 && combo->isVisible(), "find list");
        // The same entries into a combo of their own.
        std::vector<std::pair<QString, int>> entries;
        for (int i = 0; i < combo->count(); ++i)
            entries.emplace_back(combo->itemText(i), combo->itemData(i).toInt());
        test::Click(form.get(), QStringLiteral("LstCancelButton"));
        Draw();
        QComboBox alone;
        const double widgets = Time([&] {
            QList<QStandardItem *> items;
            items.reserve(qsizetype(entries.size()));
            for (const auto &[text, id] : entries) {
                items.append(new QStandardItem(text));
                items.back()->setData(id, Qt::UserRole);
            }
            static_cast<QStandardItemModel *>(alone.model())->invisibleRootItem()->appendRows(items);
            alone.setCurrentIndex(-1);
        });
        Report(state, shown, raw, widgets);
    }
}

std::unique_ptr<donations::DonEntriesForm> OpenDonations(Parish &parish)
{
    auto form = std::make_unique<donations::DonEntriesForm>(parish.state, parish.services.Get());
    Check(form->Load(), "donation entry");
    form->show();
    Draw();
    return form;
}

QLineEdit *Box(const QObject *form, const char *name)
{
    return static_cast<QLineEdit *>(test::Control(form, QString::fromLatin1(name)));
}

void DonationBatchLoaded(benchmark::State &state)
{
    auto full = OpenDonations(Full());
    auto empty = OpenDonations(Empty());
    const QString path = Full().File(QStringLiteral("Parishio.mdb"));
    for (auto _ : state) {
        const double widgets = Time([&] {
            empty->NewDateAndFund();
            Draw();
        });
        const double raw = Time([&] {
            Raw &file = RawOn(path);
            Check(
                file.Read(
                    "SELECT d._rowid_, d.*, p.\"Last Name\", p.\"First Name\", p.\"PO Box\" FROM Donations d "
                    "LEFT JOIN Parishioners p ON p.ID = d.ID WHERE d.\"Donation Date\" = ?1 AND d.Fund = ' '",
                    {DayNumber(kSunday)}) == kFamilies,
                "raw batch");
            file.Read("SELECT * FROM Weekly WHERE \"Donation Date\" = ?1 AND Fund = ' '",
                      {DayNumber(kSunday)});
        });
        const double form = Time([&] {
            full->NewDateAndFund();
            Draw();
        });
        Check(full->Grid().Entries() == kFamilies, "batch");
        Report(state, form, raw, widgets);
    }
}

// The rows a posting writes (the gift, the family's total and last gift, the Weekly row), in one transaction
// with the program's journal and sync, on the Sunday after the batch's so the batch stays as generated.
double RawPosting(const QString &path, int family)
{
    const QByteArray id = QByteArray::number(family);
    const QByteArray envelope = QString::number(family).rightJustified(6, u' ').toUtf8();
    const QByteArray day = QByteArray::number(DayNumber(kSunday.addDays(7)));
    const QByteArray sql =
        "BEGIN; INSERT INTO Donations (ID, Envelope, \"Donation Date\", Amount, Fund) VALUES (" + id + ", '" +
        envelope + "', " + day +
        ", 1, ' '); UPDATE Parishioners SET \"Total Donations\" = round(coalesce(\"Total "
        "Donations\", 0) + 1, 4), \"Last Donation\" = 1 WHERE ID = " +
        id + "; INSERT OR IGNORE INTO Weekly (\"Donation Date\", Fund, Total, Entries) VALUES (" + day +
        ", ' ', 0, 0); UPDATE Weekly SET Total = round(Total + 1, 4), Entries = Entries + 1 "
        "WHERE \"Donation Date\" = " +
        day + " AND Fund = ' '; COMMIT;";
    Raw &file = RawOn(path);
    return Time([&] { file.Exec(sql.constData()); });
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A posting's time is mostly its disk sync, which swings from one to the next: each pass posts several gifts,
// each beside its raw twin, and reports the middle of each side. The gifts go into the Sunday's batch of
// 5,000 and more, as a secretary's do, so a posting whose cost grows with its batch shows here. The raw twin
// writes `rawFile`: a copy of the parish, so the window posts alone as on one computer; or the window's own
// file, so another computer has written it before each posting, and the window compares the rows it lists
// with the file by one digest of the batch's rows, read inside SQLite, and reads only the gifts past them
// (that pass over the batch's rows still grows with the batch).
void PostGifts(benchmark::State &state, const QString &rawFile)
{
    constexpr int kPostings = 9;
    auto form = OpenDonations(ForPosting());
    Check(form->Grid().Entries() >= kFamilies, "a Sunday's batch");
    QLineEdit *envelope = Box(form.get(), "EnvelBox");
    QLineEdit *amount = Box(form.get(), "AmountBox");
    // Each repetition posts for families of its own.
    static int family = 1;
    for (auto _ : state) {
        std::vector<double> forms, raws, widgets;
        for (int i = 0; i < kPostings; ++i) {
            ++family;
            raws.push_back(RawPosting(rawFile, family));
            const int before = form->Grid().Entries();
            envelope->setFocus();
            QTest::keyClicks(envelope, QString::number(family));
            QTest::keyClick(envelope, Qt::Key_Return);
            QTest::keyClicks(amount, QStringLiteral("1"));
            // The handler writes the rows and updates the grid and boxes; drawing them is the widgets' part.
            const double handled = Time([&] { QTest::keyClick(amount, Qt::Key_Return); });
            const double drawn = Time(Draw);
            Check(form->Grid().Entries() == before + 1, "posting");
            forms.push_back(handled + drawn);
            widgets.push_back(drawn);
        }
        Report(state, Median(forms), Median(raws), Median(widgets));
    }
}

void DonationPosted(benchmark::State &state)
{
    PostGifts(state, RawTwin().File(QStringLiteral("Parishio.mdb")));
}

void DonationPostedBesideAnother(benchmark::State &state)
{
    PostGifts(state, ForPosting().File(QStringLiteral("Parishio.mdb")));
}

std::unique_ptr<sacraments::RegisterForm> OpenBaptisms(Parish &parish)
{
    std::unique_ptr<sacraments::RegisterForm> form(
        sacraments::MakeRegisterForm(sacraments::RegisterKind::Baptism, parish.state, parish.services.Get()));
    Check(form->Load(), "baptism register");
    form->show();
    Draw();
    return form;
}

const char *const kBaptismNames = "SELECT \"Last Name\" || ', ' || \"First Name\" AS Name, ID FROM Baptism "
                                  "ORDER BY \"Last Name\", \"First Name\"";

void BaptismRegisterOpened(benchmark::State &state)
{
    const QString path = Full().File(QStringLiteral("Sacramen.mdb"));
    for (auto _ : state) {
        const double widgets = Time([] { OpenBaptisms(Empty()); });
        const double raw = Time([&] {
            Raw &file = RawOn(path);
            Check(file.Read("SELECT _rowid_, * FROM Baptism ORDER BY \"Last Name\", \"First Name\"") >=
                      kBaptisms,
                  "raw baptisms");
            file.Read(kBaptismNames);
        });
        const double form = Time([] { OpenBaptisms(Full()); });
        Report(state, form, raw, widgets);
    }
}

void BaptismFindList(benchmark::State &state)
{
    auto form = OpenBaptisms(Full());
    auto *combo = form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"));
    const QString path = Full().File(QStringLiteral("Sacramen.mdb"));
    for (auto _ : state) {
        const double raw = Time([&] { RawOn(path).Read(kBaptismNames); });
        const double shown = Time([&] {
            form->FindClick();
            Draw();
        });
        Check(combo->ListCount() == kBaptisms && combo->isVisible(), "baptism find list");
        std::vector<std::pair<QString, QVariant>> entries;
        for (int i = 0; i < combo->ListCount(); ++i)
            entries.emplace_back(combo->List(i), combo->ItemData(i));
        test::Click(form.get(), QStringLiteral("LstCancelButton"));
        Draw();
        // The same entries into a list of their own, of the same size, shown.
        ui::SimpleCombo alone;
        alone.resize(combo->size());
        const double widgets = Time([&] {
            for (const auto &[text, id] : entries)
                alone.AppendItem(text, id);
            alone.show();
            Draw();
        });
        Report(state, shown, raw, widgets);
    }
}

// Print to the first page painted as the preview paints it; the painting is the widgets' part. The preview
// would lay out the rest after; here the job is dropped once the time is taken.
void CompactListPreviewed(benchmark::State &state)
{
    Parish &parish = Full();
    std::shared_ptr<report::LayoutJob> shown;
    double painted = 0;
    report::ReportControl::SetPreviewHandler([&](std::shared_ptr<report::LayoutJob> job, const QString &) {
        painted = Time([&] {
            const report::Document &doc = job->Doc();
            QImage page(
                QSize(qRound(doc.pageSize.width() * 96 / 72), qRound(doc.pageSize.height() * 96 / 72)),
                QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            painter.setRenderHint(QPainter::TextAntialiasing);
            report::PaintPage(painter, doc, 0, 96);
        });
        shown = std::move(job);
        return QString();
    });
    auto dialog = std::make_unique<parish::ParReportForm>(parish.state, parish.services.Get());
    Check(dialog->OpenForm(QString()), "report dialog");
    dialog->show();
    test::Choose(dialog.get(), QStringLiteral("Combo1"), QStringLiteral("Compact List of Parishioners"));
    test::RunDeferred();
    const QString path = parish.File(QStringLiteral("Parishio.mdb"));
    for (auto _ : state) {
        const double raw = Time([&] {
            Check(RawOn(path).Read(
                      "SELECT p.ID, p.\"Last Name\", p.\"First Name\", p.Telephone, p.\"Street No\", "
                      "p.\"Street Name\", p.\"Apt No\", p.City, p.Province, p.\"Postal Code\", s.\"First "
                      "Name\", s.\"Last Name\" FROM Parishioners p LEFT JOIN Spouse s ON s.ID = p.ID WHERE "
                      "p.ID <> 0 ORDER BY p.\"Last Name\", p.\"First Name\"") == kFamilies,
                  "raw list");
        });
        shown.reset();
        const double form = Time([&] {
            test::Click(dialog.get(), QStringLiteral("AcceptButton"));
            Draw();
        });
        Check(shown && dialog->Report1().LastError().isEmpty(), "preview");
        shown.reset();
        Report(state, form, raw, painted);
    }
    report::ReportControl::SetPreviewHandler({});
}

void Paths(benchmark::internal::Benchmark *b)
{
    // One pass per repetition; FORMS_ITER=n makes it n, so a profile is mostly the paths and not the parish.
    const int passes = qEnvironmentVariableIntValue("FORMS_ITER");
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(passes > 0 ? passes : 1);
}

BENCHMARK(FamilyFormOpened)->Apply(Paths);
BENCHMARK(FamilyFindList)->Apply(Paths);
BENCHMARK(DonationBatchLoaded)->Apply(Paths);
BENCHMARK(DonationPosted)->Apply(Paths);
BENCHMARK(DonationPostedBesideAnother)->Apply(Paths);
BENCHMARK(BaptismRegisterOpened)->Apply(Paths);
BENCHMARK(BaptismFindList)->Apply(Paths);
BENCHMARK(CompactListPreviewed)->Apply(Paths);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    const vestrel::bench::ScratchUserFolders userFolders;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The parish is made before the first path is timed.
    Full();
    Empty();
    ForPosting();
    RawTwin();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
