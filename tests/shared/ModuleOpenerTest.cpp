#include "shared/ModuleOpener.h"

#include "support/FakeServices.h"
#include "ui/FormBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::WhenOpen;

namespace {

// A record window whose Exit unloads and says so, as the module forms' do.
class Window : public ui::ModuleWindow, public ui::RecordWindow
{
public:
    explicit Window(const ui::Services &services) : ModuleWindow(services)
    {
        setWindowTitle(QStringLiteral("Records"));
        auto *add = new QPushButton(QStringLiteral("Add"), this);
        add->setObjectName(QStringLiteral("AddButton"));
    }
    bool EditPending() const override { return editing; }
    bool editing = false;
    int *exits = nullptr;

protected:
    void ExitRequested() override
    {
        Unload();
        if (exits)
            ++*exits;
    }
};

struct Opening
{
    test::TempFolders folders;
    test::FakeServices services{folders};
    QMdiArea area;
    int made = 0;
    int restored = 0;
    int exits = 0;
    bool loads = true;
    WhenOpen whenOpen = WhenOpen::BringForward;
    std::function<void()> open;

    explicit Opening(bool inMainWindow = true)
    {
        area.resize(800, 600);
        area.show();
        shared::WindowHost host;
        // As the main window's ShowChild: a frame of its own, deleted when it closes.
        if (inMainWindow)
            host.showChild = [this](QWidget *form) {
                for (QMdiSubWindow *frame : area.subWindowList())
                    if (frame->widget() == form)
                        return;
                area.addSubWindow(form)->setAttribute(Qt::WA_DeleteOnClose);
            };
        host.restoreMainPanel = [this] { ++restored; };
        shared::ModuleWindowMaker maker;
        maker.make = [this](const shared::WindowHost &) -> ui::ModuleWindow * {
            if (!loads)
                return nullptr;
            ++made;
            auto *window = new Window(services);
            window->exits = &exits;
            return window;
        };
        maker.whenOpen = [this](const ui::ModuleWindow &) { return whenOpen; };
        maker.focus = QStringLiteral("AddButton");
        open = shared::MakeModuleOpener(std::move(host), std::move(maker));
    }
    ~Opening() { Settle(); }
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    Window *Shown() const
    {
        const auto frames = area.subWindowList();
        return frames.size() == 1 ? static_cast<Window *>(frames.front()->widget()) : nullptr;
    }
};

} // namespace

// One window per opener, maximised with its first control focused; a second opening brings it forward as
// it is; once closed it is deleted with its frame and the next opening makes a new one.
TEST(ModuleOpener, KeepsOneWindowThatGoesWhenItCloses)
{
    Opening o;
    o.open();
    QPointer<Window> first = o.Shown();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->parentWidget()->isMaximized());
    EXPECT_EQ(first->focusWidget(), first->findChild<QWidget *>(QStringLiteral("AddButton")));
    first->editing = true;
    o.open();
    EXPECT_EQ(o.Shown(), first.data());
    EXPECT_EQ(o.made, 1);

    // A record being changed keeps it open; then its Exit closes it and it is gone.
    o.services.boxes.Answer(ui::MsgAnswer::OK);
    EXPECT_FALSE(first->parentWidget()->close());
    EXPECT_EQ(o.services.boxes.Last().text, QString::fromLatin1(ui::kPendingEditText));
    first->editing = false;
    first->Unload();
    Opening::Settle();
    EXPECT_FALSE(first);
    EXPECT_TRUE(o.area.subWindowList().isEmpty());
    o.open();
    EXPECT_EQ(o.made, 2);
    EXPECT_NE(o.Shown(), nullptr);
}

// A window made afresh at every opening is closed through its Exit first, and the new one is the only one
// on show; a record being changed is never dropped: it is said, and that window comes forward unchanged.
TEST(ModuleOpener, MakesAfreshButKeepsARecordBeingChanged)
{
    Opening o;
    o.whenOpen = WhenOpen::MakeAfresh;
    o.open();
    QPointer<Window> first = o.Shown();
    ASSERT_TRUE(first);
    o.open();
    EXPECT_EQ(o.exits, 1);
    Opening::Settle();
    EXPECT_FALSE(first);
    QPointer<Window> second = o.Shown();
    ASSERT_TRUE(second);
    EXPECT_EQ(o.made, 2);

    second->editing = true;
    o.services.boxes.Answer(ui::MsgAnswer::OK);
    o.open();
    EXPECT_EQ(o.services.boxes.Last().text, QString::fromLatin1(ui::kPendingEditText));
    EXPECT_EQ(o.services.boxes.Last().title, QStringLiteral("Records"));
    Opening::Settle();
    EXPECT_EQ(o.Shown(), second.data());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(o.made, 2);
    second->editing = false;
}

// Outside the main window (no host frame) the window deletes itself as well; a load that fails shows
// nothing and brings the main panel back.
TEST(ModuleOpener, OnItsOwnAndWhenTheLoadFails)
{
    Opening o(false);
    o.open();
    QPointer<ui::ModuleWindow> alone;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = dynamic_cast<Window *>(w))
            alone = window;
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->isVisible());
    alone->Unload();
    Opening::Settle();
    EXPECT_FALSE(alone);

    o.loads = false;
    o.open();
    EXPECT_EQ(o.restored, 1);
    EXPECT_EQ(o.made, 1);
}

// A dialog on its own beside the main window: one at a time, over its owner and not maximised; once it has
// closed, the next opening makes a new one, while one only hidden for a time comes back as it is.
TEST(ModuleOpener, KeepsOneDialogOnItsOwn)
{
    test::TempFolders folders;
    test::FakeServices services{folders};
    QWidget owner;
    int made = 0;
    int restored = 0;
    bool loads = true;
    shared::WindowHost host;
    host.owner = &owner;
    host.restoreMainPanel = [&restored] { ++restored; };
    shared::OwnWindowMaker maker;
    maker.make = [&](const shared::WindowHost &window) -> ui::FormDialog * {
        if (!loads)
            return nullptr;
        ++made;
        auto *dialog = new ui::FormDialog(services.Get(), window.owner);
        auto *add = new QPushButton(QStringLiteral("Add"), dialog);
        add->setObjectName(QStringLiteral("AddButton"));
        return dialog;
    };
    maker.focus = QStringLiteral("AddButton");
    const auto open = shared::MakeModuleOpener(host, maker);

    open();
    QPointer<ui::FormDialog> first = owner.findChild<ui::FormDialog *>();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isMaximized());
    EXPECT_EQ(first->focusWidget(), first->findChild<QWidget *>(QStringLiteral("AddButton")));
    first->hide();
    open();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(first->isVisible());

    // Closed, it goes; an opening before its deletion already makes the next.
    first->Unload();
    open();
    Opening::Settle();
    EXPECT_FALSE(first);
    EXPECT_EQ(made, 2);
    ASSERT_EQ(owner.findChildren<ui::FormDialog *>().size(), 1);
    EXPECT_TRUE(owner.findChild<ui::FormDialog *>()->isVisible());

    owner.findChild<ui::FormDialog *>()->Unload();
    Opening::Settle();
    loads = false;
    open();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(made, 2);
}
