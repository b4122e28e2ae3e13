#include "shared/RecordToolbar.h"
#include "shared/ToolBarParts.h"
#include "ui/ToolTipController.h"

#include <QApplication>
#include <QEnterEvent>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace vestrel;
using namespace vestrel::shared;

namespace {

class Host : public ToolbarHost
{
public:
    ui::RecordMode ToolbarMode() const override { return ui::RecordMode::ViewMode; }
    void RunTool(ToolCommand command) override { run.push_back(command); }
    std::vector<ToolCommand> run;
};

constexpr ToolAt kTools[] = {
    {ToolCommand::Add, 0},     {ToolCommand::Edit, 1}, {ToolCommand::Help, 2},
    {ToolCommand::NotePad, 3}, {ToolCommand::Exit, 4},
};

// The code a hover over the named button leaves with the tips (0: the button has no tip).
int HoverCode(QWidget &window, ui::ToolTipController &tips, const QString &name)
{
    auto *button = window.findChild<QWidget *>(name);
    EXPECT_NE(button, nullptr) << name.toStdString();
    if (!button)
        return -1;
    tips.SetCode(0);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    return tips.Code();
}

} // namespace

// The bars' own buttons take the codes the window's table gives their names, whatever those codes are; a
// button the table names not has no tip, and a button the window adds keeps the code it gave.
TEST(RecordToolbar, TheBarsButtonsTakeTheCodesOfTheWindowsTable)
{
    QWidget window;
    const std::vector<ui::ToolTipEntry> table = {
        {40, QStringLiteral("AddButton"), 400, QStringLiteral("New")},
        {41, QStringLiteral("HelpButton"), 400, QStringLiteral("Help")},
        {42, QStringLiteral("NotePadButton(1)"), 745, QStringLiteral("Note Pad")},
        {43, QStringLiteral("NotePadButton(0)"), 745, QStringLiteral("Note Pad")},
        {44, QStringLiteral("CalendarButton"), 735, QStringLiteral("Calendar")},
        {45, QStringLiteral("OwnButton"), 400, QStringLiteral("Own")},
    };
    ui::ToolTipController *tips = MakeToolTips(&window, &window, QRect(0, 500, 435, 255), false, table);
    Host host;
    ToolbarLook look;
    look.notePad = 1;
    RecordToolbar toolbar(&window, host, kTools, look);
    toolbar.AddTool({QStringLiteral("OwnButton"), 5, QStyle::SP_FileIcon, 7, 0, [] {}});
    toolbar.Ready(*tips, nullptr, 0);

    const struct
    {
        const char *button;
        int code;
    } cases[] = {
        {"AddButton", 40},        {"HelpButton", 41},     {"NotePadButton(1)", 42},
        {"NotePadButton(0)", 43}, {"CalendarButton", 44}, {"EditButton", 0},
        {"ExitButton", 0},        {"SpCharButton", 0},    {"OwnButton", 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HoverCode(window, *tips, QString::fromLatin1(c.button)), c.code) << c.button;
}

// Help has a tip only where the look gives it one, whether or not a hover gives the focus; a window with no
// edit bar has one note pad, under the plain name and that name's tip.
TEST(RecordToolbar, HelpAndTheSoleNotePadTakeTheirTipsByTheLook)
{
    const std::vector<ui::ToolTipEntry> table = {
        {6, QStringLiteral("HelpButton"), 400, QStringLiteral("Help")},
        {22, QStringLiteral("NotePadButton"), 745, QStringLiteral("Note Pad")},
    };
    const struct
    {
        bool hover;
        bool helpTip;
        int help;
    } cases[] = {{false, false, 0}, {false, true, 6}, {true, false, 0}, {true, true, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "hover " << c.hover << ", helpTip " << c.helpTip);
        QWidget window;
        ui::ToolTipController *tips = MakeToolTips(&window, &window, QRect(0, 500, 435, 255), false, table);
        Host host;
        ToolbarLook look;
        look.hoverTakesFocus = c.hover;
        look.helpTip = c.helpTip;
        look.editBar = false;
        RecordToolbar toolbar(&window, host, kTools, look);
        toolbar.Ready(*tips, nullptr, 0);
        EXPECT_EQ(HoverCode(window, *tips, QStringLiteral("HelpButton")), c.help);
        EXPECT_EQ(HoverCode(window, *tips, QStringLiteral("NotePadButton")), 22);
        EXPECT_EQ(toolbar.EditBar(), nullptr);
    }
}
