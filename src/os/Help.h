#pragma once

#include <QPointer>
#include <QString>
#include <QTextBrowser>

namespace vestrel::os {

// Help by context number, as the forms ask for it: a help file name and a topic, or the file's contents.
class Help
{
public:
    virtual ~Help() = default;
    virtual void ShowTopic(const QString &helpFile, int context) = 0;
    virtual void ShowContents(const QString &helpFile) = 0;
};

// Help from HTML pages in a folder: a topic is the page holding the anchor named after its context number
// (<a name="1000">), the contents is index.html; a topic with no page says help is not available for it.
class HtmlHelp : public Help
{
public:
    explicit HtmlHelp(const QString &pagesFolder);
    ~HtmlHelp() override;

    void ShowTopic(const QString &helpFile, int context) override;
    void ShowContents(const QString &helpFile) override;

    // The page holding the anchor of a context number, "" when there is none.
    QString PageFor(int context) const;
    // The help window, once help has been shown (for tests).
    QTextBrowser *Window() const { return m_window; }

private:
    QTextBrowser *EnsureWindow();
    void Present();

    QString m_folder;
    QPointer<QTextBrowser> m_window;
};

} // namespace vestrel::os
