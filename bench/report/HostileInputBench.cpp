// Hostile and oversized criteria and selections, each through the whole path a user's text takes: a criterion
// in the SQL dialect translated, prepared and run by the engine over a small table; a report selection
// parsed, translated to SQL and applied by the interpreter to one row. Each must end (in an answer or a clear
// error) well within a second.
#include "db/Engine.h"
#include "db/SqlDialect.h"
#include "os/AllocatorPolicy.h"
#include "report/formula/FormulaInterpreter.h"
#include "report/formula/FormulaSql.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace vestrel;

QString OrList(const QString &name, int count)
{
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << QStringLiteral("%1 = %2").arg(name).arg(i + 3);
    return terms.join(QStringLiteral(" or "));
}

// The same shapes in both languages; name is how each writes the number field.
std::vector<std::pair<const char *, QString>> Cases(const QString &name)
{
    const QString deep = QStringLiteral("(").repeated(100000) + name + QStringLiteral(" = 1") +
                         QStringLiteral(")").repeated(100000);
    return {
        {"100k_nested", deep},
        {"10k_signs", name + QStringLiteral(" = ") + QStringLiteral("-").repeated(10000) + u'1'},
        {"10k_plus_chain", name + QStringLiteral(" + 0").repeated(9999) + QStringLiteral(" = 2")},
        {"2k_and_chain", (name + QStringLiteral(" > 1 and ")).repeated(1999) + name + QStringLiteral(" < 9")},
        {"1k_or_list", OrList(name, 1000)},
        {"1MB_or_list", OrList(name, 60000)},
        {"1MB_text", name + QStringLiteral(" = '") + QStringLiteral("x").repeated(1 << 20) + u'\''},
    };
}

QString g_folder;

db::Database &Donations()
{
    static db::Database db = [] {
        db::Database made =
            db::DBEngine::Workspaces(0).CreateDatabase(g_folder + QStringLiteral("/Hostile.mdb"));
        db::TableDef table = made.CreateTableDef(QStringLiteral("Donations"));
        table.Fields().Append(table.CreateField(QStringLiteral("ID"), db::FieldType::Long));
        made.TableDefs().Append(table);
        db::Recordset rs = made.OpenRecordset(QStringLiteral("Donations"));
        for (int id = 1; id <= 3; ++id) {
            rs.AddNew();
            rs.Field("ID") = id;
            rs.Update();
        }
        return made;
    }();
    return db;
}

void Statement(benchmark::State &state, const QString &sql)
{
    db::Database &db = Donations();
    for (auto _ : state) {
        try {
            db::Recordset rs = db.OpenRecordset(sql);
            benchmark::DoNotOptimize(rs.Eof());
        } catch (const db::EngineError &) {
        }
        // Each text is new to the engine, as a user's typing is.
        db::ClearSqlTranslationCache();
    }
}

class OneRow : public report::FormulaContext
{
public:
    report::Value Field(const QString &, const QString &) const override { return report::Value::Number(3); }
};

void Selection(benchmark::State &state, const QString &text)
{
    const report::SqlColumnResolver resolve = [](const QString &, const QString &) {
        return std::optional<report::SqlColumn>({QStringLiteral("t0.\"ID\""), db::FieldType::Long});
    };
    for (auto _ : state) {
        try {
            const report::Formula formula = report::Formula::Parse(text);
            benchmark::DoNotOptimize(report::TranslateSelection(formula, resolve));
            benchmark::DoNotOptimize(report::EvaluateCondition(formula, OneRow()));
        } catch (const report::FormulaError &) {
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    QTemporaryDir folder;
    g_folder = folder.path();
    for (const auto &[what, condition] : Cases(QStringLiteral("ID")))
        benchmark::RegisterBenchmark((std::string("BM_Criterion/") + what).c_str(), Statement,
                                     QStringLiteral("Select ID from Donations where ") + condition)
            ->Unit(benchmark::kMillisecond);
    // A stored query's declarations, read in time linear in their number.
    QStringList parameters;
    for (int i = 0; i < 10000; ++i)
        parameters << QStringLiteral("p%1 INTEGER").arg(i);
    benchmark::RegisterBenchmark("BM_Statement/10k_parameters", Statement,
                                 QStringLiteral("PARAMETERS ") + parameters.join(u',') +
                                     QStringLiteral("; Select ID from Donations where ID = p9999"))
        ->Unit(benchmark::kMillisecond);
    for (const auto &[what, selection] : Cases(QStringLiteral("{Donations.ID}")))
        benchmark::RegisterBenchmark((std::string("BM_Selection/") + what).c_str(), Selection, selection)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
