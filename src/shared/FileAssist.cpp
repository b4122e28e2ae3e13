/*
 * A modal folder picker with a path box, a list running from the file-system root down to the
 * current folder and then that folder's subfolders, a place list, and Accept, Cancel and Create
 * buttons. Every move goes through SetFolder, which normalises the path, selects the place holding
 * it, refills the folder list and writes the path into the box. The m_makeFolder flag turns the
 * box from a display that takes no typing into a field for a new folder's path, and while it is
 * set accept runs MakeTypedFolder instead of answering. The receiver given to OpenForm gets the
 * chosen folder through Reply, or an empty text on Cancel.
 */
#include "shared/FileAssist.h"

#include "shared/DialogParts.h"
#include "shared/FolderPlaces.h"
#include "ui/Colours.h"
#include "ui/FirstKey.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vestrel::shared {

namespace {

const QString kDirectory = QStringLiteral("Directory");

// Places the caption at a left/top position in the units ui::Px converts, with navy text and no
// filled background.
QLabel *NavyLabel(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(ui::Px(left), ui::Px(top));
    ui::SetForeColor(label, ui::kNavy);
    label->setAutoFillBackground(false);
    return label;
}

} // namespace

FileAssist::FileAssist(const ui::Services &services, QWidget *parent) : PickerDialog(services, parent)
{
    FixedDialog(this, QStringLiteral("FileAssist"), QStringLiteral("Drive and Directory"), 3570, 3285);

    NavyLabel(this, QStringLiteral("Label1"), QStringLiteral("Directory:"), 300, 120);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setGeometry(ui::TwipsRect(300, 360, 2115, 285));
    // The box, the folder list and the place list are all watched by eventFilter below, which
    // gives Enter and focus their meaning in this dialog.
    m_text->installEventFilter(this);

    m_folders = new QListWidget(this);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->setGeometry(ui::TwipsRect(315, 660, 2115, 1830));
    m_folders->installEventFilter(this);
    connect(m_folders, &QListWidget::itemDoubleClicked, this, &FileAssist::FolderChosen);

    NavyLabel(this, QStringLiteral("Label3"), QStringLiteral("Drive:"), 315, 2580);
    m_places = new QComboBox(this);
    m_places->setObjectName(QStringLiteral("Drive1"));
    m_places->setGeometry(ui::TwipsRect(300, 2820, 2115, 315));
    for (const FolderPlace &place : FolderPlaces())
        m_places->addItem(place.label, place.path);
    m_places->installEventFilter(this);
    // QComboBox::activated comes only from the user, so the setCurrentIndex calls in SetFolder and
    // PlaceChosen do not run PlaceChosen again.
    connect(m_places, &QComboBox::activated, this, &FileAssist::PlaceChosen);

    m_okay = CommandButton(this, QStringLiteral("OkayButton"), QStringLiteral(" &Accept"),
                           ui::TwipsRect(2580, 360, 795, 375));
    m_cancel = CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral(" &Cancel"),
                             ui::TwipsRect(2580, 780, 795, 375));
    auto *mkDir = CommandButton(this, QStringLiteral("MkDirButton"), QStringLiteral("Create"),
                                ui::TwipsRect(2580, 1200, 795, 375));
    connect(m_okay, &QPushButton::clicked, this, &FileAssist::accept);
    connect(m_cancel, &QPushButton::clicked, this, &FileAssist::reject);
    connect(mkDir, &QPushButton::clicked, this, &FileAssist::StartMakeFolder);

    // SetFolder fills both lists for the working folder. Because the box is emptied afterwards,
    // Accept reports "Choose a folder from the list." until a folder is picked or made.
    SetFolder(QDir::currentPath());
    m_text->clear(); // empty at opening
}

// The receiver writes into the local, so it holds whatever accept or reject answered, empty on
// Cancel.
QString FileAssist::ChooseFolder(const ui::Services &services, QWidget *parent)
{
    QString chosen;
    FileAssist picker(services, parent);
    picker.OpenForm([&chosen](const QString &folder) { chosen = folder; });
    services.modal.Run(picker);
    return chosen;
}

// Must be called before the dialog runs so that Reply has a receiver; it also leaves make-folder
// mode.
void FileAssist::OpenForm(Answer ReturnForm)
{
    m_answer = std::move(ReturnForm);
    ExpectAnswer();
    m_makeFolder = false;
}

// Takes the place with the longest root that holds the folder. With places "/home/u", "/" and
// "/media/u/stick", the folder "/home/u/docs" matches "/" (length 1) and "/home/u" (length 7), so
// Home is chosen. "/home/user2" does not match Home, because the test is against "/home/u/". When
// no place matches, the place list is left as it was.
void FileAssist::SetFolder(const QString &path)
{
    // cleanPath drops "." and ".." parts and doubled separators, which gives FillFolders' parent
    // walk a plain absolute path.
    m_folder = WithoutTrailingSeparator(QDir::cleanPath(QDir(path).absolutePath()));
    // The place list follows the place the folder lies in.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < m_places->count(); ++i) {
        const QString root = m_places->itemData(i).toString();
        const bool inside = m_folder == root || m_folder.startsWith(WithTrailingSeparator(root));
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0) {
        m_places->setCurrentIndex(best);
        // m_place is the last good place, the one PlaceChosen returns to when a place cannot be
        // read.
        m_place = best;
    }
    FillFolders();
    m_text->setText(m_folder);
}

// Each row keeps its full path under Qt::UserRole, and FolderChosen goes by that path, not by the
// indented text.
void FileAssist::FillFolders()
{
    m_folders->clear();
    // The way down from the root, then the folders inside the current one.
    QStringList chain;
    for (QString p = m_folder; !p.isEmpty();) {
        chain.prepend(p);
        if (p == QStringLiteral("/"))
            break;
        const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
        // Steps up one folder at a time: "/home/u/docs" gives "/home/u", then "/home", then "/" (a
        // slash at index 0). "/" is prepended and ends the walk, so the chain reads "/", "/home",
        // "/home/u", "/home/u/docs".
        p = slash <= 0 ? QStringLiteral("/") : p.left(slash);
    }
    qsizetype depth = 0;
    for (const QString &p : chain) {
        const QString name = p == QStringLiteral("/") ? p : p.section(QLatin1Char('/'), -1);
        // Indents two spaces per level: those four rows get 0, 2, 4 and 6 spaces, and the
        // subfolders listed after them get 8.
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, m_folders);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    m_folders->setCurrentRow(static_cast<int>(chain.size()) - 1);
    const QStringList children =
        QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + child, m_folders);
        item->setData(Qt::UserRole, WithTrailingSeparator(m_folder) + child);
    }
}

void FileAssist::FolderChosen(QListWidgetItem *item)
{
    if (!item)
        return;
    SetFolder(item->data(Qt::UserRole).toString());
    // In make-folder mode the user picks the parent here and goes back to the box, whose FocusIn
    // handling adds the separator for the new name.
    if (m_makeFolder)
        m_text->setFocus();
}

void FileAssist::PlaceChosen(int index)
{
    const QString path = m_places->itemData(index).toString();
    // An unreadable place is reported and the place list goes back to the last good place; the
    // folder shown stays the same.
    if (!PlaceReadable(path)) {
        services().boxes.Show(PlaceUnavailableMessage(m_places->itemText(index)),
                              QStringLiteral("Copy File Error"), ui::MsgIcon::Exclamation);
        m_places->setCurrentIndex(m_place);
        return;
    }
    m_place = index;
    SetFolder(path);
}

void FileAssist::StartMakeFolder()
{
    // Must be set before the focus moves, or the FocusIn handling would send the focus on to
    // Accept.
    m_makeFolder = true;
    m_text->setFocus();
    // Without a window system the focus event may not come; prepare the box all the same.
    if (!m_text->hasFocus()) {
        // Sent straight to the filter, so the box is seeded and marked as focused just as a real
        // FocusIn would do.
        QFocusEvent in(QEvent::FocusIn);
        eventFilter(m_text, &in);
    }
}

bool FileAssist::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusIn) {
            if (!m_makeFolder) {
                m_okay->setFocus(); // the box cannot be edited outside make-folder mode
                return false;
            }
            // An empty box, as at opening, is seeded with the current folder, and then a separator
            // is ensured: "/home/u" becomes "/home/u/", with the cursor after it for the new name.
            if (m_text->text().isEmpty())
                m_text->setText(m_folder);
            m_text->setText(WithTrailingSeparator(m_text->text()));
            m_text->end(false);
            ui::ShowFocus(m_text, true);
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            ui::ShowFocus(m_text, false);
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Returning true swallows the key, so outside make-folder mode only Escape, Tab and
            // Backtab reach the dialog.
            if (!m_makeFolder)
                return key->key() != Qt::Key_Escape && key->key() != Qt::Key_Tab &&
                       key->key() != Qt::Key_Backtab;
            if (ui::IsEnterKey(key->key())) {
                accept();
                return true;
            }
            // Paths are case-sensitive here, so the typed text is kept as typed.
            ui::TypeFirstKey(m_text, key, ui::FirstKey::Clear);
        }
        return false;
    }
    // Enter on the folder list opens the current row as a double-click does; consuming the key
    // keeps it from also acting on the dialog.
    if (watched == m_folders && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (ui::IsEnterKey(key)) {
            FolderChosen(m_folders->currentItem());
            return true;
        }
    }
    if (watched == m_places && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (ui::IsEnterKey(key)) {
            PlaceChosen(m_places->currentIndex());
            return true;
        }
    }
    return PickerDialog::eventFilter(watched, event);
}

// Relative text is taken under the current folder: with "/home/u" current, "new/" gives
// "/home/u/new". Empty text stays empty.
QString FileAssist::TypedFolder() const
{
    QString typed = m_text->text().trimmed();
    if (typed.isEmpty())
        return typed;
    const QString absolute = QDir::isAbsolutePath(typed) ? typed : QDir(m_folder).filePath(typed);
    return WithoutTrailingSeparator(QDir::cleanPath(absolute));
}

// Asks before creating. Answering No leaves make-folder mode with the focus on Cancel. Success
// moves the lists to the new folder and leaves the mode. A failure is reported and the mode starts
// again from the current folder. Empty typed text reaches MakeFolder and comes back Invalid.
void FileAssist::MakeTypedFolder()
{
    const QString folder = TypedFolder();
    if (!services().boxes.AskYesNo(QStringLiteral("Create ") + folder + QStringLiteral(" directory?"),
                                   kDirectory)) {
        m_makeFolder = false;
        m_cancel->setFocus();
        return;
    }
    switch (MakeFolder(folder)) {
    case MakeFolderResult::Made:
        SetFolder(folder);
        m_okay->setFocus();
        m_makeFolder = false;
        return;
    case MakeFolderResult::Unusable:
        services().boxes.Show(QStringLiteral("You can not use ") + folder +
                                  QStringLiteral(" as a directory name."),
                              kDirectory, ui::MsgIcon::Information);
        break;
    case MakeFolderResult::Invalid:
        services().boxes.Show(folder + QStringLiteral(" is not a valid path name."), kDirectory,
                              ui::MsgIcon::Exclamation);
        break;
    }
    m_text->setText(m_folder);
    // A box that kept the focus would get no new FocusIn from StartMakeFolder, and the seeding
    // with the separator would not run.
    m_text->clearFocus();
    StartMakeFolder();
}

void FileAssist::accept()
{
    // In make-folder mode, Accept and Enter create the typed folder instead of answering.
    if (m_makeFolder) {
        MakeTypedFolder();
        return;
    }
    const QString folder = TypedFolder();
    if (folder.isEmpty()) {
        services().boxes.Show(QStringLiteral("Choose a folder from the list."), kDirectory,
                              ui::MsgIcon::Information);
        return;
    }
    if (!QDir(folder).exists()) {
        services().boxes.Show(QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist."),
                              kDirectory, ui::MsgIcon::Exclamation);
        return;
    }
    Reply(folder, QDialog::Accepted);
}

void FileAssist::reject()
{
    Reply(QString(), QDialog::Rejected);
}

void FileAssist::Reply(const QString &folder, int result)
{
    // The receiver is called only when OpenForm set one; Finish receives it together with the
    // dialog result.
    Finish(
        [this, &folder] {
            if (m_answer)
                m_answer(folder);
        },
        result);
}

} // namespace vestrel::shared
