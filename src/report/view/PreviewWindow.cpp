/*
 * Shows a LayoutJob's report in a modeless window one page at a time. A zero-interval timer keeps
 * calling layOutMore, which steps the job in slices of about 40 ms between user events. Each page
 * is painted into an image at 96 dpi times the zoom and shown in a scroll area, while the label
 * and the Previous and Next buttons follow the number of pages finished so far. Print and Save as
 * PDF first call finishLayout to lay out the rest at once, and any layout error goes to
 * layoutFailed, which reports it and closes the window. The free functions install the window as
 * the report preview handler and centre it over the main window.
 */
#include "report/view/PreviewWindow.h"

#include "report/FreedMemory.h"
#include "report/PrintChoices.h"
#include "report/Renderer.h"
#include "report/ReportControl.h"
#include "report/ReportError.h"
#include "ui/BusyCursor.h"
#include "ui/SaveFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace vestrel::report::view {

namespace {

// Each button gets an object name as well as its caption.
QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Rows laid out between looks at the clock, and how long the window lays out before it answers again.
constexpr int kRowsPerStep = 32;
// Step is asked for 32 rows at a time and the clock is only checked between steps, so a slice can
// run past 40 ms by up to one step.
constexpr qint64 kSliceMilliseconds = 40;

} // namespace

// m_ownBoxes and m_ownHost are used only when the services give no boxes or no host; m_returnTo
// records the window that was active before the preview appeared.
PreviewWindow::PreviewWindow(std::shared_ptr<LayoutJob> job, const QString &title, PreviewServices services,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), m_job(std::move(job)), m_settings(services.settings),
      m_returnTo(QApplication::activeWindow()), m_ownBoxes(this),
      m_boxes(services.boxes ? services.boxes : &m_ownBoxes),
      m_host(services.host ? services.host : &m_ownHost)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *print = Button(QStringLiteral("PrintButton"), tr("&Print..."), this);
    auto *save = Button(QStringLiteral("SaveButton"), tr("&Save as PDF..."), this);
    m_previous = Button(QStringLiteral("PreviousButton"), tr("< Pre&vious"), this);
    m_next = Button(QStringLiteral("NextButton"), tr("&Next >"), this);
    auto *zoomIn = Button(QStringLiteral("ZoomInButton"), tr("Zoom &In"), this);
    auto *zoomOut = Button(QStringLiteral("ZoomOutButton"), tr("Zoom &Out"), this);
    auto *close = Button(QStringLiteral("CloseButton"), tr("&Close"), this);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));

    auto *bar = new QHBoxLayout;
    for (QWidget *w :
         {static_cast<QWidget *>(print), static_cast<QWidget *>(save), static_cast<QWidget *>(m_previous),
          static_cast<QWidget *>(m_pageLabel), static_cast<QWidget *>(m_next),
          static_cast<QWidget *>(zoomOut), static_cast<QWidget *>(zoomIn)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);

    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("PagePicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(print, &QPushButton::clicked, this, &PreviewWindow::printReport);
    connect(save, &QPushButton::clicked, this, &PreviewWindow::saveReport);
    connect(m_previous, &QPushButton::clicked, this, [this] { goTo(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { goTo(m_page + 1); });
    connect(zoomIn, &QPushButton::clicked, this, &PreviewWindow::zoomIn);
    connect(zoomOut, &QPushButton::clicked, this, &PreviewWindow::zoomOut);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Wide enough for the whole width of a page at full size, as far as the screen allows.
    const int pageWidth = qRound(doc().pageSize.width() * 96.0 / 72.0);
    // Points are 1/72 inch and the screen page is drawn at 96 dpi, so a 595-point page width
    // becomes 793 pixels; the scroll bar, frames and margins are added so the page fits without a
    // horizontal scroll bar.
    QSize wanted(pageWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * m_scroll->frameWidth() +
                     layout->contentsMargins().left() + layout->contentsMargins().right() + 8,
                 900);
    if (const QScreen *where = screen())
        wanted = wanted.boundedTo(where->availableGeometry().size() * 0.9);
    resize(wanted);

    // The timer is the window's: closing the window stops the layout and lets the report go.
    m_layoutTimer = new QTimer(this);
    // An interval of 0 fires whenever the event loop has nothing else to do, so layout runs
    // between user events.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &PreviewWindow::layOutMore);
    // A job that is already done needs neither the timer nor the busy cursor.
    if (!m_job->Done()) {
        setCursor(Qt::BusyCursor);
        m_layoutTimer->start();
    }
    // ShowPage does nothing while no page is finished yet.
    ShowPage(0);
}

PreviewWindow::~PreviewWindow()
{
    // The report goes with its window (nothing else holds it), and so does the memory it took.
    m_job.reset();
    // This runs after m_job.reset(), so the job's memory has been freed before it is given back.
    GiveBackFreedMemory();
}

QString PreviewWindow::layOut(qint64 milliseconds)
{
    QElapsedTimer slice;
    slice.start();
    try {
        // The loop stops when Step returns true or when the slice runs out; a negative limit never
        // runs out.
        while (!m_job->Step(kRowsPerStep) && (milliseconds < 0 || slice.elapsed() < milliseconds)) {
        }
    } catch (const ReportError &e) {
        // Errors come back as text rather than exceptions, so each caller decides how to report
        // them.
        return e.Message();
    } catch (const std::exception &e) {
        return QStringLiteral("The report %1 could not be printed: %2")
            .arg(windowTitle(), QString::fromUtf8(e.what()));
    }
    // While layout goes on, only the label and the buttons are refreshed; the page image stays as
    // it is.
    if (!m_job->Done()) {
        showPosition();
        return {};
    }
    m_layoutTimer->stop();
    unsetCursor();
    // The page in sight gets the page count it was waiting for, unless the last page was.
    const bool toEnd = std::exchange(m_followingEnd, false);
    ShowPage(toEnd ? pageCount() - 1 : m_page);
    return {};
}

void PreviewWindow::layOutMore()
{
    const QString error = layOut(kSliceMilliseconds);
    if (!error.isEmpty())
        layoutFailed(error);
}

bool PreviewWindow::finishLayout()
{
    if (m_job->Done())
        return true;
    QString error;
    {
        // The busy cursor lasts only while layOut runs without a time limit; the braces end it
        // before any error box appears.
        const ui::BusyCursor busy;
        error = layOut(-1);
    }
    if (error.isEmpty())
        return true;
    layoutFailed(error);
    return false;
}

void PreviewWindow::layoutFailed(const QString &error)
{
    // Half a report is no report: the fault is told and the window goes.
    m_layoutError = error;
    // Stopping the timer first keeps layOutMore from running again while the error box is open.
    m_layoutTimer->stop();
    unsetCursor();
    m_boxes->Error(error);
    // Because of WA_DeleteOnClose, closing also schedules the window for deletion, and its
    // destructor releases the job.
    close();
}

void PreviewWindow::ShowPage(int index)
{
    const int count = pageCount();
    if (count == 0)
        return;
    // Out-of-range indexes are clamped, so Next on the last finished page stays on that page.
    m_page = std::clamp(index, 0, count - 1);
    // Page sizes are in points; at zoom 1.25 the page is drawn at 120 dpi.
    const qreal dpi = 96.0 * m_zoom;
    const QSize size(qRound(doc().pageSize.width() * dpi / 72.0),
                     qRound(doc().pageSize.height() * dpi / 72.0));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // At 96 dpi, 96 / 0.0254 rounds to 3780 dots per meter.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        // The painter has its own block, so it ends its work on the image before the image becomes
        // a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PaintPage(painter, doc(), m_page, dpi);
    }
    m_picture->setPixmap(QPixmap::fromImage(image));
    showPosition();
}

void PreviewWindow::showPosition()
{
    const int count = pageCount();
    // The count is final only once the job is done; until then it is the number of pages finished
    // so far.
    if (m_job->Done())
        m_pageLabel->setText(tr("Page %1 of %2").arg(m_page + 1).arg(count));
    else if (m_followingEnd)
        m_pageLabel->setText(
            tr("Page %1 of %2 so far, going to the last page...").arg(m_page + 1).arg(count));
    else
        m_pageLabel->setText(tr("Page %1 of %2 so far").arg(m_page + 1).arg(count));
    m_previous->setEnabled(m_page > 0);
    // Next is off on the last finished page even if more pages are coming; showPosition runs again
    // after each slice and turns it back on.
    m_next->setEnabled(m_page + 1 < count);
}

QString PreviewWindow::SaveAsPdf(const QString &path)
{
    // When layout fails, the window is already closing and the stored error text is returned.
    if (!finishLayout())
        return m_layoutError;
    return WritePdf(doc(), path);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_PageDown:
        goTo(m_page + 1);
        return;
    case Qt::Key_PageUp:
        goTo(m_page - 1);
        return;
    case Qt::Key_Home:
        goTo(0);
        return;
    case Qt::Key_End:
        // End uses goToEnd rather than goTo, so an unfinished report is followed to its last page.
        goToEnd();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // The base class runs first, so isAccepted tells whether the close actually went ahead.
    QWidget::closeEvent(event);
    // Without a window manager nobody else hands the keys back to the window beneath.
    if (event->isAccepted() && m_returnTo && m_returnTo != this && m_returnTo->isVisible())
        m_returnTo->activateWindow();
}

void PreviewWindow::printReport()
{
    // The page boxes offer the report's own pages, so the whole report is laid out first.
    if (!finishLayout())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The dialog gets the final page count because finishLayout has already run.
    LimitToPages(dialog, pageCount());
    // The dialog runs through m_host rather than being executed directly.
    if (m_host->Run(dialog) != QDialog::Accepted)
        return;
    const QString error = PrintDocument(doc(), printer);
    if (!error.isEmpty())
        m_boxes->Error(error);
}

void PreviewWindow::saveReport()
{
    if (!finishLayout())
        return;
    // An untitled report is offered as Report.pdf.
    const QString name = windowTitle().isEmpty() ? QStringLiteral("Report") : windowTitle();
    QFileDialog dialog(this, tr("Save as PDF"), QString(), tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    ui::StartSaveDialog(dialog, m_settings, ui::SavedKind::Document, name + QStringLiteral(".pdf"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (m_host->Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // SaveAsPdf calls finishLayout again, which returns at once because layout is already done.
    const QString error = SaveAsPdf(path);
    if (!error.isEmpty()) {
        m_boxes->Error(error);
        return;
    }
    // The folder is remembered only after the PDF has been written without error.
    ui::RememberSaveFolder(m_settings, ui::SavedKind::Document, path);
}

void PreviewWindow::goTo(int index)
{
    m_followingEnd = false;
    ShowPage(index);
}

void PreviewWindow::goToEnd()
{
    // The layout goes on from the event loop; the window waits for it without holding the keys, so another
    // page or Close can still be chosen.
    m_followingEnd = !m_job->Done();
    // For a finished job m_followingEnd is false and this simply shows the last page.
    ShowPage(pageCount() - 1);
}

void PreviewWindow::zoomIn()
{
    // Each step is 25%, capped at 4 times full size: from 1.0, six steps reach about 3.81 and the
    // seventh is capped at 4.0.
    m_zoom = std::min(m_zoom * 1.25, 4.0);
    ShowPage(m_page);
}

void PreviewWindow::zoomOut()
{
    // Each step divides the zoom by 1.25 (1.0 becomes 0.8), down to a quarter of full size.
    m_zoom = std::max(m_zoom / 1.25, 0.25);
    ShowPage(m_page);
}

void PlaceOverMainWindow(QWidget *window)
{
    QWidget *beneath = QApplication::activeModalWidget();
    if (!beneath)
        beneath = QApplication::activeWindow();
    // The preview itself may already be the active window, so its parent is taken instead.
    if (beneath == window)
        beneath = window->parentWidget();
    // This climbs to the top-level window at the end of the parent chain.
    while (beneath && beneath->parentWidget())
        beneath = beneath->parentWidget()->window();
    if (!beneath || !beneath->isVisible())
        return;
    const QRect over = beneath->frameGeometry();
    QRect placed(QPoint(), window->frameGeometry().size());
    // The window is centred on the one beneath, then moved back inside that screen's free area.
    placed.moveCenter(over.center());
    if (const QScreen *screen = beneath->screen()) {
        const QRect room = screen->availableGeometry();
        // std::max keeps the upper bound from falling below the lower one, so a window wider than
        // the screen is pinned to the left edge.
        placed.moveLeft(
            std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - placed.width())));
        placed.moveTop(
            std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height())));
    }
    window->move(placed.topLeft());
}

void InstallPreviewWindow(PreviewServices services)
{
    // The services are copied into the handler, so the pointers they hold must outlive every
    // preview.
    ReportControl::SetPreviewHandler([services](std::shared_ptr<LayoutJob> job, const QString &title) {
        // A report run from a modal dialog previews in a window of that dialog: one without a parent would be
        // blocked by the dialog, and the preview closes with it.
        auto *window = new PreviewWindow(std::move(job), title, services, QApplication::activeModalWidget());
        PlaceOverMainWindow(window);
        window->show();
        window->raise();
        // The preview takes the keys, so Escape closes it and not the dialog it came from.
        window->activateWindow();
        return QString();
    });
}

} // namespace vestrel::report::view
