#pragma once

#include "report/Document.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vestrel::report::view {

// The modeless window that shows a laid-out report page by page, with Print and Save as PDF.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewWindow(std::shared_ptr<const Document> doc, const QString &title, QWidget *parent = nullptr);

    int CurrentPage() const { return m_page; }
    void ShowPage(int index);
    // Writes the report to a PDF file; the error text, or empty.
    QString SaveAsPdf(const QString &path) const;

private:
    void printReport();
    void saveReport();
    void zoomIn();
    void zoomOut();

    std::shared_ptr<const Document> m_doc;
    int m_page = 0;
    qreal m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

// Makes the report controls show their reports in a new preview window. Called once at start-up.
void InstallPreviewWindow();

} // namespace vestrel::report::view
