#include "shell/MDIForm1.h"
#include "ui/FirstKey.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/FormDriver.h"

#include <QApplication>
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
