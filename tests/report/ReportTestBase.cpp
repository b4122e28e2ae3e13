/*
 * Builds a fresh program folder and data folder for each report test. It fills them with the
 * committed JSON templates and empty parish, sacrament and system files, plus a fixed pastor and
 * letter text. Tests then add rows with AddFamily and get a ready ReportControl from Control.
 */
#include "report/ReportTestBase.h"

#include <QFile>

namespace vestrel::test {

void ReportTestBase::SetUp()
{
    QDir().mkpath(ReportsDir());
    QDir().mkpath(folders.DataDir());
    const QDir source(SourceDir() + QStringLiteral("/reports"));
    // Every committed template is copied; a failed copy stops SetUp at once.
    for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), ReportsDir() + QLatin1Char('/') + name));
    CreateParishFile(folders.DataDir());
    CreateSacramentFile(folders.DataDir());
    CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. John Doyle"),
                     QStringLiteral("We thank you for your generous support of the parish this year."));
}

void ReportTestBase::WriteTemplate(const QString &name, const QByteArray &json) const
{
    // WriteOnly truncates, so this replaces a committed template of the same name.
    QFile f(ReportsDir() + QLatin1Char('/') + name + QStringLiteral(".json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
}

report::ReportControl ReportTestBase::Control(const QString &templateName) const
{
    report::ReportControl control;
    control.ProgramFolder = folders.ProgramDir();
    // The name is given as a backslash path ending in .rpt; the template lookup tested elsewhere
    // maps such a name onto Reports/<name>.json.
    control.ReportFileName =
        folders.ProgramDir() + QStringLiteral("\\Reports\\") + templateName + QStringLiteral(".rpt");
    control.DataFiles[0] = folders.DataDir() + QStringLiteral("\\Parishio.mdb");
    control.DataFiles[1] = folders.DataDir() + QStringLiteral("\\Parishio.mdb");
    control.Destination = report::ReportDestination::Capture;
    // A fixed print date keeps printed dates the same from run to run.
    control.PrintDate = QDate(2026, 12, 14);
    return control;
}

void ReportTestBase::AddFamily(int id, const QString &last, const QString &first, const QString &envelope,
                               const QString &spouseFirst) const
{
    InsertRow(ParishFile(), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), id},
               {QStringLiteral("Last Name"), last},
               {QStringLiteral("First Name"), first},
               {QStringLiteral("Salutation"), QStringLiteral("Mr. and Mrs. ") + last},
               {QStringLiteral("Envelope"), envelope.isEmpty() ? QStringLiteral("      ") : envelope},
               {QStringLiteral("Street No"), QString::number(10 + id)},
               {QStringLiteral("Street Name"), QStringLiteral("Main St")},
               {QStringLiteral("City"), QStringLiteral("Kingston")},
               {QStringLiteral("Province"), QStringLiteral("ON")},
               {QStringLiteral("Postal Code"), QStringLiteral("K7L 1A1")}});
    // The spouse row shares the family's ID and is added only when a spouse's first name is given.
    if (!spouseFirst.isEmpty())
        InsertRow(ParishFile(), QStringLiteral("Spouse"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Last Name"), last},
                   {QStringLiteral("First Name"), spouseFirst}});
}

} // namespace vestrel::test
