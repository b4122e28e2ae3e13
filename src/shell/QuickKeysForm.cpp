/*
 * Builds the Quick Keys dialog: two tabs of labels, laid out in grids from constant tables of key
 * rows, with a Close button beneath. AddGroup turns one table into a heading row plus one row per
 * entry. It advances the caller's row counter, so successive groups stack down a column. The key
 * texts are written out here and are not read from the menu layout, so a changed shortcut has to
 * be changed in both places. PreviewKey gives the dialog its keys.
 */
#include "shell/QuickKeysForm.h"

#include "shared/WindowHelpers.h"
#include "shell/Glyphs.h"
#include "ui/Services.h"
#include "ui/Twips.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vestrel::shell {

namespace {

// One line of a table: a text and up to two key cells. An empty string still gets a box, only
// without text.
struct KeyRow
{
    const char *entry;
    const char *first;
    const char *second;
};

const KeyRow kFile[] = {
    {"Backup or Restore Files", "Ctrl + K", ""}, {"Repair Database File", "Ctrl + H", ""},
    {"Update Weekly Table", "Ctrl + W", ""},     {"Update Total Donations", "Ctrl + U", ""},
    {"Update Statistics Table", "Ctrl + G", ""}, {"Exit", "Ctrl + X", ""}};
const KeyRow kSystem[] = {{"Browse a Table", "Ctrl + T", ""},
                          {"Church Defaults", "Ctrl + Q", ""},
                          {"Delete Pledges to a Fund", "Ctrl + V", ""},
                          {"Delete Records", "Ctrl + Z", ""},
                          {"Edit Field Contents", "Ctrl + J", ""},
                          {"Registered Users", "Ctrl + R", ""},
                          {"Yearend", "Ctrl + Y", ""}};
const KeyRow kTools[] = {
    {"Special Characters", "Ctrl + S", ""}, {"Calendar", "Ctrl + L", ""}, {"Notepad", "Ctrl + N", ""}};
// First cell is the Run menu key, second the Reports menu key. Stipend and the applicant rows have
// only a report, so their first cell is empty.
const KeyRow kRunAndReports[] = {{"Parishioners", "Ctrl + P", "Ctrl + F1"},
                                 {"Donations", "Ctrl + D", "Ctrl + F2"},
                                 {"Ministries", "Ctrl + I", "Ctrl + F3"},
                                 {"Profiles", "Ctrl + O", "Ctrl + F4"},
                                 {"Baptism", "Ctrl + B", "Ctrl + F5"},
                                 {"Confirmation", "Ctrl + C", "Ctrl + F6"},
                                 {"Death", "Ctrl + E", "Ctrl + F7"},
                                 {"First Eucharist", "Ctrl + F", "Ctrl + F8"},
                                 {"Marriage", "Ctrl + M", "Ctrl + F9"},
                                 {"Mass", "Ctrl + A", "Ctrl + F11"},
                                 {"Stipend", "", "Ctrl + F12"},
                                 {"Baptism Applicants", "", "Shift + F5"},
                                 {"Confirmation Applicants", "", "Shift + F6"},
                                 {"First Eucharist Applicants", "", "Shift + F8"},
                                 {"Marriage Applicants", "", "Shift + F9"}};
const KeyRow kHelp[] = {
    {"Help Topics", "F1", ""}, {"Quick Keys", "Shift F1", ""}, {"About Vestrel", "Shift + Ctrl + F1", ""}};
// In this table and the next, the key is in the entry cell and its meaning in the first cell, the
// reverse of the menu tables.
const KeyRow kFunctionKeys[] = {
    {"F1", "Help Topics", ""},
    {"F2", "Special Characters or Calendar", ""},
    {"F3", "Next Page or Section; used only in the Parishioners, Baptism and Marriage modules", ""},
    {"F4", "New Record or Lookup Table", ""},
    {"F5", "Delete Record", ""},
    {"F6", "Edit Record", ""},
    {"F7", "Find Record or Open File", ""},
    {"F8", "Sort Table", ""},
    {"F9", "Reports", ""},
    {"F10", "Past Year or Current Year", ""},
    {"F11",
     "Certificate in a sacrament record, Transfer in an applicant record, Ministries Panel in the "
     "parishioner record",
     ""},
    {"F12", "Donation Panel in the parishioner record", ""}};
const KeyRow kOtherKeys[] = {
    {"END", "go to the end of a list", ""},
    {"ENTER",
     "go to the next field in edit mode, accept the selected item in a list, or click the icon that has "
     "the focus",
     ""},
    {"ESC", "exit the window or quit the process", ""},
    {"HOME", "go to the beginning of a list", ""},
    {"LEFT or RIGHT", "in a text field, move the cursor left or right", ""},
    {"PAGE DOWN", "display the next record or the next page of a list", ""},
    {"PAGE UP", "display the previous record or the previous page of a list", ""},
    {"SHIFT TAB", "move to the previous field or control", ""},
    {"TAB", "move to the next field or control", ""},
    {"UP or DOWN", "go to the previous or next field or item in a list", ""},
    {"ALT + underlined letter of a button", "the same as clicking the button", ""}};

// Made without a parent: QGridLayout::addWidget reparents it to the grid's widget, which then owns
// and deletes it. Block's labels are handled the same way.
QLabel *Heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #000080;"));
    return label;
}

QLabel *Block(const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text));
    label->setStyleSheet(QStringLiteral("background: #FFFFC0; border: 1px solid #808080; padding: 1px 4px;"));
    return label;
}

// A group: its heading (with a second one over the second key column, when there is one), then one
// row per entry with its key columns.
template <size_t N>
void AddGroup(QGridLayout *grid, int &row, int column, const char *heading, const KeyRow (&rows)[N],
              int keyColumns, const char *secondHeading = nullptr)
{
    // With a second heading, the first heading spans the entry and first key columns and the
    // second sits over column + 2, both on one grid row. The counter moves on only in the second
    // call.
    if (secondHeading) {
        grid->addWidget(Heading(QString::fromLatin1(heading)), row, column, 1, 2);
        grid->addWidget(Heading(QString::fromLatin1(secondHeading)), row++, column + 2);
    } else {
        // Otherwise the one heading spans the entry column plus every key column, for example two
        // columns when keyColumns is 1.
        grid->addWidget(Heading(QString::fromLatin1(heading)), row++, column, 1, keyColumns + 1);
    }
    // row is the caller's counter, passed by reference, so on return it names the first free row
    // below this group.
    for (const KeyRow &r : rows) {
        grid->addWidget(Block(r.entry), row, column);
        grid->addWidget(Block(r.first), row, column + 1);
        if (keyColumns > 1)
            grid->addWidget(Block(r.second), row, column + 2);
        ++row;
    }
}

} // namespace

QuickKeysForm::QuickKeysForm(const ui::Services &services, QWidget *parent) : ui::FormDialog(services, parent)
{
    setObjectName(QStringLiteral("QuickKeysForm"));
    setWindowTitle(QStringLiteral("Quick Keys"));
    setWindowIcon(ProductIcon());
    setAttribute(Qt::WA_DeleteOnClose);

    m_tabs = new QTabWidget(this);
    auto *tabs = m_tabs;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // The tab bar takes no focus, so from the keyboard tabs change through F3 in PreviewKey.
    tabs->setFocusPolicy(Qt::NoFocus);

    auto *menuKeys = new QWidget;
    auto *menuGrid = new QGridLayout(menuKeys);
    menuGrid->setSpacing(2);
    int left = 0;
    AddGroup(menuGrid, left, 0, "File", kFile, 1);
    AddGroup(menuGrid, left, 0, "System", kSystem, 1);
    AddGroup(menuGrid, left, 0, "Tools", kTools, 1);
    int right = 0;
    AddGroup(menuGrid, right, 3, "Run", kRunAndReports, 2, "Reports");
    AddGroup(menuGrid, right, 3, "Help", kHelp, 1);
    // The left groups use only columns 0 and 1, and the right groups start at 3, so this minimum
    // width turns the empty column 2 into a gap.
    menuGrid->setColumnMinimumWidth(2, 12);
    // Traced: the left half takes 7 + 8 + 4 = 19 rows and the right 16 + 4 = 20. So row 20, the
    // first empty one, takes all spare height and keeps both lists at the top.
    menuGrid->setRowStretch(std::max(left, right), 1);
    tabs->addTab(menuKeys, QStringLiteral("Main Menu Keys"));

    auto *navigationKeys = new QWidget;
    auto *navigationGrid = new QGridLayout(navigationKeys);
    navigationGrid->setSpacing(2);
    int row = 0;
    AddGroup(navigationGrid, row, 0, "Function Keys", kFunctionKeys, 1);
    AddGroup(navigationGrid, row, 0, "Other Keys", kOtherKeys, 1);
    // Column 1 holds the long descriptions, so it takes the extra width.
    navigationGrid->setColumnStretch(1, 1);
    navigationGrid->setRowStretch(row, 1);
    tabs->addTab(navigationKeys, QStringLiteral("Navigation Keys"));
    tabs->setCurrentIndex(1);

    auto *closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    // Not an auto-default button, so a bare Enter is left to PreviewKey, which closes the dialog
    // on it as well.
    closeButton->setAutoDefault(false);
    closeButton->setFixedSize(ui::Px(1035), ui::Px(375));
    connect(closeButton, &QPushButton::clicked, this, [this] { Unload(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(closeButton, 0, Qt::AlignHCenter);
    // Sized to the lists, which are wider in this system's fonts than the old fixed box.
    resize(sizeHint().expandedTo(QSize(ui::Px(6630), ui::Px(6165))));

    // Centred only after the resize above, so the final size is the one centred.
    shared::CentreForm(*this, services.screen);
}

// True for the keys it takes: F3 and the three closing keys. Every other key returns false.
bool QuickKeysForm::PreviewKey(QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_F3:
        // There are two tabs, so the index flips from 0 to 1 and from 1 to 0.
        m_tabs->setCurrentIndex(m_tabs->currentIndex() == 0 ? 1 : 0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        Unload();
        return true;
    default:
        return false;
    }
}

} // namespace vestrel::shell
