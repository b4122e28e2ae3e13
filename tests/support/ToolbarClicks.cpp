/*
 * Checks toolbar buttons with real mouse events sent to the offscreen window's handle at each
 * button's centre. CheckToolbarClicks builds a fresh window for each act through Ready and takes a
 * Mark of the service logs' sizes. After the act it compares the Outcome strings from before and
 * after. Outcome joins the window's own state, whether the form is shown, and every service entry
 * past the Mark, so a key press and a click can be compared as one string.
 */
#include "support/ToolbarClicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace vestrel::test {

namespace {

// What the window and the services show after an act: the window's state, then the boxes, dialogs, help
// topics and programs started since `from`.
struct Mark
{
    // These are counts, not contents: Outcome lists only the entries at or past these indexes.
    std::size_t boxes = 0;
    std::size_t dialogs = 0;
    std::size_t help = 0;
    std::size_t starts = 0;
};

Mark MarkOf(const FakeServices &services)
{
    return {services.boxes.Boxes().size(), services.modal.Shown().size(), services.help.requests.size(),
            services.launcher.starts.size()};
}

QString Outcome(FakeServices &services, const Mark &from, const ToolbarWindow &window, QWidget &form)
{
    // For example, a click that opens one box while the form stays up gives "<state> | shown | box
    // <text>".
    QStringList out{window.state(form), form.isVisible() ? QStringLiteral("shown") : QStringLiteral("closed")};
    for (std::size_t i = from.boxes; i < services.boxes.Boxes().size(); ++i)
        out << QStringLiteral("box ") + services.boxes.Boxes()[i].text;
    for (std::size_t i = from.dialogs; i < services.modal.Shown().size(); ++i)
        out << QStringLiteral("dialog ") + services.modal.Shown()[i];
    for (std::size_t i = from.help; i < services.help.requests.size(); ++i)
        out << QStringLiteral("help %1").arg(services.help.requests[i].context);
    for (std::size_t i = from.starts; i < services.launcher.starts.size(); ++i)
        out << QStringLiteral("started ") + services.launcher.starts[i].program;
    return out.join(QStringLiteral(" | "));
}

// A fresh window, shown and active, put where the button shows; with the outcome before the act.
std::unique_ptr<QWidget> Ready(FakeServices &services, const ToolbarWindow &window, const ToolbarButton &row,
                               QString &before, Mark &mark)
{
    std::unique_ptr<QWidget> form = window.make();
    form->show();
    QApplication::setActiveWindow(form.get());
    // row.before runs before the mark is taken, so its effects are not counted as part of the act.
    // row.answers is queued after the before string is built.
    if (row.before)
        row.before(*form);
    mark = MarkOf(services);
    before = Outcome(services, mark, window, *form);
    if (row.answers)
        row.answers(services);
    return form;
}

} // namespace

void MouseClick(QWidget *control)
{
    QWidget *top = control->window();
    QWindow *handle = top->windowHandle();
    // A control without a native window, or a hidden one, cannot take events through the window
    // handle.
    if (!handle || !control->isVisible()) {
        ADD_FAILURE() << control->objectName().toStdString() << " is not on a shown window";
        return;
    }
    // The centre is mapped into the top-level window's coordinates, because QTest sends events to
    // the window handle.
    const QPoint at = control->mapTo(top, control->rect().center());
    QTest::mouseMove(handle, at);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
}

void ExpectToolbarTakesMouse(QWidget *toolbar)
{
    if (!toolbar || !toolbar->isVisible()) {
        ADD_FAILURE() << "no toolbar in sight";
        return;
    }
    QWidget *top = toolbar->window();
    QWindow *handle = top->windowHandle();
    // Counts the buttons tried, so a toolbar with no visible, enabled button fails.
    int pressed = 0;
    for (QAbstractButton *button : toolbar->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        // pressed is emitted on the press itself. Releasing off the button means it is not
        // clicked, so no act runs.
        bool reached = false;
        const QMetaObject::Connection seen =
            QObject::connect(button, &QAbstractButton::pressed, [&reached] { reached = true; });
        const QPoint at = button->mapTo(top, button->rect().center());
        QTest::mouseMove(handle, at);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        // Released at the window's corner, off every button.
        const QPoint away(top->width() - 1, top->height() - 1);
        QTest::mouseMove(handle, away);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, away);
        QObject::disconnect(seen);
        EXPECT_TRUE(reached) << button->objectName().toStdString() << " ignores the mouse";
        ++pressed;
    }
    EXPECT_GT(pressed, 0) << "no button on " << toolbar->objectName().toStdString();
}

void CheckToolbarClicks(FakeServices &services, const ToolbarWindow &window,
                        const std::vector<ToolbarButton> &buttons)
{
    for (const ToolbarButton &row : buttons) {
        SCOPED_TRACE(row.button.toStdString());
        QString keyed;
        // A row with a key is tried twice, each time on its own fresh window: once by key, then by
        // mouse. The two outcomes must match.
        if (row.key != Qt::Key_unknown) {
            QString before;
            Mark mark;
            std::unique_ptr<QWidget> form = Ready(services, window, row, before, mark);
            QWidget *focused = QApplication::focusWidget();
            // The key goes to the focused widget when it is inside the form, and to the form
            // otherwise.
            QTest::keyClick(focused && form->isAncestorOf(focused) ? focused : form.get(), row.key);
            keyed = Outcome(services, mark, window, *form);
            EXPECT_NE(keyed.toStdString(), before.toStdString()) << "the key does nothing";
        }
        QString before;
        Mark mark;
        std::unique_ptr<QWidget> form = Ready(services, window, row, before, mark);
        auto *button = form->findChild<QWidget *>(row.button);
        if (!button) {
            ADD_FAILURE() << "no button " << row.button.toStdString();
            // The row is skipped after the failure, since there is nothing to click.
            continue;
        }
        MouseClick(button);
        const QString clicked = Outcome(services, mark, window, *form);
        EXPECT_NE(clicked.toStdString(), before.toStdString()) << "the click does nothing";
        // A row without a key is checked only for containing its expected text.
        if (row.key != Qt::Key_unknown)
            EXPECT_EQ(clicked.toStdString(), keyed.toStdString());
        else
            EXPECT_TRUE(clicked.contains(row.expected)) << clicked.toStdString();
    }
}

} // namespace vestrel::test
