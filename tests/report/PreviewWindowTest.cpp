#include "report/ReportTestBase.h"

#include "report/view/PreviewWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace vestrel::test {
namespace {

using report::view::PreviewWindow;

class PreviewWindowTest : public ReportTestBase
{
protected:
    void TearDown() override { report::ReportControl::SetPreviewHandler({}); }
};

TEST_F(PreviewWindowTest, TheDefaultDestinationOpensAModelessPreviewThatPagesAndSaves)
{
    for (int id = 1; id <= 31; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"));
    report::view::InstallPreviewWindow();
    report::ReportControl control = Control(QStringLiteral("Label1"));
    control.Destination = report::ReportDestination::Preview;
    control.WindowTitle = QStringLiteral("Parishioners Reports");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");

    QPointer<PreviewWindow> window;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreviewWindow *>(w))
            window = p;
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parishioners Reports"));
    auto *pageLabel = window->findChild<QLabel *>(QStringLiteral("PageLabel"));
    ASSERT_NE(pageLabel, nullptr);
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page 1 of 2"));
    window->findChild<QPushButton *>(QStringLiteral("NextButton"))->click();
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page 2 of 2"));
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("NextButton"))->isEnabled());
    ASSERT_NE(window->findChild<QPushButton *>(QStringLiteral("PrintButton")), nullptr);

    const QString pdf = folders.Path(QStringLiteral("saved.pdf"));
    EXPECT_EQ(window->SaveAsPdf(pdf).toStdString(), "");
    EXPECT_TRUE(QFileInfo::exists(pdf));
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window frees itself when closed";
}

} // namespace
} // namespace vestrel::test
