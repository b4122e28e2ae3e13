#include "ui/DropList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vestrel;

namespace {

struct Window
{
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QLineEdit *before = new QLineEdit(form.get());
    QComboBox *combo = new QComboBox(form.get());

    Window(ui::DropWhen when, bool editable, int entries)
    {
        auto *layout = new QVBoxLayout(form.get());
        layout->addWidget(before);
        layout->addWidget(combo);
        combo->setEditable(editable);
        for (int i = 0; i < entries; ++i)
            combo->addItem(QStringLiteral("Entry %1").arg(i));
        ui::DropsOpenOnFocus(combo, when);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        before->setFocus();
    }
    bool Open() const
    {
        QApplication::processEvents();
        return combo->view()->isVisible();
    }
};

} // namespace

// The list opens when the user comes to the box, never when the focus comes back to it from its own list or
// another window, and not with nothing in it.
TEST(DropsOpenOnFocus, OpensOnlyWhenTheUserComesToTheBox)
{
    struct Case
    {
        const char *name;
        ui::DropWhen when;
        Qt::FocusReason reason;
        int entries;
        bool opens;
    };
    const Case cases[] = {
        {"Tab", ui::DropWhen::Entering, Qt::TabFocusReason, 3, true},
        {"Enter moving on", ui::DropWhen::Entering, Qt::OtherFocusReason, 3, true},
        {"back from the list", ui::DropWhen::Entering, Qt::PopupFocusReason, 3, false},
        {"back from another window", ui::DropWhen::Entering, Qt::ActiveWindowFocusReason, 3, false},
        {"first focus of a shown window", ui::DropWhen::EnteringOrShown, Qt::ActiveWindowFocusReason, 3,
         true},
        {"empty list", ui::DropWhen::Entering, Qt::TabFocusReason, 0, false},
    };
    for (const Case &c : cases) {
        Window w(c.when, false, c.entries);
        w.combo->setFocus(c.reason);
        EXPECT_EQ(w.Open(), c.opens) << c.name;
    }
}

TEST(DropsOpenOnFocus, ReturningFromAnotherWindowDoesNotReopenAShownWindowsBox)
{
    Window w(ui::DropWhen::EnteringOrShown, false, 3);
    w.combo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.Open());
    w.combo->hidePopup();
    QApplication::processEvents();
    // The window loses the focus to another window and gets it back; the box keeps the focus meanwhile, so
    // the events are sent as the window system would (setFocus on the focused box sends none).
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w.combo, &away);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w.combo, &back);
    EXPECT_FALSE(w.Open());
}

// A click into an editable box opens the list when the button is up: opened on the press, the release
// would close it again at once.
TEST(DropsOpenOnFocus, AClickIntoAnEditableBoxOpensOnRelease)
{
    Window w(ui::DropWhen::Entering, true, 3);
    w.combo->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(w.Open());
    QTest::mouseRelease(w.combo->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(w.Open());
}
