/*
 * Builds and runs the "Ministry Table" dialog. It has a picture-button toolbar for browsing and an
 * Accept/Cancel bar for editing, a combo listing the ministries by name with their id as item
 * data, and ten boxes naming a ministry's extra fields. EnterEditMode and LeaveEditMode swap which
 * controls show, and m_mode gates every command: Add, Edit, Delete and Open act only in view mode,
 * Accept and Cancel only outside it. Load must succeed before any command, since it opens m_db,
 * over which each command builds a MinistryStore and shows any engine error in a message box.
 * MakeMinistryOpener ties the table and the members window together so each can bring the other
 * back.
 */
#include "ministries/MinistryForm.h"

#include "datastore/DbCreator.h"
#include "db/EngineError.h"
#include "ministries/MinistryOpenForm.h"
#include "ministries/rules/StipendBook.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/StateContext.h"
#include "shared/ToolBarParts.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/FirstKey.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace vestrel::ministries {

namespace {

// Titles shared by every message of the Edit and Delete commands.
const QString kEditTitle = QStringLiteral("Edit Ministry");
const QString kDeleteTitle = QStringLiteral("Delete Ministry");

// One caption per extra field, in the order of m_labels. BuildFields widens the whole caption
// column to the widest of them.
constexpr std::array<const char *, kExtraFields> kLabelCaptions{
    "1st Date Field:", "2nd Date Field:", "1st Currency Field:", "2nd Currency Field:", "1st Text Field:",
    "2nd Text Field:", "3rd TextField:",  "4th TextField:",      "5th Text Field:",     "6th Text Field:"};

// The first character typed with the caret at the start replaces the whole text, in capitals. The caret is
// the cursor: a text selected on entry (cursor at its end) is typed over as it is.
bool TypeOverFromStart(QLineEdit *box, const QKeyEvent *event)
{
    return ui::TypeFirstKey(box, event, ui::FirstKey::CapitalAccentAtEnd, ui::Caret::Cursor);
}

} // namespace

// BuildToolbar runs before BuildFields because BuildFields hands its frame to m_tips. The window
// is centred only after BuildFields has widened it.
MinistryForm::MinistryForm(const startup::AppState &state, const ui::Services &services,
                           std::function<void()> restoreMainPanel, QWidget *parent)
    : ui::FormDialog(services, parent), m_state(state), m_restoreMainPanel(std::move(restoreMainPanel))
{
    // Designed size, which BuildFields may widen but never narrows.
    shared::FixedDialog(this, QStringLiteral("MinistryForm"), QStringLiteral("Ministry Table"), 4395, 5025);
    SetHelpContextID(1201);
    BuildToolbar();
    BuildFields();
    LeaveEditMode();
    shared::CentreForm(*this, services.screen);
}

MinistryForm::~MinistryForm() = default;

void MinistryForm::BuildToolbar()
{
    m_tips = shared::MakeToolTips(this, this, QRect(0, 600, 435, 255), true);

    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("ButtonBarPict"));
    m_toolBar->setGeometry(ui::TwipsRect(0, 180, 2715, 375));
    // Buttons stand 390 apart and are 375 wide. Report and Help have no command here: they are
    // wired below, because they must hide the tip and Report must check that an opener was given.
    const struct
    {
        const char *name;
        int left;
        QStyle::StandardPixmap icon;
        int tip;
        void (MinistryForm::*command)();
    } tools[] = {
        {"AddButton", 0, QStyle::SP_FileIcon, 1, &MinistryForm::AddMinistry},
        {"DeleteButton", 390, QStyle::SP_TrashIcon, 2, &MinistryForm::DeleteMinistry},
        {"EditButton", 780, QStyle::SP_FileDialogDetailedView, 3, &MinistryForm::EditMinistry},
        {"OpenButton", 1170, QStyle::SP_DirOpenIcon, 26, &MinistryForm::OpenMinistry},
        {"ReportButton", 1560, QStyle::SP_FileDialogListView, 8, nullptr},
        {"HelpButton", 1950, QStyle::SP_MessageBoxQuestion, 6, nullptr},
        {"ExitButton", 2340, QStyle::SP_DialogCloseButton, 7, &MinistryForm::ExitForm},
    };
    for (const auto &tool : tools) {
        QToolButton *button =
            shared::PictureButton(m_toolBar, QString::fromLatin1(tool.name), QRect(tool.left, 0, 375, 375),
                                  tool.icon, m_tips, tool.tip);
        // A null command leaves the button unconnected at this point.
        if (tool.command)
            connect(button, &QToolButton::clicked, this, tool.command);
    }
    // The loop keeps no pointers, so the buttons needed later are found again by the object names
    // given above.
    m_addButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("AddButton"));
    m_openButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("OpenButton"));
    m_reportButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("ReportButton"));
    // Open and Report stay disabled until SetMembersOpener or SetReportOpener hands over a
    // non-empty callable.
    m_openButton->setEnabled(false);
    m_reportButton->setEnabled(false);
    connect(m_reportButton, &QToolButton::clicked, this, [this] {
        m_tips->Hide();
        if (m_openReport)
            m_openReport();
    });
    connect(m_toolBar->findChild<QToolButton *>(QStringLiteral("HelpButton")), &QToolButton::clicked, this,
            [this] {
                m_tips->Hide();
                ShowHelp();
            });

    // The edit bar covers the toolbar's strip; only one of the two shows at a time.
    m_editBar = new QWidget(this);
    m_editBar->setObjectName(QStringLiteral("AcceptCancelPict"));
    m_editBar->setGeometry(ui::TwipsRect(0, 150, 4395, 435));
    m_acceptButton = shared::CommandButton(m_editBar, QStringLiteral("AcceptButton"),
                                           QStringLiteral(" &Accept"), ui::TwipsRect(360, 30, 795, 375));
    m_noneButton = shared::CommandButton(m_editBar, QStringLiteral("NoneButton"), QStringLiteral("&Cancel"),
                                         ui::TwipsRect(1560, 30, 795, 375));
    m_noneButton->installEventFilter(this);
    connect(m_acceptButton, &QPushButton::clicked, this, &MinistryForm::AcceptMinistry);
    connect(m_noneButton, &QPushButton::clicked, this, &MinistryForm::CancelMinistry);
    m_tips->WatchHider(this);
    m_tips->WatchHider(m_toolBar);
    m_tips->WatchHider(m_editBar);
}

void MinistryForm::BuildFields()
{
    // The captions show whole in the bold face: where they need more room than designed, the boxes move
    // right and the window grows by as much.
    const QFontMetrics metrics(font());
    const QString nameCaption = QStringLiteral("Ministry Name:");
    // The name caption gets at least 1260, or its bold text width plus 60. The shift is how far
    // the caption's end passes the box's designed left of 1500: with the designed 1260 it is 240 +
    // 1260 − 1500 = 0.
    const int nameWidth = std::max(ui::Px(1260), metrics.horizontalAdvance(nameCaption) + ui::Px(60));
    const int nameShift = ui::Px(240) + nameWidth - ui::Px(1500);
    int labelWidth = ui::Px(1425);
    for (const char *caption : kLabelCaptions)
        labelWidth =
            std::max(labelWidth, metrics.horizontalAdvance(QString::fromLatin1(caption)) + ui::Px(60));
    // Zero when every field caption fits the designed 1425; otherwise the surplus moves the field
    // boxes right.
    const int labelShift = labelWidth - ui::Px(1425);
    // The window grows by the larger shift and never shrinks; every later width that spans the
    // window adds the same amount.
    const int grow = std::max({0, nameShift, labelShift});
    setFixedSize(width() + grow, height());

    auto *caption = new QLabel(nameCaption, this);
    caption->setObjectName(QStringLiteral("lblMinName"));
    caption->setGeometry(ui::Px(240), ui::Px(840), nameWidth, ui::Px(255));
    ui::SetForeColor(caption, ui::kNavy);
    // The name box moves right only by a positive shift.
    const int nameLeft = ui::Px(1500) + std::max(0, nameShift);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("Combo1"));
    // The combo and the add box share one place: the combo shows when browsing, the narrower add
    // box when editing.
    m_list->setGeometry(nameLeft, ui::Px(780), ui::Px(2535), ui::Px(315));
    m_list->installEventFilter(this);
    m_addBox = new QLineEdit(this);
    m_addBox->setObjectName(QStringLiteral("AddBox"));
    m_addBox->setGeometry(nameLeft, ui::Px(780), ui::Px(2355), ui::Px(315));
    m_addBox->installEventFilter(this);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // width() is read after setFixedSize, so the line spans the grown window.
    line->setGeometry(0, ui::Px(1185), width(), ui::Px(30));

    m_labelFrame = new QGroupBox(QStringLiteral("Names of Optional Fields"), this);
    m_labelFrame->setObjectName(QStringLiteral("MinListPict"));
    m_labelFrame->setGeometry(ui::Px(120), ui::Px(1320), ui::Px(4095) + grow, ui::Px(3555));
    m_tips->WatchHider(m_labelFrame);
    for (int i = 0; i < kExtraFields; ++i) {
        // Rows start at 360 and stand 300 apart.
        const int top = ui::Px(360 + 300 * i);
        auto *label = new QLabel(QString::fromLatin1(kLabelCaptions[i]), m_labelFrame);
        label->setGeometry(ui::Px(105), top, labelWidth, ui::Px(285));
        QLineEdit *box = ui::NameMember(new QLineEdit(m_labelFrame), QStringLiteral("Text"), i);
        // The box starts after the shifted caption column, and its right edge lands at 1560 +
        // labelShift + 2220 + grow − labelShift = 3780 + grow. It therefore keeps pace with the
        // widened frame, whatever the shift.
        box->setGeometry(ui::Px(1560) + labelShift, top, ui::Px(2220) + grow - labelShift, ui::Px(285));
        // A label is limited to 15 characters.
        ui::SetTypingLimit(box, 15);
        box->installEventFilter(this);
        m_labels[i] = box;
    }
}

void MinistryForm::SetMembersOpener(std::function<void(int)> open)
{
    m_openMembers = std::move(open);
    m_openButton->setEnabled(bool(m_openMembers));
}

void MinistryForm::SetReportOpener(std::function<void()> open)
{
    m_openReport = std::move(open);
    m_reportButton->setEnabled(bool(m_openReport));
}

bool MinistryForm::Load()
{
    try {
        // The Ministry file is created when missing. FillList stays inside the try because listing
        // can also throw.
        const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
        m_db = creator.OpenCreatingIfMissing(datastore::DataFile::Ministry);
        FillList();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    // The label boxes are cleared only once the file has opened and the list is filled.
    for (QLineEdit *box : m_labels)
        box->clear();
    return true;
}

// Refills the combo, selecting the ministry whose id equals choose. With the default of -1 nothing
// stays selected. When choose is not found, Qt's automatic selection of the first item added to an
// empty combo stands.
void MinistryForm::FillList(int choose)
{
    ui::BusyCursor busy;
    m_list->clear();
    for (const MinistryEntry &entry : MinistryStore(m_db).List()) {
        m_list->addItem(entry.name, entry.id);
        if (entry.id == choose)
            m_list->setCurrentIndex(m_list->count() - 1);
    }
    if (choose < 0)
        m_list->setCurrentIndex(-1);
}

// The ministry's id comes from the item data and its name from the shown text.
std::optional<MinistryEntry> MinistryForm::Chosen() const
{
    if (m_list->currentIndex() < 0)
        return std::nullopt;
    return MinistryEntry{m_list->currentData().toInt(), m_list->currentText()};
}

// Hiding the toolbar keeps its commands from being clicked mid-edit. Keys are gated by m_mode in
// PreviewKey instead.
void MinistryForm::EnterEditMode(ui::RecordMode mode)
{
    m_mode = mode;
    m_toolBar->hide();
    m_editBar->show();
    m_labelFrame->show();
    m_list->hide();
    m_addBox->show();
}

void MinistryForm::LeaveEditMode()
{
    m_mode = ui::ViewMode;
    m_editBar->hide();
    m_labelFrame->hide();
    m_addBox->hide();
    m_toolBar->show();
    m_list->show();
}

// The store is asked whether any id is left before edit mode starts, so the user never types a
// ministry that could not be added. The id itself is assigned only by Add in AcceptMinistry.
void MinistryForm::AddMinistry()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    try {
        if (!MinistryStore(m_db).NextId()) {
            services().boxes.Show(NoIdLeftText(QStringLiteral("Ministries")), QStringLiteral("Ministries"),
                                  ui::MsgIcon::Exclamation);
            return;
        }
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
        return;
    }
    for (QLineEdit *box : m_labels)
        box->clear();
    m_addBox->clear();
    // Resets the Cancel button's caption for the new edit.
    m_noneButton->setText(QStringLiteral("&Cancel"));
    EnterEditMode(ui::AddMode);
    m_addBox->setFocus();
}

// Reads the chosen row afresh rather than trusting the combo's text. Engine error 3021 gets the
// "Failed to locate" message; any other error shows its own description. Either way edit mode is
// not entered.
void MinistryForm::EditMinistry()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    const std::optional<MinistryEntry> chosen = Chosen();
    if (!chosen) {
        services().boxes.Show(QStringLiteral("No ministry selected for editing."), kEditTitle,
                              ui::MsgIcon::Exclamation);
        return;
    }
    Ministry ministry;
    try {
        ministry = MinistryStore(m_db).Read(chosen->id);
    } catch (const db::EngineError &e) {
        if (e.Number() == 3021)
            services().boxes.Show(QStringLiteral("Failed to locate ") + chosen->name, kEditTitle,
                                  ui::MsgIcon::Exclamation);
        else
            services().boxes.Plain(e.Description());
        return;
    }
    // Kept for AcceptMinistry, which saves under this id in edit mode.
    m_editedId = ministry.id;
    m_addBox->setText(ministry.name);
    for (int i = 0; i < kExtraFields; ++i)
        m_labels[i]->setText(ministry.labels[i]);
    EnterEditMode(ui::EditMode);
    // On an edit the caret starts in the first field label, not in the name.
    m_labels[0]->setFocus();
}

// Gathers the name and the ten labels from the boxes. An add takes the id returned by Add, while
// an edit saves under the id kept by EditMinistry. On an engine error the dialog stays in edit
// mode, so the typed text is not lost.
void MinistryForm::AcceptMinistry()
{
    m_tips->Hide();
    if (m_mode == ui::ViewMode)
        return;
    Ministry ministry;
    ministry.name = m_addBox->text();
    for (int i = 0; i < kExtraFields; ++i)
        ministry.labels[i] = m_labels[i]->text();
    try {
        MinistryStore store(m_db);
        if (m_mode == ui::AddMode) {
            ministry.id = store.Add(ministry.name, ministry.labels);
        } else {
            ministry.id = m_editedId;
            store.Save(ministry);
        }
        // Refills the list with the saved ministry selected, so Open acts on it next.
        FillList(ministry.id);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    // The name box is told it lost focus before it is hidden.
    shared::gHelper.onLostFocus(m_addBox);
    LeaveEditMode();
    // Focus goes to Open when a members opener was given, otherwise back to the list.
    if (m_openButton->isEnabled())
        m_openButton->setFocus();
    else
        m_list->setFocus();
}

void MinistryForm::CancelMinistry()
{
    m_tips->Hide();
    if (m_mode == ui::ViewMode)
        return;
    LeaveEditMode();
    m_list->setFocus();
}

// Order matters here. The store's refusal is checked first and shown with a Stop icon. The row is
// then read again for its current name. Only after a Yes to a question whose default is No is the
// row deleted and the list refilled with nothing selected.
void MinistryForm::DeleteMinistry()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    const std::optional<MinistryEntry> chosen = Chosen();
    if (!chosen) {
        services().boxes.Show(QStringLiteral("Select Ministry to delete."), kDeleteTitle,
                              ui::MsgIcon::Exclamation);
        return;
    }
    try {
        MinistryStore store(m_db);
        if (const std::optional<QString> refusal = store.DeleteRefusal(chosen->id)) {
            services().boxes.Show(*refusal, kDeleteTitle, ui::MsgIcon::Stop);
            return;
        }
        Ministry ministry;
        try {
            ministry = store.Read(chosen->id);
        } catch (const db::EngineError &e) {
            // Any other read error is rethrown to the outer catch, which adds "Delete operation
            // cancelled."
            if (e.Number() == 3021)
                return; // deleted meanwhile: nothing left to ask about
            throw;
        }
        if (!services().boxes.AskYesDefaultNo(QStringLiteral("Delete ") + ministry.name + QLatin1Char('?'),
                                              kDeleteTitle))
            return;
        store.Delete(ministry.id);
        FillList();
    } catch (const db::EngineError &e) {
        services().boxes.Show(e.Description() + QStringLiteral("\rDelete operation cancelled."),
                              QStringLiteral("Vestrel"), ui::MsgIcon::Stop);
    }
}

// Needs view mode and a members opener. The table hides before the members window opens;
// MakeMinistryOpener has that window bring the table back when it exits.
void MinistryForm::OpenMinistry()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode || !m_openMembers)
        return;
    const std::optional<MinistryEntry> chosen = Chosen();
    if (!chosen) {
        services().boxes.Show(QStringLiteral("No ministry table selected."), QStringLiteral("Open Ministry"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    ui::BusyCursor busy;
    hide();
    m_openMembers(chosen->id);
}

// Leaving edit mode first drops any unsaved edit without a question.
void MinistryForm::ExitForm()
{
    m_tips->Hide();
    LeaveEditMode();
    Unload();
    if (m_restoreMainPanel)
        m_restoreMainPanel();
}

// Returns -1 for any object that is not one of the ten label boxes.
int MinistryForm::IndexOf(const QObject *box) const
{
    for (int i = 0; i < kExtraFields; ++i)
        if (m_labels[i] == box)
            return i;
    return -1;
}

// Enter and Down step to the next label, and after the last to Accept. Up steps back, and from the
// first to the name box. These keys are consumed; any other key goes to the type-over rule.
bool MinistryForm::LabelKey(int index, QKeyEvent *event)
{
    QLineEdit *box = m_labels[index];
    const int key = event->key();
    if (ui::IsEnterKey(key) || key == Qt::Key_Down) {
        if (index + 1 < kExtraFields)
            m_labels[index + 1]->setFocus();
        else
            m_acceptButton->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        if (index > 0)
            m_labels[index - 1]->setFocus();
        else
            m_addBox->setFocus();
        return true;
    }
    return TypeOverFromStart(box, event);
}

// For the name box, focus-in paints it yellow on navy and puts the caret at 0 so the first key
// types over the text, and Enter moves to the first label. Enter in the list opens the chosen
// ministry. A label box swallows every key in view mode, and a double-click in edit mode accepts.
bool MinistryForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_addBox) {
        if (type == QEvent::FocusIn) {
            ui::SetColours(m_addBox, ui::kYellow, ui::kNavy);
            m_addBox->setCursorPosition(0);
        } else if (type == QEvent::FocusOut) {
            shared::gHelper.onLostFocus(m_addBox);
        } else if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (ui::IsEnterKey(key->key())) {
                m_labels[0]->setFocus();
                return true;
            }
            return TypeOverFromStart(m_addBox, key);
        }
    } else if (watched == m_list && type == QEvent::KeyPress &&
               ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
        OpenMinistry();
        return true;
    } else if (const int index = IndexOf(watched); index >= 0) {
        if (type == QEvent::FocusIn && m_mode != ui::ViewMode)
            shared::gHelper.onGotFocus(this, m_labels[index], QStringLiteral(" "));
        else if (type == QEvent::FocusOut)
            shared::gHelper.onLostFocus(m_labels[index]);
        else if (type == QEvent::KeyPress)
            return m_mode == ui::ViewMode || LabelKey(index, static_cast<QKeyEvent *>(event));
        else if (type == QEvent::MouseButtonDblClick && m_mode != ui::ViewMode) {
            AcceptMinistry();
            return true;
        }
    }
    return ui::FormDialog::eventFilter(watched, event);
}

// Escape cancels an edit only when focus is in the name box or on Cancel; anywhere else it exits
// the form, which also drops the edit. During an edit, PageDown first sends the focused box its
// lost-focus step, then accepts. F4 to F9 work only in view mode.
bool MinistryForm::PreviewKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        QWidget *focus = focusWidget();
        if (m_mode != ui::ViewMode && (focus == m_addBox || focus == m_noneButton))
            CancelMinistry();
        else
            ExitForm();
        return true;
    }
    if (m_mode != ui::ViewMode) {
        if (key == Qt::Key_PageDown) {
            if (QWidget *focus = focusWidget(); focus && (focus == m_addBox || IndexOf(focus) >= 0))
                shared::gHelper.onLostFocus(focus);
            AcceptMinistry();
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_F4:
        AddMinistry();
        return true;
    case Qt::Key_F5:
        DeleteMinistry();
        return true;
    case Qt::Key_F6:
        EditMinistry();
        return true;
    case Qt::Key_F7:
        OpenMinistry();
        return true;
    case Qt::Key_F9:
        m_tips->Hide();
        if (m_openReport)
            m_openReport();
        return true;
    default:
        return false;
    }
}

// The table's opener lives behind a shared pointer that is filled only at the end of this
// function. The members window's way back therefore holds a weak pointer: the table's maker
// already holds the members opener, so a strong pointer would make a cycle.
std::function<void()> MakeMinistryOpener(startup::AppState &state, const ui::Services &services,
                                         MinistryHost host)
{
    // The members window gives the table back when it exits or cannot load; the table opens the members.
    auto table = std::make_shared<std::function<void()>>();
    std::optional<MembersOpener> members;
    // Without showChild no members opener is made, and the table's Open stays disabled.
    if (host.showChild) {
        MembersHost membersHost;
        membersHost.showChild = host.showChild;
        membersHost.restoreMainPanel = [weak = std::weak_ptr<std::function<void()>>(table)] {
            if (const auto showTable = weak.lock())
                (*showTable)();
        };
        membersHost.openReports = host.memberReports;
        members = MakeMembersOpener(state, services, std::move(membersHost));
    }
    shared::OwnWindowMaker maker;
    maker.make = [&state, &services, reports = host.tableReports,
                  members](const shared::WindowHost &window) -> ui::FormDialog * {
        auto form = std::make_unique<MinistryForm>(state, services, window.restoreMainPanel, window.owner);
        form->SetReportOpener(reports);
        if (members)
            form->SetMembersOpener(members->open);
        // When Load fails, the unique_ptr deletes the form and nothing opens.
        if (!form->Load())
            return nullptr;
        return form.release();
    };
    maker.focus = QStringLiteral("AddButton");
    *table = shared::MakeModuleOpener(std::move(host), std::move(maker));
    // While the members window is open, opening brings it forward. Passing 0 is harmless because
    // MakeMembersOpener changes the ministry only when no members window is open.
    return [table, members] {
        if (members && members->isOpen())
            members->open(0);
        else
            (*table)();
    };
}

} // namespace vestrel::ministries
