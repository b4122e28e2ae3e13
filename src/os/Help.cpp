/*
 * Shows HTML help pages from one folder in a single QTextBrowser window that is made on first use
 * and kept for later calls. ShowTopic finds its page with PageFor and ShowContents takes
 * index.html; both load the window and then call Present, which sizes, places, shows and scrolls
 * it. A main window that is set and visible decides the screen and the centre; otherwise the
 * primary screen does.
 */
#include "os/Help.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace vestrel::os {

HtmlHelp::HtmlHelp(const QString &pagesFolder) : m_folder(pagesFolder) {}

HtmlHelp::~HtmlHelp()
{
    // The window has no parent, so it is deleted here; if it was already destroyed, the QPointer
    // reads null and deleting null does nothing.
    delete m_window.data();
}

QString HtmlHelp::PageFor(int context) const
{
    // Matches an a tag whose name or id attribute equals the number, in any letter case: for
    // context 1000, both <a name="1000"> and <A ID = "1000"> match.
    const QRegularExpression anchor(QStringLiteral("<a\\s+[^>]*\\b(name|id)\\s*=\\s*\"%1\"").arg(context),
                                    QRegularExpression::CaseInsensitiveOption);
    const QDir dir(m_folder);
    const QStringList pages =
        dir.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    // Pages are read whole as UTF-8 in file-name order, so the first page that holds the anchor
    // wins.
    for (const QString &page : pages) {
        QFile file(dir.filePath(page));
        if (file.open(QIODevice::ReadOnly) && anchor.match(QString::fromUtf8(file.readAll())).hasMatch())
            return dir.filePath(page);
    }
    return {};
}

namespace {

constexpr int kHelpWidth = 640;
constexpr int kLeastHeight = 240;

// Where a window of the given size goes, centred on a point but kept inside the usable screen.
QPoint CentredOn(const QPoint &centre, const QSize &size, const QRect &available)
{
    // The window is centred, then pulled back so its right and bottom stay on screen, then pushed
    // so its left and top do: a 640x480 window centred on (1000, 400) in a 1024x768 area goes to
    // (384, 160).
    const int left = std::min(centre.x() - size.width() / 2, available.right() + 1 - size.width());
    const int top = std::min(centre.y() - size.height() / 2, available.bottom() + 1 - size.height());
    return {std::max(left, available.left()), std::max(top, available.top())};
}

} // namespace

QTextBrowser *HtmlHelp::EnsureWindow()
{
    if (!m_window) {
        m_window = new QTextBrowser;
        m_window->setObjectName(QLatin1String(kWindowName));
        m_window->setWindowTitle(QStringLiteral("Vestrel Help"));
        m_window->setOpenExternalLinks(false);
        // Relative links and images in the pages resolve against the help folder.
        m_window->setSearchPaths({m_folder});
        m_window->resize(kHelpWidth, 480);
        // Escape and the usual close keys; named keys, since the platform's own close binding varies.
        for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                                         QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
            auto *close = new QShortcut(keys, m_window);
            QObject::connect(close, &QShortcut::activated, m_window.data(), &QWidget::close);
        }
    }
    return m_window;
}

void HtmlHelp::Present(const QString &anchor)
{
    const bool overMain = m_mainWindow && m_mainWindow->isVisible();
    QScreen *screen = overMain ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

    // As tall as the page at the window's width, within most of the screen.
    const int width = std::min(kHelpWidth, available.width());
    QTextDocument *page = m_window->document();
    const int chrome = 2 * m_window->frameWidth();
    // The text is laid out at the width the viewport will have, less the frame and scroll bar, so
    // the measured height is the one that will show.
    page->setTextWidth(width - chrome - m_window->verticalScrollBar()->sizeHint().width());
    const int pageHeight = static_cast<int>(page->size().height()) + chrome;
    // The height is at least 240 pixels (or the screen height if that is less) and at most four
    // fifths of the screen: a page measuring 1000 on a 768-high screen gets 614.
    const int height =
        std::clamp(pageHeight, std::min(kLeastHeight, available.height()), available.height() * 4 / 5);
    m_window->resize(width, height);

    const QPoint centre = overMain ? m_mainWindow->frameGeometry().center() : available.center();
    m_window->move(CentredOn(centre, m_window->frameGeometry().size(), available));

    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Scrolled to the topic only when the page is taller than the window: a page that fits shows whole.
    m_window->verticalScrollBar()->setValue(0);
    if (!anchor.isEmpty())
        m_window->scrollToAnchor(anchor);
}

void HtmlHelp::ShowTopic(const QString &, int context)
{
    QTextBrowser *window = EnsureWindow();
    const QString page = PageFor(context);
    if (page.isEmpty()) {
        window->setHtml(QStringLiteral("<p>Help is not available for this topic.</p>"));
    } else {
        window->setSource(QUrl::fromLocalFile(page));
    }
    // The anchor is the context number as text, and it is given only when a page was found; the
    // help file name is never used.
    Present(page.isEmpty() ? QString() : QString::number(context));
}

void HtmlHelp::ShowContents(const QString &)
{
    QTextBrowser *window = EnsureWindow();
    const QString index = QDir(m_folder).filePath(QStringLiteral("index.html"));
    if (QFile::exists(index))
        window->setSource(QUrl::fromLocalFile(index));
    else
        window->setHtml(QStringLiteral("<p>Help is not available.</p>"));
    Present();
}

} // namespace vestrel::os
