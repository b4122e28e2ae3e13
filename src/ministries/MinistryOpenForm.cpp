/*
 * Builds and runs the members window of one ministry. It holds a title panel and record toolbar,
 * boxes bound to the Members table through Data1, address and telephone lines read from the parish
 * register, ten extra-field boxes whose places and captions follow the ministry's labels, and a
 * lookup-list panel. MakeMembersOpener calls OpenForm with the ministry id and then Load, which
 * opens the Lookup, Parish and Ministry files, reads the ministry, lays out its fields and points
 * Data1 at its members in last-name order. Each Reposition signal from Data1 refreshes the record
 * count, the family's address lines and the caption. RunTool routes the toolbar's commands to the
 * member handlers.
 */
#include "ministries/MinistryOpenForm.h"

#include "datastore/DbCreator.h"
#include "db/EngineError.h"
#include "db/Recordset.h"
#include "ministries/rules/MinistryStore.h"
#include "shared/DialogParts.h"
#include "shared/StateContext.h"
#include "shared/ToolBarParts.h"
#include "shared/ToolTipTable.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace vestrel::ministries {

namespace {

// Minimum window size, in twips, before conversion with ui::Px.
constexpr int kFormWidth = 9480;
constexpr int kFormHeight = 6075;
constexpr int kToolSize = 375;
// Tip number that the toolbar's Ready call gives to the list's delete button.
constexpr int kPLDeleteTip = 15;

// The form helper's tips, with the note pad buttons under this window's names.
std::vector<ui::ToolTipEntry> MemberTips()
{
    // Tip codes 11 and 12 are pointed at NotepadButton(0) and NotepadButton(1); every other entry
    // is kept as the helper gives it.
    std::vector<ui::ToolTipEntry> table = shared::FormToolTips();
    for (ui::ToolTipEntry &entry : table) {
        if (entry.code == 11)
            entry.button = ui::ArrayName(QStringLiteral("NotepadButton"), 0);
        else if (entry.code == 12)
            entry.button = ui::ArrayName(QStringLiteral("NotepadButton"), 1);
    }
    return table;
}

QLabel *Label(QWidget *parent, const QString &name, const QString &text, const QRect &twips,
              bool right = false)
{
    QLabel *label = shared::Caption(parent, name, text, ui::TwipsRect(twips));
    if (right)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// The bold face is set before any child is built, so every control inherits it. LayOutExtraFields
// measures its captions in that same face.
MinistryOpenForm::MinistryOpenForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state)
{
    setObjectName(QStringLiteral("MinistryOpenForm"));
    setMinimumSize(ui::Px(kFormWidth), ui::Px(kFormHeight));
    setAutoFillBackground(true);
    ui::SetBackColor(this, ui::kLightGrey);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    SetHelpContextID(1202);
    shared::EntryHost &entryHost = *this;
    // The runner is made before BuildRecord. It gets its entry tables only when LayOutExtraFields
    // runs in Load.
    m_entry = std::make_unique<shared::EntryRunner>(this, entryHost, state);
    // BuildToolbar comes first because BuildRecord and BuildListPanel hand their parts to m_tips.
    // Ready runs last because it needs m_plDelete.
    BuildToolbar();
    BuildRecord();
    BuildListPanel();
    // The pointer gives the list's delete button no focus: it shows only while a member is typed.
    m_toolbar->Ready(*m_tips, m_plDelete, kPLDeleteTip);
    LeaveEditMode();
}

MinistryOpenForm::~MinistryOpenForm() = default;

void MinistryOpenForm::BuildToolbar()
{
    m_title = new ui::Panel3D(this);
    m_title->setObjectName(QStringLiteral("TitlePanel"));
    m_title->setGeometry(ui::TwipsRect(120, 480, 9285, 495));
    m_title->SetBevelWidth(2);
    QFont titleFont = font();
    titleFont.setPointSize(12);
    m_title->setFont(titleFont);
    // The tips are placed against the title panel.
    m_tips = shared::MakeToolTips(this, m_title, QRect(0, 45, 435, 255), false, MemberTips());

    // Eight commands, each at its slot index 0 to 7 from the left.
    static constexpr shared::ToolAt kTools[] = {
        {shared::ToolCommand::Add, 0},  {shared::ToolCommand::Delete, 1}, {shared::ToolCommand::Edit, 2},
        {shared::ToolCommand::Find, 3}, {shared::ToolCommand::Report, 4}, {shared::ToolCommand::NotePad, 5},
        {shared::ToolCommand::Help, 6}, {shared::ToolCommand::Exit, 7},
    };
    shared::ToolbarLook look;
    look.hoverTakesFocus = true;
    look.left = 120;
    look.top = 75;
    look.notePadName = "NotepadButton";
    shared::ToolbarHost &host = *this;
    m_toolbar = new shared::RecordToolbar(this, host, kTools, look);
    connect(m_toolbar->SpCharButton(), &QToolButton::clicked, this, &MinistryOpenForm::SpCharClick);
    connect(m_toolbar->CalendarButton(), &QToolButton::clicked, this, &MinistryOpenForm::CalendarClick);
    m_tips->WatchHider(this);
    m_tips->WatchHider(m_title);
}

// Sort, PastYear and CurrentYear do nothing in this window.
void MinistryOpenForm::RunTool(shared::ToolCommand command)
{
    using enum shared::ToolCommand;
    switch (command) {
    case Add:
        return AddMember();
    case Delete:
        return DeleteMember();
    case Edit:
        return EditMember();
    case Find:
        return FindClick();
    case Report:
        return ReportClick();
    case NotePad:
        return NotepadClick();
    case Help:
        HideTip();
        return ShowHelp();
    case Exit:
        return ExitForm();
    case Accept:
        return AcceptMember();
    case Cancel:
        return CancelMember();
    case Sort:
    case PastYear:
    case CurrentYear:
        return;
    }
}

void MinistryOpenForm::resizeEvent(QResizeEvent *event)
{
    ui::ModuleWindow::resizeEvent(event);
    // The toolbar is refitted to the new width on every resize.
    m_toolbar->Fit(width());
}

void MinistryOpenForm::BuildRecord()
{
    m_data1 = new ui::DataControl(services().boxes, QStringLiteral("Data1"), this);
    m_data1->setGeometry(ui::TwipsRect(120, 960, 6945, 300));
    m_data1->SetEndRule(ui::EndRule::Wrap);
    connect(m_data1, &ui::DataControl::Reposition, this, &MinistryOpenForm::Reposition);
    // A record lost by Data1 is handled by AddLostMember.
    connect(m_data1, &ui::DataControl::RecordLost, this, &MinistryOpenForm::AddLostMember);
    m_tips->WatchHider(m_data1);

    auto *shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setGeometry(ui::TwipsRect(105, 1260, 6945, 855));
    shape->setAutoFillBackground(true);
    ui::SetBackColor(shape, ui::kTeal);
    const struct
    {
        const char *caption;
        const char *field;
        QRect caption_;
        QRect box;
    } names[] = {
        // The captions stand on the teal block, wide enough for their bold text.
        {"Last Name:", "Last Name", QRect(120, 1440, 1155, 285), QRect(1290, 1440, 2145, 285)},
        {"First Name:", "First Name", QRect(3540, 1440, 1200, 285), QRect(4800, 1440, 2175, 285)},
        {"Salutation:", "Salutation", QRect(120, 1740, 1155, 285), QRect(1290, 1740, 3405, 285)},
    };
    // Boxes Text(0) to Text(2) are bound to Last Name, First Name and Salutation, and kept in
    // m_names in that order.
    for (int i = 0; i < 3; ++i) {
        const auto &name = names[i];
        QLabel *caption = Label(this, QString(), QString::fromLatin1(name.caption), name.caption_, true);
        ui::SetForeColor(caption, ui::kWhite);
        ui::SetBackColor(caption, ui::kTeal);
        QLineEdit *box = ui::NameMember(new QLineEdit(this), QStringLiteral("Text"), i);
        box->setGeometry(ui::TwipsRect(name.box));
        // Each box holds what its field holds. The salutation's 41 characters (a last and a first name of 20
        // and a blank) keep a picked name whole; typing stops at 40 (EntryKey).
        ui::SetTypingLimit(box, i < 2 ? 20 : 41);
        m_data1->Bind(box, QString::fromLatin1(name.field));
        m_names[static_cast<std::size_t>(i)] = box;
    }
    m_inactive = new QCheckBox(QStringLiteral("Inactive"), this);
    m_inactive->setObjectName(QStringLiteral("chkInactive"));
    m_inactive->setGeometry(ui::TwipsRect(4800, 1800, 1200, 255));
    ui::SetForeColor(m_inactive, ui::kWhite);
    ui::SetBackColor(m_inactive, ui::kTeal);
    m_data1->Bind(m_inactive, QStringLiteral("Inactive"));

    auto *address = new QGroupBox(QStringLiteral("Address"), this);
    address->setObjectName(QStringLiteral("Frame3D1"));
    address->setGeometry(ui::TwipsRect(105, 2160, 4335, 915));
    auto *phones = new QGroupBox(QStringLiteral(" Telephone"), this);
    phones->setObjectName(QStringLiteral("Frame3D2"));
    phones->setGeometry(ui::TwipsRect(4515, 2160, 2535, 915));
    // Index 3 is the street line and 4 the city line, both in Address; index 5 is the home phone
    // and 6 the work phone, both in Telephone. Odd indexes sit at 270 and even ones at 570,
    // matching what ShowFamily writes.
    for (int i = 3; i <= 6; ++i) {
        QWidget *frame = i < 5 ? address : phones;
        const int top = i % 2 == 1 ? 270 : 570;
        const QRect place = i < 5 ? QRect(120, top, 4095, 255) : QRect(780, top, 1695, 255);
        m_lblMin[static_cast<std::size_t>(i)] =
            Label(frame, ui::ArrayName(QStringLiteral("lblMin"), i), QString(), place);
    }
    Label(phones, QStringLiteral("lblHome"), QStringLiteral("Home:"), QRect(60, 270, 690, 255), true);
    Label(phones, QStringLiteral("lblWork"), QStringLiteral("Work:"), QRect(60, 570, 690, 255), true);

    // Fields 0 to 3 bind to these names. Fields 4 to 9 bind to "Text Field1" to "Text Field6" (k −
    // 3, so k = 4 gives 1) and are limited to 40 characters.
    const char *extraFields[] = {"Date Field1", "Date Field2", "1st Currency Field", "2nd Currency Field"};
    for (int k = 0; k < kExtraFields; ++k) {
        auto *box = new QLineEdit(this);
        box->setObjectName(ExtraFieldName(k));
        if (k < 4) {
            m_datesAndAmounts[static_cast<std::size_t>(k)] = box;
            m_data1->Bind(box, QString::fromLatin1(extraFields[k]));
        } else {
            ui::SetTypingLimit(box, 40);
            m_texts[static_cast<std::size_t>(k - 4)] = box;
            m_data1->Bind(box, QStringLiteral("Text Field") + QString::number(k - 3));
        }
        // Captions start empty and unplaced; LayOutExtraFields gives each its text and place.
        m_fieldLabels[static_cast<std::size_t>(k)] =
            Label(this, ui::ArrayName(QStringLiteral("lblText"), k), QString(), QRect());
        m_fieldLabels[static_cast<std::size_t>(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_lblRemarks =
        Label(this, QStringLiteral("lblRemarks"), QStringLiteral("Remarks:"), QRect(4200, 3720, 1095, 255));
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("mlText"));
    m_remarks->setGeometry(ui::TwipsRect(4200, 3960, 2850, 1875));
    m_remarks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_remarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_remarks->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_remarks->setTabChangesFocus(true);
    m_data1->Bind(m_remarks, QStringLiteral("Remarks"));

    // Black on white in every mode, as the boxes are left after an edit.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        ui::ShowFocus(box, false);
    ui::ShowFocus(m_remarks, false);
    // The entry order is the three names, Inactive, extra fields 0 to 9, then Remarks. Each box is
    // filtered by this window.
    m_entryBoxes = {m_names.begin(), m_names.end()};
    m_entryBoxes.push_back(m_inactive);
    for (int k = 0; k < kExtraFields; ++k)
        m_entryBoxes.push_back(ExtraBox(k));
    m_entryBoxes.push_back(m_remarks);
    for (QWidget *box : m_entryBoxes)
        box->installEventFilter(this);
}

void MinistryOpenForm::BuildListPanel()
{
    m_listPanel = new ui::Panel3D(this);
    m_listPanel->setObjectName(QStringLiteral("Panel3D3"));
    m_listPanel->setGeometry(ui::TwipsRect(7140, 960, 2325, 4875));
    m_tips->WatchHider(m_listPanel);
    m_listOnOff = new ui::Panel3D(QStringLiteral("Lookup Table"), m_listPanel);
    m_listOnOff->setObjectName(QStringLiteral("ListOnOff"));
    // Wider than designed, so its caption shows whole in the bold face.
    m_listOnOff->setGeometry(ui::TwipsRect(120, 120, 1680, 495));
    // The list panel starts with all its parts hidden.
    m_listOnOff->hide();
    m_plDelete =
        shared::PictureButton(m_listPanel, QStringLiteral("PLDeleteButton"),
                              QRect(1860, 120, kToolSize, kToolSize), QStyle::SP_TrashIcon, nullptr, 0);
    m_plDelete->hide();
    m_fieldName = Label(m_listPanel, QStringLiteral("FieldName"), QString(), QRect(60, 690, 2175, 255));
    ui::SetForeColor(m_fieldName, ui::kNavy);
    m_fieldName->hide();
    m_findCombo = new ui::SimpleCombo(m_listPanel);
    m_findCombo->setObjectName(QStringLiteral("FindCombo"));
    m_findCombo->setGeometry(ui::TwipsRect(60, 960, 2175, 3690));
    m_findCombo->hide();
    // The filter sits on the combo's inner line edit, where the keys arrive.
    m_findCombo->LineEdit()->installEventFilter(this);
    connect(m_findCombo, &ui::SimpleCombo::DoubleClicked, this, &MinistryOpenForm::LstAcceptClick);
    // The find list's buttons stand where the switch and the delete button do, which it hides.
    m_lstAccept = shared::CommandButton(m_listPanel, QStringLiteral("LstAcceptButton"),
                                        QStringLiteral("&Accept"), ui::TwipsRect(60, 120, 1035, kToolSize));
    m_lstCancel = shared::CommandButton(m_listPanel, QStringLiteral("LstCancelButton"),
                                        QStringLiteral("&Cancel"), ui::TwipsRect(1170, 120, 1035, kToolSize));
    m_lstAccept->hide();
    m_lstCancel->hide();
    connect(m_lstAccept, &QPushButton::clicked, this, &MinistryOpenForm::LstAcceptClick);
    connect(m_lstCancel, &QPushButton::clicked, this, &MinistryOpenForm::LstCancelClick);
    BuildPickLists();
}

void MinistryOpenForm::SetReportOpener(std::function<void(const QString &, int)> open)
{
    m_openReport = std::move(open);
    // Report is enabled exactly when a non-empty opener is given.
    m_toolbar->SetReportEnabled(bool(m_openReport));
}

QString MinistryOpenForm::MinistryName() const
{
    // The title caption holds the ministry's name once OpenFiles has run.
    return m_title->Caption();
}

bool MinistryOpenForm::Load()
{
    // The lookup switch is copied from the application state each time the window loads.
    m_formLookupOn = m_state.gLookupOn;
    DrawListOnOff(m_formLookupOn != 0);
    try {
        OpenFiles();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    return true;
}

// Any engine error, including a ministry that cannot be read, propagates to Load, which shows it
// and fails. The fields are laid out and the entry tables set before Data1 is given its rows.
void MinistryOpenForm::OpenFiles()
{
    const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
    m_lookupDb = creator.OpenCreatingIfMissing(datastore::DataFile::Lookup);
    m_parishDb = creator.OpenCreatingIfMissing(datastore::DataFile::Parish);
    m_ministryDb = creator.OpenCreatingIfMissing(datastore::DataFile::Ministry);
    const Ministry ministry = MinistryStore(m_ministryDb).Read(m_ministryId);
    setWindowTitle(ministry.name);
    m_title->SetCaption(ministry.name);
    LayOutExtraFields(ministry.labels);
    m_data1->SetDatabase(m_ministryDb);
    // Only the members of this ministry, in last-name order; the id goes into the SQL as a plain
    // number.
    m_data1->SetRecordSource(QStringLiteral("Select * From Members Where MinistryID = ") +
                             QString::number(m_ministryId) + QStringLiteral(" Order by [Last Name]"));
    m_data1->Refresh();
}

void MinistryOpenForm::LayOutExtraFields(const FieldLabels &labels)
{
    // The shown fields decide the entry tables. The runner keeps a pointer to m_entryTables, which
    // lives as long as this window.
    m_layout = ministries::LayOutExtraFields(labels);
    m_entryTables = MemberEntry(m_layout.shownFields);
    m_entry->SetTables(&m_entryTables);
    for (int k = 0; k < kExtraFields; ++k) {
        const ExtraFieldPlace &place = m_layout.fields[static_cast<std::size_t>(k)];
        QWidget *box = ExtraBox(k);
        QLabel *label = m_fieldLabels[static_cast<std::size_t>(k)];
        box->setGeometry(ui::TwipsRect(place.box));
        label->setGeometry(ui::TwipsRect(place.label));
        label->setText(place.caption);
        // A caption too wide for its place in the bold face shows whole in the plain one.
        QFont face = font();
        // The caption is measured in the window's bold face. If it is wider than its label, that
        // caption alone drops to the plain face.
        if (QFontMetrics(face).horizontalAdvance(place.caption) > label->width())
            face.setBold(false);
        label->setFont(face);
        // A field whose layout entry is not shown is hidden together with its caption.
        box->setVisible(place.shown);
        label->setVisible(place.shown);
    }
    m_lblRemarks->move(ui::TwipsRect(m_layout.remarksLabel).topLeft());
    m_remarks->setGeometry(ui::TwipsRect(m_layout.remarks));
}

// Fields 0 to 3 are the date and currency boxes, and 4 to 9 the text boxes; field 7, for example,
// is m_texts[3].
QWidget *MinistryOpenForm::ExtraBox(int field) const
{
    if (field < 4)
        return m_datesAndAmounts[static_cast<std::size_t>(field)];
    return m_texts[static_cast<std::size_t>(field - 4)];
}

// The count is shown before anything else. With no current record the family lines are cleared,
// and the caption shown unless a member is being added. While adding, or when FamilyID is null,
// the lines are cleared rather than read.
void MinistryOpenForm::Reposition()
{
    try {
        const int count = m_data1->RecordCount();
        m_toolbar->ShowCount(count);
        if (!m_data1->HasCurrent()) {
            ClearFamily();
            if (m_recordMode != AddMode)
                ShowCaption();
            return;
        }
        const db::FieldValue family = m_data1->Field(QStringLiteral("FamilyID"));
        if (m_recordMode == AddMode || family.IsNull()) {
            ClearFamily();
        } else {
            try {
                // The member's own ID is passed as the person; ShowFamily treats 0 and −1
                // specially.
                ShowFamily(family.ToInt(), m_data1->Field(QStringLiteral("ID")).ToInt());
            } catch (const db::EngineError &error) {
                // Blank address lines would read as a family without an address.
                ClearFamily();
                services().boxes.Error(
                    QStringLiteral("The address and telephone of this member's family cannot be read: ") +
                    error.Description());
            }
        }
        if (m_recordMode != AddMode)
            ShowCaption();
    } catch (const db::EngineError &) {
        // A member that cannot be read shows as far as it was read; the bar reports moves that fail.
    }
}

void MinistryOpenForm::ClearFamily()
{
    for (int i = 3; i <= 6; ++i)
        m_lblMin[static_cast<std::size_t>(i)]->clear();
}

// Clears first, so a family that is not found leaves blank lines. The work phone comes from the
// family row when person is 0 and from the spouse row when it is −1. For any other value it stays
// blank.
void MinistryOpenForm::ShowFamily(int familyId, int person)
{
    ClearFamily();
    db::QueryDef query = datastore::StoredQuery(m_parishDb, QStringLiteral("FindParentQuery"));
    query.Parameters(QStringLiteral("nFamily")) = familyId;
    const db::Recordset family = query.OpenRecordset(db::RecordsetType::Snapshot);
    if (family.Eof())
        return;
    // Reads one field of the family row as a raw value, for the address-line builders.
    const auto value = [&family](const char *field) { return family.Field(field).Value(); };
    const FamilyAddress address{value("Street No"), value("Street Name"), value("Apt No"),
                                value("City"),      value("Province"),    value("Postal Code")};
    m_lblMin[3]->setText(StreetLine(address));
    m_lblMin[4]->setText(CityLine(address, CityGap::Browsing));
    m_lblMin[5]->setText(family.Field("Telephone").ToString());
    if (person == 0) {
        m_lblMin[6]->setText(family.Field("Work Phone").ToString());
    } else if (person == -1) {
        db::QueryDef spouseQuery = datastore::StoredQuery(m_parishDb, QStringLiteral("FindSpouseQuery"));
        spouseQuery.Parameters(QStringLiteral("nSpouse")) = familyId;
        const db::Recordset spouse = spouseQuery.OpenRecordset(db::RecordsetType::Snapshot);
        if (!spouse.Eof()) {
            m_lblMin[6]->setText(spouse.Field("Work Phone").ToString());
            // The register's current first name; an edit's Accept writes it.
            if (m_recordMode == ViewMode)
                ui::SetBoxText(m_names[1], spouse.Field("First Name").ToString());
        }
    }
}

// One members window at a time: the ministry it shows is the one a new member joins.
MembersOpener MakeMembersOpener(startup::AppState &state, const ui::Services &services, MembersHost host)
{
    // Both pointers are shared by the maker and the returned opener. The QPointer turns null once
    // the form is deleted.
    auto ministry = std::make_shared<int>(0);
    auto open = std::make_shared<QPointer<MinistryOpenForm>>();
    shared::ModuleWindowMaker maker;
    maker.make = [&state, &services, ministry, open, showTable = host.restoreMainPanel,
                  openReports = host.openReports](const shared::WindowHost &) -> ui::ModuleWindow * {
        auto form = std::make_unique<MinistryOpenForm>(state, services);
        // The ministry id must be set before Load, which reads that ministry.
        form->OpenForm(qint16(*ministry));
        if (!form->Load())
            return nullptr;
        form->SetReportOpener(openReports);
        if (showTable)
            QObject::connect(form.get(), &MinistryOpenForm::Exited, form.get(), showTable);
        *open = form.get();
        return form.release();
    };
    // A second opening brings the existing window forward instead of making another.
    maker.whenOpen = [](const ui::ModuleWindow &) { return shared::WhenOpen::BringForward; };
    maker.focus = QStringLiteral("AddButton");
    const std::function<void()> opener = shared::MakeModuleOpener(std::move(host), std::move(maker));
    // Counts as open only while the form exists and is not hidden.
    const auto isOpen = [open] { return !open->isNull() && !(*open)->isHidden(); };
    return MembersOpener{[ministry, opener, isOpen](int id) {
                             // The ministry changes only when no window is open, so an open window
                             // keeps its ministry even when a different id is passed.
                             if (!isOpen())
                                 *ministry = id;
                             opener();
                         },
                         isOpen};
}

} // namespace vestrel::ministries
