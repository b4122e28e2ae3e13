#include "datastore/fixdata/FixData.h"

#include "datastore/FilesAlone.h"
#include "datastore/Repair.h"
#include "datastore/fixdata/ProgramHolds.h"

#include "db/EngineError.h"
#include "ui/BusyCursor.h"
#include "ui/DropList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vestrel::datastore {

namespace {
constexpr int kRepairHelpContext = 25;
}

FixData::FixData(const ui::Services &services, const DataStoreContext &context, db::Database *gLookupDb,
                 std::function<void()> restoreMainPanel, QWidget *parent)
    : ui::FormDialog(services, parent), m_context(context), m_lookupDb(gLookupDb),
      m_restoreMainPanel(std::move(restoreMainPanel))
{
    setObjectName(QStringLiteral("FixData"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::SetFixedDialogFrame(this);
    SetHelpContextID(kRepairHelpContext);

    auto *label = new QLabel(QStringLiteral("Database to repair:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->installEventFilter(this);
    m_combo->lineEdit()->installEventFilter(this);
    ui::DropsOpenOnFocus(m_combo, ui::DropWhen::EnteringOrShown);
    auto *files = new QListWidget(this);
    files->setObjectName(QStringLiteral("File1"));
    files->hide();
    auto *proceed = new QPushButton(QStringLiteral("&Proceed"), this);
    proceed->setObjectName(QStringLiteral("ProceedButton"));
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("HelpButton"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *button : {proceed, help, cancel})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(proceed);
    buttons->addWidget(help);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_combo);
    layout->addWidget(files);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(proceed, &QPushButton::clicked, this, &FixData::Proceed);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cancel, &QPushButton::clicked, this, &FixData::Cancel);

    // The database files of the data folder, offered in the order the file list shows them.
    files->addItems(DatabaseFilesIn(m_context.gDataDir));
    m_combo->clear();
    for (int i = 0; i < files->count(); ++i)
        m_combo->addItem(files->item(i)->text());
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(QStringLiteral(" "));

    adjustSize();
    const QRect screen = services.screen.AvailableGeometry();
    move(screen.center() - rect().center());
}

int FixData::ChosenEntry() const
{
    return m_combo->findText(m_combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

bool FixData::PreviewKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return false;
}

bool FixData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_combo && watched != m_combo->lineEdit())
        return ui::FormDialog::eventFilter(watched, event);
    // Enter in the box (its list closed) proceeds with the chosen file.
    if (event->type() == QEvent::KeyPress && ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
        Proceed();
        return true;
    }
    return ui::FormDialog::eventFilter(watched, event);
}

void FixData::Cancel()
{
    Finish();
}

void FixData::Finish()
{
    Unload();
    if (m_restoreMainPanel)
        m_restoreMainPanel();
}

void FixData::Proceed()
{
    const int chosen = ChosenEntry();
    if (chosen < 0) {
        services().boxes.Show(QStringLiteral("Select a Database file to fix."),
                              QStringLiteral("No Selection"), ui::MsgIcon::Exclamation);
        return;
    }
    const QString name = m_combo->itemText(chosen);
    const RepairPaths paths = RepairPathsFor(name, m_context.SystemDir(), m_context.gDataDir);
    // The file is swapped for its compacted copy: no other running copy may have it open then, and this one
    // lets go of it first where that loses no typed change.
    const QString folder = QFileInfo(paths.file).absolutePath();
    QString why;
    std::unique_ptr<FilesAlone> alone = TakeFilesAlone(folder, {paths.file}, why);
    if (!alone) {
        services().boxes.Show(why, QStringLiteral("Repair File"), ui::MsgIcon::Exclamation);
        return;
    }
    if (const std::optional<QString> refusal = LetGoOfFile(paths.file)) {
        // The other copies may start while the box waits for OK.
        alone.reset();
        services().boxes.Show(*refusal, QStringLiteral("Repair File"), ui::MsgIcon::Exclamation);
        return;
    }
    ui::BusyCursor busy;
    try {
        RepairAndCompact(paths, m_lookupDb);
    } catch (const db::EngineError &e) {
        // The other copies may start while the box waits for OK.
        alone.reset();
        busy.Restore();
        // A file still open in a module window is not closed behind that window's back; a file the repair
        // cannot read is not sent back here for another repair.
        QString text = e.Description() + QStringLiteral("\n Aborting operation.");
        if (e.Is(db::ErrorNumber::FileInUse))
            text = e.Description();
        else if (e.Is(db::ErrorNumber::UnrecognizedFormat))
            text = UnrepairableText(paths.file);
        services().boxes.Error(text);
        Finish();
        return;
    }
    alone.reset();
    busy.Restore();
    services().boxes.Show(name + QStringLiteral(" Repaired."), QStringLiteral("Repair File"),
                          ui::MsgIcon::None);
    Finish();
}

} // namespace vestrel::datastore
