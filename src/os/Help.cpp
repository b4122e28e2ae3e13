#include "os/Help.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

namespace vestrel::os {

HtmlHelp::HtmlHelp(const QString &pagesFolder) : m_folder(pagesFolder) {}

HtmlHelp::~HtmlHelp()
{
    delete m_window.data();
}

QString HtmlHelp::PageFor(int context) const
{
    const QRegularExpression anchor(QStringLiteral("<a\\s+[^>]*\\b(name|id)\\s*=\\s*\"%1\"").arg(context),
                                    QRegularExpression::CaseInsensitiveOption);
    const QDir dir(m_folder);
    const QStringList pages =
        dir.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    for (const QString &page : pages) {
        QFile file(dir.filePath(page));
        if (file.open(QIODevice::ReadOnly) && anchor.match(QString::fromUtf8(file.readAll())).hasMatch())
            return dir.filePath(page);
    }
    return {};
}

QTextBrowser *HtmlHelp::EnsureWindow()
{
    if (!m_window) {
        m_window = new QTextBrowser;
        m_window->setObjectName(QStringLiteral("HelpWindow"));
        m_window->setWindowTitle(QStringLiteral("Vestrel Help"));
        m_window->setOpenExternalLinks(false);
        m_window->setSearchPaths({m_folder});
        m_window->resize(640, 480);
    }
    return m_window;
}

void HtmlHelp::Present()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HtmlHelp::ShowTopic(const QString &, int context)
{
    QTextBrowser *window = EnsureWindow();
    const QString page = PageFor(context);
    if (page.isEmpty()) {
        window->setHtml(QStringLiteral("<p>Help is not available for this topic.</p>"));
    } else {
        QUrl url = QUrl::fromLocalFile(page);
        url.setFragment(QString::number(context));
        window->setSource(url);
    }
    Present();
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
