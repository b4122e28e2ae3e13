#include "admin/CopyFile.h"

#include "datastore/FileNames.h"
#include "datastore/FilesAlone.h"
#include "datastore/Upgrade.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/HandleHolders.h"
#include "shared/DialogParts.h"
#include "shared/FileAssist.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/DropList.h"
#include "ui/Twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <optional>

namespace vestrel::admin {

namespace {

const QString kBackupFolderSetting = QStringLiteral("BackupFolder");

// Whether two paths name one file, their names matched without regard to case.
bool SameFile(const QString &a, const QString &b)
{
    const auto onDisk = [](const QString &path) {
        const QFileInfo info(path);
        return QFileInfo(datastore::PathNoCase(info.absolutePath(), info.fileName()));
    };
    const QFileInfo first = onDisk(a);
    const QFileInfo second = onDisk(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// The program holds Lookup.mdb open from start-up (gLookupDb) though no window uses that connection: it is
// closed while the file is copied, and opened again afterwards.
class HeldLookup
{
public:
    HeldLookup(startup::AppState &state, const QString &file) : m_state(state)
    {
        m_path = m_state.gLookupDb.IsOpen() ? m_state.gLookupDb.Name() : QString();
        if (m_path.isEmpty() || !SameFile(m_path, file)) {
            m_path.clear();
            return;
        }
        m_state.gLookupDb.Close();
    }
    ~HeldLookup()
    {
        if (m_path.isEmpty())
            return;
        try {
            m_state.gLookupDb = db::DBEngine::Workspaces(0).OpenDatabase(m_path);
        } catch (const db::EngineError &) {
            // Only the repair form looks at it, and closes it when it is open.
            m_state.gLookupDb = db::Database();
        }
    }
    HeldLookup(const HeldLookup &) = delete;
    HeldLookup &operator=(const HeldLookup &) = delete;

private:
    startup::AppState &m_state;
    QString m_path;
};

} // namespace

QStringList WindowsHolding(const QString &file)
{
    QStringList captions;
    for (QObject *holder : db::HolderScope::HoldersOf(file)) {
        const auto *window = qobject_cast<const QWidget *>(holder);
        const QString caption = window ? window->windowTitle() : QString();
        if (!caption.isEmpty() && !captions.contains(caption))
            captions << caption;
    }
    return captions;
}

CopyFile::CopyFile(startup::AppState &state, const ui::Services &services, CopyMode mode, QWidget *parent)
    : ui::FormDialog(services, parent), m_state(state), m_mode(mode)
{
    // Wider than the diskette's dialog: a backup folder's path is longer than "A:".
    shared::FixedDialog(this, QStringLiteral("CopyFile"), QStringLiteral("Copy File"), 7800, 1830);
    setProperty("Tag", ModeTag(mode));
    const bool backup = mode == CopyMode::Backup;

    m_label4 =
        new QLabel(backup ? QStringLiteral("File to Save:") : QStringLiteral("File to Restore:"), this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setGeometry(ui::TwipsRect(120, 150, 1560, 285));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setGeometry(ui::TwipsRect(1740, 120, 5880, 315));
    m_combo->installEventFilter(this);
    m_combo->lineEdit()->installEventFilter(this);
    // The list drops open when the user comes to the box, or when the form first shows.
    ui::DropsOpenOnFocus(m_combo, ui::DropWhen::EnteringOrShown);
    auto *label5 = new QLabel(QStringLiteral("Destination:"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setGeometry(ui::TwipsRect(120, 600, 1560, 285));
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("FileTarget"));
    m_target->setGeometry(ui::TwipsRect(1740, 570, 5880, 315));
    m_target->installEventFilter(this);
    m_pastdir = new QLineEdit(this);
    m_pastdir->setObjectName(QStringLiteral("Pastdir"));
    m_pastdir->hide();

    m_save = new QPushButton(backup ? QStringLiteral("&Save") : QStringLiteral("&Restore"), this);
    m_save->setObjectName(QStringLiteral("SaveButton"));
    auto *browse = new QPushButton(QStringLiteral("&Browse"), this);
    browse->setObjectName(QStringLiteral("BrowseButton"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    int left = 1740;
    for (QPushButton *button : {m_save, browse, cancel}) {
        button->setAutoDefault(false);
        button->setGeometry(ui::TwipsRect(left, 1080, 1200, 420));
        left += 1380;
    }
    connect(m_save, &QPushButton::clicked, this, &CopyFile::Save);
    connect(browse, &QPushButton::clicked, this, &CopyFile::Browse);
    connect(cancel, &QPushButton::clicked, this, &CopyFile::Cancel);
    // A choice in the open list (Enter or the mouse) takes the entry; the arrow keys only move through it.
    connect(m_combo, &QComboBox::activated, this, [this] { TakeEntry(); });

    m_combo->addItems(CopyEntries(mode, m_state.gDataDir, BackupFolder()));
    m_combo->setCurrentIndex(-1);
    m_target->setText(OpeningDestination(mode, m_state.gDataDir, BackupFolder()));
    m_save->setEnabled(true);

    const QRect screen = services.screen.AvailableGeometry();
    move(screen.center() - rect().center() + QPoint(0, ui::Px(150)));
}

QString CopyFile::BackupFolder() const
{
    return services().settings.Read(kBackupFolderSetting, QString());
}

void CopyFile::TakeEntry()
{
    const QString text = m_combo->currentText();
    // A typed source leaves the destination as it is.
    if (m_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        m_target->setText(DestinationFor(m_mode, text, m_state.gDataDir, BackupFolder()));
    ui::EnterSelected(m_target);
}

bool CopyFile::PreviewKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return false;
}

bool CopyFile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        if (event->type() == QEvent::FocusIn)
            ui::SetColours(m_target, ui::kWhite, ui::kNavy);
        else if (event->type() == QEvent::FocusOut)
            ui::SetColours(m_target, ui::kBlack, ui::kWhite);
        else if (event->type() == QEvent::KeyPress &&
                 ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
            m_save->setEnabled(true);
            m_save->setFocus();
            return true;
        }
    } else if (watched == m_combo || watched == m_combo->lineEdit()) {
        if (event->type() == QEvent::KeyPress && ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
            TakeEntry();
            return true;
        }
    }
    return ui::FormDialog::eventFilter(watched, event);
}

void CopyFile::Cancel()
{
    Unload(QDialog::Rejected);
}

void CopyFile::Browse()
{
    const QString folder = shared::FileAssist::ChooseFolder(services(), this);
    m_pastdir->setText(folder);
    if (folder.isEmpty())
        return;
    services().settings.Write(kBackupFolderSetting, folder);
    const QString chosen = m_combo->currentText();
    m_combo->clear();
    m_combo->addItems(CopyEntries(m_mode, m_state.gDataDir, folder));
    m_combo->setEditText(chosen);
    // A restore's destination stays in the data folder: the backup folder is its source.
    if (m_mode == CopyMode::Backup)
        m_target->setText(folder);
    m_save->setEnabled(true);
}

void CopyFile::ShowMessage(const CopyMessage &message)
{
    services().boxes.Show(message.text, message.title, message.icon);
}

void CopyFile::AwaitBackupFolder(const QString &folder)
{
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const CopyMessage message = UnreachableMessage();
        if (services().boxes.Show(message.text, message.title, message.icon, ui::MsgButtons::OKCancel) !=
            ui::MsgAnswer::OK)
            return;
    }
}

void CopyFile::Save()
{
    const QString sourceText = m_combo->currentText().trimmed();
    if (sourceText.isEmpty()) {
        ShowMessage(EmptySourceMessage(m_mode));
        return;
    }
    // No backup folder yet and none typed: the picker asks for one first.
    if (BackupFolder().isEmpty() && m_mode == CopyMode::Backup &&
        QFileInfo(m_target->text().trimmed()).isRelative())
        Browse();
    if (m_mode == CopyMode::Restore)
        AwaitBackupFolder(QFileInfo(sourceText).absolutePath());
    if (SourceOnDisk(sourceText).isEmpty()) {
        ShowMessage(MissingSourceMessage(m_mode, sourceText));
        m_combo->setFocus();
        return;
    }
    if (m_mode == CopyMode::Backup && !BackupFolder().isEmpty() &&
        QFileInfo(m_target->text().trimmed())
            .absoluteFilePath()
            .startsWith(QFileInfo(BackupFolder()).absoluteFilePath()))
        AwaitBackupFolder(BackupFolder());
    const CopyCheck check = CheckCopy(sourceText, m_target->text());
    if (!check.plan) {
        ShowMessage(check.refusal);
        return;
    }
    const CopyPlan &plan = *check.plan;
    const QFileInfo target(plan.destination);
    // The file already there under the destination's name, in whatever letter case.
    const QString current = datastore::FindFileNoCase(target.absolutePath(), target.fileName());
    if (QFileInfo(plan.source).absoluteFilePath() ==
        QFileInfo(current.isEmpty() ? plan.destination : current).absoluteFilePath()) {
        ShowMessage({QStringLiteral("Destination File Name is illegal.\rUse a different name."),
                     QStringLiteral("Copy File Error")});
        return;
    }
    // The lookup file the program keeps open for no window is let go while it is copied.
    const QString dataSide = m_mode == CopyMode::Backup ? plan.source : plan.destination;
    const HeldLookup heldLookup(m_state, dataSide);
    // A file replaced or copied under an open window would miss that window's later writes.
    if (db::DBEngine::IsOpenInProgram(dataSide)) {
        ShowMessage(OpenFileMessage(dataSide, WindowsHolding(dataSide)));
        return;
    }
    // A restore swaps the file under every other running copy of the folder: none may be running, nor have
    // the file open, neither when asked nor while the copy is placed.
    std::unique_ptr<datastore::FilesAlone> alone;
    if (m_mode == CopyMode::Restore) {
        QString why;
        alone = datastore::TakeFilesAlone(
            target.absolutePath(), {current.isEmpty() ? plan.destination : current}, why, [&] {
                return current.isEmpty() || services().boxes.AskYesDefaultNo(
                                                RestoreQuestion(current, QFileInfo(current).lastModified(),
                                                                QFileInfo(plan.source).lastModified()),
                                                QStringLiteral("Copy File"));
            });
        if (!alone) {
            if (!why.isEmpty())
                ShowMessage({why, QStringLiteral("Restore Error"), ui::MsgIcon::Exclamation});
            return;
        }
    }

    ui::BusyCursor busy;
    QString report;
    try {
        if (m_mode == CopyMode::Backup) {
            BackupFile(plan);
            report = SavedText(plan);
            // A folder typed by hand is where the next restore looks, as one chosen with Browse.
            services().settings.Write(kBackupFolderSetting, QFileInfo(plan.destination).absolutePath());
        } else {
            report = RestoredText(plan, RestoreFile(plan, services().clock.Now()));
        }
    } catch (const db::EngineError &error) {
        // The other copies may start while the box waits for OK.
        alone.reset();
        busy.Restore();
        if (m_mode == CopyMode::Restore)
            ShowMessage({error.Description(), QStringLiteral("Restore Error"), ui::MsgIcon::Exclamation});
        else
            ShowMessage({error.Description(), QStringLiteral("Copy File Error"), ui::MsgIcon::Stop});
        return;
    }
    // The other copies may start while a box waits for OK, also one the upgrade shows: they bring the file up
    // to date themselves as they start.
    alone.reset();
    if (m_mode == CopyMode::Restore)
        BringUpToDate();
    busy.Restore();
    services().boxes.Show(report, QStringLiteral("Copy File"), ui::MsgIcon::Information);
    Unload(QDialog::Accepted);
}

void CopyFile::BringUpToDate()
{
    // A backup of an older layout is brought up to the current one at once, as the next start would do.
    const datastore::UpgradeHost host{services().boxes, &services().gauge, {}, {}};
    try {
        static_cast<void>(datastore::UpgradeDatabases(shared::ContextOf(m_state), host, m_state.gLookupDb));
    } catch (const db::EngineError &error) {
        services().boxes.Plain(error.Description());
    }
}

void OpenCopyFile(startup::AppState &state, const ui::Services &services, CopyMode mode, QWidget *parent)
{
    if (mode == CopyMode::Restore && !MayRestore(state.gAccessLevel)) {
        const CopyMessage refusal = UnauthorizedMessage();
        services.boxes.Show(refusal.text, refusal.title, refusal.icon);
        return;
    }
    CopyFile dialog(state, services, mode, parent);
    services.modal.Run(dialog);
}

} // namespace vestrel::admin
