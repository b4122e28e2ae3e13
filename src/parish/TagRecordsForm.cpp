/*
 * Lets the user tag or untag every family in Parishioners, writing each change to the database
 * inside a transaction. OpenForm opens the file, fills the TagModel and starts the transaction,
 * and Ask then runs the dialog modally. SwitchTag (from a click or Enter) and ClearAllTags write
 * the tags, and both do nothing without a transaction. Accept commits and Cancel rolls back, both
 * through Close, which answers whether the changes were kept. LayOutColumns sizes the columns from
 * shares and contents, and PlaceHeadings keeps the heading panels over their columns as the grid
 * scrolls.
 */
#include "parish/TagRecordsForm.h"

#include "db/EngineError.h"
#include "os/Screen.h"
#include "parish/TagModel.h"
#include "parish/rules/FamilyStore.h"
#include "shared/DialogParts.h"
#include "shared/WindowHelpers.h"
#include "ui/BusyCursor.h"
#include "ui/ControlArray.h"
#include "ui/Panel3D.h"
#include "ui/Services.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace vestrel::parish {

namespace {

const QString kTagged = QStringLiteral("Tagged Records");

// Shares of the grid's width by column, in 112ths: tag, last name, first name, envelope, street and city (the
// ID column is not shown). The envelope and city tell apart families of one name.
constexpr std::array<int, 6> kShares = {6, 24, 18, 8, 32, 24};
// The sum of kShares: 6+24+18+8+32+24 = 112.
constexpr int kShareTotal = 112;

} // namespace

TagRecordsForm::TagRecordsForm(const ui::Services &services, const QString &dataDir, QWidget *parent)
    : PickerDialog(services, parent), m_dataDir(dataDir), m_model(new TagModel(this))
{
    shared::FixedDialog(this, QStringLiteral("TagRecordsForm"), QStringLiteral("Tag Records"), 9810, 6210);
    SetHelpContextID(28);

    auto *clearButton =
        shared::CommandButton(this, QStringLiteral("ClearTagButton"), QStringLiteral("Clear All &Tags"),
                              ui::TwipsRect(120, 120, 1575, 375));
    auto *helpButton = shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                             ui::TwipsRect(1815, 120, 1095, 375));
    auto *exitButton = shared::CommandButton(this, QStringLiteral("ExitButton"), QStringLiteral("&Accept"),
                                             ui::TwipsRect(3030, 120, 1155, 375));
    auto *cancelButton = shared::CommandButton(
        this, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"), ui::TwipsRect(4305, 120, 1155, 375));
    connect(clearButton, &QPushButton::clicked, this, &TagRecordsForm::ClearAllTags);
    connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(exitButton, &QPushButton::clicked, this, &TagRecordsForm::accept);
    connect(cancelButton, &QPushButton::clicked, this, &TagRecordsForm::reject);

    const QStringList headings = {QString(),
                                  QStringLiteral("Last Name"),
                                  QStringLiteral("First Name"),
                                  QStringLiteral("Env."),
                                  QStringLiteral("Street"),
                                  QStringLiteral("City")};
    for (int i = 0; i < int(headings.size()); ++i)
        ui::NameMember(new ui::Panel3D(headings[i], this), QStringLiteral("SSPanel"), i);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setGeometry(ui::TwipsRect(120, 900, 9570, 5190));
    m_grid->setModel(m_model);
    // The rows in the plain weight, so names and streets fit their columns.
    QFont plain = m_grid->font();
    plain.setBold(false);
    m_grid->setFont(plain);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setColumnHidden(TagModel::IdColumn, true);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { SwitchTag(index.row()); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TagRecordsForm::PlaceHeadings);
    LayOutColumns();
}

TagRecordsForm::~TagRecordsForm() = default;

// The columns share the grid's width, each at least as wide as its widest name, envelope or street; the
// window grows for them as far as the screen has room, and beyond that the grid scrolls sideways. The heading
// panels stand over their columns.
void TagRecordsForm::LayOutColumns()
{
    const int frame = m_grid->frameWidth();
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    // The inner width of the grid at its designed size, without the frame and vertical scroll bar.
    const int designed = ui::Px(9570) - 2 * frame - scrollBar;
    std::array<int, kShares.size()> widths{};
    int needed = 0;
    for (int column = 0; column < int(kShares.size()); ++column) {
        // A column's share of the designed width. For example, with 560 px designed, the last name
        // gets 560*24/112 = 120 px before the content check.
        int width = designed * kShares[size_t(column)] / kShareTotal;
        // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so the
        // call goes through the base class. It still reaches QTableView's override.
        width = std::max(width, static_cast<const QAbstractItemView *>(m_grid)->sizeHintForColumn(column));
        if (auto *panel = ui::Member<ui::Panel3D>(this, QStringLiteral("SSPanel"), column))
            width = std::max(width, ui::TextWidth(panel->font(), panel->Caption()) + ui::Px(120));
        widths[size_t(column)] = width;
        needed += width;
    }
    // The grid stays at least its designed width. Taking the maximum keeps clamp's upper bound
    // from falling below its lower one on a narrow screen.
    const int room = services().screen.AvailableGeometry().width() - ui::Px(240);
    const int gridWidth =
        std::clamp(needed + 2 * frame + scrollBar, ui::Px(9570), std::max(room, ui::Px(9570)));
    if (gridWidth != m_grid->width()) {
        setFixedWidth(gridWidth + ui::Px(240));
        m_grid->resize(gridWidth, m_grid->height());
    }
    // What the window has over the widest values goes to the columns by their shares.
    const int spare = std::max(0, gridWidth - 2 * frame - scrollBar - needed);
    for (int column = 0; column < int(kShares.size()); ++column)
        m_grid->setColumnWidth(column,
                               widths[size_t(column)] + spare * kShares[size_t(column)] / kShareTotal);
    PlaceHeadings();
}

// Over each column in sight, and moved along with the grid when it scrolls sideways.
void TagRecordsForm::PlaceHeadings()
{
    // Measured on the grid itself: its viewport takes a new width only once the grid is shown.
    const int frame = m_grid->frameWidth();
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    const QRect viewport(m_grid->x() + frame, m_grid->y() + frame, m_grid->width() - 2 * frame - scrollBar,
                         m_grid->height() - 2 * frame);
    for (int column = 0; column < int(kShares.size()); ++column) {
        auto *panel = ui::Member<ui::Panel3D>(this, QStringLiteral("SSPanel"), column);
        if (!panel)
            continue;
        // columnViewportPosition becomes negative once the grid scrolls, so the panel moves left
        // with its column.
        const QRect place(viewport.left() + m_grid->columnViewportPosition(column), ui::Px(600),
                          m_grid->columnWidth(column), ui::Px(285));
        const QRect shown = place & QRect(viewport.left(), place.top(), viewport.width(), place.height());
        panel->setGeometry(shown.isEmpty() ? place : shown);
        // A panel whose column is fully out of sight is hidden and keeps its unclipped place. A
        // partly visible one is clipped to the viewport.
        panel->setVisible(!shown.isEmpty());
    }
}

bool TagRecordsForm::OpenForm(const QString &folder, Answer ReturnForm)
{
    m_answer = std::move(ReturnForm);
    ExpectAnswer();
    // Dropped first, so a failure below leaves no transaction and the tag actions do nothing.
    m_transaction.reset();
    ui::BusyCursor busy;
    try {
        // An empty folder means the form's data directory.
        const QString path = (folder.isEmpty() ? m_dataDir : folder) + QStringLiteral("/Parishio.mdb");
        m_database = db::DBEngine::Workspaces(0).OpenDatabase(path);
        std::vector<TagModel::Row> rows;
        db::Recordset families = m_database.OpenRecordset(
            QStringLiteral("Select * from Parishioners order by [Last Name]"), db::RecordsetType::Snapshot);
        for (; !families.Eof(); families.MoveNext())
            rows.push_back({ShownTag(families.Field("UserTag").Value()),
                            families.Field("Last Name").ToString(), families.Field("First Name").ToString(),
                            families.Field("Envelope").ToString().trimmed(),
                            families.Field("Street No").ToString() + QLatin1Char(' ') +
                                families.Field("Street Name").ToString(),
                            families.Field("City").ToString(), families.Field("ID").ToInt()});
        families.Close();
        m_model->SetRows(std::move(rows));
        LayOutColumns();
        // The transaction starts only after every row has been read and laid out.
        m_transaction = std::make_unique<db::Transaction>();
    } catch (const db::EngineError &error) {
        // The busy cursor is restored before the error message appears.
        busy.Restore();
        services().boxes.Error(error.Description());
        return false;
    }
    // The first row is made current when there is one.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, TagModel::TagColumn));
    m_grid->setFocus();
    shared::CentreForm(*this, services().screen);
    return true;
}

void TagRecordsForm::Ask(const ui::Services &services, const QString &dataDir, const QString &folder,
                         Answer ReturnForm, QWidget *parent)
{
    TagRecordsForm form(services, dataDir, parent);
    if (form.OpenForm(folder, std::move(ReturnForm)))
        services.modal.Run(form);
}

void TagRecordsForm::SwitchTag(int row)
{
    // Ignored for rows out of range and when OpenForm did not start a transaction.
    if (row < 0 || row >= m_model->rowCount() || !m_transaction)
        return;
    const QString tag = SwitchedTag(m_model->At(row).tag);
    try {
        // The database is written first. The grid shows the new tag only if that write succeeded.
        TagFamily(m_database, m_model->At(row).id, tag);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    m_model->SetTag(row, tag);
    m_grid->setCurrentIndex(m_model->index(row, TagModel::TagColumn));
}

void TagRecordsForm::ClearAllTags()
{
    // Nothing is cleared without a transaction or the user's Yes.
    if (!m_transaction || !services().boxes.AskYesNo(QStringLiteral("Remove tag on all records?"), kTagged,
                                                     ui::MsgIcon::Question))
        return;
    try {
        // Every tag goes or, with the error shown, none: a family passed over would stay tagged unseen.
        parish::ClearAllTags(m_database);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    // The tags are reread even after an error, so the grid shows what the database holds.
    RepaintTags();
}

// The tag column read again from the families, which this window's own changes already show.
void TagRecordsForm::RepaintTags()
{
    std::unordered_map<int, QVariant> tags;
    try {
        const ui::BusyCursor busy;
        tags = FamilyTags(m_database);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto tag = tags.find(m_model->At(row).id);
        if (tag == tags.end())
            continue;
        // A null or single-blank tag shows as one blank, and any other value as "X". Rows whose ID
        // is missing from the result keep their tag.
        const bool blank = tag->second.isNull() || tag->second.toString() == QLatin1String(" ");
        m_model->SetTag(row, blank ? QStringLiteral(" ") : QStringLiteral("X"));
    }
}

void TagRecordsForm::accept()
{
    Close(true);
}

void TagRecordsForm::reject()
{
    Close(false);
}

void TagRecordsForm::Close(bool keep)
{
    // kept becomes true only when Commit returns without an error. A failed commit is shown and
    // answered as false.
    bool kept = false;
    if (m_transaction) {
        try {
            if (keep) {
                m_transaction->Commit();
                kept = true;
            } else {
                m_transaction->Rollback();
            }
        } catch (const db::EngineError &error) {
            services().boxes.Error(error.Description());
        }
        // The transaction is released whether it committed, rolled back or failed.
        m_transaction.reset();
    }
    Finish(
        [&] {
            if (m_answer)
                m_answer(kept);
        },
        keep ? QDialog::Accepted : QDialog::Rejected);
}

bool TagRecordsForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the grid switches the current row's tag and is consumed there, so it goes no
    // further.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
        SwitchTag(m_grid->currentIndex().row());
        return true;
    }
    return PickerDialog::eventFilter(watched, event);
}

} // namespace vestrel::parish
