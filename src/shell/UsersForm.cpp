/*
 * A module window for the Users table. It has a navigator bar over the current user's name and
 * level, and toolbar buttons to add, delete, edit, get help and leave. Accept and Cancel show only
 * while a record is being changed. m_users does all reading and writing: the form starts a change
 * with BeginAdd or BeginEdit, ends it with Save or CancelChange, and redraws from the current row
 * through ShowCurrent. m_mode decides whether the navigator moves and how the two boxes react. In
 * Browse they take no typing; while editing, focus on the level box opens a hidden list of levels.
 */
#include "shell/UsersForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
#include "shared/ToolTipTable.h"
#include "ui/CaptionLabel.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace vestrel::shell {

namespace {

const QString kNoRecord = QStringLiteral("No record");
const QString kEntryError = QStringLiteral("Entry Error");

// Passed to MoveTo as a plain int by the navigator buttons.
enum Where { First, Previous, Next, Last };

} // namespace

// The build order matters. BuildToolbar creates m_tips, which BuildFields registers its widgets
// with. SetEditState and ShowCurrent then use widgets made by both steps.
UsersForm::UsersForm(const QString &systemDbPath, const ui::Services &services, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_users(db::DBEngine::Workspaces(0).OpenDatabase(systemDbPath))
{
    setObjectName(QStringLiteral("UsersForm"));
    setWindowTitle(QStringLiteral("Registered Users"));
    SetHelpContextID(11);
    shared::GreyFace(this);
    QFont face = font();
    face.setPointSizeF(8.25);
    setFont(face);

    BuildToolbar();
    BuildFields();
    SetEditState(false);
    ShowCurrent();
}

UsersForm::~UsersForm() = default;

void UsersForm::BuildToolbar()
{
    // One toolbar button: the member to fill, its object name, its left edge for TwipsRect, a
    // standard icon and the tip number given to WatchButton.
    struct ToolDef
    {
        QToolButton **button;
        const char *name;
        int left;
        QStyle::StandardPixmap icon;
        int tip;
    };
    const ToolDef tools[] = {
        {&m_add, "AddButton", 1980, QStyle::SP_FileIcon, 1},
        {&m_delete, "DeleteButton", 2370, QStyle::SP_TrashIcon, 2},
        {&m_edit, "EditButton", 2760, QStyle::SP_FileDialogDetailedView, 3},
        {&m_help, "HelpButton", 3150, QStyle::SP_MessageBoxQuestion, 6},
        {&m_exit, "ExitButton", 3540, QStyle::SP_DialogCloseButton, 7},
    };

    m_tips = shared::MakeToolTips(this, this, QRect(0, 720, 435, 255), true);

    for (const ToolDef &tool : tools) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setGeometry(ui::TwipsRect(tool.left, 120, 375, 375));
        button->setIcon(style()->standardIcon(tool.icon));
        button->setFocusPolicy(Qt::StrongFocus);
        m_tips->WatchButton(button, tool.tip);
        *tool.button = button;
    }
    // Connected only after the loop has filled every member pointer.
    connect(m_add, &QToolButton::clicked, this, &UsersForm::AddUser);
    connect(m_delete, &QToolButton::clicked, this, &UsersForm::DeleteUser);
    connect(m_edit, &QToolButton::clicked, this, &UsersForm::EditUser);
    connect(m_help, &QToolButton::clicked, this, [this] {
        m_tips->Hide();
        ShowHelp();
    });
    connect(m_exit, &QToolButton::clicked, this, &UsersForm::ExitForm);
    m_tips->WatchHider(this);
}

// Returns the size the list needs. Width is the larger of the designed width and the widest line
// plus both frame edges. Height is the larger of the designed height and the line count times the
// row height plus both edges. Example: seven lines of 15 px with a 1 px frame need 7 × 15 + 2 =
// 107 px.
QSize UsersForm::BuildLevelList()
{
    m_levels = new QListWidget(this);
    m_levels->setObjectName(QStringLiteral("List1"));
    QFont small = font();
    small.setPointSizeF(7.5);
    m_levels->setFont(small);
    m_levels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line's row number is the level that picking it writes, as ChooseLevel shows.
    for (const QString &line : LevelLines())
        new QListWidgetItem(line, m_levels);
    m_levels->hide();
    m_levels->installEventFilter(this);
    // A click writes the level but passes false, so the list stays open.
    connect(m_levels, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ChooseLevel(m_levels->row(item), false); });
    // The seven lines show whole: the list, and the column of boxes above it, grow to the longest line
    // where the designed size is too small for the face.
    m_levels->ensurePolished();
    const int frame = 2 * m_levels->frameWidth();
    return {std::max(ui::Px(3090), m_levels->sizeHintForColumn(0) + frame),
            std::max(ui::Px(1425), m_levels->count() * m_levels->sizeHintForRow(0) + frame)};
}

void UsersForm::BuildFields()
{
    // The list comes first because its size sets the form's fixed size and the width of the boxes
    // above it.
    const QSize column = BuildLevelList();
    const int boxWidth = column.width() - ui::Px(15);
    // Never smaller than the designed size. Otherwise the form grows to the label column plus the
    // list column plus a margin, across and down alike.
    setFixedSize(std::max(ui::Px(4680), ui::Px(1440) + column.width() + ui::Px(150)),
                 std::max(ui::Px(2985), ui::Px(1500) + column.height() + ui::Px(60)));

    m_data = new QWidget(this);
    m_data->setObjectName(QStringLiteral("Data1"));
    m_data->setGeometry(ui::Px(1440), ui::Px(600), boxWidth, ui::Px(300));
    const int arrow = ui::Px(300);
    const struct
    {
        const char *name;
        const char *text;
        int where;
    } moves[] = {{"Data1First", "|<", First},
                 {"Data1Previous", "<", Previous},
                 {"Data1Next", ">", Next},
                 {"Data1Last", ">|", Last}};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(m_data);
        button->setObjectName(QString::fromLatin1(moves[i].name));
        button->setText(QString::fromLatin1(moves[i].text));
        button->setFocusPolicy(Qt::NoFocus);
        // The first two buttons sit at the left, the last two against the right edge. Example: a
        // bar 200 wide with arrow 20 puts them at x = 0, 20, 160 and 180.
        const int x = i < 2 ? i * arrow : m_data->width() - (4 - i) * arrow;
        button->setGeometry(x, 0, arrow, m_data->height());
        const int where = moves[i].where;
        connect(button, &QToolButton::clicked, this, [this, where] { MoveTo(where); });
    }
    m_caption = new ui::CaptionLabel(m_data);
    m_caption->setObjectName(QStringLiteral("Data1Caption"));
    m_caption->setGeometry(2 * arrow, 0, m_data->width() - 4 * arrow, m_data->height());
    m_caption->setAutoFillBackground(true);
    ui::SetBackColor(m_caption, ui::kWhite);
    m_tips->WatchHider(m_data);

    auto *nameLabel = new QLabel(QStringLiteral("Name:"), this);
    nameLabel->setGeometry(ui::TwipsRect(0, 900, 1400, 285));
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *levelLabel = new QLabel(QStringLiteral("Access Level:"), this);
    levelLabel->setGeometry(ui::TwipsRect(0, 1200, 1400, 285));
    levelLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_name = ui::NameMember(new QLineEdit(this), QStringLiteral("Text"), 0);
    m_name->setGeometry(ui::Px(1440), ui::Px(900), boxWidth, ui::Px(285));
    ui::SetTypingLimit(m_name, 30);
    m_level = ui::NameMember(new QLineEdit(this), QStringLiteral("Text"), 1);
    m_level->setGeometry(ui::Px(1440), ui::Px(1200), boxWidth, ui::Px(285));
    // Both boxes are filtered, so eventFilter can block them in Browse and route their keys while
    // editing.
    for (QLineEdit *box : {m_name, m_level}) {
        ui::SetColours(box, ui::kWhite, ui::kTeal);
        box->installEventFilter(this);
        m_tips->WatchHider(box);
    }

    m_levels->setGeometry(ui::Px(1440), ui::Px(1500), column.width(), column.height());

    m_accept = new QPushButton(QStringLiteral("&Accept"), this);
    m_accept->setObjectName(QStringLiteral("AcceptButton"));
    m_accept->setGeometry(ui::TwipsRect(420, 1620, 795, 375));
    m_cancel = new QPushButton(QStringLiteral(" &Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setGeometry(ui::TwipsRect(420, 2100, 795, 375));
    connect(m_accept, &QPushButton::clicked, this, &UsersForm::AcceptUser);
    connect(m_cancel, &QPushButton::clicked, this, &UsersForm::CancelUser);
}

// With no current row, all three are cleared. The caption copies the name box after it is filled.
void UsersForm::ShowCurrent()
{
    if (!m_users.OnRow()) {
        m_name->clear();
        m_level->clear();
        m_caption->clear();
        return;
    }
    const std::optional<int> level = m_users.Level();
    m_shown.Show(m_name, m_users.Name());
    m_shown.Show(m_level, level ? QVariant(*level) : QVariant());
    m_caption->setText(m_name->text());
}

// Used when Save answers Changed. A box that m_shown reports as changed keeps its text and only
// takes in the new stored value through StoredNow; an untouched box shows the stored value afresh.
void UsersForm::ShowStoredAgain()
{
    const std::optional<int> level = m_users.Level();
    const std::pair<QLineEdit *, QVariant> boxes[] = {{m_name, m_users.Name()},
                                                      {m_level, level ? QVariant(*level) : QVariant()}};
    for (const auto &[box, stored] : boxes) {
        if (m_shown.Changed(box))
            m_shown.StoredNow(box, stored);
        else
            m_shown.Show(box, stored);
    }
}

// Help is not in this list, so it stays usable while editing. Turning editing on leaves m_mode to
// the caller, which sets it first; turning editing off returns to Browse.
void UsersForm::SetEditState(bool editing)
{
    for (QToolButton *button : {m_add, m_delete, m_edit, m_exit}) {
        button->setVisible(!editing);
        button->setEnabled(!editing);
    }
    m_data->setEnabled(!editing);
    m_accept->setVisible(editing);
    m_accept->setEnabled(editing);
    m_cancel->setVisible(editing);
    m_cancel->setEnabled(editing);
    if (!editing) {
        m_mode = Browse;
        m_levels->hide();
    }
}

void UsersForm::MoveTo(int where)
{
    // No move with an empty table or while a change is open.
    if (!m_users.HasRows() || m_mode != Browse)
        return;
    switch (where) {
    case First:
        m_users.MoveFirst();
        break;
    case Last:
        m_users.MoveLast();
        break;
    case Previous:
    case Next:
        m_users.Step(where == Previous ? -1 : 1);
        break;
    }
    ShowCurrent();
}

// No mode check here: PreviewKey calls this only while focus is on a browse toolbar button.
void UsersForm::MoveBy(int step)
{
    m_users.Step(step);
    ShowCurrent();
}

void UsersForm::AddUser()
{
    m_tips->Hide();
    // Set before BeginAdd. Any other failure puts Browse back and leaves the boxes as they were.
    m_mode = Adding;
    try {
        m_users.BeginAdd();
    } catch (const db::EngineError &error) {
        // No current record (3021) is passed over and the form goes on, as the users form always has: a new
        // record needs none.
        if (!error.Is(db::ErrorNumber::NoCurrentRecord)) {
            services().boxes.Plain(error.Description());
            m_mode = Browse;
            return;
        }
    }
    m_caption->setText(QStringLiteral("New Record"));
    m_name->clear();
    m_level->clear();
    SetEditState(true);
    m_name->setFocus();
}

void UsersForm::EditUser()
{
    // HasRows is the test here, while DeleteUser tests OnRow.
    if (!m_users.HasRows()) {
        services().boxes.Show(QStringLiteral("No user record to edit."), kNoRecord, ui::MsgIcon::Information);
        return;
    }
    m_tips->Hide();
    // Mode and caption are set before BeginEdit. On failure, ShowCurrent puts the caption back to
    // the user's name.
    m_mode = Editing;
    m_caption->setText(QStringLiteral("Editing Record"));
    try {
        m_users.BeginEdit();
    } catch (const db::EngineError &error) {
        // No current record (3021) is passed over and the form goes on, as the users form always has:
        // Accept then meets the missing row and says so.
        if (!error.Is(db::ErrorNumber::NoCurrentRecord)) {
            services().boxes.Plain(error.Description());
            m_mode = Browse;
            ShowCurrent();
            return;
        }
    }
    SetEditState(true);
    m_name->setFocus();
}

void UsersForm::AcceptUser()
{
    // Names are kept trimmed and upper case: "  smith " is saved as "SMITH".
    const QString name = m_name->text().trimmed().toUpper();
    const std::optional<int> level = ParseLevel(m_level->text());
    if (name.isEmpty() || !level) {
        services().boxes.Show(QStringLiteral("Name and Access Level must have a value"), kEntryError,
                              ui::MsgIcon::Information);
        return;
    }
    try {
        // Save answers with a refusal. Each refusal handled below keeps the form editing with what
        // was typed.
        switch (const UserRefusal refusal = m_users.Save(name, *level)) {
        case UserRefusal::NameTaken:
            services().boxes.Show(UserRefusalText(refusal, name), kEntryError, ui::MsgIcon::Information);
            m_name->setFocus();
            return;
        case UserRefusal::NoAdministrator:
            services().boxes.Show(UserRefusalText(refusal, name), kEntryError, ui::MsgIcon::Information);
            return;
        case UserRefusal::Lost:
            // What was typed stays, to be added by Accept or dropped by Cancel.
            m_mode = Adding;
            m_caption->setText(QStringLiteral("New Record"));
            services().boxes.Error(UserRefusalText(refusal, name));
            return;
        // The row changed underneath the edit, so the boxes are refreshed before the message.
        case UserRefusal::Changed:
            ShowStoredAgain();
            services().boxes.Show(UserRefusalText(refusal, name), QStringLiteral("Registered Users"),
                                  ui::MsgIcon::Exclamation);
            return;
        // These two end the change as a save does: the form goes back to browsing the row as now
        // stored.
        case UserRefusal::LastAdministrator:
        case UserRefusal::None:
            break;
        }
    } catch (const db::EngineError &error) {
        // Nothing was written: what was typed stays for Accept to try again, or Cancel.
        services().boxes.Error(error.Description());
        return;
    }
    SetEditState(false);
    ShowCurrent();
    m_add->setFocus();
}

// Editing ends and the change is dropped before the redraw, so the boxes show the stored row
// again.
void UsersForm::CancelUser()
{
    SetEditState(false);
    m_users.CancelChange();
    ShowCurrent();
    m_add->setFocus();
}

void UsersForm::DeleteUser()
{
    if (!m_users.OnRow()) {
        services().boxes.Show(QStringLiteral("No user record to delete."), kNoRecord,
                              ui::MsgIcon::Information);
        return;
    }
    m_tips->Hide();
    // Read before the delete, so the question and the refusal can still name the user.
    const QString name = m_users.Name();
    try {
        // The Yes/No question, defaulting to No, is handed to DeleteCurrent as a callback and not
        // asked here.
        const UserRefusal refusal = m_users.DeleteCurrent([this, &name] {
            return services().boxes.AskYesDefaultNo(QStringLiteral("Delete ") + name + QStringLiteral("!"),
                                                    QStringLiteral("Delete record"));
        });
        // On this refusal the form is not redrawn. After any other result, or an engine error, the
        // current row is shown.
        if (refusal == UserRefusal::LastAdministrator) {
            services().boxes.Show(UserRefusalText(refusal, name), QStringLiteral("Delete record"),
                                  ui::MsgIcon::Information);
            return;
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    ShowCurrent();
}

void UsersForm::ExitForm()
{
    m_tips->Hide();
    if (m_mode != Browse)
        m_users.CancelChange(); // a pending change is not saved
    hide();
    Unload();
    // Exited is sent last, after the form has hidden and unloaded.
    emit Exited();
}

void UsersForm::OpenLevelList()
{
    // LevelListStart picks the row to highlight from the level box's current text.
    m_levels->setCurrentRow(LevelListStart(m_level->text()));
    m_levels->show();
    m_levels->raise();
    m_levels->setFocus();
}

void UsersForm::ChooseLevel(int level, bool focusAccept)
{
    // A negative row, which currentRow gives when no row is current, writes nothing.
    if (level < 0)
        return;
    m_level->setText(QString::number(level));
    // From the keyboard the choice is final: focus goes to Accept and the list closes.
    if (focusAccept) {
        m_accept->setFocus();
        m_levels->hide();
    }
}

bool UsersForm::NameBoxKey(QKeyEvent *event)
{
    const int key = event->key();
    // Enter or Down moves to the level box, whose focus then opens the list.
    if (ui::IsEnterKey(key) || key == Qt::Key_Down) {
        m_level->setFocus();
        return true;
    }
    if (key == Qt::Key_PageDown) {
        m_accept->setFocus();
        return true;
    }
    return ui::TypeCapital(m_name, event);
}

// True for the keys it takes. Keys with no text, such as Left, Right or Home, still reach the box.
bool UsersForm::LevelBoxKey(QKeyEvent *event)
{
    const int key = event->key();
    if (ui::IsEnterKey(key) || key == Qt::Key_Down) {
        AcceptUser();
        return true;
    }
    if (key == Qt::Key_PageDown) {
        m_accept->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        m_name->setFocus();
        return true;
    }
    // The level comes only from the list of the seven levels.
    return !event->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

bool UsersForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name || watched == m_level) {
        auto *box = static_cast<QLineEdit *>(watched);
        // In Browse a click moves focus to Add and is swallowed, and typing, Backspace and Delete
        // are swallowed too.
        if (m_mode == Browse) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
                m_add->setFocus();
                return true;
            }
            if (event->type() == QEvent::KeyPress) {
                const auto *key = static_cast<QKeyEvent *>(event);
                return !key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
                       key->key() == Qt::Key_Delete;
            }
            return false;
        }
        // Returns false, so the box still receives its focus event after the list has opened.
        if (event->type() == QEvent::FocusIn && box == m_level) {
            OpenLevelList();
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            return box == m_name ? NameBoxKey(static_cast<QKeyEvent *>(event))
                                 : LevelBoxKey(static_cast<QKeyEvent *>(event));
        return false;
    }
    if (watched == m_levels) {
        // The list hides as soon as it loses focus.
        if (event->type() == QEvent::FocusOut) {
            m_levels->hide();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (ui::IsEnterKey(key->key())) {
                ChooseLevel(m_levels->currentRow(), true);
                return true;
            }
            if (!key->text().isEmpty()) {
                m_levels->hide();
                m_accept->setFocus(); // not the level box, which would open the list again
                return true;
            }
        }
        return false;
    }
    return ui::ModuleWindow::eventFilter(watched, event);
}

bool UsersForm::PreviewKey(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    const int key = event->key();
    // Escape closes an open level list first. Otherwise it leaves the form, dropping any pending
    // change.
    if (key == Qt::Key_Escape) {
        if (focus == m_levels) {
            m_levels->hide();
            m_accept->setFocus();
            return true;
        }
        ExitForm();
        return true;
    }
    const bool onBrowseButton = focus == m_add || focus == m_delete || focus == m_edit || focus == m_exit;
    // Ctrl+Left or Ctrl+Right on a browse toolbar button steps one user back or forward.
    if ((event->modifiers() & Qt::ControlModifier) && onBrowseButton &&
        (key == Qt::Key_Left || key == Qt::Key_Right)) {
        MoveBy(key == Qt::Key_Left ? -1 : 1);
        return true;
    }
    // A bare Enter presses the button with focus. With a modifier, or when PressFocusedButton
    // returns false, the key is not taken.
    return ui::IsEnterKey(key) && event->modifiers() == Qt::NoModifier && ui::PressFocusedButton(this);
}

} // namespace vestrel::shell
