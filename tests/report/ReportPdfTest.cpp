/*
 * Checks the report pipeline end to end through real PDF files. A fixture helper writes a report
 * to a PDF and reads its text back with pdftotext. The first test runs one template of each layout
 * kind (list, labels, form letter, certificate) on a few inserted rows and looks for known texts.
 * The second test prints one captured labels document through a PDF-producing QPrinter once for
 * each page range, copy count, collation and page order. It compares each output page with the
 * pages of a plain full print. Both tests are skipped where pdftotext cannot be found.
 */
#include "report/ReportTestBase.h"

#include "report/Renderer.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace vestrel::test {
namespace {

// Each layout kind written as a PDF and read back with pdftotext, where that tool is installed.
class ReportPdfTest : public ReportTestBase
{
protected:
    // Switches the control from capturing to writing a file in the temporary folder. Runs it and
    // returns the PDF's text; a non-empty error is reported as a failure but the text is still
    // read.
    QString PdfText(report::ReportControl &control, const QString &name)
    {
        control.Destination = report::ReportDestination::File;
        control.PrintFileName = folders.Path(name + QStringLiteral(".pdf"));
        const QString error = control.SetAction(1);
        EXPECT_EQ(error.toStdString(), "");
        QProcess tool;
        // The "-" argument sends the text to standard output; -layout keeps each line's words in
        // their printed columns, so a label's or a row's words stay together.
        tool.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), control.PrintFileName, QStringLiteral("-")});
        // Waits up to 30 seconds for pdftotext to finish.
        EXPECT_TRUE(tool.waitForFinished(30000));
        // Ligatures (fi) come back as one character; compatibility normalisation splits them again.
        return QString::fromUtf8(tool.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }
};

TEST_F(ReportPdfTest, EveryLayoutKindReadsBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The envelope is given six characters wide, as AddFamily pads an empty one with six blanks.
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("     7"));
    AddFamily(2, QStringLiteral("Lefèvre"), QStringLiteral("Élise"));
    InsertRow(SacramentFile(), QStringLiteral("Baptism"),
              {{QStringLiteral("ID"), 3},
               {QStringLiteral("Last Name"), QStringLiteral("Martin")},
               {QStringLiteral("First Name"), QStringLiteral("Claire")}});

    auto list = Control(QStringLiteral("Parish4"));
    // Replaces the template's first formula, so the church name in the heading is known; the text
    // must contain it.
    list.Formulas[0] = QStringLiteral("ChurchName= \"St. Anne's Parish\"");
    const QString listText = PdfText(list, QStringLiteral("list"));
    for (const char *t : {"St. Anne's Parish", "Compact List of Parishioners", "Smith, Anna",
                          "Lefèvre, Élise", "Number of families:"})
        EXPECT_TRUE(listText.contains(QString::fromUtf8(t))) << t << "\n" << listText.toStdString();

    // A regular expression, since -layout may put several blanks between the words of the page
    // footer.
    EXPECT_TRUE(listText.contains(QRegularExpression(QStringLiteral("Page\\s+1\\s+of\\s+1"))))
        << listText.toStdString();

    auto labels = Control(QStringLiteral("Label1"));
    const QString labelText = PdfText(labels, QStringLiteral("labels"));
    EXPECT_TRUE(labelText.contains(QStringLiteral("Anna Smith"))) << labelText.toStdString();
    EXPECT_TRUE(labelText.contains(QStringLiteral("Kingston, ON"))) << labelText.toStdString();

    auto letter = Control(QStringLiteral("FormLet"));
    // The form letter reads its signature and letter text from the system file, which SetUp
    // creates with "Fr. John Doyle" and the "generous support" sentence.
    letter.DataFiles[1] = SystemFile();
    const QString letterText = PdfText(letter, QStringLiteral("letter"));
    EXPECT_TRUE(letterText.contains(QStringLiteral("generous support"))) << letterText.toStdString();
    EXPECT_TRUE(letterText.contains(QStringLiteral("Fr. John Doyle"))) << letterText.toStdString();

    auto certificate = Control(QStringLiteral("Baptism0"));
    certificate.DataFiles[0] = SacramentFile();
    // Picks only the Baptism row inserted with ID 3.
    certificate.SelectionFormula = QStringLiteral("{Baptism.ID} = 3");
    const QString certificateText = PdfText(certificate, QStringLiteral("certificate"));
    EXPECT_TRUE(certificateText.contains(QStringLiteral("Certificate of Baptism")))
        << certificateText.toStdString();
    EXPECT_TRUE(certificateText.contains(QStringLiteral("Claire Martin"))) << certificateText.toStdString();
}

// The printer path paints what the print dialog chose: every page or a range, each copy asked for (collated
// or each page's copies together), and the last page first when asked.
TEST_F(ReportPdfTest, ThePrinterPathPaintsThePagesCopiesAndOrderChosen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Ninety-five families are enough to fill four label pages, as the next assertions require.
    for (int id = 1; id <= 95; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"));
    auto labels = Control(QStringLiteral("Label1"));
    ASSERT_EQ(labels.SetAction(1).toStdString(), "");
    const report::Document &doc = *labels.LastDocument();
    ASSERT_EQ(doc.pages.size(), 4u);
    struct Choice
    {
        int from, to, copies;
        bool collate, reverse;
    };
    // A printer that prints into a file stands in for a real one; from 0 prints all.
    int printed = 0;
    // Prints the captured document with the given choice and returns PrintDocument's error, or an
    // empty string with the printed pages' texts in pages.
    const auto print = [&](const Choice &choice, QStringList &pages) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The pre-increment gives each print a file of its own, so no output overwrites a previous
        // one.
        printer.setOutputFileName(folders.Path(QStringLiteral("printed%1.pdf").arg(++printed)));
        // A from of 0 leaves the printer's default range, which prints every page.
        if (choice.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(choice.from, choice.to);
        }
        printer.setCopyCount(choice.copies);
        printer.setCollateCopies(choice.collate);
        printer.setPageOrder(choice.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        const QString error = report::PrintDocument(doc, printer);
        if (!error.isEmpty())
            return error;
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
        EXPECT_TRUE(tool.waitForFinished(30000));
        // pdftotext ends each page with a form feed (0x0c); SkipEmptyParts drops the empty piece
        // after the last one.
        pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QChar(0x0c), Qt::SkipEmptyParts);
        return QString();
    };
    QStringList all;
    ASSERT_EQ(print({0, 0, 1, true, false}, all).toStdString(), "");
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[3].contains(QStringLiteral("F Family"))) << "every page painted";
    // Four distinct texts let each printed page be matched to its place in the full print.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 4) << "each page its own";
    // Each case lists the expected pages by index into the full print. For example, 3-9 stops at
    // the last page and gives indices 2 and 3. 2-3 with three copies, uncollated and reversed,
    // gives page 3 three times, then page 2 three times.
    const struct
    {
        Choice choice;
        std::vector<int> pages; // from 0
    } cases[] = {
        {{2, 3, 1, true, false}, {1, 2}},
        {{4, 4, 1, true, false}, {3}},
        {{3, 9, 1, true, false}, {2, 3}},
        {{1, 4, 1, true, false}, {0, 1, 2, 3}},
        {{0, 0, 1, true, true}, {3, 2, 1, 0}},
        {{0, 0, 2, true, true}, {3, 2, 1, 0, 3, 2, 1, 0}},
        {{2, 3, 2, true, false}, {1, 2, 1, 2}},
        {{2, 3, 2, false, false}, {1, 1, 2, 2}},
        {{2, 3, 3, false, true}, {2, 2, 2, 1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.choice.from << "-" << c.choice.to << " x" << c.choice.copies
                     << (c.choice.collate ? " collated" : "") << (c.choice.reverse ? " reversed" : ""));
        QStringList pages;
        ASSERT_EQ(print(c.choice, pages).toStdString(), "");
        QStringList expected;
        for (const int page : c.pages)
            expected << all[page];
        EXPECT_EQ(pages, expected);
    }
    QStringList none;
    // Pages 5 and 6 lie beyond the four pages, so PrintDocument must return an error.
    EXPECT_FALSE(print({5, 6, 1, true, false}, none).isEmpty()) << "no such pages";
}

} // namespace
} // namespace vestrel::test
