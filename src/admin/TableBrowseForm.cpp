/*
 * The table browser's three screens, all children of one window: a chooser of file and table, a
 * grid over one table under a toolbar, and a sort box laid over the grid. The constructor builds
 * the hidden data control and heading, then the chooser, toolbar and sort box. OpenTable reads the
 * table's fields and their protection, points the data control at the table and makes a fresh grid
 * whose editing hooks call CheckCell, WriteRow and BeginRow. Keys reach the commands through
 * PreviewKey. BackToChooser, StartSort, DeleteRecord and ExitForm each call RowWritten first, so a
 * typed row is written, or the command stops. m_fileIndex names the file m_file was opened for,
 * and is -1 while none is.
 */
#include "admin/TableBrowseForm.h"

#include "admin/BrowseOrder.h"
#include "admin/rules/BrowseRules.h"
#include "admin/rules/TableRules.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "shared/DialogParts.h"
#include "shared/FieldOrder.h"
#include "shared/ToolBarParts.h"
#include "shared/ToolTipTable.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/MessageBoxes.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace vestrel::admin {

namespace {

const QString kTitle = QStringLiteral("Table Browse");
constexpr quint32 kFormColour = 0x00C0FFC0;

// A toolbar button shows a wider bevel while it has the focus.
const char *const kButtonBevel = "QToolButton { border: 1px outset #808080; background: #c0c0c0; }"
                                 "QToolButton:focus { border: 2px outset #808080; }";

// A bold white caption at 9.75 points, placed by shared::Caption; the chooser and the sort box use
// it for the headings over their teal panels.
QLabel *WhiteLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    QLabel *label = shared::Caption(parent, name, text, place);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    label->setFont(bold);
    ui::SetForeColor(label, ui::kWhite);
    return label;
}

// The lists keep a white ground on the panels' colour, and the six files fit without scrolling.
void WhiteList(QListWidget *list)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    list->setPalette(palette);
    list->setAutoFillBackground(true);
    QFont small = list->font();
    small.setPointSizeF(8.25);
    list->setFont(small);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

TableBrowseForm::TableBrowseForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state)
{
    setObjectName(QStringLiteral("TableBrowseForm"));
    setWindowTitle(QStringLiteral("Browse a Table"));
    SetHelpContextID(21);
    setAutoFillBackground(true);
    ui::SetBackColor(this, kFormColour);
    resize(ui::Px(9600), ui::Px(6420));

    // The data control stays hidden until OpenTable binds it to a table; the grid made later reads
    // its rows through it, so it must exist first.
    m_data = new ui::DataControl(services.boxes, QStringLiteral("Data1"), this);
    m_data->setGeometry(ui::TwipsRect(6660, 60, 1215, 300));
    m_data->SetCaption(QStringLiteral("Data1"));
    m_data->hide();

    // Hidden until OpenTable captions it with the table's name.
    m_heading = new ui::Panel3D(this);
    m_heading->setObjectName(QStringLiteral("SSPanel1"));
    m_heading->setGeometry(ui::TwipsRect(3480, 60, 3075, 435));
    m_heading->hide();

    BuildChooser();
    BuildToolbar();
    BuildSortBox();
    // m_tips exists only once BuildToolbar has run, so this watch has to come after it.
    m_tips->WatchHider(this);
}

TableBrowseForm::~TableBrowseForm() = default;

void TableBrowseForm::BuildChooser()
{
    m_chooser = new QWidget(this);
    m_chooser->setObjectName(QStringLiteral("Picture1"));
    m_chooser->setGeometry(ui::TwipsRect(3060, 840, 3795, 2775));
    m_chooser->setAutoFillBackground(true);
    ui::SetBackColor(m_chooser, ui::kTeal);

    auto *heading = new ui::Panel3D(QStringLiteral("Browse a Table"), m_chooser);
    heading->setObjectName(QStringLiteral("SSPanel2"));
    heading->setGeometry(ui::TwipsRect(120, 90, 3555, 375));

    WhiteLabel(m_chooser, QStringLiteral("Label1"), QStringLiteral("File:"),
               ui::TwipsRect(300, 540, 1455, 240));
    WhiteLabel(m_chooser, QStringLiteral("Label2"), QStringLiteral("Table:"),
               ui::TwipsRect(1980, 540, 1455, 240));
    m_files = new QListWidget(m_chooser);
    m_files->setObjectName(QStringLiteral("List1"));
    m_files->setGeometry(ui::TwipsRect(300, 780, 1455, 1230));
    m_files->addItems(BrowseFileItems());
    // No file is current at the start, so FillTables and ChooseFile find row -1 and do nothing
    // until the user picks one.
    m_files->setCurrentRow(-1);
    m_tables = new QListWidget(m_chooser);
    m_tables->setObjectName(QStringLiteral("List2"));
    m_tables->setGeometry(ui::TwipsRect(1980, 780, 1455, 1230));
    WhiteList(m_files);
    WhiteList(m_tables);

    QPushButton *accept =
        shared::CommandButton(m_chooser, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(600, 2190, 1095, 375));
    QPushButton *cancel =
        shared::CommandButton(m_chooser, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                              ui::TwipsRect(2100, 2190, 1095, 375));
    connect(accept, &QPushButton::clicked, this, &TableBrowseForm::OpenTable);
    connect(cancel, &QPushButton::clicked, this, &TableBrowseForm::CancelForm);

    // The table list follows the current file however it moved (arrows, Home, a letter, the mouse); only
    // Enter or a click goes on to the tables. Arrows never click a list here, so a click always counts.
    connect(m_files, &QListWidget::currentRowChanged, this, [this] { FillTables(false); });
    connect(m_files, &QListWidget::itemClicked, this, &TableBrowseForm::ChooseFile);
    connect(m_tables, &QListWidget::itemClicked, this, &TableBrowseForm::OpenTable);
    connect(m_tables, &QListWidget::itemDoubleClicked, this, &TableBrowseForm::OpenTable);
}

void TableBrowseForm::BuildToolbar()
{
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBarPict"));
    m_toolBar->setGeometry(ui::TwipsRect(30, 90, 1905, 375));
    m_toolBar->setStyleSheet(QString::fromLatin1(kButtonBevel));
    m_toolBar->hide();

    // The label the tool tips show in is found by its name and given a box frame.
    m_tips = shared::MakeToolTips(this, this, QRect(30, 480, 475, 255), true);
    findChild<QLabel *>(QStringLiteral("txtToolTip"))->setFrameShape(QFrame::Box);

    // One row of buttons, each at its left offset and height 375; tip is the number PictureButton
    // uses for its tool tip, and a null command stands for Help.
    const struct
    {
        const char *name;
        int left;
        QStyle::StandardPixmap icon;
        int tip;
        void (TableBrowseForm::*command)();
    } tools[] = {
        {"OpenButton", 0, QStyle::SP_DirOpenIcon, 26, &TableBrowseForm::BackToChooser},
        {"SortButton", 360, QStyle::SP_ArrowDown, 5, &TableBrowseForm::StartSort},
        {"DeleteButton", 750, QStyle::SP_TrashIcon, 2, &TableBrowseForm::DeleteRecord},
        {"HelpButton", 1140, QStyle::SP_MessageBoxQuestion, 6, nullptr},
        {"ExitButton", 1530, QStyle::SP_DialogCloseButton, 7, &TableBrowseForm::ExitForm},
    };
    for (const auto &tool : tools) {
        QToolButton *button =
            shared::PictureButton(m_toolBar, QString::fromLatin1(tool.name), QRect(tool.left, 0, 375, 375),
                                  tool.icon, m_tips, tool.tip);
        if (tool.command)
            connect(button, &QToolButton::clicked, this, tool.command);
        else
            connect(button, &QToolButton::clicked, this, [this] {
                // Help hides any tip that is showing before the help appears.
                m_tips->Hide();
                ShowHelp();
            });
    }
    // Kept so that PreviewKey can recognise Escape or Enter pressed while one of these two buttons
    // has the focus.
    m_deleteButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("DeleteButton"));
    m_exitButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("ExitButton"));
}

void TableBrowseForm::BuildSortBox()
{
    m_sortBox = new QWidget(this);
    m_sortBox->setObjectName(QStringLiteral("SortBox"));
    m_sortBox->setGeometry(ui::TwipsRect(180, 780, 2295, 3135));
    m_sortBox->setAutoFillBackground(true);
    ui::SetBackColor(m_sortBox, ui::kTeal);
    m_sortBox->hide();
    WhiteLabel(m_sortBox, QStringLiteral("Label3"), QStringLiteral("Select Field:"),
               ui::TwipsRect(120, 60, 1995, 240));
    m_sortFields = new QListWidget(m_sortBox);
    m_sortFields->setObjectName(QStringLiteral("lstFields"));
    m_sortFields->setGeometry(ui::TwipsRect(120, 300, 1995, 2205));
    WhiteList(m_sortFields);
    // The fields are listed alphabetically, whatever order the recordset gives them in.
    m_sortFields->setSortingEnabled(true);
    QPushButton *accept =
        shared::CommandButton(m_sortBox, QStringLiteral("SortAcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(120, 2610, 975, 375));
    QPushButton *cancel =
        shared::CommandButton(m_sortBox, QStringLiteral("SortCancelButton"), QStringLiteral("&Cancel"),
                              ui::TwipsRect(1140, 2610, 975, 375));
    connect(accept, &QPushButton::clicked, this, [this] {
        // Accept needs an entry that is both current and selected; StartSort leaves none current,
        // so Accept without a choice is refused and the focus returns to the list.
        if (!m_sortFields->currentItem() || !m_sortFields->currentItem()->isSelected()) {
            services().boxes.Show(QStringLiteral("No item selected."), QStringLiteral("Sort Field"),
                                  ui::MsgIcon::Information);
            m_toolBar->show();
            m_sortFields->setFocus();
            return;
        }
        SortBy();
    });
    connect(cancel, &QPushButton::clicked, this, &TableBrowseForm::CloseSortBox);
    // A click sorts at once, without Accept.
    connect(m_sortFields, &QListWidget::itemClicked, this, &TableBrowseForm::SortBy);
}

// Rebuilt for each opened table, because the columns follow its fields; the previous grid is
// deleted first. Boolean fields show as check boxes. A password column shows eight stars for any
// non-null value and nothing for null, so the user can tell whether a password is set but never
// see it.
void TableBrowseForm::MakeGrid()
{
    std::vector<ui::GridColumn> columns;
    for (int k = 0; k < static_cast<int>(m_fields.size()); ++k) {
        const db::Field &field = m_fields[static_cast<size_t>(k)];
        ui::GridColumn column{field.Name(), field.Name()};
        column.check = field.Type() == db::FieldType::Boolean;
        if (IsPassword(k)) {
            column.masked = true;
            column.format = [](const db::FieldValue &value) {
                return value.IsNull() ? QString() : QStringLiteral("********");
            };
        }
        columns.push_back(column);
    }
    delete m_grid;
    m_grid = new ui::DataGrid(*m_data, std::move(columns), QStringLiteral("DBGrid1"), this);
    // The grid starts 30 twips left of the window and 600 below its top, which clears the toolbar
    // (90+375=465) and the heading (60+435=495), and it fills the rest; resizeEvent repeats the
    // same figures.
    m_grid->setGeometry(ui::Px(-30), ui::Px(600), width() + ui::Px(30), height() - ui::Px(600));
    QFont heading = m_grid->horizontalHeader()->font();
    heading.setBold(true);
    m_grid->horizontalHeader()->setFont(heading);
    // The hooks, in order: a column's protection reason (none means editable), the cell check, the
    // row write, and the row's start as shown.
    m_grid->SetEditing(
        {[this](int column) { return m_protected[static_cast<size_t>(column)]; },
         [this](int row, int column, const QVariant &typed, QVariant &stored, QString &shown) {
             return CheckCell(row, column, typed, stored, shown);
         },
         [this](const QByteArray &bookmark, const std::map<int, QVariant> &cells) {
             return WriteRow(bookmark, cells);
         },
         [this](const QByteArray &bookmark, const std::vector<std::pair<QString, QVariant>> &shown) {
             BeginRow(bookmark, shown);
         }});
    // Typing in a read-only column explains why, but only once per column for each opened table.
    connect(m_grid, &ui::DataGrid::ReadOnlyTyped, this, &TableBrowseForm::ShowReasonOnce);
    connect(m_grid, &ui::DataGrid::CellRefused, this, [this](const QString &reason) {
        services().boxes.Show(reason, kTitle, ui::MsgIcon::Information);
    });
    m_tips->WatchHider(m_grid);
    m_tips->WatchHider(m_grid->viewport());
}

void TableBrowseForm::FocusFileList()
{
    m_files->setFocus();
}

void TableBrowseForm::resizeEvent(QResizeEvent *event)
{
    ui::ModuleWindow::resizeEvent(event);
    if (m_grid)
        m_grid->setGeometry(ui::Px(-30), ui::Px(600), width() + ui::Px(30), height() - ui::Px(600));
}

// Returns true when the key was used here. The editing test comes first so that the cell editor
// keeps Enter and Escape.
bool TableBrowseForm::PreviewKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = ui::IsEnterKey(key);
    const bool escape = key == Qt::Key_Escape;
    QWidget *focused = focusWidget();
    if (m_grid && m_grid->Editing())
        return false; // the cell editor takes Enter and Escape
    if (focused == m_files || focused == m_tables) {
        if (escape) {
            CancelForm();
            return true;
        }
        if (enter) {
            // Enter takes the entry the arrows reached, marked or not.
            auto *list = static_cast<QListWidget *>(focused);
            if (list->currentItem())
                list->currentItem()->setSelected(true);
            focused == m_files ? ChooseFile() : OpenTable();
            return true;
        }
        return false;
    }
    if (focused == m_sortFields) {
        // Enter with no current field does nothing, but it is still consumed, so it goes no
        // further.
        if (enter) {
            if (m_sortFields->currentItem())
                SortBy();
            return true;
        }
        if (escape) {
            CloseSortBox();
            return true;
        }
        return false;
    }
    if (m_grid && focused == m_grid) {
        // The toolbar's commands from the keyboard: F5 or Delete deletes, F7 goes back to the
        // chooser, F8 sorts, Escape exits.
        switch (key) {
        case Qt::Key_F5:
        case Qt::Key_Delete:
            DeleteRecord();
            return true;
        case Qt::Key_F7:
            BackToChooser();
            return true;
        case Qt::Key_F8:
            StartSort();
            return true;
        case Qt::Key_Escape:
            ExitForm();
            return true;
        default:
            return false;
        }
    }
    // Escape on the Delete button exits, and so does Escape or Enter on the Exit button.
    if ((focused == m_deleteButton && escape) || (focused == m_exitButton && (escape || enter))) {
        ExitForm();
        return true;
    }
    return false;
}

// Needs a current entry that is also selected. When m_fileIndex already equals the row, the move
// filled the tables and only the focus moves. For example, if file 2 failed silently while the
// arrows passed over it, m_fileIndex is -1, so Enter calls FillTables(true) and the error is
// shown.
void TableBrowseForm::ChooseFile()
{
    const int index = m_files->currentRow();
    if (index < 0 || !m_files->currentItem()->isSelected())
        return;
    // The tables came with the move to the file; a file that could not be opened then is tried again and
    // said now.
    if (m_fileIndex != index && !FillTables(true))
        return;
    m_tables->setFocus();
}

bool TableBrowseForm::FillTables(bool sayWhy)
{
    // Cleared before the open, so a failure leaves no tables listed and no file marked open.
    m_tables->clear();
    m_fileIndex = -1;
    const int index = m_files->currentRow();
    if (index < 0)
        return false;
    const QString item = m_files->item(index)->text();
    try {
        m_file = db::DBEngine::Workspaces(0).OpenDatabase(
            DataFilePath(index, item, m_state.SystemDir(), m_state.gDataDir));
    } catch (const db::EngineError &error) {
        if (sayWhy)
            services().boxes.Error(error.Description());
        return false;
    }
    m_fileIndex = index;
    // Which tables are offered depends on the file's row and on the user's access level.
    m_tables->addItems(BrowseTables(index, m_state.gAccessLevel));
    return true;
}

// Needs a selected table and an opened file. The fields and each field's protection are read
// before anything is committed; an engine error restores the control's old record source, and
// m_table, m_fields and m_protected keep the previous table's values.
void TableBrowseForm::OpenTable()
{
    if (!m_tables->currentItem() || !m_tables->currentItem()->isSelected()) {
        services().boxes.Show(QStringLiteral("Select a table to browse."), kTitle, ui::MsgIcon::Information);
        return;
    }
    if (m_fileIndex < 0 || !m_files->currentItem()) {
        services().boxes.Show(QStringLiteral("Select a file."), kTitle, ui::MsgIcon::Information);
        return;
    }
    const QString table = m_tables->currentItem()->text();
    const QString oldSource = m_data->RecordSource();
    try {
        std::vector<db::Field> fields;
        const db::Collection<db::Field> defs = m_file.TableDefs().Item(table).Fields();
        for (int k = 0; k < defs.Count(); ++k)
            fields.push_back(defs[k]);
        std::vector<std::optional<QString>> protectedFields;
        for (const db::Field &field : fields)
            protectedFields.push_back(ProtectedField(m_file, table, field.Name()));
        m_data->SetDatabase(m_file);
        m_data->SetRecordsetType(db::RecordsetType::Table);
        m_data->SetRecordSource(table);
        m_data->Refresh();
        // A row is read whole: a field the table lost to another program is said here, before an empty
        // grid would stand in its place.
        if (!fields.empty() && !m_data->Recordset().Eof())
            m_data->Recordset().Field(fields.front().Name()).ToString();
        m_table = table;
        m_fields = std::move(fields);
        m_protected = std::move(protectedFields);
    } catch (const db::EngineError &error) {
        m_data->SetRecordSource(oldSource);
        services().boxes.Error(error.Description());
        return;
    }
    // A new table shows each column's read-only reason again.
    m_reasonShown.clear();
    m_heading->SetCaption(table + QStringLiteral(" Table"));
    m_heading->show();
    m_data->show();
    m_chooser->hide();
    m_toolBar->show();
    MakeGrid();
    m_grid->show();
    m_grid->setFocus();
}

// Closes without RowWritten. It is reached only from the chooser's Cancel button or Escape in its
// lists, and BackToChooser writes any row before the chooser shows.
void TableBrowseForm::CancelForm()
{
    Unload();
    emit Exited();
}

// True when there is no grid; otherwise the grid's own WriteRow decides.
bool TableBrowseForm::RowWritten()
{
    return !m_grid || m_grid->WriteRow();
}

void TableBrowseForm::BackToChooser()
{
    m_tips->Hide();
    if (!RowWritten())
        return;
    m_toolBar->hide();
    if (m_grid)
        m_grid->hide();
    m_data->hide();
    m_chooser->show();
    m_files->setFocus();
}

// The fields are listed from the current recordset, with none current so that Accept waits for a
// choice. The toolbar hides while the box is up, so no toolbar command can run during the choice.
void TableBrowseForm::StartSort()
{
    m_tips->Hide();
    if (!RowWritten())
        return;
    m_sortFields->clear();
    const db::Collection<db::FieldValue> fields = m_data->Recordset().Fields();
    for (int k = 0; k < fields.Count(); ++k)
        m_sortFields->addItem(fields[k].Name());
    m_sortFields->setCurrentRow(-1);
    m_sortBox->show();
    m_sortBox->raise();
    m_toolBar->hide();
    m_sortFields->setFocus();
}

void TableBrowseForm::SortBy()
{
    const QString field = m_sortFields->currentItem()->text();
    const QString oldSource = m_data->RecordSource();
    // A source equal to the table's name, in any case, is restored as a Table recordset; any other
    // source is restored as a Dynaset.
    const db::RecordsetType oldType = oldSource.compare(m_table, Qt::CaseInsensitive) == 0
                                          ? db::RecordsetType::Table
                                          : db::RecordsetType::Dynaset;
    ui::BusyCursor busy;
    const bool sorted = shared::ApplyOrder(
        services(), busy, field, [&] { ShowSorted(*m_data, m_table, field); },
        // A refused order leaves the rows on show: the control keeps the recordset it had.
        [&] {
            m_data->SetRecordSource(oldSource);
            m_data->SetRecordsetType(oldType);
        });
    // After a refused order the box stays open with the focus on its list, so another field can be
    // picked.
    if (!sorted) {
        m_sortFields->setFocus();
        return;
    }
    // The rows stand in a new order: no row is chosen until the user chooses one.
    if (m_grid)
        m_grid->clearSelection();
    CloseSortBox();
}

void TableBrowseForm::CloseSortBox()
{
    m_sortBox->hide();
    m_toolBar->show();
    if (m_grid)
        m_grid->setFocus();
}

bool TableBrowseForm::EditPending() const
{
    // PendingRow() is -1 when no row holds unwritten cells.
    return m_grid && (m_grid->Editing() || m_grid->Model().PendingRow() >= 0);
}

void TableBrowseForm::ExitForm()
{
    // The tip timer is stopped, not just hidden, so no tip appears over a window that is closing.
    m_tips->Timer().stop();
    if (!RowWritten())
        return;
    Unload();
    emit Exited();
}

void TableBrowseForm::ShowReasonOnce(int column)
{
    if (m_reasonShown.contains(column))
        return;
    // The column is marked even when it has no reason, so later typing there skips the lookup.
    m_reasonShown.insert(column);
    if (const std::optional<QString> &reason = m_protected[static_cast<size_t>(column)])
        services().boxes.Show(*reason, kTitle, ui::MsgIcon::Information);
}

bool TableBrowseForm::IsPassword(int column) const
{
    // Decided by the table's name and the field's name, not by the field's type.
    return IsPasswordField(m_table, m_fields[static_cast<size_t>(column)].Name());
}

QVariant TableBrowseForm::CurrentField(const QString &name) const
{
    const db::FieldValue value = m_data->Recordset().Field(name);
    // A null field becomes an invalid QVariant, so the rules see null as empty and never see the
    // stored value behind it.
    return value.IsNull() ? QVariant() : value.Value();
}

} // namespace vestrel::admin
