/*
 * Builds the donation-entry window's controls, lays them out, and supplies the table model behind
 * its grid of batch entries. BatchGridModel holds the entered rows and a running total, which it
 * updates on reset, append and replace, and it shows one extra blank row after the entries. The
 * constructor sets the font and then calls BuildForm, which builds the toolbar, the grid, the
 * entry line and a hidden change-of-address panel, wiring the Tab order once the grid exists.
 * Controls are first placed in twips; resizeEvent then lays everything out again in pixels each
 * time the window changes size.
 */
#include "donations/DonEntriesForm.h"

#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
#include "shared/ToolTipTable.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/Formats.h"
#include "ui/ListChoice.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"
#include "ui/WholeValues.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace vestrel::donations {

namespace {

// These sizes are in twips; ui::Px and ui::TwipsRect turn them into pixels where they are used.
constexpr int kToolBarHeight = 600;
constexpr int kToolTop = 82;
constexpr int kToolLeft = 7020;
constexpr int kToolSize = 435;
constexpr int kToolPitch = 450;
// Calendar to Exit; Past Year and Current Year share one.
constexpr int kToolSlots = 8;
// The window's own buttons' tips (shared::FormToolTips codes).
constexpr int kCalendarTip = 9;
constexpr int kFundsTip = 21;
// With the 600-twip bar and 300-twip boxes, (600 - 300) / 2 = 150 centres each box vertically on
// the bar.
constexpr int kBoxTop = 150;
constexpr int kBoxHeight = 300;
constexpr int kHeaderHeight = 300;
// Height kept free below the grid for the entry line; resizeEvent takes it off the grid's height.
constexpr int kEntryLineHeight = 900;
// The grid's columns as shares of its width: the first four fill it, family and row lie beyond.
constexpr std::array<int, BatchGridModel::kColumns> kShares{5, 7, 16, 23, 3, 3};
// The sum of the first four shares, 5 + 7 + 16 + 23 = 51, so those four columns fill the grid and
// the two hidden columns' 3 + 3 fall outside it.
constexpr int kShareTotal = 51;

// Wraps a caption in an inset, bevelled panel placed from a twips rectangle; LayoutToolbar later
// resizes it to fit.
ui::Panel3D *FramePanel(QWidget *parent, const QString &caption, const QRect &twips)
{
    auto *panel = new ui::Panel3D(caption, parent);
    panel->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    panel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->SetBevelInner(ui::Panel3D::Inset);
    return panel;
}

// Makes a named line edit at a twips rectangle; the name lets findChild and the Tab order code
// find it.
QLineEdit *BoxIn(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return box;
}

} // namespace

// ---- the grid's model ----

int BatchGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table with one row more than the entries, so an empty blank row always follows the
    // last entry.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size()) + 1;
}

int BatchGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant BatchGridModel::data(const QModelIndex &index, int role) const
{
    // The blank last row passes this check and reaches Cell, which shows it as blank text.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return Cell(index.row(), index.column());
    // Only column 1, the amount, is right aligned, so the figures line up on their last digit.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((index.column() == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

BatchGridModel::Row BatchGridModel::MakeRow(const Donation &entry, const QString &name,
                                            const QString &address, int rowNumber, const QByteArray &bookmark)
{
    return Row{entry, name, address, rowNumber, bookmark};
}

// Rebuilds the total from zero inside the reset bracket, so attached views re-read every row and
// the running total.
void BatchGridModel::Reset(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_total = db::Currency();
    for (const Row &row : m_rows)
        m_total += row.entry.amount;
    endResetModel();
}

// Adds the row's amount to the total and inserts it at index Entries(), announcing the insert to
// views so the grid adds one line.
void BatchGridModel::Append(Row row)
{
    const int at = Entries();
    beginInsertRows(QModelIndex(), at, at);
    m_total += row.entry.amount;
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void BatchGridModel::Replace(int row, Row value)
{
    if (row < 0 || row >= Entries())
        return;
    Row &replaced = m_rows[static_cast<std::size_t>(row)];
    // Keeps the original row number, so editing an entry never renumbers it; the total changes by
    // the difference: a total of 100 with 20 replaced by 35 becomes 115.
    value.number = replaced.number;
    m_total = m_total - replaced.entry.amount + value.entry.amount;
    replaced = std::move(value);
    // Reports every column as changed, including the two hidden ones, because the family id can
    // change with the entry.
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// Returns null for any index outside 0 to Entries() - 1, and the blank row's index is one of
// those.
const BatchGridModel::Row *BatchGridModel::Entry(int row) const
{
    if (row < 0 || row >= Entries())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(row)];
}

QString BatchGridModel::Cell(int row, int column) const
{
    const Row *entry = Entry(row);
    // A single space marks a blank cell when no entry exists.
    if (!entry)
        return QStringLiteral(" ");
    switch (column) {
    case 0:
        return entry->entry.envelope;
    case 1:
        // The trailing spaces keep the right-aligned amount away from the cell's edge.
        return ui::FormatAmount(entry->entry.amount) + QStringLiteral("   ");
    case 2:
        return entry->name;
    case 3:
        return entry->address;
    case 4:
        // Columns 4 and 5 are hidden in the grid; they hold the family id and the row's fixed
        // number.
        return QString::number(entry->entry.familyId);
    case 5:
        return QString::number(entry->number);
    default:
        return QString();
    }
}

// ---- the form's controls ----

DonEntriesForm::DonEntriesForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state)
{
    setObjectName(QStringLiteral("DonEntriesForm"));
    setWindowTitle(QStringLiteral("Donations"));
    SetHelpContextID(1100);
    shared::GreyFace(this);
    QFont face = font();
    // The form's font is set before BuildForm, because the grid's row height and the layout code
    // measure text with it.
    face.setPointSizeF(8.25);
    setFont(face);
    BuildForm();
}

DonEntriesForm::~DonEntriesForm() = default;

void DonEntriesForm::BuildForm()
{
    // The toolbar must be built first: the Tab order loop below starts at m_entryTotal and uses
    // the toolbar's buttons.
    BuildToolbar();
    m_headers = new QWidget(this);
    const char *const headers[] = {"Envelope", "Amount", "Name", "Mailing Address"};
    // Each header panel is named GridHeader with its index; resizeEvent finds the panels by that
    // name to line them up with the columns.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new ui::Panel3D(QString::fromLatin1(headers[i]), m_headers);
        panel->setObjectName(ui::ArrayName(QStringLiteral("GridHeader"), i));
    }
    m_donGrid = new QTableView(this);
    m_donGrid->setObjectName(QStringLiteral("DonGrid"));
    m_donGrid->setModel(&m_grid);
    m_donGrid->horizontalHeader()->hide();
    m_donGrid->verticalHeader()->hide();
    m_donGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_donGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_donGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_donGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_donGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Row height is the font's line height plus 6 pixels of padding.
    m_donGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The family and row cells lie beyond the grid's right edge.
    m_donGrid->setColumnHidden(4, true);
    m_donGrid->setColumnHidden(5, true);
    // Key and mouse events from the grid and its viewport pass through the form's eventFilter.
    m_donGrid->installEventFilter(this);
    m_donGrid->viewport()->installEventFilter(this);
    // Restored narrower than its own size, the grid cuts names and envelopes: whole under the pointer.
    ui::TellsWholeCells(m_donGrid);
    // Double-clicking a row chooses it by its index in the model.
    connect(m_donGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { ChooseRow(index.row()); });
    // Tab meets the toolbar's boxes, its buttons left to right, then the grid. The toolbar made its buttons
    // before the boxes; Qt leaves a widget where it already comes next in the ring of the Tab order, as the
    // buttons did after the boxes until the grid was made.
    QWidget *bar = m_toolbar->Bar();
    // The chain starts at the total box, the last box BuildToolbar made.
    QWidget *before = m_entryTotal;
    using enum shared::ToolCommand;
    for (QWidget *next : std::initializer_list<QWidget *>{
             bar->findChild<QWidget *>(QStringLiteral("CalendarButton")),
             bar->findChild<QWidget *>(QStringLiteral("FundsButton")), m_toolbar->Button(Delete),
             m_toolbar->Button(NotePad), m_toolbar->Button(Report), m_toolbar->Button(PastYear),
             m_toolbar->Button(CurrentYear), m_toolbar->Button(Help), m_toolbar->Button(Exit), m_donGrid}) {
        // Each call puts next directly after before in the Tab order, so the list becomes one
        // chain.
        QWidget::setTabOrder(before, next);
        before = next;
    }
    // The entry line and the address panel are built after the chain, so they come after the grid
    // in the Tab order.
    BuildEntryLine();
    BuildAddressPanel();
    // A starting size in twips; the layout itself happens in resizeEvent.
    resize(ui::Px(9700), ui::Px(7600));
}

void DonEntriesForm::BuildToolbar()
{
    // The tip box starts just below the 600-twip bar; resizeEvent moves it under the bar's real
    // height.
    m_tips =
        shared::MakeToolTips(this, this, QRect(0, kToolBarHeight, 435, 255), false, shared::FormToolTips());
    // Kept so resizeEvent can move it under the bar and raise it above the other controls.
    m_tipBox = findChild<QWidget *>(QStringLiteral("ToolTipBox"));
    // The buttons follow the Date, Fund, Entries and Total panels on the bar (LayoutToolbar); the window has
    // no Accept bar, and its own past year's label. Report shows once its opener is handed over.
    using enum shared::ToolCommand;
    // The number in each entry is the tool's slot; slots 0 and 1 go to the calendar and funds
    // buttons added below, which fills kToolSlots.
    static constexpr shared::ToolAt kTools[] = {
        {Delete, 2}, {NotePad, 3}, {Report, 4, true}, {PastYear, 5}, {CurrentYear, 5, true},
        {Help, 6},   {Exit, 7},
    };
    shared::ToolbarLook look;
    look.yearAndCount = false;
    look.left = kToolLeft;
    look.top = kToolTop;
    look.size = kToolSize;
    look.pitch = kToolPitch;
    look.editBar = false;
    // The form serves as the toolbar's host.
    shared::ToolbarHost &host = *this;
    m_toolbar = new shared::RecordToolbar(this, host, kTools, look);
    QWidget *bar = m_toolbar->Bar();

    // Placed by LayoutToolbar, sized to what they show.
    m_toolPanels[0] = FramePanel(bar, QStringLiteral(" Date:"), QRect(60, kToolTop, 1560, kToolSize));
    m_dateBox = BoxIn(bar, QStringLiteral("DateBox"), QRect(600, kBoxTop, 960, kBoxHeight));
    m_toolPanels[1] = FramePanel(bar, QStringLiteral(" Fund:"), QRect(1680, kToolTop, 2040, kToolSize));
    m_fundBox = new QComboBox(bar);
    m_fundBox->setObjectName(QStringLiteral("FundBox"));
    // The combo sizes to its longest fund, so the sizeHint read in LayoutToolbar follows the fund
    // list.
    m_fundBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_toolPanels[2] = FramePanel(bar, QStringLiteral(" Entries:"), QRect(3780, kToolTop, 1260, kToolSize));
    m_entryNo = BoxIn(bar, QStringLiteral("EntryNo"), QRect(4500, kBoxTop, 480, kBoxHeight));
    m_toolPanels[3] = FramePanel(bar, QStringLiteral(" Total: $"), QRect(5100, kToolTop, 1860, kToolSize));
    m_entryTotal = BoxIn(bar, QStringLiteral("EntryTotal"), QRect(5820, kBoxTop, 1080, kBoxHeight));
    // Entry count and total are for display only: read-only, right aligned, dark red on white.
    for (QLineEdit *box : {m_entryNo, m_entryTotal}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        ui::SetColours(box, ui::kDarkRed, ui::kWhite);
    }

    // The calendar and funds buttons take slots 0 and 1, ahead of Delete in slot 2.
    m_toolbar->AddTool({QStringLiteral("CalendarButton"), 0, QStyle::SP_FileDialogStart, kCalendarTip, 0,
                        [this] { CalendarClick(); }});
    m_toolbar->AddTool(
        {QStringLiteral("FundsButton"), 1, QStyle::SP_DirIcon, kFundsTip, 0, [this] { FundsClick(); }});
    m_toolbar->SetReportEnabled(true);
    // Called once every tool has been added.
    m_toolbar->Ready(*m_tips, nullptr, 0);
    m_tips->WatchHider(this);
    // Each toolbar button marks itself while it holds the focus.
    for (QToolButton *button : bar->findChildren<QToolButton *>())
        button->installEventFilter(this);

    // The fund code label is created hidden.
    m_fundCode = new QLabel(bar);
    m_fundCode->setObjectName(QStringLiteral("FundCode"));
    m_fundCode->hide();
    m_lblPastFiles = new QLabel(bar);
    m_lblPastFiles->setObjectName(QStringLiteral("lblPastFiles"));
    // Placed just after the eight slots: 7020 + 8 × 450 + 60 = 10680 twips from the left.
    m_lblPastFiles->setGeometry(
        ui::TwipsRect(kToolLeft + kToolSlots * kToolPitch + 60, kToolTop, 1300, kToolSize));
    m_lblPastFiles->setAlignment(Qt::AlignCenter);
    m_lblPastFiles->setFrameShape(QFrame::Box);
    QFont pastFont = m_lblPastFiles->font();
    pastFont.setPointSizeF(9.75);
    pastFont.setBold(true);
    m_lblPastFiles->setFont(pastFont);
    ui::SetForeColor(m_lblPastFiles, ui::kDarkRed);
    m_lblPastFiles->hide();

    // The four toolbar boxes also send their events through eventFilter.
    for (QWidget *control : std::initializer_list<QWidget *>{m_dateBox, m_fundBox, m_entryNo, m_entryTotal})
        control->installEventFilter(this);
}

void DonEntriesForm::BuildEntryLine()
{
    m_entryLine = new QWidget(this);
    const struct
    {
        const char *caption;
        int left;
        int width;
    } captions[] = {
        {" Envelope:", 60, 840}, {"Amount:", 1680, 660}, {"Name:", 3300, 540}, {"Address:", 6480, 740}};
    // The captions are kept in m_entryCaptions so LayoutEntryLine can measure and place them.
    for (std::size_t i = 0; i < std::size(captions); ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i].caption), m_entryLine);
        label->setGeometry(ui::TwipsRect(captions[i].left, 120, captions[i].width, kBoxHeight));
        m_entryCaptions[i] = label;
    }
    m_envelBox = BoxIn(m_entryLine, QStringLiteral("EnvelBox"), QRect(900, 120, 720, kBoxHeight));
    // The six-character limit matches the "WWWWWW" width LayoutEntryLine allows for the envelope
    // box.
    ui::SetTypingLimit(m_envelBox, 6);
    m_amountBox = BoxIn(m_entryLine, QStringLiteral("AmountBox"), QRect(2340, 120, 900, kBoxHeight));
    m_amountBox->setAlignment(Qt::AlignRight);
    m_donName = BoxIn(m_entryLine, QStringLiteral("DonName"), QRect(3840, 120, 2580, kBoxHeight));
    // An editable combo placed over the name box, 2 pixels taller at top and bottom, created
    // hidden.
    m_combo1 = new QComboBox(m_entryLine);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setEditable(true);
    m_combo1->setInsertPolicy(QComboBox::NoInsert);
    // No completion: it would fill a typed name in with the first family of that name, and a gift would go
    // to a family the user did not choose.
    m_combo1->setCompleter(nullptr);
    m_combo1->setMaxVisibleItems(20);
    m_combo1->setGeometry(m_donName->geometry().adjusted(0, -2, 0, 2));
    m_combo1->hide();
    m_donAddress = BoxIn(m_entryLine, QStringLiteral("DonAddress"), QRect(7220, 120, 2400, kBoxHeight));
    m_newParButton =
        shared::CommandButton(m_entryLine, QStringLiteral("NewParButton"), QStringLiteral("New Parishioner"),
                              ui::TwipsRect(900, 510, 1800, kBoxHeight + 30));
    connect(m_newParButton, &QPushButton::clicked, this, &DonEntriesForm::NewParClick);
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_envelBox, m_amountBox, m_donName, m_combo1, m_donAddress})
        control->installEventFilter(this);
    // Typing goes to the combo's line edit, so its events need the filter too.
    m_combo1->lineEdit()->installEventFilter(this);
    ui::FollowTypedText(*m_combo1);
    // While m_nameListMove is set, one activation is dropped and the flag cleared; only
    // activations after that call ChooseName.
    connect(m_combo1, &QComboBox::activated, this, [this](int index) {
        if (m_nameListMove) {
            m_nameListMove = false;
            return;
        }
        ChooseName(index);
    });
}

void DonEntriesForm::BuildAddressPanel()
{
    m_addressPanel = new QWidget(this);
    m_addressPanel->setObjectName(QStringLiteral("NewAddressPict"));
    m_addressPanel->setAutoFillBackground(true);
    ui::SetBackColor(m_addressPanel, ui::kTeal);
    // Fixed size; resizeEvent only moves the panel.
    m_addressPanel->resize(ui::Px(6300), ui::Px(3480));
    auto *title = new QLabel(QStringLiteral("Change of Address"), m_addressPanel);
    title->setGeometry(ui::TwipsRect(120, 90, 6060, 360));
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::Box);
    title->setAutoFillBackground(true);
    ui::SetColours(title, ui::kWhite, 0x00404000);
    QFont titleFont = title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    title->setFont(titleFont);
    const struct
    {
        const char *label;
        int left;
        int top;
        int width;
        int maxLength;
    } boxes[] = {
        {"No.", 120, 600, 900, 7},
        {"Street Name", 1140, 600, 3600, 30},
        {"Apt. No.", 4860, 600, 1320, 7},
        {"Mailing Address", 120, 1200, 6060, 40},
        {"City", 120, 1800, 3600, 30},
        {"Prov/State", 3840, 1800, 900, 2},
        {"Postal Code", 4860, 1800, 1320, 10},
        {"Home Phone", 120, 2400, 2400, 0},
        {"Work Phone", 2640, 2400, 2400, 0},
    };
    // Nine boxes, each with its label 240 twips above it; a maxLength of 0, as for the phones,
    // sets no typing limit.
    for (int i = 0; i < 9; ++i) {
        const auto &box = boxes[i];
        auto *label = new QLabel(QString::fromLatin1(box.label), m_addressPanel);
        label->setGeometry(ui::TwipsRect(box.left, box.top - 240, box.width, 240));
        ui::SetForeColor(label, ui::kWhite);
        // The boxes are named Text with their index and kept in m_addressBoxes in the same order.
        QLineEdit *edit = ui::NameMember(new QLineEdit(m_addressPanel), QStringLiteral("Text"), i);
        edit->setGeometry(ui::TwipsRect(box.left, box.top, box.width, kBoxHeight));
        if (box.maxLength > 0)
            ui::SetTypingLimit(edit, box.maxLength);
        edit->installEventFilter(this);
        m_addressBoxes[static_cast<std::size_t>(i)] = edit;
    }
    auto *accept = shared::CommandButton(m_addressPanel, QStringLiteral("AcceptButton"),
                                         QStringLiteral("&Accept"), ui::TwipsRect(3960, 2940, 1035, 375));
    auto *cancel = shared::CommandButton(m_addressPanel, QStringLiteral("CancelButton"),
                                         QStringLiteral("&Cancel"), ui::TwipsRect(5115, 2940, 1035, 375));
    connect(accept, &QPushButton::clicked, this, &DonEntriesForm::AcceptAddress);
    connect(cancel, &QPushButton::clicked, this, &DonEntriesForm::CancelAddress);
    // The panel starts hidden.
    m_addressPanel->hide();
}

// Returns the height the toolbar needs: one row of 600 twips, or two when the buttons wrap.
int DonEntriesForm::LayoutToolbar(int width)
{
    // The boxes are as wide as what they show; the buttons follow, on a second row when the window is too
    // narrow for both.
    const QFontMetrics metrics(font());
    const int row = ui::Px(kToolBarHeight);
    const int gap = ui::Px(60);
    // Centres the 300-twip boxes vertically in the row.
    const int boxTop = (row - ui::Px(kBoxHeight)) / 2;
    const auto lineWidth = [&metrics](const QString &widest) {
        // Measured text plus 14 pixels for the edit's frame and margins.
        return metrics.horizontalAdvance(widest) + 14;
    };
    const std::array<std::pair<QWidget *, int>, 4> boxes{{
        {m_dateBox, lineWidth(QStringLiteral("00/00/00000"))},
        {m_fundBox, m_fundBox->sizeHint().width()},
        {m_entryNo, lineWidth(QStringLiteral("99,999"))},
        {m_entryTotal, lineWidth(QStringLiteral("9,999,999.99"))},
    }};
    int x = gap;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Each panel is as wide as its caption plus 10, its box, and 6 pixels of margin; the box
        // starts right after the caption.
        const int caption = metrics.horizontalAdvance(m_toolPanels[i]->Caption()) + 10;
        const auto &[box, boxWidth] = boxes[i];
        m_toolPanels[i]->setGeometry(x, ui::Px(kToolTop), caption + boxWidth + 6, ui::Px(kToolSize));
        // The fund combo keeps its own preferred height and is centred on the row; the other boxes
        // share boxTop.
        const int height = box == m_fundBox ? box->sizeHint().height() : ui::Px(kBoxHeight);
        box->setGeometry(x + caption, box == m_fundBox ? (row - height) / 2 : boxTop, boxWidth, height);
        x += caption + boxWidth + 6 + gap;
    }
    const int buttons = ui::Px(kToolSlots * kToolPitch);
    const int past = ui::Px(1300);
    int top = 0;
    // If the boxes, the eight button slots and the past-files label do not fit in width, the
    // buttons and label start a second row at the left, and the returned height doubles.
    if (x + buttons + gap + past > width) {
        x = gap;
        top = row;
    }
    m_toolbar->MoveSlots(x, top + ui::Px(kToolTop));
    m_lblPastFiles->setGeometry(x + buttons + gap, top + ui::Px(kToolTop), past, ui::Px(kToolSize));
    return top + row;
}

// Places the entry line's controls in pixels within the height kEntryLineHeight leaves below the
// grid.
void DonEntriesForm::LayoutEntryLine(int width)
{
    // Two rows: envelope, amount and name; then "New Parishioner" and the address. The name and the
    // address take the rest of their row.
    const QFontMetrics metrics(font());
    const int gap = ui::Px(60);
    const int boxHeight = ui::Px(kBoxHeight);
    const int rowTop[2] = {ui::Px(90), ui::Px(480)};
    const auto caption = [&](QLabel *label, int &x, int top) {
        const int w = metrics.horizontalAdvance(label->text()) + 6;
        label->setGeometry(x, top, w, boxHeight);
        x += w;
    };
    const auto place = [&](QWidget *box, int &x, int top, int w) {
        box->setGeometry(x, top, w, boxHeight);
        x += w + 2 * gap;
    };
    int x = gap;
    caption(m_entryCaptions[0], x, rowTop[0]);
    // Wide enough for six of the widest letter, matching the envelope box's typing limit.
    place(m_envelBox, x, rowTop[0], metrics.horizontalAdvance(QStringLiteral("WWWWWW")) + 14);
    caption(m_entryCaptions[1], x, rowTop[0]);
    place(m_amountBox, x, rowTop[0], metrics.horizontalAdvance(QStringLiteral("9,999,999.99")) + 14);
    caption(m_entryCaptions[2], x, rowTop[0]);
    // The name box takes what is left of the row, but never less than 1200 twips.
    place(m_donName, x, rowTop[0], std::max(ui::Px(1200), width - x - gap));
    // The name combo follows the name box so it keeps covering it at any width.
    m_combo1->setGeometry(m_donName->geometry().adjusted(0, -2, 0, 2));
    x = gap;
    const int button = m_newParButton->sizeHint().width() + 12;
    // The button sits 2 pixels above the row and is 4 taller than the boxes, so its frame lines up
    // with theirs.
    m_newParButton->setGeometry(x, rowTop[1] - 2, button, boxHeight + 4);
    x += button + 2 * gap;
    caption(m_entryCaptions[3], x, rowTop[1]);
    place(m_donAddress, x, rowTop[1], std::max(ui::Px(1200), width - x - gap));
}

void DonEntriesForm::resizeEvent(QResizeEvent *event)
{
    ModuleWindow::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The toolbar is laid out first, because every control below is placed from its height.
    const int toolBarHeight = LayoutToolbar(w);
    m_toolbar->Bar()->setGeometry(0, 0, w, toolBarHeight);
    // Keeps the tip box's x and moves it to just under the toolbar.
    m_tipBox->move(m_tipBox->x(), toolBarHeight);
    LayoutEntryLine(w);
    const int gridLeft = ui::Px(60);
    const int gridWidth = w - 2 * gridLeft;
    const int headerTop = toolBarHeight + ui::Px(60);
    m_headers->setGeometry(gridLeft, headerTop, gridWidth, ui::Px(kHeaderHeight));
    const int gridTop = headerTop + ui::Px(kHeaderHeight);
    // The grid gets whatever height the toolbar, headers and entry line leave, but at least 600
    // twips.
    const int gridHeight = std::max(ui::Px(600), h - gridTop - ui::Px(kEntryLineHeight));
    m_donGrid->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);
    // Column widths are shared out over the width inside the frame, minus the vertical scroll bar,
    // which is always shown.
    const int inner =
        gridWidth - m_donGrid->frameWidth() * 2 - m_donGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int left = 0;
    for (int column = 0; column < BatchGridModel::kColumns; ++column) {
        // Integer division: with inner = 510, the visible columns get 50, 70, 160 and 230 pixels
        // and the hidden ones 30 each.
        const int width = inner * kShares[static_cast<std::size_t>(column)] / kShareTotal;
        m_donGrid->setColumnWidth(column, width);
        if (column < 4) {
            if (auto *header =
                    m_headers->findChild<QWidget *>(ui::ArrayName(QStringLiteral("GridHeader"), column)))
                header->setGeometry(left, 0, column == 3 ? gridWidth - left : width, ui::Px(kHeaderHeight));
        }
        left += width;
    }
    // The entry line sits directly under the grid, across the window's full width.
    m_entryLine->setGeometry(0, gridTop + gridHeight, w, ui::Px(kEntryLineHeight));
    // The address panel is centred across the window, never left of 0, and placed 300 twips below
    // the top of the grid.
    m_addressPanel->move(std::max(0, (w - m_addressPanel->width()) / 2), gridTop + ui::Px(300));
    // Raised last so the tip box stays above the panels placed before it.
    m_tipBox->raise();
}

} // namespace vestrel::donations
