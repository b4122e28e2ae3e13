/*
 * Opens the main window with every module and menu command wired to do nothing, then rewires each
 * menu item that has a shortcut so that its trigger only adds to a per-name count. It then opens a
 * module window, either normal or maximised, and puts focus on one of its controls that takes no
 * typing. Each shortcut is pressed there, and exactly one run is expected from it, either a
 * counted trigger or a help request. At the end it checks that the window layout is unchanged and
 * that no message box appeared.
 */
#include "shell/MDIForm1.h"
#include "shell/MenuLayout.h"
#include "ui/MenuShortcutsFirst.h"

#include "EveryRecordParish.h"
#include "EveryWindow.h"
#include "support/FormDriver.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <tuple>

using namespace vestrel;
using test::EveryRecordParish;

namespace {

// A module window as the main window holds it.
struct ModuleWindow
{
    // Used both when gtest prints the parameter and as the prefix of each instance's name.
    const char *name;
    test::AppWindow window;
};

// Lets gtest print the parameter by name rather than as raw bytes.
void PrintTo(const ModuleWindow &window, std::ostream *out)
{
    *out << window.name;
}

// Three windows crossed with the two states give six test instances.
const ModuleWindow kWindows[] = {
    {"FamilyRecord", test::AppWindow::Family},
    {"Donations", test::AppWindow::Donations},
    {"Baptisms", test::AppWindow::Baptism},
};

class MenuKeysTest : public EveryRecordParish,
                     public ::testing::WithParamInterface<std::tuple<ModuleWindow, bool>>
{
};

// Every quick key of the menus runs its menu command while a module window is in front, normal or maximised:
// the window's frame takes none of them. F1 opens the window's own help page.
TEST_P(MenuKeysTest, EveryMenuKeyReachesItsCommand)
{
    const auto &[module, maximised] = GetParam();
    shell::MDIForm1 window(state, services.Get());
    window.show();
    window.activateWindow();
    // The test stops here if the window never becomes active, because key clicks would then have
    // nothing to reach.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Every command wired, as the program wires them, and counted, not run.
    for (int index = 0; index < 10; ++index)
        window.SetModule(index, [] {});
    for (const shell::MenuEntry &entry : shell::MainMenuLayout())
        if (entry.kind == shell::MenuEntry::Item)
            window.SetCommand(QString::fromLatin1(entry.name), [] {});
    window.OpenWithoutLogin();
    std::map<QString, int> reached;
    std::vector<std::pair<QString, QKeySequence>> keys;
    for (const shell::MenuEntry &entry : shell::MainMenuLayout()) {
        // Skips entries that are not items, and items whose shortcut text is empty.
        if (entry.kind != shell::MenuEntry::Item || !*entry.shortcut)
            continue;
        const QString name = QString::fromLatin1(entry.name);
        auto *action = window.findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << entry.name;
        ASSERT_TRUE(action->isEnabled()) << entry.name;
        // Removes the do-nothing handler wired above, so the only effect of a trigger is the
        // count.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &window, [&reached, name] { ++reached[name]; });
        keys.emplace_back(name, QKeySequence(QString::fromLatin1(entry.shortcut)));
    }
    // Guards against the loop passing vacuously when the layout yields few shortcuts.
    ASSERT_GT(keys.size(), 40u);

    QWidget *form = test::OpenWindow(module.window, state, services.Get(), window);
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_NE(frame, nullptr);
    if (maximised)
        frame->showMaximized();
    test::RunDeferred();
    // A control that takes no typing: there the text-editing keys are the menus' too.
    for (QWidget *control : form->findChildren<QWidget *>())
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) &&
            !ui::IsEditableTextBox(control)) {
            // Takes the first qualifying control in findChildren order.
            control->setFocus(Qt::OtherFocusReason);
            break;
        }
    test::RunDeferred();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(form->isAncestorOf(focus)) << focus->objectName().toStdString();

    for (const auto &[name, sequence] : keys) {
        const size_t helpBefore = services.help.requests.size();
        // Only the first key combination of each sequence is pressed.
        const QKeyCombination pressed = sequence[0];
        QTest::keyClick(QApplication::focusWidget(), pressed.key(), pressed.keyboardModifiers());
        // A key reaches its command either as a counted trigger or, for F1, as a help request, so
        // one trigger plus zero requests makes 1.
        const int runs = reached[name] + int(services.help.requests.size() - helpBefore);
        EXPECT_EQ(runs, 1) << name.toStdString() << " on " << sequence.toString().toStdString();
        // Resetting the count keeps one key's result from carrying over to the next.
        reached[name] = 0;
    }
    // No key may open another subwindow or close the module window.
    EXPECT_EQ(window.findChild<QMdiArea *>()->subWindowList().size(), 1);
    EXPECT_EQ(frame->isMaximized(), maximised);
    EXPECT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, MenuKeysTest,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ModuleWindow, bool>> &shown) {
                             // Produces instance names such as "DonationsMaximised".
                             return std::string(std::get<0>(shown.param).name) +
                                    (std::get<1>(shown.param) ? "Maximised" : "Normal");
                         });

} // namespace
