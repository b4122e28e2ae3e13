#include "report/ReportTestBase.h"

#include "report/Renderer.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vestrel::test {
namespace {

// Each layout kind written as a PDF and read back with pdftotext, where that tool is installed.
class ReportPdfTest : public ReportTestBase
{
protected:
    QString PdfText(report::ReportControl &control, const QString &name)
    {
        control.Destination = report::ReportDestination::File;
        control.PrintFileName = folders.Path(name + QStringLiteral(".pdf"));
        const QString error = control.SetAction(1);
        EXPECT_EQ(error.toStdString(), "");
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), control.PrintFileName, QStringLiteral("-")});
        EXPECT_TRUE(tool.waitForFinished(30000));
        // Ligatures (fi) come back as one character; compatibility normalisation splits them again.
        return QString::fromUtf8(tool.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }
};

TEST_F(ReportPdfTest, EveryLayoutKindReadsBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("     7"));
    AddFamily(2, QStringLiteral("Lefèvre"), QStringLiteral("Élise"));
    InsertRow(SacramentFile(), QStringLiteral("Baptism"),
              {{QStringLiteral("ID"), 3},
               {QStringLiteral("Last Name"), QStringLiteral("Martin")},
               {QStringLiteral("First Name"), QStringLiteral("Claire")}});

    auto list = Control(QStringLiteral("Parish4"));
    list.Formulas[0] = QStringLiteral("ChurchName= \"St. Anne's Parish\"");
    const QString listText = PdfText(list, QStringLiteral("list"));
    for (const char *t : {"St. Anne's Parish", "Compact List of Parishioners", "Smith, Anna",
                          "Lefèvre, Élise", "Number of families:"})
        EXPECT_TRUE(listText.contains(QString::fromUtf8(t))) << t << "\n" << listText.toStdString();

    EXPECT_TRUE(listText.contains(QRegularExpression(QStringLiteral("Page\\s+1\\s+of\\s+1"))))
        << listText.toStdString();

    auto labels = Control(QStringLiteral("Label1"));
    const QString labelText = PdfText(labels, QStringLiteral("labels"));
    EXPECT_TRUE(labelText.contains(QStringLiteral("Anna Smith"))) << labelText.toStdString();
    EXPECT_TRUE(labelText.contains(QStringLiteral("Kingston, ON"))) << labelText.toStdString();

    auto letter = Control(QStringLiteral("FormLet"));
    letter.DataFiles[1] = SystemFile();
    const QString letterText = PdfText(letter, QStringLiteral("letter"));
    EXPECT_TRUE(letterText.contains(QStringLiteral("generous support"))) << letterText.toStdString();
    EXPECT_TRUE(letterText.contains(QStringLiteral("Fr. John Doyle"))) << letterText.toStdString();

    auto certificate = Control(QStringLiteral("Baptism0"));
    certificate.DataFiles[0] = SacramentFile();
    certificate.SelectionFormula = QStringLiteral("{Baptism.ID} = 3");
    const QString certificateText = PdfText(certificate, QStringLiteral("certificate"));
    EXPECT_TRUE(certificateText.contains(QStringLiteral("Certificate of Baptism")))
        << certificateText.toStdString();
    EXPECT_TRUE(certificateText.contains(QStringLiteral("Claire Martin"))) << certificateText.toStdString();
}

TEST_F(ReportPdfTest, ThePrinterPathPaintsEveryPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (int id = 1; id <= 31; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"));
    auto labels = Control(QStringLiteral("Label1"));
    ASSERT_EQ(labels.SetAction(1).toStdString(), "");
    // A printer that prints into a file stands in for a real one.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folders.Path(QStringLiteral("printed.pdf")));
    ASSERT_EQ(report::PrintDocument(*labels.LastDocument(), printer).toStdString(), "");
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QStringList pages =
        QString::fromUtf8(tool.readAllStandardOutput()).split(QChar(0x0c), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("F Family9"))) << pages[1].toStdString();
}

} // namespace
} // namespace vestrel::test
