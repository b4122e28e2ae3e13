#pragma once

#include "report/Document.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalHost.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vestrel::report::view {

// The services the preview's own dialogs go through; the plain Qt ones where none are given.
struct PreviewServices
{
    ui::MessageBoxes *boxes = nullptr;
    ui::ModalHost *host = nullptr;
};

// The modeless window that shows a laid-out report page by page, with Print and Save as PDF.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    PreviewWindow(std::shared_ptr<const Document> doc, const QString &title, PreviewServices services = {},
                  QWidget *parent = nullptr);

    int CurrentPage() const { return m_page; }
    void ShowPage(int index);
    // Writes the report to a PDF file; the error text, or empty.
    QString SaveAsPdf(const QString &path) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void printReport();
    void saveReport();
    void zoomIn();
    void zoomOut();

    std::shared_ptr<const Document> m_doc;
    ui::QtMessageBoxes m_ownBoxes;
    ui::ExecModalHost m_ownHost;
    ui::MessageBoxes *m_boxes;
    ui::ModalHost *m_host;
    int m_page = 0;
    qreal m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

// Makes the report controls show their reports in a new preview window, a window of the modal dialog that
// is open, if any. Called once at start-up.
void InstallPreviewWindow(PreviewServices services = {});

} // namespace vestrel::report::view
