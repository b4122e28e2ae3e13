#include "datastore/fixdata/ProgramHolds.h"

#include "datastore/FileNames.h"

#include "db/DBEngine.h"
#include "db/HandleHolders.h"
#include "ui/FormBase.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace vestrel::datastore {

namespace {

// The file as it is on disk, its name matched without regard to case; empty when it is not there.
QString OnDisk(const QString &path)
{
    const QFileInfo info(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return QFileInfo(PathNoCase(info.absolutePath(), info.fileName())).canonicalFilePath();
}

// Over a window whose file was closed: the words, on the window's own colours also while it is disabled.
class ClosedFileNotice : public QLabel
{
public:
    ClosedFileNotice(QWidget *form) : QLabel(form)
    {
        setObjectName(QString::fromLatin1(kClosedFileNotice));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setMargin(ui::Px(240));
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        QPalette shown = palette();
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Window})
            shown.setColor(QPalette::Disabled, role, shown.color(QPalette::Active, role));
        setPalette(shown);
        form->installEventFilter(this);
        Cover();
    }

    void AddFile(const QString &fileName)
    {
        if (!m_files.contains(fileName))
            m_files << fileName;
        const bool one = m_files.size() == 1;
        setText(QStringLiteral("%1 %2 repaired while this window was open, and this window no longer reads "
                               "%3.\nClose this window and open it again.")
                    .arg(m_files.join(QStringLiteral(" and ")),
                         one ? QStringLiteral("was") : QStringLiteral("were"),
                         one ? QStringLiteral("it") : QStringLiteral("them")));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            Cover();
        return QLabel::eventFilter(watched, event);
    }

private:
    void Cover()
    {
        setGeometry(parentWidget()->rect());
        raise();
    }

    QStringList m_files;
};

// A window whose file was closed under it can do nothing right with it: whatever it showed or would read
// next is gone. It is disabled and covered by the words that say to open it again, so no control of it says
// anything about the records.
void SayFileClosed(QWidget *form, const QString &fileName)
{
    auto *notice = form->findChild<ClosedFileNotice *>(QString::fromLatin1(kClosedFileNotice),
                                                       Qt::FindDirectChildrenOnly);
    if (!notice) {
        // The focus leaves its box as it does for another window, so no "leaving the field" check runs on
        // the closed file.
        auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        if (QWidget *focused = QApplication::focusWidget(); focused && form->isAncestorOf(focused))
            (frame ? static_cast<QWidget *>(frame) : form)->setFocus(Qt::ActiveWindowFocusReason);
        form->setEnabled(false);
        notice = new ClosedFileNotice(form);
    }
    notice->AddFile(fileName);
    notice->show();
}

} // namespace

std::optional<QString> LetGoOfFile(const QString &file)
{
    const QString target = OnDisk(file);
    if (target.isEmpty())
        return std::nullopt;
    for (QObject *holder : db::HolderScope::HoldersOf(file)) {
        QWidget *window = ui::PendingEditWindow(qobject_cast<QWidget *>(holder));
        if (!window)
            continue;
        return QStringLiteral("%1 is open in the %2 window, with a change not yet accepted or cancelled.\n"
                              "Close the %2 window first.")
            .arg(QFileInfo(target).fileName(), window->windowTitle());
    }
    QList<QPointer<QWidget>> windows;
    for (QObject *holder : db::HolderScope::HoldersOf(file))
        if (auto *window = qobject_cast<QWidget *>(holder))
            windows << window;
    const auto open = db::DBEngine::Workspaces(0).Databases();
    for (int i = 0; i < open.Count(); ++i)
        if (db::Database database = open.Item(i); database.IsOpen() && OnDisk(database.Name()) == target)
            database.Close();
    for (const QPointer<QWidget> &window : windows)
        if (window)
            SayFileClosed(window, QFileInfo(target).fileName());
    return std::nullopt;
}

} // namespace vestrel::datastore
