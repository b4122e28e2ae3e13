#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalHost.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace vestrel::os {
class SettingsStore;
}

namespace vestrel::report::view {

// The services the preview's own dialogs go through; the plain Qt ones where none are given.
struct PreviewServices
{
    ui::MessageBoxes *boxes = nullptr;
    ui::ModalHost *host = nullptr;
    // Where Save as PDF remembers the folder of the last PDF saved; none remembers nothing.
    os::SettingsStore *settings = nullptr;
};

// The modeless window that shows a report page by page, with Print and Save as PDF. It opens on the first
// page and lays out the rest a moment at a time while it is open; what needs the whole report (Print, Save)
// lays out the rest first.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    PreviewWindow(std::shared_ptr<LayoutJob> job, const QString &title, PreviewServices services = {},
                  QWidget *parent = nullptr);
    ~PreviewWindow() override;

    int CurrentPage() const { return m_page; }
    void ShowPage(int index);
    // Writes the report to a PDF file; the error text, or empty.
    QString SaveAsPdf(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void printReport();
    void saveReport();
    void zoomIn();
    void zoomOut();
    // A page chosen by the user: it ends a wait for the last page.
    void goTo(int index);
    // The last page; while the report is still being laid out, the last page reached so far, and the window
    // follows the layout to the last page unless another page is chosen first.
    void goToEnd();
    // Lays out the report for up to the time given (the rest when negative) and shows how far it has come;
    // the error text, or empty.
    QString layOut(qint64 milliseconds);
    // Lays out more of the report for a moment, from the event loop.
    void layOutMore();
    // Lays out the rest at once; false (the error told, the window closing) when the layout fails.
    bool finishLayout();
    void layoutFailed(const QString &error);
    void showPosition();
    const Document &doc() const { return m_job->Doc(); }
    int pageCount() const { return m_job->FinishedPages(); }

    std::shared_ptr<LayoutJob> m_job;
    QTimer *m_layoutTimer = nullptr;
    QString m_layoutError;
    os::SettingsStore *m_settings;
    // The window that had the keys when the preview opened; it gets them back when the preview closes.
    QPointer<QWidget> m_returnTo;
    ui::QtMessageBoxes m_ownBoxes;
    ui::ExecModalHost m_ownHost;
    ui::MessageBoxes *m_boxes;
    ui::ModalHost *m_host;
    int m_page = 0;
    bool m_followingEnd = false;
    qreal m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

// Centres a window over the main window beneath (the top of the active window's parents), inside that
// window's screen, instead of where the platform would put it.
void PlaceOverMainWindow(QWidget *window);

// Makes the report controls show their reports in a new preview window, a window of the modal dialog that
// is open, if any, placed over the main window with the keys. Called once at start-up.
void InstallPreviewWindow(PreviewServices services = {});

} // namespace vestrel::report::view
