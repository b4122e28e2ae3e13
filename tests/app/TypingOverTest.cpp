#include "shell/MDIForm1.h"
#include "ui/FirstKey.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vestrel;

namespace {

using TypingOverTest = test::EveryFileParish;

// A window with a box that upper-cases its first key, opened ready for typing; the box is entered with its
// text (`before`) in it.
struct TypingCase
{
    const char *name;
    test::WindowOpener open;
    const char *box;
    const char *before;
    const char *typed;
    const char *after;
};

// The record, not the placeholder row a window may open on, taken into editing.
QWidget *Editing(QWidget *form)
{
    test::Click(form, QStringLiteral("Data1Last"));
    test::Click(form, QStringLiteral("EditButton"));
    return form;
}

const std::vector<TypingCase> &Cases()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    static const std::vector<TypingCase> cases = {
        {"stipend intention",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Applican.mdb"), QStringLiteral("Stipend"),
                             {{QStringLiteral("ID"), 1},
                              {QStringLiteral("Intention"), QStringLiteral("For the sick")},
                              {QStringLiteral("Masses"), 1},
                              {QStringLiteral("UnScheduled"), 1}});
             return Editing(test::OpenWindow(test::AppWindow::Stipends, s, v, w));
         },
         "txtStipend(0)", "For the sick", "healing of anne b", "Healing of anne b"},
        {"family last name",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                             {{QStringLiteral("ID"), 1},
                              {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                              {QStringLiteral("First Name"), QStringLiteral("John")}});
             return Editing(test::OpenWindow(test::AppWindow::Family, s, v, w));
         },
         "Text(0)", "Smith", "jones", "Jones"},
        {"church language", test::Opens(test::AppWindow::ChurchInformation), "Text(10)", "English", "french",
         "French"},
    };
    return cases;
}

} // namespace

// A box entered selects its text, and a key typed over the whole of it is the first key at the start: its
// capital rule holds, in every window, however the box reads its caret.
TEST_F(TypingOverTest, TypingOverAWhollySelectedBoxTakesItsFirstKeyRule)
{
    state.gLookupOn = 0;
    for (const TypingCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        shell::MDIForm1 window(state, services.Get());
        window.show();
        window.OpenWithoutLogin();
        const QPointer<QWidget> form = c.open(state, services.Get(), window);
        ASSERT_TRUE(form);
        test::RunDeferred();
        auto *box = form->findChild<QLineEdit *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        if (QApplication::focusWidget() == box)
            box->clearFocus();
        box->setText(QString::fromLatin1(c.before));
        box->setFocus(Qt::OtherFocusReason);
        test::RunDeferred();
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_TRUE(ui::WhollySelected(box));
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after));
        test::Click(form, QStringLiteral("CancelButton"));
        test::Discard(form);
    }
}

namespace {

// A box that proposes a value, or refused the one typed, and how it comes to hold it with the focus.
struct ProposingCase
{
    const char *name;
    test::WindowOpener open;
    const char *box;
    // Brings the box its value and the focus (the boxes answered already); what it holds then.
    std::function<void(QWidget *form)> propose;
    const char *proposed;
};

// Takes a data file from Combo1's list, as Enter or the mouse in the open list does: the destination is
// proposed for it.
void ChooseToCopy(QWidget *form, const char *file)
{
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("Combo1"));
    combo->hidePopup();
    test::EnterAfresh(combo);
    test::ChooseFile(combo, QString::fromLatin1(file));
    emit combo->activated(combo->currentIndex());
}

} // namespace

// What a box proposes, or gives back refused, is selected as the focus comes to it, so what is typed next
// replaces it.
TEST_F(TypingOverTest, AProposedOrRefusedValueIsTypedOver)
{
    const std::vector<ProposingCase> cases = {
        {"refused year", test::Opens(test::AppWindow::ChurchInformation), "Text(7)",
         [this](QWidget *form) {
             auto *year = form->findChild<QLineEdit *>(QStringLiteral("Text(7)"));
             test::EnterAfresh(year);
             QTest::keyClicks(year, QStringLiteral("99"));
             services.boxes.Answer(ui::MsgAnswer::OK);
             QTest::keyClick(year, Qt::Key_Return);
             EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid year."));
         },
         "99"},
        // A backup made before proposes its folder with the file's name.
        {"backup destination", test::Opens(test::AppWindow::Backup), "FileTarget",
         [this](QWidget *form) {
             services.Settings().Write(QStringLiteral("BackupFolder"), QStringLiteral("/media/stick"));
             ChooseToCopy(form, "Parishio.mdb");
         },
         nullptr},
        {"backup destination again", test::Opens(test::AppWindow::Backup), "FileTarget",
         [this](QWidget *form) {
             services.Settings().Write(QStringLiteral("BackupFolder"), QStringLiteral("/media/stick"));
             ChooseToCopy(form, "Parishio.mdb");
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/media/"));
             ChooseToCopy(form, "Sacramen.mdb");
         },
         nullptr},
    };
    for (const ProposingCase &c : cases) {
        SCOPED_TRACE(c.name);
        shell::MDIForm1 window(state, services.Get());
        window.show();
        window.OpenWithoutLogin();
        const QPointer<QWidget> form = c.open(state, services.Get(), window);
        ASSERT_TRUE(form);
        test::RunDeferred();
        auto *box = form->findChild<QLineEdit *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        c.propose(form);
        test::RunDeferred();
        ASSERT_EQ(QApplication::focusWidget(), box);
        if (c.proposed) {
            EXPECT_EQ(box->text(), QString::fromLatin1(c.proposed));
        }
        EXPECT_FALSE(box->text().isEmpty());
        EXPECT_TRUE(ui::WhollySelected(box)) << box->text().toStdString();
        QTest::keyClicks(box, QStringLiteral("2026"));
        EXPECT_EQ(box->text(), QStringLiteral("2026"));
        test::Discard(form);
    }
}
