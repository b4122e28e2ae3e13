#include "support/RecordingDataGauge.h"
#include "ui/BusyCursor.h"
#include "ui/DataGauge.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalHost.h"
#include "ui/Panel3D.h"
#include "ui/TitleWidth.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace vestrel;

TEST(BusyCursor, HourglassForTheScopeAndNested)
{
    EXPECT_FALSE(ui::BusyCursor::Active());
    {
        ui::BusyCursor outer;
        EXPECT_TRUE(ui::BusyCursor::Active());
        {
            ui::BusyCursor inner;
            inner.Restore();
            EXPECT_TRUE(ui::BusyCursor::Active());
        }
        EXPECT_TRUE(ui::BusyCursor::Active());
    }
    EXPECT_FALSE(ui::BusyCursor::Active());
}

TEST(DataGaugeForm, ShowsTheStepAndTheFloodPercentage)
{
    ui::DataGaugeForm gauge;
    gauge.Show(QStringLiteral("Creating Parishioners Table"));
    QWidget *window = gauge.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("DataGauge"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Creating Parishioners Table"));
    EXPECT_TRUE(window->isVisible());
    auto *panel = window->findChild<ui::Panel3D *>(QStringLiteral("Gauge1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->FloodPercent(), 0.0f);

    gauge.SetCaption(QStringLiteral("Creating Donations Table"));
    gauge.SetFloodPercent(100.0f / 45 * 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Creating Donations Table"));
    EXPECT_FLOAT_EQ(panel->FloodPercent(), 100.0f / 45 * 3);
    gauge.SetFloodPercent(130);
    EXPECT_EQ(panel->FloodPercent(), 100.0f);

    QPointer<QWidget> watched = window;
    gauge.Unload();
    EXPECT_EQ(gauge.Window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    gauge.Unload(); // twice is harmless
    gauge.SetFloodPercent(5);
}

// The progress form of start-up stands on the splash, which takes no focus, or else in the middle of the
// screen (give or take its frame); a step's name longer than the form widens it about its middle.
TEST(DataGaugeForm, OpensOverTheSplashOrTheScreenAndFitsTheStepsName)
{
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    {
        ui::DataGaugeForm gauge;
        gauge.Show(QStringLiteral("Creating Lookup Tables"));
        EXPECT_LE((gauge.Window()->frameGeometry().center() - screenCentre).manhattanLength(), 6);
    }

    QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setGeometry(40, 60, 300, 200);
    splash.show();
    ui::DataGaugeForm gauge;
    gauge.Show(QStringLiteral("Creating Lookup Tables"));
    QWidget *window = gauge.Window();
    EXPECT_LE((window->frameGeometry().center() - splash.frameGeometry().center()).manhattanLength(), 6);
    const int width = window->width();
    const QPoint centre = window->geometry().center();

    const QString longStep =
        QStringLiteral("Creating Sacrament and Applicants Tables of the Parish Registers");
    gauge.SetCaption(longStep);
    EXPECT_GE(window->width(), ui::TitleFitWidth(longStep));
    EXPECT_GT(window->width(), width);
    EXPECT_LE((window->geometry().center() - centre).manhattanLength(), 2);
    gauge.SetCaption(QStringLiteral("Done"));
    EXPECT_GE(window->width(), ui::TitleFitWidth(longStep)); // it does not jump back
}

TEST(GaugeScope, UnloadsTheGaugeWhenTheWorkFails)
{
    test::RecordingDataGauge gauge;
    try {
        ui::GaugeScope scope(gauge, QStringLiteral("Rebuild Table"));
        scope.Gauge().SetCaption(QStringLiteral("Rebuilding Weekly Table"));
        scope.Gauge().SetFloodPercent(50);
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(gauge.shown);
    EXPECT_EQ(gauge.unloadCount, 1);
    EXPECT_EQ(gauge.captions,
              (QStringList{QStringLiteral("Rebuild Table"), QStringLiteral("Rebuilding Weekly Table")}));
    EXPECT_EQ(gauge.LastPercent(), 50.0f);
}

TEST(Panel3D, ActsAsAButtonAndKeepsItsLook)
{
    ui::Panel3D panel(QStringLiteral("        Parishioners"));
    panel.resize(145, 35);
    panel.show();
    QSignalSpy clicked(&panel, &ui::Panel3D::Clicked);
    QSignalSpy pressed(&panel, &ui::Panel3D::MousePressed);
    QSignalSpy released(&panel, &ui::Panel3D::MouseReleased);
    QTest::mouseClick(&panel, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);

    // Released outside the panel: no click.
    QTest::mousePress(&panel, Qt::LeftButton);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(clicked.count(), 1);

    EXPECT_EQ(panel.BevelOuter(), ui::Panel3D::Raised);
    panel.SetBevelOuter(ui::Panel3D::Inset);
    panel.SetBackColor(0x00C0FFFF);
    EXPECT_EQ(panel.BevelOuter(), ui::Panel3D::Inset);
    EXPECT_EQ(panel.BackColor(), 0x00C0FFFFu);

    EXPECT_FALSE(panel.FloodShown());
    panel.SetFloodPercent(-3);
    EXPECT_TRUE(panel.FloodShown());
    EXPECT_EQ(panel.FloodPercent(), 0.0f);
    panel.SetFloodPercent(std::nanf(""));
    EXPECT_EQ(panel.FloodPercent(), 0.0f);
    EXPECT_FALSE(panel.grab().isNull()); // paints with a flood without trouble
}

namespace {

// A form with a toolbar of two buttons, one on a panel further right, and the tip box below them.
struct TipForm
{
    TipForm()
    {
        form.resize(600, 200);
        auto *add = new QPushButton(QStringLiteral("New"), &form);
        add->setObjectName(QStringLiteral("AddButton"));
        add->setGeometry(30, 5, 30, 30);
        auto *panel = new QWidget(&form);
        panel->setGeometry(100, 0, 200, 40);
        auto *del = new QPushButton(QStringLiteral("Del"), panel);
        del->setObjectName(QStringLiteral("PLDeleteButton"));
        del->setGeometry(10, 5, 30, 30);
        box = new QWidget(&form);
        box->setObjectName(QStringLiteral("ToolTipBox"));
        box->setGeometry(0, 40, 50, 18);
        box->hide();
        label = new QLabel(box);
        label->setObjectName(QStringLiteral("txtToolTip"));
        form.show();
    }
    QWidget form;
    QWidget *box;
    QLabel *label;
};

// The tip's caption fits its label and its label the box.
bool ShowsWhole(const QLabel *label)
{
    return label->width() >= label->fontMetrics().horizontalAdvance(label->text()) &&
           label->parentWidget()->width() >= label->width();
}

} // namespace

TEST(ToolTipController, EachTickPlacesTheTipOfTheStoredButton)
{
    TipForm f;
    ui::ToolTipController tips(&f.form, f.box, f.label,
                               {{1, QStringLiteral("AddButton"), 400, QStringLiteral("New")},
                                {15, QStringLiteral("PLDeleteButton"), 550, QStringLiteral("Delete"), 6900},
                                {22, QStringLiteral("NotePadButton"), 745, QStringLiteral("Note Pad")}});
    tips.Hover(1);
    EXPECT_TRUE(tips.Timer().isActive());
    EXPECT_EQ(tips.Timer().interval(), 500);
    EXPECT_FALSE(f.box->isVisible());
    tips.Tick();
    EXPECT_TRUE(f.box->isVisible());
    EXPECT_EQ(f.box->pos(), QPoint(30, 40));
    EXPECT_GE(f.box->width(), ui::Px(400));
    EXPECT_GE(f.box->height(), 18);
    EXPECT_EQ(f.label->text(), QStringLiteral("New"));
    EXPECT_TRUE(ShowsWhole(f.label));

    // A button on a panel: its own Left on the panel, plus the table's offset.
    tips.Hover(15);
    tips.Tick();
    EXPECT_EQ(f.box->x(), 10 + ui::Px(6900));
    EXPECT_GE(f.box->width(), ui::Px(550));
    EXPECT_EQ(f.label->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(ShowsWhole(f.label));

    // A button the form lacks leaves the tip as it was; a code not in the table shows it where it stood.
    tips.ShowTip(22);
    EXPECT_EQ(f.label->text(), QStringLiteral("Delete"));
    f.box->hide();
    tips.ShowTip(99);
    EXPECT_TRUE(f.box->isVisible());
    EXPECT_EQ(f.box->x(), 10 + ui::Px(6900));

    // Code 0 hides the tip at the next tick; Hide stops the timer at once.
    tips.SetCode(0);
    tips.Tick();
    EXPECT_FALSE(f.box->isVisible());
    EXPECT_FALSE(tips.Timer().isActive());
    tips.Hover(1);
    tips.Hide();
    EXPECT_FALSE(tips.Timer().isActive());
}

TEST(ToolTipController, HoveringWatchedControlsStartsAndStopsTheTip)
{
    TipForm f;
    ui::ToolTipController tips(&f.form, f.box, f.label,
                               {{1, QStringLiteral("AddButton"), 400, QStringLiteral("New")}});
    auto *add = f.form.findChild<QWidget *>(QStringLiteral("AddButton"));
    tips.WatchButton(add, 1);
    tips.WatchHider(&f.form);
    QSignalSpy hovered(&tips, &ui::ToolTipController::Hovered);

    QTest::mouseMove(add, QPoint(5, 5));
    EXPECT_EQ(tips.Code(), 1);
    EXPECT_TRUE(tips.Timer().isActive());
    ASSERT_GE(hovered.count(), 1);
    EXPECT_EQ(hovered.first().at(0).toInt(), 1);

    tips.Tick();
    EXPECT_TRUE(f.box->isVisible());
    QTest::mouseMove(&f.form, QPoint(500, 150));
    EXPECT_FALSE(f.box->isVisible());
    EXPECT_FALSE(tips.Timer().isActive());
}

// The table's widths were measured for another font: a caption wider than its width widens the tip (moved
// left where it would cross the form's edge), and the tip goes when the mouse leaves the button or the
// window goes.
TEST(ToolTipController, ATipShowsWholeAndGoesWithTheMouseOrItsWindow)
{
    TipForm f;
    auto *edge = new QPushButton(QStringLiteral("Cert"), &f.form);
    edge->setObjectName(QStringLiteral("CertificateButton"));
    edge->setGeometry(575, 5, 20, 30);
    edge->show();
    ui::ToolTipController tips(
        &f.form, f.box, f.label,
        {{1, QStringLiteral("AddButton"), 100, QStringLiteral("Special Characters")},
         {17, QStringLiteral("CertificateButton"), 795, QStringLiteral("Certificate")}});
    for (int code : {1, 17}) {
        tips.ShowTip(code);
        EXPECT_TRUE(ShowsWhole(f.label)) << code;
        EXPECT_LE(f.box->geometry().right(), f.form.width() - 1) << code;
        EXPECT_GE(f.box->x(), 0) << code;
    }
    tips.ShowTip(1);
    EXPECT_EQ(f.box->x(), 30); // a tip that fits stays under its button
    tips.ShowTip(17);
    EXPECT_LT(f.box->x(), 575);
    // Shown again and again, a tip keeps its width.
    const int certificateWidth = f.box->width();
    for (int code : {1, 17, 1, 17})
        tips.ShowTip(code);
    EXPECT_EQ(f.box->width(), certificateWidth);

    auto *add = f.form.findChild<QWidget *>(QStringLiteral("AddButton"));
    tips.WatchButton(add, 1);
    QTest::mouseMove(add, QPoint(5, 5));
    tips.Tick();
    ASSERT_TRUE(f.box->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(add, &leave);
    EXPECT_FALSE(f.box->isVisible());
    EXPECT_FALSE(tips.Timer().isActive());

    QTest::mouseMove(add, QPoint(6, 6));
    tips.Tick();
    ASSERT_TRUE(f.box->isVisible());
    f.form.hide();
    f.form.show();
    EXPECT_TRUE(f.box->isHidden());
    EXPECT_FALSE(tips.Timer().isActive());
}

TEST(QtMessageBoxes, ReturnsTheButtonChosen)
{
    struct Case
    {
        ui::MsgButtons buttons;
        QString click; // button text, "" for Escape, "\n" for Enter
        ui::MsgAnswer expected;
    };
    const Case cases[] = {
        {ui::MsgButtons::YesNo, QStringLiteral("&Yes"), ui::MsgAnswer::Yes},
        {ui::MsgButtons::YesNo, QString(), ui::MsgAnswer::No},
        {ui::MsgButtons::YesNo, QStringLiteral("\n"), ui::MsgAnswer::Yes},
        {ui::MsgButtons::YesNoDefaultNo, QStringLiteral("\n"), ui::MsgAnswer::No},
        {ui::MsgButtons::YesNoDefaultNo, QString(), ui::MsgAnswer::No},
        {ui::MsgButtons::YesNoDefaultNo, QStringLiteral("&Yes"), ui::MsgAnswer::Yes},
        {ui::MsgButtons::OKCancel, QStringLiteral("OK"), ui::MsgAnswer::OK},
        {ui::MsgButtons::YesNoCancel, QString(), ui::MsgAnswer::Cancel},
        {ui::MsgButtons::OK, QString(), ui::MsgAnswer::OK},
    };
    ui::QtMessageBoxes boxes;
    for (const Case &c : cases) {
        QString title;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            if (c.click.isEmpty() || c.click == QLatin1String("\n")) {
                QTest::keyClick(box, c.click.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
                return;
            }
            for (QAbstractButton *button : box->buttons())
                if (button->text() == c.click)
                    button->click();
        });
        EXPECT_EQ(boxes.Show(QStringLiteral("Do you wish to exit Vestrel?"), QStringLiteral("Exit Vestrel"),
                             ui::MsgIcon::Question, c.buttons),
                  c.expected)
            << c.click.toStdString();
        EXPECT_EQ(title, QStringLiteral("Exit Vestrel"));
    }

    // Lines joined with a carriage return show as lines; text is never read as markup.
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            format = box->textFormat();
            box->buttons().first()->click();
        }
    });
    boxes.Show(QStringLiteral("You are not authorized to run \r<b>the Parishioners Module.</b>"),
               QStringLiteral("Unauthorized User"), ui::MsgIcon::Exclamation, ui::MsgButtons::OK);
    EXPECT_EQ(text, QStringLiteral("You are not authorized to run \n<b>the Parishioners Module.</b>"));
    EXPECT_EQ(format, Qt::PlainText);

    // A box during long work shows the normal pointer; the hourglass comes back after it.
    ui::BusyCursor busy;
    bool hourglassOverBox = true;
    QTimer::singleShot(0, [&] {
        hourglassOverBox = ui::BusyCursor::Active();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->buttons().first()->click();
    });
    boxes.Error(QStringLiteral("Disk full"));
    EXPECT_FALSE(hourglassOverBox);
    EXPECT_TRUE(ui::BusyCursor::Active());
}

// A short text under a longer title: the box is wide enough for the title beside a title bar's buttons.
TEST(QtMessageBoxes, AtLeastAsWideAsTheTitle)
{
    ui::QtMessageBoxes boxes;
    for (const QString &title :
         {QStringLiteral("Current Year"), QStringLiteral("Select a Database file to fix")}) {
        int width = 0;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                width = box->width();
                box->buttons().first()->click();
            }
        });
        boxes.Show(QStringLiteral("Invalid year."), title, ui::MsgIcon::Exclamation, ui::MsgButtons::OK);
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 100) << title.toStdString();
        EXPECT_GE(width, ui::TitleFitWidth(title)) << title.toStdString();
    }
}

namespace {

// Answers the next message box with its first button, noting the window it stands on.
void AnswerNextBox(QWidget *&standsOn)
{
    QTimer::singleShot(0, [&standsOn] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            standsOn = box->parentWidget();
            box->buttons().first()->click();
        }
    });
}

} // namespace

// A box stands on the window the user works in (a window manager gives the keys back to the box's own
// window when it closes); with no window active, on the main window. A window closed while its box waits
// takes the box with it, and the box answers as if dismissed.
TEST(QtMessageBoxes, StandsOnTheActiveWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 600, 400);
    mainWindow.show();
    auto *form = new QWidget(nullptr, Qt::Dialog);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setGeometry(200, 100, 300, 300);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ui::QtMessageBoxes boxes(&mainWindow);

    QWidget *standsOn = nullptr;
    AnswerNextBox(standsOn);
    boxes.Show(QStringLiteral("Invalid year."), QStringLiteral("Current Year"), ui::MsgIcon::Exclamation,
               ui::MsgButtons::OK);
    EXPECT_EQ(standsOn, form);

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->parentWidget() != form)
            box->buttons().first()->click(); // never leave the box waiting
        form->close();
    });
    EXPECT_EQ(boxes.Show(QStringLiteral("Delete MARY!"), QStringLiteral("Delete record"),
                         ui::MsgIcon::Question, ui::MsgButtons::YesNo),
              ui::MsgAnswer::No);

    QApplication::setActiveWindow(nullptr);
    AnswerNextBox(standsOn);
    boxes.Show(QStringLiteral("Text"), QStringLiteral("Entry Error"), ui::MsgIcon::None, ui::MsgButtons::OK);
    EXPECT_EQ(standsOn, &mainWindow);
}

// After a modal dialog the window beneath it has the keys at once, before the window system says so, so a
// message shown next stands on that window and not on the main window, which would then bury it.
TEST(ExecModalHost, AMessageRightAfterADialogStandsOnTheWindowBeneath)
{
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 600, 400);
    mainWindow.show();
    QWidget graph(nullptr, Qt::Dialog);
    graph.setGeometry(200, 100, 300, 300);
    graph.show();
    graph.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&graph));
    QDialog save(&graph);
    QTimer::singleShot(0, [&] {
        save.reject();
        // The dialog is gone and the window system has not yet handed the keys on.
        QApplication::setActiveWindow(nullptr);
    });
    ui::ExecModalHost host;
    host.Run(save);
    ui::QtMessageBoxes boxes(&mainWindow);
    QWidget *standsOn = nullptr;
    AnswerNextBox(standsOn);
    boxes.Show(QStringLiteral("The graph could not be saved."), QStringLiteral("Save Graph"),
               ui::MsgIcon::Exclamation, ui::MsgButtons::OK);
    EXPECT_EQ(standsOn, &graph);
}

TEST(QtMessageBoxes, IconsButtonSetsAndThePlainBox)
{
    struct Seen
    {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
    };
    ui::QtMessageBoxes boxes;
    // Answers the next box with OK or Yes and notes what it showed.
    const auto answerFirst = [](Seen &seen) {
        QTimer::singleShot(0, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.title = box->windowTitle();
            seen.icon = box->icon();
            QAbstractButton *first = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                seen.buttons.append(button->text());
                if (button->text() == QLatin1String("OK") || button->text() == QLatin1String("&Yes"))
                    first = button;
            }
            (first ? first : box->buttons().first())->click(); // never leave the box waiting
        });
    };
    const struct
    {
        ui::MsgIcon icon;
        ui::MsgButtons buttons;
        QMessageBox::Icon shown;
        int buttonCount;
        ui::MsgAnswer firstButton;
    } cases[] = {
        {ui::MsgIcon::Exclamation, ui::MsgButtons::OK, QMessageBox::Warning, 1, ui::MsgAnswer::OK},
        {ui::MsgIcon::Information, ui::MsgButtons::OKCancel, QMessageBox::Information, 2, ui::MsgAnswer::OK},
        {ui::MsgIcon::Stop, ui::MsgButtons::YesNo, QMessageBox::Critical, 2, ui::MsgAnswer::Yes},
        {ui::MsgIcon::Question, ui::MsgButtons::YesNoCancel, QMessageBox::Question, 3, ui::MsgAnswer::Yes},
    };
    for (const auto &c : cases) {
        Seen seen;
        answerFirst(seen);
        EXPECT_EQ(boxes.Show(QStringLiteral("Text"), QStringLiteral("Entry Error"), c.icon, c.buttons),
                  c.firstButton);
        EXPECT_EQ(seen.icon, c.shown);
        EXPECT_EQ(seen.buttons.size(), c.buttonCount);
    }

    Seen plain;
    answerFirst(plain);
    boxes.Plain(QStringLiteral("Delete operation failed. "));
    EXPECT_EQ(plain.title, QStringLiteral("Vestrel"));
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
    EXPECT_EQ(plain.buttons, QStringList{QStringLiteral("OK")});
}
