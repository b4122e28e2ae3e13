#pragma once

#include "ui/RecordMode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <span>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace vestrel::ui {
class ToolTipController;
}

namespace vestrel::shared {

// A button of a record window's toolbar: its name, its slot counted from the left (two buttons may share one,
// the one shown at a time), its picture, its tip code (0 none), the key that runs it in view mode while it
// shows (0 none) and its command.
struct ToolSlot
{
    QString name;
    int slot = 0;
    QStyle::StandardPixmap icon = QStyle::SP_FileIcon;
    int tip = 0;
    int key = 0;
    std::function<void()> command;
};

// The commands of the toolbar's own buttons and of the edit bar.
enum class ToolCommand {
    Add,
    Edit,
    Find,
    Sort,
    Delete,
    Report,
    NotePad,
    PastYear,
    CurrentYear,
    Help,
    Exit,
    Accept,
    Cancel,
};

// A command button of a record window's toolbar in its slot, counted from the left (Past Year and Current
// Year share one, the one shown at a time). The toolbar knows each command's button: its name and picture;
// it runs the command through ToolbarHost::RunTool.
struct ToolAt
{
    ToolCommand command;
    int slot = 0;
    // Out of sight until the window shows it (Delete where a window has none, Current Year).
    bool hidden = false;
};

// How a window's toolbar differs from the register windows' own; the defaults are theirs, but for the note
// pad, the hover and the help tip, which the frame takes from each window's traits.
struct ToolbarLook
{
    // The note pad's member on the toolbar (the other is on the edit bar).
    int notePad = 0;
    // A hover on a button gives it the focus in view mode and marks the focused button.
    bool hoverTakesFocus = false;
    // The past year's label and the count of records follow the slots.
    bool yearAndCount = true;
    // Slot 0's left edge, the buttons' top, their size and the pitch of the slots (twips).
    int left = 60;
    int top = 38;
    int size = 375;
    int pitch = 390;
    const char *notePadName = "NotePadButton";
    // The window has the Accept and Cancel bar. Without it the one note pad, on the toolbar, takes the plain
    // name, without a member, and that name's tip.
    bool editBar = true;
    // HelpButton has its tip (the frame's windows give it one only where a hover gives the focus).
    bool helpTip = true;
    // The left edge of the count of records (twips) where the window shows the past year's label among its
    // own controls: the toolbar then has none. 0: the count follows the toolbar's label of the past year.
    int countLeft = 0;
};

// What the toolbar asks of its window: the record mode (the pointer gives a button the focus in view mode
// only) and to run the command of one of its own buttons.
class ToolbarHost
{
public:
    virtual ~ToolbarHost() = default;
    // Asked as the pointer moves over a watched button, before the toolbar gives it the focus.
    virtual ui::RecordMode ToolbarMode() const = 0;
    // Runs on a click of a button the toolbar built itself; the toolbar does nothing before or after it.
    virtual void RunTool(ToolCommand command) = 0;
};

// The two bars over a record window: the toolbar of its record commands, built from the slots the window
// states (and the buttons of its own it adds), with the past year's label and the count of records, and the
// Accept and Cancel bar that covers the commands while a record is added or edited. It enables its buttons by
// mode and, on the windows whose look asks for it, gives a button the pointer moves over the focus
// (ui::FocusOnHover) and marks the focused button.
class RecordToolbar : public QObject
{
public:
    // Builds both bars in the window (the edit bar hidden); Report starts disabled.
    RecordToolbar(QWidget *window, ToolbarHost &host, std::span<const ToolAt> tools, ToolbarLook look);

    // The height of either bar (twips); the window lays out below it.
    static constexpr int kHeight = 450;

    QWidget *Bar() const { return m_bar; }
    // Null where the window's look has no edit bar.
    QWidget *EditBar() const { return m_editBar; }
    QPushButton *AcceptButton() const { return m_acceptButton; }
    QPushButton *CancelButton() const { return m_cancelButton; }
    QToolButton *CalendarButton() const { return m_calendarButton; }
    QToolButton *SpCharButton() const { return m_spCharButton; }
    // A toolbar button the window stated; null for a command it has no slot for.
    QToolButton *Button(ToolCommand command) const;
    QToolButton *FindButton() const { return Button(ToolCommand::Find); }
    // True when the toolbar button of that name shows.
    bool Shows(const QString &name) const;

    // A window's own button in a slot; it takes its place in the Tab order by slot.
    QToolButton *AddTool(ToolSlot tool);
    // A command button of the window's own at the toolbar's right end (its width in twips): it goes out
    // while a record is typed (before Accept comes in, as it may share Accept's access key).
    QPushButton *AddAtToolbarEnd(const QString &name, const QString &text, int width,
                                 const std::function<void()> &command);
    // Places the buttons left to right in the order named (Current Year on Past Year's place).
    void Arrange(const QStringList &leftToRight);
    // Moves every button so slot 0's left edge and the buttons' top stand there (pixels), the slots at the
    // look's pitch: for a window that lays out controls of its own on Bar() before them. The edit bar, the
    // past year's label, the count and the buttons at the end stay where they are.
    void MoveSlots(int left, int top);
    // Runs the command of the shown button of the slots that the key runs; false when none does.
    bool RunKey(int key);

    // Watches the tips of both bars' buttons and of the window's `other` button (which the pointer gives no
    // focus) in order of their codes, and hides the tip over the bars themselves. The bars' own buttons take
    // the code tips' table gives their names (none where it names none); the buttons a window added, and
    // `other`, the codes the window gave them.
    void Ready(ui::ToolTipController &tips, QWidget *other, int otherTip);

    // The edit bar comes in over the commands (the window's buttons at the end go out first), or goes.
    void ShowEditBar();
    void HideEditBar();
    void EnableEndButtons(bool enabled);
    void ShowCount(int records);
    // The past year's label (where the toolbar has it), and Current Year in the place of Past Year, while a
    // past year shows.
    void ShowYear(const QString &pastYear, bool past);
    void SetReportEnabled(bool enabled);
    void FocusAddButton();
    // The toolbar across the window's width, the window's end buttons at its right edge, the edit bar on top.
    void Fit(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolbar(std::span<const ToolAt> tools);
    void BuildEditBar();
    void BuildCount(int left);
    QToolButton *Tool(const QString &name) const;
    int SlotLeft(int slot) const { return m_look.left + slot * m_look.pitch; }
    QToolButton *ToolButton(QWidget *bar, const QString &name, int left, QStyle::StandardPixmap icon) const;
    QString NotePadName(int member) const;

    QWidget *m_window;
    ToolbarHost &m_host;
    const ToolbarLook m_look;
    QWidget *m_bar = nullptr;
    // The record commands lie under the edit bar; while it is shown they take neither clicks nor the focus.
    QWidget *m_commands = nullptr;
    QWidget *m_editBar = nullptr;
    std::vector<std::pair<ToolCommand, QToolButton *>> m_buttons;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QToolButton *m_calendarButton = nullptr;
    QToolButton *m_spCharButton = nullptr;
    QLabel *m_lblPastFiles = nullptr;
    QLabel *m_totalRecords = nullptr;
    QWidget *m_other = nullptr;
    std::vector<ToolSlot> m_tools;
    std::vector<QPointer<QPushButton>> m_end;
    // The button that shows the focus mark.
    QPointer<QToolButton> m_marked;
};

} // namespace vestrel::shared
