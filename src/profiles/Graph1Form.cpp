/*
 * The graph window: a strip of four bevelled toolbar buttons above a chart view that shows
 * whatever GraphPlan Draw was last given. Print, Save, Copy and Exit never grab the chart on
 * screen. Each builds the stored plan again through the GraphChart functions, so every output has
 * the same fixed layout. A toolbar click hides the tooltip and then runs its command through a
 * member pointer. Exit writes the plan as a PNG into the picture folder, making the folder if the
 * first write fails, then emits Exited and unloads the window.
 */
#include "profiles/Graph1Form.h"

#include "os/Files.h"
#include "profiles/GraphChart.h"
#include "report/PrintChoices.h"
#include "shared/ToolBarParts.h"
#include "shared/ToolTipTable.h"
#include "shared/WindowHelpers.h"
#include "ui/Colours.h"
#include "ui/Panel3D.h"
#include "ui/SaveFolder.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>

namespace vestrel::profiles {

namespace {

// A toolbar button with a picture and a 3-D bevel: the button with the focus stands out with a bevel of 2.
class BevelButton : public QToolButton
{
public:
    // StrongFocus lets both Tab and a click give the button focus, which widens its bevel from 1
    // to 2.
    explicit BevelButton(QWidget *parent) : QToolButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setProperty("BevelWidth", 1);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The bevel width is a dynamic property read back in paintEvent; update() is called so the
        // new width is painted at once.
        setProperty("BevelWidth", 2);
        update();
        QToolButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        setProperty("BevelWidth", 1);
        update();
        QToolButton::focusOutEvent(event);
    }
    // Draws the whole face itself: button colour, the icon centred at iconSize, then a bevel that
    // is Inset while pressed and Raised otherwise.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect face = rect();
        painter.fillRect(face, palette().button());
        const QSize picture = iconSize();
        icon().paint(&painter,
                     QRect(face.center() - QPoint(picture.width() / 2, picture.height() / 2), picture));
        QRect edge = face;
        ui::DrawBevel(painter, edge, isDown() ? ui::Panel3D::Inset : ui::Panel3D::Raised,
                      property("BevelWidth").toInt());
    }
};

// Uses the desktop theme's icon of that name when there is one, else the style's standard pixmap.
QIcon Picture(const char *theme, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(theme), QApplication::style()->standardIcon(fallback));
}

// In twips: the same width and height GraphChart lays its picture out at, placed 840 below the top
// so the toolbar strip fits above.
constexpr int kChartTop = 840, kChartWidth = 9375, kChartHeight = 5415;

} // namespace

Graph1Form::Graph1Form(const ui::Services &services, const QString &pictureFolder, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_pictureFolder(pictureFolder)
{
    // A window of its own that stays in front of the main window, whichever of the two has the keys: a box
    // shown over the main window must not bury the graph.
    ui::SetFixedDialogFrame(this);
    // A closed form is deleted, so no pointer to it may be used after Exit or a close from the
    // title bar.
    setAttribute(Qt::WA_DeleteOnClose);
    MakeControls();
    shared::CentreForm(*this, services.screen);
}

Graph1Form::~Graph1Form() = default;

void Graph1Form::MakeControls()
{
    setObjectName(QStringLiteral("Graph1Form"));
    setWindowTitle(QStringLiteral("Graph"));
    setAutoFillBackground(true);
    ui::SetBackColor(this, ui::kWhite);
    // The chart's whole place below the toolbar.
    setFixedSize(ui::TwipsRect(0, 0, kChartWidth, kChartTop + kChartHeight).size());

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    // Picture1 is the toolbar strip that holds the buttons.
    m_picture1->setGeometry(ui::TwipsRect(60, 0, 1575, 435));
    m_picture1->setAutoFillBackground(true);
    ui::SetBackColor(m_picture1, ui::kWhite);

    m_tips = shared::MakeToolTips(this, this, QRect(150, 510, 1035, 255), true);
    ui::SetBackColor(findChild<QWidget *>(QStringLiteral("ToolTipBox")), 0x0080FFFF);
    findChild<QLabel *>(QStringLiteral("txtToolTip"))->setGeometry(ui::TwipsRect(0, 0, 855, 255));

    // Each row gives a button's object name, theme icon, fallback icon, tooltip number and the
    // command its click runs.
    const struct
    {
        const char *name;
        const char *theme;
        QStyle::StandardPixmap fallback;
        int tip;
        void (Graph1Form::*command)();
    } buttons[] = {
        {"PrintButton", "document-print", QStyle::SP_FileDialogDetailedView, 23, &Graph1Form::Print},
        {"SaveButton", "document-save", QStyle::SP_DialogSaveButton, 24, &Graph1Form::Save},
        {"CopyButton", "edit-copy", QStyle::SP_FileDialogContentsView, 25, &Graph1Form::Copy},
        {"ExitButton", "application-exit", QStyle::SP_DialogCloseButton, 7, &Graph1Form::Exit},
    };
    // Buttons are 375 wide and 390 apart, so the fourth spans 1170 to 1545, inside Picture1's
    // 1575.
    int left = 0;
    for (const auto &made : buttons) {
        auto *button = new BevelButton(m_picture1);
        button->setObjectName(QString::fromLatin1(made.name));
        button->setGeometry(ui::TwipsRect(left, 60, 375, 375));
        button->setIcon(Picture(made.theme, made.fallback));
        m_tips->WatchButton(button, made.tip);
        // The member pointer is captured by value, so each lambda keeps its own row's command. The
        // tooltip is hidden first because every command opens a dialog or a box, or closes the
        // window.
        connect(button, &QToolButton::clicked, this, [this, command = made.command] {
            m_tips->Hide();
            (this->*command)();
        });
        left += 390;
    }

    m_graph1 = new QChartView(this);
    m_graph1->setObjectName(QStringLiteral("Graph1"));
    m_graph1->setGeometry(ui::TwipsRect(0, kChartTop, kChartWidth, kChartHeight));
    m_graph1->setRenderHint(QPainter::Antialiasing);
    m_graph1->setFrameShape(QFrame::NoFrame);
    // With tracking on both the view and its viewport, plain mouse moves over the chart send
    // events to the viewport watched below.
    m_graph1->setMouseTracking(true);
    m_graph1->viewport()->setMouseTracking(true);
    m_tips->WatchHider(this);
    m_tips->WatchHider(m_picture1);
    m_tips->WatchHider(m_graph1->viewport());
}

void Graph1Form::Draw(const GraphPlan &plan)
{
    // Stored before anything else, because Print, Save, Copy and Exit all render m_plan rather
    // than the chart on screen.
    m_plan = plan;
    QChart *before = m_graph1->chart();
    m_graph1->setChart(BuildChart(plan));
    // The old chart is deleted only after setChart has swapped in the new one, so the view never
    // holds a deleted chart.
    delete before;
}

bool Graph1Form::PreviewKey(QKeyEvent *event)
{
    // Escape goes through Exit, so it writes the picture and emits Exited just as the Exit button
    // does; returning true keeps the key from going further.
    if (event->key() == Qt::Key_Escape) {
        Exit();
        return true;
    }
    return false;
}

void Graph1Form::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // The graph is a single page.
    report::LimitToPages(dialog, 1);
    if (services().modal.Run(dialog) != QDialog::Accepted)
        return;
    const std::vector<int> pages = report::PrintedPages(1, report::ChoicesOf(printer));
    // With a one-page graph, more than one entry can only be repeats, which the loop below paints
    // itself; the copy count is set to 1 so the printer does not repeat them again.
    if (pages.size() > 1)
        printer.setCopyCount(1);
    QPainter painter;
    bool printed = painter.begin(&printer);
    for (size_t i = 0; printed && i < pages.size(); ++i) {
        // A new page is started before each entry after the first. The loop stops at the first
        // failure, whether of begin, newPage or an earlier step.
        printed = i == 0 || printer.newPage();
        // The painter's origin is the printable area's corner.
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        if (printed)
            PaintGraph(m_plan, painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
    }
    if (painter.isActive())
        printed = painter.end() && printed;
    if (!printed)
        services().boxes.Plain(QStringLiteral("The Graph cannot be printed."));
    m_picture1->hide();
    m_picture1->show();
}

void Graph1Form::Save()
{
    const QString bitmaps = QStringLiteral("Bitmap pictures (*.bmp)");
    const QString pngs = QStringLiteral("PNG pictures (*.png)");
    // The bitmap filter comes first, so it is the type chosen unless the user picks PNG.
    QFileDialog dialog(this, QStringLiteral("Save Graph"), QString(), bitmaps + QStringLiteral(";;") + pngs);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    ui::StartSaveDialog(dialog, &services().settings, ui::SavedKind::Picture, QStringLiteral("Graph"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // The suffix follows the type chosen, so a name typed without one is written as that type.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pngs](const QString &filter) {
        dialog.setDefaultSuffix(filter == pngs ? QStringLiteral("png") : QStringLiteral("bmp"));
    });
    if (services().modal.Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = dialog.selectedFiles().constFirst();
    // A name of another type gets the chosen type's suffix; a picture type named in full is kept.
    const QString chosen =
        dialog.selectedNameFilter() == pngs ? QStringLiteral("png") : QStringLiteral("bmp");
    const QString suffix = QFileInfo(file).suffix().toLower();
    // For example, "graph.jpg" under the bitmap filter becomes "graph.jpg.bmp", while "graph.PNG"
    // stays a PNG whatever the filter, since WriteGraphPicture takes the format from the suffix.
    if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp"))
        file += QLatin1Char('.') + chosen;
    // An empty string means written; otherwise it holds the image writer's error text.
    const QString error = WriteGraphPicture(m_plan, file);
    if (!error.isEmpty()) {
        services().boxes.Show(QStringLiteral("The graph could not be saved to %1: %2")
                                  .arg(QDir::toNativeSeparators(file), error),
                              QStringLiteral("Save Graph"), ui::MsgIcon::Exclamation);
        return;
    }
    // The folder is remembered only after a successful write.
    ui::RememberSaveFolder(&services().settings, ui::SavedKind::Picture, file);
}

void Graph1Form::Copy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage picture = RenderGraph(m_plan);
    clipboard->setImage(picture);
    // Reading the image back checks that the clipboard took it; a null image means nothing usable
    // was stored.
    if (clipboard->image().isNull()) {
        services().boxes.Show(QStringLiteral("The graph could not be copied to the Clipboard."),
                              QStringLiteral("Graph Copy"), ui::MsgIcon::Exclamation);
        return;
    }
    services().boxes.Show(QStringLiteral("Graph is copied to the Clipboard"), QStringLiteral("Graph Copy"),
                          ui::MsgIcon::Information);
}

bool Graph1Form::WritePicture(QString *error) const
{
    *error = WriteGraphPicture(m_plan, QDir(m_pictureFolder).filePath(kGraphPictureFile));
    return error->isEmpty();
}

void Graph1Form::Exit()
{
    QString error;
    // The first Exit on a machine makes the picture folder.
    if (!WritePicture(&error)) {
        // After a failed write the folder is made and the write tried once more. The message shown
        // is the folder error if making it failed, else the second write's error.
        QString folderError;
        if (!os::MakeFolder(m_pictureFolder, &folderError))
            error = folderError;
        else if (WritePicture(&error))
            error.clear();
    }
    if (!error.isEmpty())
        services().boxes.Show(
            QStringLiteral("The graph picture could not be written to %1: %2")
                .arg(QDir::toNativeSeparators(QDir(m_pictureFolder).filePath(kGraphPictureFile)), error),
            QStringLiteral("Graph"), ui::MsgIcon::Exclamation);
    // Emitted even when the picture could not be written, after its message box and before the
    // window unloads.
    emit Exited();
    Unload();
}

} // namespace vestrel::profiles
