/*
 * Tests the preview window a report opens when its destination is Preview: paging, saving to PDF,
 * printing, opening before the whole report is laid out, faults found after the first page, and
 * modal dialogs. Each test installs the window with scripted message boxes and a scripted modal
 * host, runs a report through ReportControl, and finds the window among the top-level widgets. It
 * then drives the window through its named children and keys. Each dialog the window opens is
 * answered by a handler queued with Drive before the click that opens it, and message box answers
 * are likewise set beforehand.
 */
#include "report/ReportTestBase.h"

#include "os/SettingsStore.h"
#include "report/Renderer.h"
#include "report/view/PreviewWindow.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedModalHost.h"
#include "ui/SaveFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <functional>

namespace vestrel::test {
namespace {

using report::view::PreviewWindow;

class PreviewWindowTest : public ReportTestBase
{
protected:
    // Clears the preview handler, so a test that installs no window does not get one from an
    // earlier test.
    void TearDown() override { report::ReportControl::SetPreviewHandler({}); }
};

TEST_F(PreviewWindowTest, TheDefaultDestinationOpensAModelessPreviewThatPagesAndSaves)
{
    // Thirty-one families fill the Label1 report to two pages, as the label check below expects.
    for (int id = 1; id <= 31; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"));
    ScriptedMessageBoxes boxes;
    ScriptedModalHost host;
    report::view::InstallPreviewWindow({&boxes, &host, {}});
    report::ReportControl control = Control(QStringLiteral("Label1"));
    control.Destination = report::ReportDestination::Preview;
    control.WindowTitle = QStringLiteral("Parishioners Reports");
    // Compared as std::string so any error message is printed; empty means the run succeeded.
    ASSERT_EQ(control.SetAction(1).toStdString(), "");

    // A QPointer becomes null once the window is deleted, which the end of the test relies on.
    QPointer<PreviewWindow> window;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreviewWindow *>(w))
            window = p;
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parishioners Reports"));
    auto *pageLabel = window->findChild<QLabel *>(QStringLiteral("PageLabel"));
    ASSERT_NE(pageLabel, nullptr);
    // Polled, as the label need not be final when SetAction returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageLabel->text() == QStringLiteral("Page 1 of 2"); }))
        << pageLabel->text().toStdString();
    const QImage page = window->findChild<QLabel *>(QStringLiteral("PagePicture"))->pixmap().toImage();
    ASSERT_FALSE(page.isNull());
    // Every second pixel in each direction is sampled; more than 100 with gray below 128 show that
    // text was drawn rather than a blank page.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "the page shows its text";
    window->findChild<QPushButton *>(QStringLiteral("NextButton"))->click();
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page 2 of 2"));
    // On the last page Next is disabled.
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("NextButton"))->isEnabled());
    ASSERT_NE(window->findChild<QPushButton *>(QStringLiteral("PrintButton")), nullptr);

    const QString pdf = folders.Path(QStringLiteral("saved.pdf"));
    // Queued before the click, this handler answers the file dialog Save opens and picks the file.
    host.Drive<QFileDialog>([&pdf](QFileDialog &dialog) {
        dialog.selectFile(pdf);
        static_cast<QDialog &>(dialog).accept();
    });
    window->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(boxes.Boxes().empty());

    // A path in a folder that does not exist makes the save fail.
    host.Drive<QFileDialog>([this](QFileDialog &dialog) {
        dialog.selectFile(folders.Path(QStringLiteral("no/such/folder/x.pdf")));
        static_cast<QDialog &>(dialog).accept();
    });
    // Answered in advance, since the error box is shown during the click.
    boxes.Answer(ui::MsgAnswer::OK);
    window->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "a failed save is said, not swallowed";
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error"));

    // A handler for any dialog, cancelling whatever Print opens first.
    host.Drive([](QDialog &dialog) { dialog.reject(); });
    window->findChild<QPushButton *>(QStringLiteral("PrintButton"))->click();
    // No handler left pending shows that Print did open a dialog before doing anything else.
    EXPECT_EQ(host.Pending(), 0u) << "Print asks for the printer first";
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "and does nothing when that is cancelled";

    QTest::keyClick(window, Qt::Key_PageUp);
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page 1 of 2"));
    QTest::keyClick(window, Qt::Key_Escape);
    // Closing only schedules deletion; flushing DeferredDelete events makes it happen now, so the
    // QPointer can be checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window frees itself when closed";
}

// The preview opens over the main window with the keys, which go back to the main window when it closes;
// Save as PDF starts in the user's Documents folder, then where the last PDF went, which the settings keep.
TEST_F(PreviewWindowTest, APreviewOpensOverTheMainWindowAndSavesWhereTheLastPdfWent)
{
    AddFamily(1, QStringLiteral("Family1"), QStringLiteral("F"));
    // Created under the home folder if missing, and removed again at the end of the test.
    const QString documents = QDir::homePath() + QStringLiteral("/Documents");
    const QString elsewhere = folders.Path(QStringLiteral("elsewhere"));
    QDir().mkpath(documents);
    QDir().mkpath(elsewhere);
    ScriptedMessageBoxes boxes;
    ScriptedModalHost host;
    os::QtSettingsStore settings(folders.Path(QStringLiteral("settings.ini")));
    report::view::InstallPreviewWindow({&boxes, &host, &settings});
    // Shown and made active first, so the preview opens over it and the test can check that
    // activation returns to it.
    QWidget main;
    main.setGeometry(40, 30, 700, 500);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    report::ReportControl control = Control(QStringLiteral("Label1"));
    control.Destination = report::ReportDestination::Preview;
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    QPointer<PreviewWindow> window;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreviewWindow *>(w))
            window = p;
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QRect room = window->screen()->availableGeometry();
    const QPoint centre = window->frameGeometry().center();
    // Centred over the main window as far as the screen lets it.
    if (window->width() < room.width() - 40) {
        EXPECT_NEAR(centre.x(), main.frameGeometry().center().x(), 2);
    }
    EXPECT_TRUE(room.contains(window->frameGeometry().topLeft()));
    EXPECT_NE(window->pos(), QPoint(0, 0));

    // First save: the dialog starts in Documents and the file goes to elsewhere/list.pdf. Second
    // save: it starts in elsewhere, where the last PDF went, and writes again.pdf there.
    for (const QString &expected : {documents, elsewhere}) {
        host.Drive<QFileDialog>([&expected, &elsewhere](QFileDialog &dialog) {
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(expected).canonicalPath());
            dialog.selectFile(elsewhere + (expected == elsewhere ? QStringLiteral("/again.pdf")
                                                                 : QStringLiteral("/list.pdf")));
            static_cast<QDialog &>(dialog).accept();
        });
        window->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    }
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/list.pdf")));
    // The settings now hold that folder as the start folder for documents.
    EXPECT_EQ(ui::SaveStartFolder(&settings, ui::SavedKind::Document), elsewhere);
    QDir(documents).removeRecursively();

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main)) << "the main window has the keys again";
}

// Returns the last visible preview, or null. Hidden ones are skipped because a closed window
// lingers until deferred deletions run, as the first test shows.
PreviewWindow *OpenPreview()
{
    PreviewWindow *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreviewWindow *>(w); p && p->isVisible())
            found = p;
    return found;
}

// Print offers the report's own pages and no more, and a print to a file gets the copies and the order chosen
// in the dialog.
TEST_F(PreviewWindowTest, PrintOffersTheReportsPagesAndMakesTheCopiesInTheOrderChosen)
{
    // pdftotext reads the printed file back as text, so without it the test cannot check the
    // pages.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Ninety-five families give the four pages asserted below.
    for (int id = 1; id <= 95; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"));
    ScriptedMessageBoxes boxes;
    ScriptedModalHost host;
    report::view::InstallPreviewWindow({&boxes, &host, nullptr});
    report::ReportControl control = Control(QStringLiteral("Label1"));
    control.Destination = report::ReportDestination::Preview;
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    QPointer<PreviewWindow> window = OpenPreview();
    ASSERT_TRUE(window);

    const QString pdf = folders.Path(QStringLiteral("printed.pdf"));
    host.Drive<QPrintDialog>([&pdf](QPrintDialog &dialog) {
        // Through the dialog's own boxes, as a user chooses.
        for (const char *name : {"from", "to"}) {
            auto *box = dialog.findChild<QSpinBox *>(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr) << name;
            EXPECT_EQ(box->minimum(), 1) << name;
            // From and to allow exactly the report's pages, 1 to 4.
            EXPECT_EQ(box->maximum(), 4) << name;
        }
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        // The last printer entry is the one that prints to a file.
        printers->setCurrentIndex(printers->count() - 1); // Print to File (PDF)
        dialog.findChild<QLineEdit *>(QStringLiteral("filename"))->setText(pdf);
        dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(2);
        dialog.findChild<QCheckBox *>(QStringLiteral("collate"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("reverse"))->setChecked(true);
        dialog.accept();
    });
    window->findChild<QPushButton *>(QStringLiteral("PrintButton"))->click();
    EXPECT_TRUE(boxes.Boxes().empty());
    // pdftotext writes a form feed (0x0C) after each page, so splitting on it gives one string per
    // page; the empty piece after the last one is dropped.
    const auto pagesOf = [](const QString &file) {
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        EXPECT_TRUE(tool.waitForFinished(30000));
        return QString::fromUtf8(tool.readAllStandardOutput()).split(QChar(0x0c), Qt::SkipEmptyParts);
    };
    const QString plain = folders.Path(QStringLiteral("plain.pdf"));
    // The same document written straight to PDF gives the pages in order, the reference for the
    // printed file.
    ASSERT_EQ(report::WritePdf(*control.LastDocument(), plain).toStdString(), "");
    const QStringList inOrder = pagesOf(plain);
    ASSERT_EQ(inOrder.size(), 4);
    const QStringList reversed{inOrder[3], inOrder[2], inOrder[1], inOrder[0]};
    // Two collated copies, each reversed: pages 4, 3, 2, 1, 4, 3, 2, 1.
    EXPECT_EQ(pagesOf(pdf), reversed + reversed);
    window->close();
}

// The preview opens on page 1 as soon as it is laid out, the rest following while it is open; the pages
// then are those of the whole report, and closing it early is safe.
TEST_F(PreviewWindowTest, ThePreviewOpensOnItsFirstPageAndLaysOutTheRestWhileOpen)
{
    // Zero-padded numbers (Family001, Family002, ...) make the names sort in the same order as the
    // IDs.
    for (int id = 1; id <= 400; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id, 3, 10, QLatin1Char('0')), QStringLiteral("F"));
    ScriptedMessageBoxes boxes;
    ScriptedModalHost host;
    report::view::InstallPreviewWindow({&boxes, &host, {}});
    // Run with the default destination, the report is laid out completely before SetAction
    // returns, giving the page count and texts the preview must reach.
    report::ReportControl whole = Control(QStringLiteral("Parish4"));
    ASSERT_EQ(whole.SetAction(1).toStdString(), "");
    const int pages = int(whole.LastDocument()->pages.size());
    ASSERT_GT(pages, 5);

    report::ReportControl control = Control(QStringLiteral("Parish4"));
    control.Destination = report::ReportDestination::Preview;
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    QPointer<PreviewWindow> window = OpenPreview();
    ASSERT_TRUE(window);
    auto *pageLabel = window->findChild<QLabel *>(QStringLiteral("PageLabel"));
    // Right after SetAction only page 1 exists; "so far" tells the user more may follow.
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page 1 of 1 so far"));
    EXPECT_LT(int(control.LastDocument()->pages.size()), pages) << "page 1 shows before the last exists";
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("NextButton"))->isEnabled());
    // Page 1 as shown early is the final page 1, but for its page count, which is left out until known.
    QStringList early = control.LastDocument()->pages[0].Texts();
    ASSERT_TRUE(early.last().startsWith(QChar(report::kPendingText)));
    early.removeLast();
    QStringList final = whole.LastDocument()->pages[0].Texts();
    // The finished page 1 ends with its page count, e.g. "Page 1 of 9" for nine pages.
    EXPECT_EQ(final.takeLast(), QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_EQ(early, final);

    // Polled until the layout finishes and the label drops "so far".
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return pageLabel->text() == QStringLiteral("Page 1 of %1").arg(pages);
    })) << pageLabel->text().toStdString();
    ASSERT_EQ(int(control.LastDocument()->pages.size()), pages);
    // Once all pages are laid out, each matches the report laid out at once.
    for (int p = 0; p < pages; ++p)
        EXPECT_EQ(control.LastDocument()->pages[size_t(p)].Texts(),
                  whole.LastDocument()->pages[size_t(p)].Texts());
    QTest::keyClick(window, Qt::Key_End);
    // End goes to the last page, shown as "Page N of N".
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page %1 of %1").arg(pages));
    QTest::keyClick(window, Qt::Key_Escape);

    // Saved before its last page: the whole report is laid out first.
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    window = OpenPreview();
    ASSERT_TRUE(window);
    EXPECT_TRUE(
        window->findChild<QLabel *>(QStringLiteral("PageLabel"))->text().endsWith(QLatin1String("so far")));
    const QString pdf = folders.Path(QStringLiteral("early.pdf"));
    host.Drive<QFileDialog>([&pdf](QFileDialog &dialog) {
        dialog.selectFile(pdf);
        static_cast<QDialog &>(dialog).accept();
    });
    // The save has to finish the layout first, so the label and the document show the full count
    // right after the click.
    window->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("PageLabel"))->text(),
              QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_EQ(int(control.LastDocument()->pages.size()), pages);
    QTest::keyClick(window, Qt::Key_Escape);

    // Closed before its last page: the layout stops with the window, and the report goes with it; the
    // control keeps none of it.
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    window = OpenPreview();
    ASSERT_TRUE(window);
    ASSERT_TRUE(control.LastDocument());
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // A short wait gives any layout step still queued the chance to run before the control is
    // checked.
    QTest::qWait(20);
    // Closing early leaves the control with neither the document nor the result.
    EXPECT_FALSE(control.LastDocument());
    EXPECT_FALSE(control.LastResult());
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The page shown and the pages laid out as the page label tells them, and whether it waits for the last page.
struct Position
{
    // Page shown, counted from 1.
    int page = 0;
    // Pages laid out so far.
    int count = 0;
    // True while more pages may follow.
    bool soFar = false;
    // True while End was pressed and the last page is awaited.
    bool goingToEnd = false;
};

// For example, "Page 3 of 7 so far, going to the last page..." gives {3, 7, true, true}, and "Page
// 7 of 7" gives {7, 7, false, false}. A label in any other form fails the test and gives zeros.
Position PositionShown(const PreviewWindow &window)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^Page (\d+) of (\d+)( so far)?(, going to the last page\.\.\.)?$)"));
    const QString text = window.findChild<QLabel *>(QStringLiteral("PageLabel"))->text();
    const QRegularExpressionMatch match = form.match(text);
    EXPECT_TRUE(match.hasMatch()) << text.toStdString();
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.hasCaptured(3), match.hasCaptured(4)};
}

// End before the last page exists goes there once it does, saying meanwhile that it waits; a page chosen
// while it waits ends the wait, and that page stays.
TEST_F(PreviewWindowTest, EndBeforeTheLastPageExistsGoesThereOnceItDoesUnlessAnotherPageIsChosen)
{
    // A parish long enough that its list is laid out in many slices.
    QueryRows(ParishFile(),
              QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 3000) "
                             "INSERT INTO Parishioners (ID, [Last Name], [First Name], Salutation, Envelope, "
                             "[Street No], [Street Name], City, Province, [Postal Code]) "
                             "SELECT k, printf('Family%04d', k), 'F', 'Mr. and Mrs.', '      ', 10 + k, "
                             "'Main St', 'Kingston', 'ON', 'K7L 1A1' FROM n"));
    ScriptedMessageBoxes boxes;
    ScriptedModalHost host;
    report::view::InstallPreviewWindow({&boxes, &host, {}});
    report::ReportControl control = Control(QStringLiteral("Parish4"));
    control.Destination = report::ReportDestination::Preview;
    // The event loop a pass at a time, as the layout goes a slice at a time, until the label shows what is
    // waited for; each position shown on the way is kept.
    const auto waitFor = [](PreviewWindow &window, const std::function<bool(const Position &)> &until,
                            std::vector<Position> *seen = nullptr) {
        // Handles pending events once per pass, so the label is read between layout slices. The
        // 60-second deadline ends the loop even if the condition never holds, returning the last
        // position read.
        const QDeadlineTimer deadline(60000);
        for (Position now = PositionShown(window);; now = PositionShown(window)) {
            if (seen)
                seen->push_back(now);
            if (until(now) || deadline.hasExpired())
                return now;
            QCoreApplication::processEvents();
        }
    };
    // The last page exists once the label no longer says "so far".
    const auto lastPageExists = [](const Position &now) { return !now.soFar; };

    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    QPointer<PreviewWindow> window = OpenPreview();
    ASSERT_TRUE(window);
    QTest::keyClick(window, Qt::Key_End);
    const Position pressed = PositionShown(*window);
    EXPECT_TRUE(pressed.soFar && pressed.goingToEnd) << "End is pressed while the report is laid out";
    std::vector<Position> seen;
    const Position last = waitFor(*window, lastPageExists, &seen);
    // The final entry is the position that ended the wait, removed so seen holds only the
    // positions read while waiting.
    seen.pop_back();
    ASSERT_TRUE(lastPageExists(last));
    EXPECT_GT(last.count, 5);
    EXPECT_EQ(last.page, last.count) << "the last page once it exists";
    EXPECT_FALSE(last.goingToEnd);
    // CurrentPage counts from 0, the label from 1.
    EXPECT_EQ(window->CurrentPage(), last.count - 1);
    ASSERT_GE(seen.size(), 2u) << "the report is laid out in several slices";
    // The count grew during the wait, so End was pressed before the last page existed.
    EXPECT_LT(seen.front().count, seen.back().count);
    for (const Position &waiting : seen)
        EXPECT_TRUE(waiting.goingToEnd) << "it says it waits while it does: " << waiting.count;
    QTest::keyClick(window, Qt::Key_Escape);

    // Another page chosen after End, before the last page exists, is where the preview stays.
    const struct
    {
        const char *what;
        std::function<void(PreviewWindow &)> choose;
        int (*chosen)(int endPage); // the page chosen, from the page End showed (the last one so far)
    } choices[] = {
        {"Home", [](PreviewWindow &w) { QTest::keyClick(&w, Qt::Key_Home); }, [](int) { return 1; }},
        {"Page Down", [](PreviewWindow &w) { QTest::keyClick(&w, Qt::Key_PageDown); },
         [](int endPage) { return endPage; }},
        {"Previous",
         [](PreviewWindow &w) { w.findChild<QPushButton *>(QStringLiteral("PreviousButton"))->click(); },
         [](int endPage) { return endPage - 1; }},
    };
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.what);
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        window = OpenPreview();
        ASSERT_TRUE(window);
        // At least three pages first, so Previous has a page before the one End shows.
        waitFor(*window, [](const Position &now) { return now.count >= 3 || !now.soFar; });
        QTest::keyClick(window, Qt::Key_End);
        const Position atEnd = PositionShown(*window);
        ASSERT_TRUE(atEnd.goingToEnd) << "End is pressed before the last page exists";
        choice.choose(*window);
        const int chosen = choice.chosen(atEnd.page);
        // Choosing a page ends the wait at once.
        EXPECT_EQ(PositionShown(*window).page, chosen);
        EXPECT_FALSE(PositionShown(*window).goingToEnd);
        const Position done = waitFor(*window, lastPageExists);
        EXPECT_EQ(done.page, chosen);
        // The layout still finishes with the same count as the first run, while the chosen page
        // stays shown.
        EXPECT_EQ(done.count, last.count);
        EXPECT_EQ(window->CurrentPage(), chosen - 1);
        QTest::keyClick(window, Qt::Key_Escape);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A fault found after page 1 is shown, in a row or in a group's total, is told as the whole report tells it,
// and the half report goes.
TEST_F(PreviewWindowTest, AFaultFoundAfterTheFirstPageIsToldAndClosesThePreview)
{
    // The quotient divides by zero at family 150, which the 160 families below reach, so the fault
    // comes after the first rows.
    WriteTemplate(QStringLiteral("Faulty"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "bands": {"detail": {"height": 12, "items": [
        {"expr": "ToText(1000 / ({Parishioners.ID} - 150), 0)", "x": 0, "w": 100}]}}
    })json");
    // The same quotient summed per ID group, so the fault is found in a group's total instead of a
    // row.
    WriteTemplate(QStringLiteral("FaultyTotal"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "sort": ["+{Parishioners.ID}"],
      "groups": [{"by": "{Parishioners.ID}", "sorted": false,
                  "summaries": [{"name": "Share", "op": "sum", "expr": "1000 / ({Parishioners.ID} - 150)"}]}],
      "bands": {"detail": {"height": 12, "items": [{"expr": "{Parishioners.Last Name}", "x": 0, "w": 100}]}}
    })json");
    for (int id = 1; id <= 160; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"));
    ScriptedMessageBoxes boxes;
    ScriptedModalHost host;
    report::view::InstallPreviewWindow({&boxes, &host, {}});
    for (const char *name : {"Faulty", "FaultyTotal"}) {
        SCOPED_TRACE(name);
        // The whole report run at once gives the error text the preview must show word for word.
        const QString whole = Control(QString::fromLatin1(name)).SetAction(1);
        EXPECT_TRUE(whole.contains(QStringLiteral("division by zero"))) << whole.toStdString();
        report::ReportControl control = Control(QString::fromLatin1(name));
        control.Destination = report::ReportDestination::Preview;
        // With Preview the run returns no error, page 1 being shown before the fault is found.
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        QPointer<PreviewWindow> window = OpenPreview();
        ASSERT_TRUE(window);
        // Answered in advance, as the box appears during the later layout.
        boxes.Answer(ui::MsgAnswer::OK);
        // The preview closes itself after the error.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
        ASSERT_FALSE(boxes.Boxes().empty());
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Error"));
        EXPECT_EQ(boxes.Last().text, whole);
    }
    // One error box for each template.
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}

// Records the windows Qt blocks behind a modal dialog.
class BlockedWindows : public QObject
{
public:
    // Watches every application event for as long as the object lives.
    BlockedWindows() { qApp->installEventFilter(this); }
    ~BlockedWindows() override { qApp->removeEventFilter(this); }
    bool Blocked(const QObject *window) const { return m_blocked.contains(window); }

protected:
    // Returning false lets every event go on as it would without the filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            m_blocked.insert(watched);
        else if (event->type() == QEvent::WindowUnblocked)
            m_blocked.remove(watched);
        return false;
    }

private:
    QSet<const QObject *> m_blocked;
};

TEST_F(PreviewWindowTest, APreviewOpenedUnderAModalDialogIsUsableAndClosesWithIt)
{
    AddFamily(1, QStringLiteral("Family1"), QStringLiteral("F"));
    report::view::InstallPreviewWindow();
    BlockedWindows blocked;
    auto dialog = std::make_unique<QDialog>();
    // An application-modal dialog blocks other top-level windows, as the bystander shows.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
    QWidget bystander;
    bystander.show();
    ASSERT_TRUE(blocked.Blocked(&bystander)) << "a window without a parent is blocked by the dialog";

    report::ReportControl control = Control(QStringLiteral("Label1"));
    control.Destination = report::ReportDestination::Preview;
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    // The preview becomes a child of the active modal dialog, yet a window of its own, and is not
    // blocked by it.
    const QList<PreviewWindow *> previews = dialog->findChildren<PreviewWindow *>();
    ASSERT_EQ(previews.size(), 1);
    QPointer<PreviewWindow> window = previews.constFirst();
    EXPECT_TRUE(window->isWindow() && window->isVisible());
    EXPECT_FALSE(blocked.Blocked(window));

    // Deleting the dialog deletes its children, the preview among them.
    dialog.reset();
    EXPECT_TRUE(window.isNull()) << "the preview closes with the dialog";
}

} // namespace
} // namespace vestrel::test
