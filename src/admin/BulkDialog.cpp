/*
 * Builds and drives the shared part of the bulk dialogs. Build lays out a column of lists from a
 * Layout and filters their keys and focus. Enter, a click or a choice in an open list goes through
 * Choose: the first list opens the file and fills the table list, the last takes the scope (all
 * records, or a criterion from the builder), and every other list goes to the dialog's own
 * ListChosen. A list that gets the focus while the one before it is still empty warns and sends
 * the focus back, so the lists are filled in order. Request gathers the choices, and Confirm,
 * Finish and Failed handle the run's questions and replies.
 */
#include "admin/BulkDialog.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/UserDefinedCriterionForm.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DropList.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vestrel::admin {

BulkDialog::BulkDialog(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::FormDialog(services, parent), m_state(state)
{
}

// Lists stand 360 twips apart from firstTop, each label 30 twips below its list's top: with
// firstTop 240, list 2 is at 960 and its label at 990. The file box is the first list, the table
// box the second and the scope box the last, so the layout needs at least three labels.
void BulkDialog::Build(const Layout &layout)
{
    shared::FixedDialog(this, layout.name, layout.caption, layout.width, layout.height);
    SetHelpContextID(layout.helpContext);
    QFont regular = font();
    regular.setBold(false);
    for (int k = 0; k < layout.labels.size(); ++k) {
        const int top = layout.firstTop + k * 360;
        QLabel *label = shared::Caption(
            this, QStringLiteral("Label(%1)").arg(k), layout.labels[k],
            ui::TwipsRect(layout.labelLeft, top + 30, layout.listLeft - layout.labelLeft, 240));
        ui::SetForeColor(label, ui::kNavy);
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("Combo%1").arg(k + 1));
        list->setGeometry(ui::TwipsRect(layout.listLeft, top, layout.listWidth, 315));
        list->setFont(regular);
        // Lets eventFilter see each list's Enter, arrow and focus events before the box does.
        list->installEventFilter(this);
        ui::DropsOpenOnFocus(list);
        const int index = k;
        // Only a closed list's arrows set the arrow-move flag: in an open list they move the highlight and
        // raise no choice, so Enter or a click there always chooses.
        connect(list, &QComboBox::activated, this, [this, index] {
            // std::exchange clears the flag as it reads it, so only the one activation that
            // follows an arrow move is skipped.
            if (std::exchange(m_arrowMove, false))
                return;
            Choose(index);
        });
        m_lists.push_back(list);
    }
    // Both lists start with nothing chosen, so their text is empty and the check in eventFilter
    // holds back the lists after them.
    FileBox()->addItems(BulkFileItems());
    FileBox()->setCurrentIndex(-1);
    ScopeBox()->addItems({QStringLiteral("All Records"), QStringLiteral("User-Defined Query")});
    ScopeBox()->setCurrentIndex(-1);

    QPushButton *accept =
        shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"), layout.accept);
    QPushButton *help =
        shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"), layout.help);
    QPushButton *cancel =
        shared::CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral("E&xit"), layout.cancel);
    connect(accept, &QPushButton::clicked, this, [this] { Accept(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Unload(); });

    auto *frame = new QGroupBox(layout.frameCaption, this);
    frame->setObjectName(layout.frameName);
    frame->setGeometry(layout.frame);
    // The label sits 120 twips in from each side of the frame and 300 below its top, converted to
    // pixels to match the frame's pixel size.
    m_lblSQL = new QLabel(QStringLiteral(" "), frame);
    m_lblSQL->setObjectName(QStringLiteral("lblSQL"));
    m_lblSQL->setWordWrap(true);
    m_lblSQL->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_lblSQL->setGeometry(ui::Px(120), ui::Px(300), layout.frame.width() - ui::Px(240),
                          layout.frame.height() - ui::Px(420));
    // Hidden: it holds the built SQL condition while m_lblSQL shows its description. Request and
    // EditPending both read it.
    m_sqlUDF = new QLabel(this);
    m_sqlUDF->setObjectName(QStringLiteral("sqlUDF"));
    m_sqlUDF->hide();
    shared::CentreForm(*this, services().screen);
}

bool BulkDialog::EditPending() const
{
    return (m_typed && m_typed->Pending()) || !m_sqlUDF->text().isEmpty();
}

QString BulkDialog::PendingEditExitText() const
{
    return QStringLiteral("Accept or cancel what is chosen in the %1 window before exiting Vestrel.")
        .arg(windowTitle());
}

void BulkDialog::showEvent(QShowEvent *event)
{
    // Every box of the dialog is there by now.
    if (!m_typed)
        m_typed = new ui::TypedWork(this);
    ui::FormDialog::showEvent(event);
    // The file list opens as the dialog does, as every list here opens when it gets the focus.
    FileBox()->setFocus(Qt::OtherFocusReason);
    ui::DropListSoon(FileBox());
}

BulkRequest BulkDialog::Request() const
{
    BulkRequest request;
    request.fileItem = FileBox()->currentText();
    request.table = TableBox()->currentText();
    // Index 0 is All Records; no choice (-1) and the query choice both count as not all records.
    request.allRecords = ScopeBox()->currentIndex() == 0;
    request.criterion = m_sqlUDF->text();
    return request;
}

void BulkDialog::ClearCriterion()
{
    m_sqlUDF->clear();
    // A blank space rather than empty text, the same as Build sets.
    m_lblSQL->setText(QStringLiteral(" "));
}

void BulkDialog::Say(const Message &message)
{
    services().boxes.Show(message.text, message.title, message.icon);
}

// Every event, including those of other watched objects, goes on to the base filter unless Enter
// or an arrow key is consumed here.
bool BulkDialog::eventFilter(QObject *watched, QEvent *event)
{
    for (int k = 0; k < static_cast<int>(m_lists.size()); ++k) {
        QComboBox *list = m_lists[static_cast<size_t>(k)];
        if (watched != list)
            continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (ui::IsEnterKey(key)) {
                m_arrowMove = false;
                Choose(k);
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // A closed list: the arrows move the choice without making it.
                m_arrowMove = true;
                // Up at the first entry or Down at the last does nothing; with no entry chosen
                // (-1), Down selects the first.
                const int next = list->currentIndex() + (key == Qt::Key_Down ? 1 : -1);
                if (next >= 0 && next < list->count())
                    list->setCurrentIndex(next);
                return true;
            }
        }
        // Only focus arrivals that ui::LeavesField accepts are checked, and the file list gets its
        // dialog's own handling.
        if (event->type() == QEvent::FocusIn && ui::LeavesField(static_cast<QFocusEvent *>(event))) {
            if (k == 0) {
                FileFocused();
            } else if (m_lists[static_cast<size_t>(k - 1)]->currentText().isEmpty()) {
                Say(MissingBefore(k));
                m_lists[static_cast<size_t>(k - 1)]->setFocus();
            }
        }
    }
    return ui::FormDialog::eventFilter(watched, event);
}

bool BulkDialog::PreviewKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return true;
    }
    return false;
}

// Dispatch by position: 0 is the file, the last list is the scope, and every list between them
// goes to the dialog's own ListChosen.
void BulkDialog::Choose(int list)
{
    if (list == 0)
        ChooseFile();
    else if (list == ScopeIndex())
        ChooseScope();
    else
        ListChosen(list);
}

void BulkDialog::ChooseFile()
{
    const int index = FileBox()->currentIndex();
    if (index < 0) {
        Say(NoFileChosen());
        return;
    }
    try {
        // DataFilePath turns the list position and its text into a path under the system folder or
        // the data folder.
        m_file = db::DBEngine::Workspaces(0).OpenDatabase(
            DataFilePath(index, FileBox()->currentText(), m_state.SystemDir(), m_state.gDataDir));
        m_fileIndex = index;
    } catch (const db::EngineError &error) {
        // After a failure no file is held and the table list is emptied, so a table from an
        // earlier file can't stay chosen.
        m_file = db::Database();
        m_fileIndex = -1;
        TableBox()->clear();
        services().boxes.Error(error.Description());
        return;
    }
    // The new file's tables are listed with none chosen, and the focus moves on to that list,
    // which drops open.
    TableBox()->clear();
    TableBox()->addItems(BulkTables(m_file));
    TableBox()->setCurrentIndex(-1);
    TableBox()->setFocus();
}

void BulkDialog::ChooseScope()
{
    const QString table = TableBox()->currentText();
    if (ScopeBox()->currentIndex() == 0) {
        ClearCriterion();
        m_lblSQL->setText(AllRecordsText(table));
    } else {
        // The criterion builder is sent back to the system folder when the system file is chosen
        // and to the data folder otherwise, including when no file opened.
        const QString returnPath = m_fileIndex == kSystemFileIndex ? m_state.SystemDir() : m_state.gDataDir;
        shared::UserDefinedCriterionForm::Ask(
            services(), m_state.gDataDir, returnPath, table, FileBox()->currentText(),
            shared::criterion::Form::Sql,
            [this](const QString &description, const QString &condition) {
                m_lblSQL->setText(description);
                m_sqlUDF->setText(condition);
            },
            this);
    }
    // AfterScope may give null, in which case the focus stays where it is.
    if (QWidget *next = AfterScope())
        next->setFocus();
}

bool BulkDialog::Confirm(const BulkRequest &request, const QString &question, const QString &title, int count)
{
    // A count of zero reports that nothing matches and stops before any question is asked.
    if (count == 0) {
        services().boxes.Show(NoneMatchText(request.table), title, ui::MsgIcon::Information);
        return false;
    }
    if (!services().boxes.AskYesDefaultNo(question, title))
        return false;
    // Running on all records asks a second time, naming the count; both questions default to No,
    // and true comes back only when each is answered Yes.
    if (request.allRecords &&
        !services().boxes.AskYesDefaultNo(EveryRecordQuestion(request.table, count), title))
        return false;
    return true;
}

void BulkDialog::Finish(const QString &report, const QString &title)
{
    services().boxes.Show(report, title, ui::MsgIcon::Information);
    // The report is shown first, then the dialog closes as Accepted.
    Unload(QDialog::Accepted);
}

void BulkDialog::Failed(const db::EngineError &error)
{
    // Said once: the engine's words for a file in use, a full disk and the like say it already.
    const QString text = error.Description();
    // If the engine's text already says nothing was changed, the standard closing line is not
    // added a second time.
    if (text.contains(QLatin1String("nothing was "), Qt::CaseInsensitive))
        services().boxes.Error(text);
    else
        services().boxes.Error(text + QLatin1Char('\n') + QLatin1String(kNothingChangedText));
}

} // namespace vestrel::admin
