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
// The help window opens centred over the main window (on the screen before there is one), tall enough for
// the whole page where the screen allows, and closes with Escape or Ctrl+W.
class HtmlHelp : public Help
{
public:
    // The help window's object name; it is a window of its own, not one of the program's forms.
    static constexpr const char *kWindowName = "HelpWindow";

    explicit HtmlHelp(const QString &pagesFolder);
    ~HtmlHelp() override;

    void SetMainWindow(QWidget *window) { m_mainWindow = window; }

    void ShowTopic(const QString &helpFile, int context) override;
    void ShowContents(const QString &helpFile) override;

    // The page holding the anchor of a context number, "" when there is none.
    QString PageFor(int context) const;
    // The help window, once help has been shown (for tests).
    QTextBrowser *Window() const { return m_window; }

private:
    QTextBrowser *EnsureWindow();
    // Sizes the window to the page, places it and shows it, with the topic's anchor in sight.
    void Present(const QString &anchor = QString());

    QString m_folder;
    QPointer<QTextBrowser> m_window;
    QPointer<QWidget> m_mainWindow;
};

} // namespace vestrel::os
