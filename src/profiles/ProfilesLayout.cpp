/*
 * Builds the Profiles window on a fixed grid given in twips. The window holds the profile outline,
 * fund and graph lists, range and past-year frames, include, graph, amount and scope frames, and
 * command buttons, and most stay hidden until a profile needs them. All keyboard and focus
 * handling runs through one eventFilter. It hands range boxes, folder boxes, graph options and the
 * graph list to the handlers in the other files, and deals with the rest itself. The constructor
 * must make the widgets before MakeGraphControls wires them, and it calls Load last to set the
 * defaults. MakeProfilesOpener wraps the window for the host's opener.
 */
#include "profiles/Profiles.h"

#include "os/UserDataFolder.h"
#include "profiles/Graph1Form.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "startup/AppState.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace vestrel::profiles {

namespace {

using ui::TwipsRect;

QGroupBox *Frame(QWidget *parent, const char *name, const char *caption, const QRect &geometry)
{
    auto *frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(geometry);
    return frame;
}

// Serves both check boxes and option buttons, which share this caption-and-parent constructor.
template <class Button> Button *Choice(QWidget *frame, const char *name, const char *caption, const QRect &at)
{
    auto *button = new Button(QString::fromLatin1(caption), frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(at);
    return button;
}

QLineEdit *Box(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// Narrow, the graph frame ends at 4320+1095=5415 twips, left of the Data Amount frame at 5535;
// wide, it runs to 6795 and covers that frame's place.
constexpr int kGraphFrameWide = 2475, kGraphFrameNarrow = 1095;

// Back from a chosen profile to the outline without the mouse (a click on the profile's name does it too).
constexpr int kBackToOutlineKey = Qt::Key_F4;

} // namespace

Profiles::Profiles(const startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state)
{
    // The report takes its program folder and title from the start; other fields are set per
    // print.
    m_report.ProgramFolder = m_state.programDir;
    m_report.WindowTitle = QStringLiteral("Profiles Report");
    SetHelpContextID(1300);
    m_pictureFolder = os::UserDataFolder();
    // MakeGraphControls connects widgets made here, so this order must hold.
    MakeControls();
    MakeGraphControls();
    m_typed = new ui::TypedWork(this);
    // Load checks the All scope option, whose toggled signal reaches GraphChoiceChanged; that
    // returns at once because nothing has been drawn yet.
    Load();
}

Profiles::~Profiles() = default;

QString Profiles::PendingEditExitText() const
{
    return QStringLiteral("Print or draw the profile typed in the Profiles window, or close it, before exiting "
                          "Vestrel.");
}

void Profiles::MakeControls()
{
    setObjectName(QStringLiteral("Profiles"));
    setWindowTitle(QStringLiteral("Profiles"));
    // The window is a fixed 7800 by 5100 twips.
    setFixedSize(TwipsRect(0, 0, 7800, 5100).size());
    shared::GreyFace(this);

    m_reportLabel = shared::Caption(this, QStringLiteral("ReportLabel"), QStringLiteral("Profile:"),
                                    TwipsRect(240, 120, 3600, 255));
    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("Outline1"));
    m_outline->setGeometry(TwipsRect(240, 400, 3840, 4440));
    m_outline->setHeaderHidden(true);
    m_outline->setRootIsDecorated(false);
    m_outline->setExpandsOnDoubleClick(false);
    m_outline->setItemsExpandable(false);
    // The name box lies over the top of the outline's place; it is read-only, and a click on it
    // returns to the outline through eventFilter.
    m_reportName = Box(this, QStringLiteral("ReportName"), TwipsRect(240, 400, 3840, 330));
    m_reportName->setReadOnly(true);
    m_reportName->setCursor(Qt::PointingHandCursor);
    m_reportName->setToolTip(QStringLiteral("Click here or press F4 to choose another profile"));
    m_reportName->hide();

    m_fundLabel = shared::Caption(this, QStringLiteral("Fund"), QStringLiteral("Fund:"),
                                  TwipsRect(240, 900, 1200, 255));
    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setGeometry(TwipsRect(1320, 840, 2760, 330));
    // The statistics graph list runs across the window below the graph options, so that its longest entry
    // ("Item 12 - Number of Non-Users of Envelopes") shows whole when the list is closed; nothing else of the
    // statistical profile stands there.
    m_lblGraphData = shared::Caption(this, QStringLiteral("lblGraphData"), QStringLiteral("Graph Data:"),
                                     TwipsRect(240, 2640, 1200, 255));
    m_graphCombo = new QComboBox(this);
    m_graphCombo->setObjectName(QStringLiteral("GraphCombo"));
    m_graphCombo->setGeometry(TwipsRect(240, 2900, 7320, 330));
    // These stay hidden until a profile that needs a fund or the statistics graph list shows them.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{m_fundLabel, m_combo1, m_lblGraphData, m_graphCombo})
        hidden->hide();

    static const char *const kRangeNames[] = {"1st range", "2nd range", "3rd range", "4th range",
                                              "5th range"};
    // The range frame and the past-year frame share one rectangle.
    m_rangeFrame = Frame(this, "RangeFrame", "Age Range", TwipsRect(240, 1320, 3840, 2520));
    QLabel *lblFrom = shared::Caption(m_rangeFrame, QStringLiteral("lblFrom"), QStringLiteral("From"),
                                      TwipsRect(1320, 300, 1080, 255));
    QLabel *lblTo = shared::Caption(m_rangeFrame, QStringLiteral("lblTo"), QStringLiteral("To"),
                                    TwipsRect(2520, 300, 1080, 255));
    std::array<QLabel *, 5> rangeNames{};
    for (int i = 0; i < 5; ++i) {
        // Rows start 600 twips down and lie 360 apart, e.g. row 2 at 1320; each caption sits 45
        // lower to line up with its boxes.
        const int top = 600 + i * 360;
        rangeNames[size_t(i)] =
            shared::Caption(m_rangeFrame, QStringLiteral("lblRange(%1)").arg(i),
                            QString::fromLatin1(kRangeNames[i]), TwipsRect(120, top + 45, 1140, 255));
        m_fromRange[size_t(i)] =
            Box(m_rangeFrame, QStringLiteral("FromRange(%1)").arg(i), TwipsRect(1320, top, 1080, 300));
        m_toRange[size_t(i)] =
            Box(m_rangeFrame, QStringLiteral("ToRange(%1)").arg(i), TwipsRect(2520, top, 1080, 300));
        // Their focus and keys go to RangeBoxEvent.
        m_fromRange[size_t(i)]->installEventFilter(this);
        m_toRange[size_t(i)]->installEventFilter(this);
    }
    WidenRangeBoxes(rangeNames, lblFrom, lblTo);
    m_rangeFrame->hide();

    m_pastYearFrame =
        Frame(this, "PastYearFrame", "Past Years Files Locations", TwipsRect(240, 1320, 3840, 2520));
    for (int i = 0; i < 5; ++i) {
        // Folder rows start at 360 and lie 420 apart.
        const int top = 360 + i * 420;
        m_lblYear[size_t(i)] = shared::Caption(m_pastYearFrame, QStringLiteral("lblYear(%1)").arg(i),
                                               QString(), TwipsRect(120, top + 45, 600, 255));
        m_txtYear[size_t(i)] =
            Box(m_pastYearFrame, QStringLiteral("txtYear(%1)").arg(i), TwipsRect(780, top, 2940, 300));
        // Their focus and keys go to FolderBoxEvent.
        m_txtYear[size_t(i)]->installEventFilter(this);
    }
    m_pastYearFrame->hide();

    m_includeFrame = Frame(this, "IncludeFrame", "Include", TwipsRect(4320, 240, 3240, 1200));
    m_chkLetHead =
        Choice<QCheckBox>(m_includeFrame, "chkLetHead", "Letterhead", TwipsRect(180, 270, 2880, 270));
    m_chkPrintDate =
        Choice<QCheckBox>(m_includeFrame, "chkPrintDate", "Printing Date", TwipsRect(180, 570, 2880, 270));
    m_chkGraph = Choice<QCheckBox>(m_includeFrame, "chkGraph", "Graph", TwipsRect(180, 870, 2880, 270));
    // Open only once the profile graphs can be drawn.
    m_chkGraph->setEnabled(false);

    m_graphFrame = Frame(this, "GraphFrame", "Graph", TwipsRect(4320, 1560, kGraphFrameWide, 900));
    m_optionBar = Choice<QRadioButton>(m_graphFrame, "OptionBar", "Bar", TwipsRect(120, 270, 900, 270));
    m_optionPie = Choice<QRadioButton>(m_graphFrame, "OptionPie", "Pie", TwipsRect(120, 570, 900, 270));
    // Bar and Pie start closed.
    m_optionBar->setEnabled(false);
    m_optionPie->setEnabled(false);
    m_dataAmountFrame = Frame(this, "DataAmountFrame", "Data Amount", TwipsRect(5535, 1560, 2025, 900));
    m_optionNumber =
        Choice<QRadioButton>(m_dataAmountFrame, "OptionNumber", "Donors", TwipsRect(120, 270, 1800, 270));
    m_optionDollar =
        Choice<QRadioButton>(m_dataAmountFrame, "OptionDollar", " Donations", TwipsRect(120, 570, 1800, 270));
    m_dataAmountFrame->hide();

    m_scopeFrame = Frame(this, "ScopeFrame", "Scope", TwipsRect(4320, 2580, 3240, 1260));
    m_allOption =
        Choice<QRadioButton>(m_scopeFrame, "AllOption", "All Contributions", TwipsRect(180, 300, 2940, 270));
    m_regularOption =
        Choice<QRadioButton>(m_scopeFrame, "RegularOption", "Regular Sunday", TwipsRect(180, 600, 2940, 270));
    m_specialOption = Choice<QRadioButton>(m_scopeFrame, "SpecialOption", "Special Contributions",
                                           TwipsRect(180, 900, 2940, 270));
    m_scopeFrame->hide();

    m_acceptButton = shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Print"),
                                           TwipsRect(4320, 4200, 1000, 420));
    m_helpButton = shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                         TwipsRect(5440, 4200, 1000, 420));
    m_exitButton = shared::CommandButton(this, QStringLiteral("ExitButton"), QStringLiteral("E&xit"),
                                         TwipsRect(6560, 4200, 1000, 420));

    // These captions have no place on screen; GraphOf reads lblSQL's text as the criterion text.
    m_lblSQL = shared::Caption(this, QStringLiteral("lblSQL"), QString(), QRect());
    m_sqlUDF = shared::Caption(this, QStringLiteral("sqlUDF"), QString(), QRect());
    m_lblSQL->hide();
    m_sqlUDF->hide();

    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { OutlineChosen(item); });
    // Collapsing and expanding only make the entry the current one.
    connect(m_outline, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { m_outline->setCurrentItem(item); });
    connect(m_outline, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { m_outline->setCurrentItem(item); });
    connect(m_acceptButton, &QPushButton::clicked, this, &Profiles::Print);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(m_exitButton, &QPushButton::clicked, this, &Profiles::Exit);
    for (QRadioButton *scope : {m_allOption, m_regularOption, m_specialOption})
        connect(scope, &QRadioButton::clicked, this, &Profiles::ScopeClicked);
    // Choosing Donors or Donations clears the Bar and Pie marks, so the new amount is drawn only
    // by a fresh click.
    for (QRadioButton *amount : {m_optionNumber, m_optionDollar})
        connect(amount, &QRadioButton::clicked, this, [this] {
            m_optionBar->setAutoExclusive(false);
            m_optionPie->setAutoExclusive(false);
            m_optionBar->setChecked(false);
            m_optionPie->setChecked(false);
            m_optionBar->setAutoExclusive(true);
            m_optionPie->setAutoExclusive(true);
        });
    // Each of these gets the Enter, arrow and focus handling in eventFilter.
    for (QWidget *watched : std::initializer_list<QWidget *>{
             m_outline, m_reportName, m_combo1, m_chkLetHead, m_chkPrintDate, m_chkGraph, m_allOption,
             m_regularOption, m_specialOption, m_optionNumber, m_optionDollar, m_acceptButton, m_helpButton,
             m_exitButton})
        watched->installEventFilter(this);
}

void Profiles::WidenRangeBoxes(const std::array<QLabel *, 5> &rangeNames, QLabel *lblFrom, QLabel *lblTo)
{
    // A range is typed as a plain amount, up to the largest a gift reaches.
    QString widest = ui::WidestMoney();
    // Dollar signs and thousands commas are removed before measuring.
    widest.remove(QLatin1Char('$')).remove(QLatin1Char(','));
    const int width = ui::BoxWidthFor(m_fromRange[0], widest);
    // Boxes that are already wide enough stay as laid out.
    if (width <= m_fromRange[0]->width())
        return;
    // The boxes move left as far as the row captions allow, and the frame widens for the rest.
    int captions = 0;
    for (const QLabel *name : rangeNames)
        captions = std::max(captions, ui::LabelWidthFor(name, name->text()));
    const int gap = ui::Px(120);
    // As an example, with boxes at x 88 and 72 wide, a needed width of 100, captions at x 8 and 70
    // wide, and a gap of 8: From moves to min(88, 8+70+4)=82, To to 82+100+8=190, and the frame
    // widens to at least 298.
    const int fromLeft = std::min(m_fromRange[0]->x(), rangeNames[0]->x() + captions + gap / 2);
    const int toLeft = fromLeft + width + gap;
    for (size_t i = 0; i < m_fromRange.size(); ++i) {
        m_fromRange[i]->setGeometry(fromLeft, m_fromRange[i]->y(), width, m_fromRange[i]->height());
        m_toRange[i]->setGeometry(toLeft, m_toRange[i]->y(), width, m_toRange[i]->height());
        // Each row caption ends where its From box now begins.
        rangeNames[i]->resize(fromLeft - rangeNames[i]->x(), rangeNames[i]->height());
    }
    lblFrom->setGeometry(fromLeft, lblFrom->y(), width, lblFrom->height());
    lblTo->setGeometry(toLeft, lblTo->y(), width, lblTo->height());
    m_rangeFrame->resize(std::max(m_rangeFrame->width(), toLeft + width + gap), m_rangeFrame->height());
}

void Profiles::Load()
{
    FillOutline();
    m_chkLetHead->setChecked(true);
    m_chkPrintDate->setChecked(true);
    // The scope starts at All Contributions.
    m_allOption->setChecked(true);
    m_statisticsUpdated = false;
    // No profile is chosen until the outline is used.
    m_profile.reset();
}

bool Profiles::PreviewKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Exit();
        return true;
    }
    // F4 returns to the outline only without modifiers and only while a profile is chosen.
    if (event->key() == kBackToOutlineKey && event->modifiers() == Qt::NoModifier && m_profile) {
        ReturnToOutline();
        return true;
    }
    return false;
}

bool Profiles::eventFilter(QObject *watched, QEvent *event)
{
    // A handler that returns true consumes the event; otherwise the base filter still sees it.
    for (int i = 0; i < 5; ++i) {
        if (watched == m_fromRange[size_t(i)])
            return RangeBoxEvent(i, false, event) || ui::ModuleWindow::eventFilter(watched, event);
        if (watched == m_toRange[size_t(i)])
            return RangeBoxEvent(i, true, event) || ui::ModuleWindow::eventFilter(watched, event);
        if (watched == m_txtYear[size_t(i)])
            return FolderBoxEvent(i, event) || ui::ModuleWindow::eventFilter(watched, event);
    }
    if (watched == m_optionBar || watched == m_optionPie)
        return GraphOptionKey(static_cast<QRadioButton *>(watched), event) ||
               ui::ModuleWindow::eventFilter(watched, event);
    if (watched == m_graphCombo)
        return GraphComboEvent(event) || ui::ModuleWindow::eventFilter(watched, event);
    if (watched == m_outline) {
        // Coming back to the outline empties formula slots 0 to 5, so no title from the last
        // profile is left.
        if (event->type() == QEvent::FocusIn)
            for (size_t slot = 0; slot <= 5; ++slot)
                m_report.Formulas[slot].clear();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // As in the graph list, the flag marks a move made only by the arrows.
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                m_arrowMove = true;
            if (ui::IsEnterKey(key)) {
                // Enter chooses whatever the arrows moved to.
                m_arrowMove = false;
                OutlineChosen(m_outline->currentItem());
                return true;
            }
        }
    } else if (watched == m_reportName) {
        if (event->type() == QEvent::MouseButtonPress) {
            ReturnToOutline();
            return true;
        }
    } else if (watched == m_acceptButton || watched == m_helpButton || watched == m_exitButton) {
        // An arrow key on a command button moves nothing: it once took the focus to Exit unseen, and the
        // Enter meant for the Graph Data list closed the window.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
                return true;
        }
    } else if (watched == m_combo1) {
        // Leaving the fund list with a fund chosen sets title slot 3.
        if (event->type() == QEvent::FocusOut)
            FundLeft();
        if (event->type() == QEvent::KeyPress && ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
            // Enter in the fund list goes on to the first past-year folder box.
            m_txtYear[0]->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
        // Enter turns a check box or an option over.
        if (auto *check = qobject_cast<QCheckBox *>(watched)) {
            check->click();
            return true;
        }
        if (auto *option = qobject_cast<QRadioButton *>(watched)) {
            option->click();
            return true;
        }
    }
    return ui::ModuleWindow::eventFilter(watched, event);
}

void Profiles::Exit()
{
    // The graph window goes with the window, without writing its picture.
    if (m_graphForm)
        m_graphForm->Unload();
    // Exited lets the opener restore the main panel.
    Unload();
    emit Exited();
}

void Profiles::SetGraphFrameWide(bool wide)
{
    // The height stays 900 twips; only the width switches.
    m_graphFrame->resize(ui::TwipsRect(0, 0, wide ? kGraphFrameWide : kGraphFrameNarrow, 900).size());
}

std::function<void()> MakeProfilesOpener(const startup::AppState &state, const ui::Services &services,
                                         shared::WindowHost host)
{
    shared::ModuleWindowMaker maker;
    // The window gets the state and services by reference, so both must outlive the opener.
    maker.make = [&state, &services](const shared::WindowHost &window) -> ui::ModuleWindow * {
        auto *made = new Profiles(state, services);
        // The main panel comes back on exit only when the host supplies a way to do it.
        if (window.restoreMainPanel)
            QObject::connect(made, &Profiles::Exited, made, window.restoreMainPanel);
        return made;
    };
    maker.shownAs = shared::ShownAs::Placed;
    return shared::MakeModuleOpener(std::move(host), std::move(maker));
}

} // namespace vestrel::profiles
