/*
 * Builds the record window and gives derived windows helpers for placing controls. The constructor
 * creates the entry runner, sets the window's name, title and font, then builds the toolbar, the
 * title panel with its tips, the two data controls with the navigator, and the pick-list panel.
 * The helpers place widgets in twips, bind them to first-data-control fields and register them, so
 * that eventFilter watches them. FinishLayout then wires dependent check boxes, readies tips,
 * makes the fields read-only and readies entry; it relies on controls already placed and named.
 * eventFilter sends find-list, entry and record-button events to their handlers.
 */
#include "shared/RecordFrame.h"

#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

namespace vestrel::shared {

namespace {

constexpr int kTitleHeight = 360;
constexpr int kPickListLeft = 6900;
constexpr int kPickListWidth = 2520;

} // namespace

RecordFrame::RecordFrame(const RecordTraits &traits, startup::AppState &state, const ui::Services &services,
                         QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state), m_traits(traits)
{
    // The window is itself the entry runner's host; the toolbar and navigator get it the same way
    // below.
    EntryHost &entryHost = *this;
    m_entry = std::make_unique<EntryRunner>(this, entryHost, state);
    setObjectName(traits.formName);
    setWindowTitle(traits.caption);
    SetHelpContextID(traits.helpContext);
    shared::GreyFace(this);
    QFont face = font();
    // The 8.25-point font is set before BuildFrame, so child widgets created there inherit it.
    face.setPointSizeF(8.25);
    setFont(face);
    BuildFrame();
}

RecordFrame::~RecordFrame() = default;

void RecordFrame::BuildFrame()
{
    ToolbarHost &toolbarHost = *this;
    // Left to right; a window adds buttons of its own (AddTool) and may arrange them (ArrangeToolbar).
    static constexpr ToolAt kTools[] = {
        {ToolCommand::Add, 0},     {ToolCommand::Edit, 1},         {ToolCommand::Find, 2},
        {ToolCommand::Sort, 3},    {ToolCommand::Delete, 4, true}, {ToolCommand::Report, 6},
        {ToolCommand::NotePad, 8}, {ToolCommand::PastYear, 9},     {ToolCommand::CurrentYear, 9, true},
        {ToolCommand::Help, 10},   {ToolCommand::Exit, 11},
    };
    // The help tip follows the same trait as hover-takes-focus.
    m_toolbar = new RecordToolbar(this, toolbarHost, kTools,
                                  {.notePad = m_traits.toolbarNotePad,
                                   .hoverTakesFocus = m_traits.hoverTakesFocus,
                                   .helpTip = m_traits.hoverTakesFocus});
    BuildTitleAndData();
    BuildPickListPanel();
    // For example, the width is 6900 + 2520 + 60 = 9480 twips, which is the pick-list panel's
    // right edge plus a 60-twip margin.
    resize(ui::Px(kPickListLeft + kPickListWidth + 60), ui::Px(kRecordTop + kRecordHeight + 60));
}

void RecordFrame::BuildTitleAndData()
{
    m_title = new ui::Panel3D(this);
    m_title->setObjectName(QStringLiteral("Panel3D1"));
    m_title->SetCaption(m_traits.table + QStringLiteral(" Record"));
    m_title->SetBevelOuter(ui::Panel3D::Raised);
    m_title->SetBevelWidth(2);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    // The tool tip lies in the title panel, right under the toolbar.
    m_tips = shared::MakeToolTips(this, m_title, QRect(0, 45, 435, 255), false);

    auto *data1 = new ui::DataControl(services().boxes, QStringLiteral("Data1"), this);
    data1->SetEndRule(ui::EndRule::Stay);
    // Reposition and RecordLost from the first data control drive the window's own record
    // handling.
    connect(data1, &ui::DataControl::Reposition, this, &RecordFrame::Reposition);
    connect(data1, &ui::DataControl::RecordLost, this, &RecordFrame::AddLostRecord);
    // The find list's source is never seen; the find list shows its rows.
    auto *data2 = new ui::DataControl(services().boxes, QStringLiteral("Data2"), m_title);
    data2->hide();
    NavigatorHost &navigatorHost = *this;
    m_nav = std::make_unique<RecordNavigator>(m_traits, m_state, services(), navigatorHost, *data1, *data2);
}

void RecordFrame::BuildPickListPanel()
{
    m_pickListPanel = new QWidget(this);
    m_pickListPanel->setObjectName(QStringLiteral("PickListPanel"));
    // The pick-list panel sits to the right of the record area, with the same top and height.
    m_pickListPanel->setGeometry(ui::TwipsRect(kPickListLeft, kRecordTop, kPickListWidth, kRecordHeight));
    m_listOnOff = new ui::Panel3D(QStringLiteral("Lookup Table"), m_pickListPanel);
    m_listOnOff->setObjectName(QStringLiteral("ListOnOff"));
    m_listOnOff->setGeometry(ui::TwipsRect(0, 0, kPickListWidth, 375));
    m_listOnOff->SetBevelWidth(2);
    m_listOnOff->hide();
    m_fieldName = new QLabel(m_pickListPanel);
    m_fieldName->setObjectName(QStringLiteral("FieldName"));
    m_fieldName->setGeometry(ui::TwipsRect(0, 435, kPickListWidth, 285));
    ui::SetForeColor(m_fieldName, ui::kNavy);
    m_fieldName->hide();
    // The find list comes with the pick lists, which hide it while they show.
    BuildPickLists();
}

void RecordFrame::DrawListOnOff(bool on)
{
    // "On" draws an inset white panel; "off" draws a raised light-grey one.
    m_listOnOff->SetBevelInner(on ? ui::Panel3D::Inset : ui::Panel3D::Raised);
    m_listOnOff->SetBackColor(on ? ui::kWhite : ui::kLightGrey);
}

void RecordFrame::resizeEvent(QResizeEvent *event)
{
    ModuleWindow::resizeEvent(event);
    const int w = width();
    // The title spans the full width just below the toolbar. The toolbar is refitted to the new
    // width on every resize.
    m_title->setGeometry(0, ui::Px(RecordToolbar::kHeight), w, ui::Px(kTitleHeight));
    m_toolbar->Fit(w);
}

void RecordFrame::Register(QWidget *control)
{
    // Registered controls are held as QPointer, so a destroyed control becomes null and no longer
    // matches in IsRecordControl. The event filter lets eventFilter block record buttons outside
    // add and edit modes.
    m_recordControls.emplace_back(control);
    control->installEventFilter(this);
}

bool RecordFrame::IsRecordControl(const QObject *control) const
{
    return std::any_of(m_recordControls.begin(), m_recordControls.end(),
                       [control](const QPointer<QWidget> &own) { return own == control; });
}

QLineEdit *RecordFrame::Box(QWidget *parent, const QString &name, const QString &field, const QRect &twips,
                            int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // A length of zero or less sets no typing limit. An empty field name leaves the box unbound,
    // but it is still registered.
    if (maxLength > 0)
        ui::SetTypingLimit(box, maxLength);
    if (!field.isEmpty())
        Data1().Bind(box, field);
    Register(box);
    return box;
}

QLineEdit *RecordFrame::Member(QWidget *parent, int index, const QString &field, const QRect &twips,
                               int maxLength)
{
    // The box's object name comes from the traits' member name at that index.
    return Box(parent, m_traits.Member(index), field, twips, maxLength);
}

QLabel *RecordFrame::Caption(QWidget *parent, const QString &text, const QRect &twips, bool right)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QLabel *RecordFrame::LeftCaption(QWidget *parent, const QString &text, int y)
{
    return Caption(parent, text, QRect(kCaption1, y, kCaption1Width, kRowHeight));
}

QLabel *RecordFrame::RightCaption(QWidget *parent, const QString &text, int y)
{
    return Caption(parent, text, QRect(kCaption2, y, kCaption2Width, kRowHeight));
}

QLabel *RecordFrame::CaptionBesideName(QWidget *parent, const QString &text, int y)
{
    // The caption fills the gap between the name box's end and the second column, less a 60-twip
    // margin.
    return Caption(parent, text, QRect(kNameEnd, y, kBox2 - 60 - kNameEnd, kRowHeight));
}

QCheckBox *RecordFrame::Check(QWidget *parent, const QString &name, const QString &text, const QString &field,
                              const QRect &twips)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(name);
    check->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (!field.isEmpty())
        Data1().Bind(check, field);
    Register(check);
    return check;
}

QRadioButton *RecordFrame::Option(QWidget *parent, const QString &name, const QString &text,
                                  const QRect &twips)
{
    auto *option = new QRadioButton(text, parent);
    option->setObjectName(name);
    option->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    Register(option);
    return option;
}

QPlainTextEdit *RecordFrame::Remarks(QWidget *parent, const QRect &twips, const QString &field)
{
    auto *remarks = new QPlainTextEdit(parent);
    remarks->setObjectName(QStringLiteral("mlText"));
    remarks->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // The scroll bar always shows, and Tab moves the focus instead of inserting a tab.
    remarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remarks->setTabChangesFocus(true);
    Data1().Bind(remarks, field);
    Register(remarks);
    return remarks;
}

QGroupBox *RecordFrame::Frame(QWidget *parent, const QString &title, const QRect &twips)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return frame;
}

QWidget *RecordFrame::NameLines(QWidget *parent, int top, const QString &dateCaption, int nameLength,
                                int otherLength, const QString &secondBox, const QString &secondField,
                                int secondLength)
{
    // Inside the band the columns stand where they stand on the page.
    constexpr int left = 30;
    // Child rectangles are shifted left by 30 twips, the band's own left, so they land on the
    // page's columns.
    auto *band = new QWidget(parent);
    // The band is two row pitches plus 60 twips high. It reaches from 30 twips to 60 twips past
    // the second column's right edge.
    band->setGeometry(ui::TwipsRect(left, top, kBox2 + kBoxWidth + 60 - left, 2 * kRowPitch + 60));
    band->setAutoFillBackground(true);
    ui::SetColours(band, ui::kWhite, ui::kTeal);
    const int line1 = 45;
    const int line2 = line1 + kRowPitch;
    // The names' boxes are wide enough for the longest names; the date beside the first name stands at the
    // band's right, so its caption keeps its room.
    const int dateLeft = kBox2 + kBoxWidth - kDateWidth;
    Caption(band, QStringLiteral("Last Name:"), QRect(kCaption1 - left, line1, kCaption1Width, kRowHeight));
    Member(band, m_traits.lastNameIndex, m_traits.lastNameField, NameBox(line1).translated(-left, 0),
           nameLength);
    Caption(band, QStringLiteral("Other Names:"),
            QRect(kNameEnd - left, line1, kBox2 - 60 - kNameEnd, kRowHeight));
    Member(band, 2, QStringLiteral("Middle Name"), QRect(kBox2 - left, line1, kBoxWidth, kRowHeight),
           otherLength);
    Caption(band, QStringLiteral("First Name:"), QRect(kCaption1 - left, line2, kCaption1Width, kRowHeight));
    Member(band, m_traits.firstNameIndex, m_traits.firstNameField, NameBox(line2).translated(-left, 0),
           nameLength);
    Caption(band, dateCaption, QRect(kNameEnd - left, line2, dateLeft - 60 - kNameEnd, kRowHeight));
    // An empty secondField falls back to the traits' date field.
    Box(band, secondBox, secondField.isEmpty() ? m_traits.dateField : secondField,
        QRect(dateLeft - left, line2, kDateWidth, kRowHeight), secondLength);
    // The band's colours are its captions'; its boxes are black on white like every other.
    for (QLineEdit *box : band->findChildren<QLineEdit *>())
        ui::SetColours(box, ui::kBlack, ui::kWhite);
    return band;
}

QWidget *RecordFrame::RecordPanel()
{
    auto *panel = new ui::Panel3D(this);
    panel->setObjectName(QStringLiteral("Panel3D3"));
    panel->setGeometry(ui::TwipsRect(kRecordLeft, kRecordTop, kRecordWidth, kRecordHeight));
    // The first data control moves into the record panel: inset 30 twips, 60 twips narrower than
    // the panel and 300 twips high.
    Data1().setParent(panel);
    Data1().setGeometry(ui::TwipsRect(30, 30, kRecordWidth - 60, 300));
    return panel;
}

void RecordFrame::FinishLayout()
{
    // Only dependents whose first name is a check box get UpdateDependents on toggle; other names
    // are skipped.
    for (const auto &dependent : m_traits.dependents) {
        if (auto *check = qobject_cast<QCheckBox *>(Named(dependent.first)))
            connect(check, &QCheckBox::toggled, this, &RecordFrame::UpdateDependents);
    }
    // Raising the first data control keeps it above controls placed later on the record panel.
    Data1().raise();
    ReadyTips();
    // The window starts read-only. UpdateDependents runs once so dependent controls match the
    // initial check states.
    SetFieldsEditable(false);
    UpdateDependents();
    ReadyEntry();
}

bool RecordFrame::eventFilter(QObject *watched, QEvent *event)
{
    // m_findCombo is tested because events can arrive before the find list exists. Events on the
    // find list's edit line go to FindListEvent first and reach the base filter only when
    // FindListEvent does not consume them.
    if (m_findCombo && watched == m_findCombo->LineEdit())
        return FindListEvent(event) || ModuleWindow::eventFilter(watched, event);
    // Focus, keys and double-clicks of the record's fields and the pick lists (RecordFrameEntry.cpp).
    if (EntryEvent(watched, event))
        return true;
    // A shown record takes no changes: its check boxes and options ignore the mouse and the space bar until
    // a record is added or edited (text boxes are read-only meanwhile).
    if (RecordMode() != EditMode && RecordMode() != AddMode && qobject_cast<QAbstractButton *>(watched) &&
        IsRecordControl(watched)) {
        // Mouse presses, releases and double-clicks are all swallowed, along with Space presses
        // and releases, so a shown record's boxes and options cannot change.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)
                return true;
            break;
        default:
            break;
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

} // namespace vestrel::shared
