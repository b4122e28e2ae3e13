#include "shell/MDIForm1.h"

#include "shared/WindowHelpers.h"
#include "shell/AboutForm.h"
#include "shell/Glyphs.h"
#include "shell/LoginPanel.h"
#include "shell/MenuLayout.h"
#include "shell/QuickKeysForm.h"
#include "startup/AccessLevels.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/FormBase.h"
#include "ui/MenuShortcutsFirst.h"
#include "ui/Panel3D.h"
#include "ui/Services.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace vestrel::shell {

using startup::ExitIndex;
using startup::LevelOpening;
using startup::MainButtonCount;
using startup::MayRunModule;
using startup::OpenedAtLevel;
using startup::RefusalText;

namespace {

struct ButtonSpec
{
    const char *caption;
    int blanks;
};
constexpr std::array<ButtonSpec, MainButtonCount> kMainButtons = {{
    {"Parishioners", 8},
    {"Donations", 7},
    {"Ministries", 7},
    {"Profiles", 7},
    {"Baptism", 7},
    {"Confirmation", 8},
    {"Death", 7},
    {"First Eucharist", 7},
    {"Marriage", 7},
    {"Mass", 7},
    {"Exit", 6},
}};

// Menu items that start a module through the dispatcher, with the module's index.
int ModuleOfItem(const QString &name)
{
    static const QHash<QString, int> items = {
        {QStringLiteral("ParModule"), 0},     {QStringLiteral("DonModule"), 1},
        {QStringLiteral("MinModule"), 2},     {QStringLiteral("ProModule"), 3},
        {QStringLiteral("ProReport"), 3},     {QStringLiteral("BaptismModule"), 4},
        {QStringLiteral("ConfirmModule"), 5}, {QStringLiteral("DeathModule"), 6},
        {QStringLiteral("FirstEModule"), 7},  {QStringLiteral("MarriageModule"), 8},
        {QStringLiteral("MassModule"), 9},    {QStringLiteral("ExitModule"), 10},
    };
    return items.value(name, -1);
}

// A window opened maximised has no size of its own to come back to: its frame keeps the size its form was
// laid out at.
const char *const kLaidOutSize = "laidOutSize";

QSize LaidOutSize(const QWidget *form)
{
    const QSize size = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint();
    return size.expandedTo(form->minimumSize()).expandedTo(form->minimumSizeHint());
}

// A window shown in a frame of its own (neither maximised nor minimised) is at least as large as its form was
// laid out, within the window area, so no window comes back as a bare title bar.
void GiveUsableSize(QMdiSubWindow *frame)
{
    const QSize laidOut = frame->property(kLaidOutSize).toSize();
    if (!laidOut.isValid() || frame->isMaximized() || frame->isMinimized())
        return;
    const QMargins margins = frame->contentsMargins();
    QSize size = frame->size().expandedTo(
        laidOut + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()));
    if (const QMdiArea *area = frame->mdiArea())
        size = size.boundedTo(area->viewport()->size());
    if (size != frame->size())
        frame->resize(size);
}

} // namespace

bool CloseEveryWindow()
{
    // A window that shows another as it closes (a list going back to the table it came from) is met again on
    // the next round.
    for (int round = 0; round < 4; ++round) {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        bool closedAny = false;
        for (const QPointer<QWidget> &w : windows) {
            // A window's close may delete another.
            if (!w)
                continue;
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
                continue;
            if (!w->close())
                return false;
            closedAny = true;
        }
        if (!closedAny)
            return true;
    }
    return true;
}

Lifetime DefaultLifetime()
{
    return {[] { QCoreApplication::exit(0); },
            [] {
                if (CloseEveryWindow())
                    QCoreApplication::quit();
            }};
}

MDIForm1::MDIForm1(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_services(services), m_lifetime(DefaultLifetime())
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Vestrel"));
    setWindowIcon(ProductIcon());
    resize(ui::Px(9495), ui::Px(6465));
    move(ui::Px(225), ui::Px(750));
    // Loading the window starts without rights until start-up or the login gives a level.
    m_state.gAccessLevel = -1;

    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    grid->addWidget(m_mdi, 0, 0);
    setCentralWidget(central);

    BuildMenus();
    BuildMainPanel();
    grid->addWidget(m_pictureMain, 0, 0);
    m_pictureMain->raise();
    m_pictureMain->hide();
    m_buttonOpen.fill(true);
    WireOwnCommands();
    Refresh();
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::BuildMenus()
{
    for (const MenuEntry &e : MainMenuLayout()) {
        const QString name = QString::fromLatin1(e.name);
        const QString parentName = QString::fromLatin1(e.parent);
        QMenu *parentMenu = m_menus.value(parentName);
        m_parents.insert(name, parentName);
        if (e.initiallyOpen)
            m_open.insert(name);
        switch (e.kind) {
        case MenuEntry::Menu:
        case MenuEntry::Submenu: {
            QMenu *menu = parentMenu ? parentMenu->addMenu(QString::fromLatin1(e.caption))
                                     : menuBar()->addMenu(QString::fromLatin1(e.caption));
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            m_menus.insert(name, menu);
            m_actions.insert(name, menu->menuAction());
            break;
        }
        case MenuEntry::Separator:
            parentMenu->addSeparator()->setObjectName(name);
            break;
        case MenuEntry::Item: {
            QAction *action = parentMenu->addAction(QString::fromLatin1(e.caption));
            action->setObjectName(name);
            if (*e.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
            m_actions.insert(name, action);
            break;
        }
        }
    }
    // The open windows are listed below Cascade and Tile each time the menu opens.
    connect(m_menus.value(QStringLiteral("Window")), &QMenu::aboutToShow, this, &MDIForm1::ListOpenWindows);
    qApp->installEventFilter(this);
    // The menus' shortcuts win over the controls' own keys, but for the text-editing keys (Ctrl+A, C, V, X,
    // Z) in a text box being typed in.
    new ui::MenuShortcutsFirst(this);
}

void MDIForm1::BuildMainPanel()
{
    m_pictureMain = new QWidget;
    m_pictureMain->setObjectName(QStringLiteral("PictureMain"));
    m_pictureMain->setAutoFillBackground(true);
    ui::SetBackColor(m_pictureMain, ui::kWhite);
    m_pictureMain->setMouseTracking(true);
    m_pictureMain->setFocusPolicy(Qt::StrongFocus);
    QFont bold = m_pictureMain->font();
    bold.setBold(true);
    m_pictureMain->setFont(bold);

    m_churchNamePanel = new ui::Panel3D(m_pictureMain);
    m_churchNamePanel->setObjectName(QStringLiteral("ChurchNamePanel"));
    m_churchNamePanel->setGeometry(ui::TwipsRect(210, 30, 6555, 915));
    m_churchNamePanel->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont nameFont = m_churchNamePanel->font();
    nameFont.setPointSizeF(14);
    nameFont.setBold(true);
    m_churchNamePanel->setFont(nameFont);

    m_churchAddress = new QLabel(m_churchNamePanel);
    m_churchAddress->setObjectName(QStringLiteral("lblChurchAddress"));
    // Across the panel within its bevel: a city and province run to forty letters.
    m_churchAddress->setGeometry(ui::TwipsRect(120, 420, 6555 - 240, 375));
    m_churchAddress->setAlignment(Qt::AlignCenter);
    QFont addressFont = m_churchAddress->font();
    addressFont.setPointSize(12);
    addressFont.setBold(true);
    addressFont.setItalic(true);
    m_churchAddress->setFont(addressFont);
    ui::SetForeColor(m_churchAddress, ui::kWhite);

    m_imgChurch = new QLabel(m_pictureMain);
    m_imgChurch->setObjectName(QStringLiteral("ImgChurch"));
    m_imgChurch->setGeometry(ui::TwipsRect(1020, 1140, 4905, 3705));
    m_imgChurch->setScaledContents(true);
    m_imgChurch->setFrameShape(QFrame::Box);

    auto *product = new ui::Panel3D(QStringLiteral("Vestrel   Version 1.5"), m_pictureMain);
    product->setObjectName(QStringLiteral("Panel3D(3)"));
    product->setGeometry(ui::TwipsRect(210, 5010, 6525, 915));
    connect(product, &ui::Panel3D::MouseMoved, this, &MDIForm1::ResetMainButtons);

    for (int i = 0; i < MainButtonCount; ++i) {
        const ButtonSpec &def = kMainButtons[static_cast<size_t>(i)];
        auto *button = new ui::Panel3D(
            QString(def.blanks, QLatin1Char(' ')) + QString::fromLatin1(def.caption), m_pictureMain);
        ui::NameMember(button, QStringLiteral("MainButton"), i);
        button->setGeometry(ui::TwipsRect(6990, 30 + 540 * i, 2175, 525));
        // Centred like the other panels; the leading blanks move the word clear of the icon.
        button->SetBackColor(ui::kLightGrey);
        // A closed button's caption stays readable on the grey face.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText, ui::BgrColor(0x00808080));
        button->setPalette(palette);
        auto *icon = new QLabel(button);
        ui::NameMember(icon, QStringLiteral("MainIcon"), i);
        icon->setGeometry(i == 0 ? ui::TwipsRect(60, 30, 465, 465) : ui::TwipsRect(60, 60, 435, 435));
        icon->setScaledContents(true);
        icon->setPixmap(MainButtonIcon(i));
        // The icon acts as part of its button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(button, &ui::Panel3D::Clicked, this, [this, i] { RunModule(i); });
        connect(button, &ui::Panel3D::MouseMoved, this, [this, i] { HighlightMainButton(i); });
        connect(button, &ui::Panel3D::MousePressed, button,
                [button] { button->SetBevelOuter(ui::Panel3D::Inset); });
        connect(button, &ui::Panel3D::MouseReleased, button,
                [button] { button->SetBevelOuter(ui::Panel3D::Raised); });
        m_mainButtons[static_cast<size_t>(i)] = button;
    }
}

void MDIForm1::WireOwnCommands()
{
    m_commands.insert(QStringLiteral("Cascade"), [this] { Cascade(); });
    m_commands.insert(QStringLiteral("Tile"), [this] { TileHorizontally(); });
    m_commands.insert(QStringLiteral("HelpContents"),
                      [this] { m_services.help.ShowContents(ui::kHelpFile); });
    m_commands.insert(QStringLiteral("QuickKeys"), [this] { ShowQuickKeys(); });
    m_commands.insert(QStringLiteral("HelpAbout"), [this] { ShowAbout(); });
    m_commands.insert(QStringLiteral("Notepad"), [this] { shared::OpenNotepad(m_state, m_services); });
}

void MDIForm1::SetModule(int index, std::function<void()> opener)
{
    if (index < 0 || index >= ExitIndex)
        return;
    m_modules[static_cast<size_t>(index)] = std::move(opener);
    Refresh();
}

void MDIForm1::SetCommand(const QString &itemName, std::function<void()> command)
{
    m_commands[itemName] = std::move(command);
    Refresh();
}

void MDIForm1::RunCommand(const QString &name)
{
    const int module = ModuleOfItem(name);
    if (module >= 0) {
        RunModule(module);
        return;
    }
    const auto it = m_commands.constFind(name);
    if (it != m_commands.constEnd() && *it)
        (*it)();
}

void MDIForm1::Refresh()
{
    // An entry is usable when it is open, everything above it is usable, and something is wired
    // behind it; a closed menu takes its items' shortcuts with it.
    QHash<QString, bool> usable;
    std::function<bool(const QString &)> wired = [&](const QString &name) -> bool {
        if (m_menus.contains(name)) {
            for (QAction *child : m_menus.value(name)->actions()) {
                if (!child->isSeparator() && wired(child->objectName()))
                    return true;
            }
            return false;
        }
        const int module = ModuleOfItem(name);
        if (module == ExitIndex)
            return true;
        if (module >= 0)
            return static_cast<bool>(m_modules[static_cast<size_t>(module)]);
        return static_cast<bool>(m_commands.value(name));
    };
    std::function<bool(const QString &)> effective = [&](const QString &name) -> bool {
        const auto found = usable.constFind(name);
        if (found != usable.constEnd())
            return *found;
        const QString parent = m_parents.value(name);
        const bool result = m_open.contains(name) && (parent.isEmpty() || effective(parent)) && wired(name);
        usable.insert(name, result);
        return result;
    };
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        const bool on = effective(it.key());
        it.value()->setEnabled(on);
        if (QMenu *menu = m_menus.value(it.key()))
            menu->setEnabled(on);
    }
    for (int i = 0; i < MainButtonCount; ++i) {
        const bool on = m_buttonOpen[static_cast<size_t>(i)] &&
                        (i == ExitIndex || static_cast<bool>(m_modules[static_cast<size_t>(i)]));
        m_mainButtons[static_cast<size_t>(i)]->setEnabled(on);
    }
}

void MDIForm1::RunModule(int Index)
{
    if (Index == ExitIndex) {
        ExitQuestion();
        return;
    }
    if (!MayRunModule(m_state.gAccessLevel, Index)) {
        m_services.boxes.Show(RefusalText(Index, m_state.gCR), QStringLiteral("Unauthorized User"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    if (Index < 0 || Index >= ExitIndex || !m_modules[static_cast<size_t>(Index)])
        return;
    ui::BusyCursor busy;
    m_pictureMain->hide();
    m_modules[static_cast<size_t>(Index)]();
}

void MDIForm1::ExitQuestion()
{
    // No is the default: Escape on the main panel and then Enter must not end the program.
    if (m_services.boxes.AskYesDefaultNo(QStringLiteral("Do you wish to exit Vestrel?"),
                                         QStringLiteral("Exit Vestrel"))) {
        // An edit still pending in any window, in the window area or on its own, keeps the program running
        // before any window closes: the user is told which window holds it and taken there.
        if (QWidget *pending = ui::AnyPendingEditWindow()) {
            BringForward(pending);
            m_services.boxes.Show(dynamic_cast<const ui::RecordWindow *>(pending)->PendingEditExitText(),
                                  QStringLiteral("Exit Vestrel"), ui::MsgIcon::Information);
            return;
        }
        m_unloading = true;
        // Each module window closes through its own exit command first; one that stays open (work it
        // will not drop) keeps the program running.
        bool refused = false;
        for (QMdiSubWindow *w : m_mdi->subWindowList()) {
            if (!w->close())
                refused = true;
        }
        if (!refused) {
            RememberPlace();
            m_lifetime.unloadAll();
        }
        m_unloading = false;
        return;
    }
    if (m_pictureMain->isVisible())
        m_pictureMain->setFocus();
}

namespace {
const QString kPlaceSetting = QStringLiteral("MainWindowPlace");
} // namespace

void MDIForm1::RememberPlace()
{
    m_services.settings.Write(kPlaceSetting, QString::fromLatin1(saveGeometry().toBase64()));
}

bool MDIForm1::RestorePlace()
{
    const QString saved = m_services.settings.Read(kPlaceSetting, QString());
    return !saved.isEmpty() && restoreGeometry(QByteArray::fromBase64(saved.toLatin1()));
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar asks the same question as Exit.
    if (m_unloading) {
        event->accept();
        return;
    }
    event->ignore();
    ExitQuestion();
}

void MDIForm1::ShowLoginPanel(UserDirectory &users, const MasterLogin &master)
{
    for (int i = 0; i < ExitIndex; ++i)
        m_buttonOpen[static_cast<size_t>(i)] = false;
    // Before a login nothing of the File menu but Exit is open.
    OpenFileMaintenance(false);
    Refresh();
    delete m_login;
    m_login = new LoginPanel(users, master, m_services.boxes, m_pictureMain);
    m_login->setGeometry(ui::TwipsRect(1080, 2040, 4755, 1935));
    connect(m_login, &LoginPanel::EndProgram, this, [this] { m_lifetime.endNow(); });
    connect(m_login, &LoginPanel::LoggedIn, this, [this](int level) {
        m_state.gAccessLevel = static_cast<qint16>(level);
        OpenAtLevel(level);
        m_login->hide();
        m_pictureMain->show();
        m_pictureMain->setFocus();
    });
    m_login->show();
    m_login->FocusName();
}

void MDIForm1::OpenWithoutLogin()
{
    m_state.gAccessLevel = 0;
    OpenAtLevel(0);
    if (m_login)
        m_login->hide();
    // Escape on the main panel asks the Exit question.
    m_pictureMain->setFocus();
}

void MDIForm1::OpenAtLevel(int level)
{
    const LevelOpening opening = OpenedAtLevel(level);
    for (const QString &menu : opening.menus)
        m_open.insert(menu);
    for (const QString &item : opening.items)
        m_open.insert(item);
    for (int index : opening.mainButtons)
        m_buttonOpen[static_cast<size_t>(index)] = true;
    OpenFileMaintenance(true);
    Refresh();
}

void MDIForm1::OpenFileMaintenance(bool open)
{
    for (const MenuEntry &e : MainMenuLayout()) {
        if (!IsFileMaintenanceEntry(e))
            continue;
        if (open)
            m_open.insert(QString::fromLatin1(e.name));
        else
            m_open.remove(QString::fromLatin1(e.name));
    }
}

void MDIForm1::FillChurchPanel(const QPixmap &churchPicture)
{
    // The name on its one line above the address, in a smaller face when it is long; the address across the
    // panel, as small as it must be to show whole.
    QFont nameFont = m_churchNamePanel->font();
    nameFont.setPointSizeF(14);
    nameFont.setPointSizeF(ui::PointSizeToFit(nameFont, m_state.gChurchName,
                                              m_churchNamePanel->CaptionRect().width() - ui::Px(60), 9));
    m_churchNamePanel->setFont(nameFont);
    m_churchNamePanel->SetCaption(m_state.gChurchName);
    QFont addressFont = m_churchAddress->font();
    addressFont.setPointSizeF(12);
    addressFont.setPointSizeF(ui::PointSizeToFit(addressFont, m_state.CityAndProvince(),
                                                 m_churchAddress->contentsRect().width(), 8));
    m_churchAddress->setFont(addressFont);
    ui::ShowWhole(m_churchAddress, m_state.CityAndProvince());
    m_imgChurch->setPixmap(churchPicture);
}

void MDIForm1::ResetMainButtons()
{
    for (ui::Panel3D *button : m_mainButtons)
        button->SetBackColor(ui::kLightGrey);
}

void MDIForm1::HighlightMainButton(int index)
{
    ui::Panel3D *button = m_mainButtons[static_cast<size_t>(index)];
    // A closed button takes no mouse: the move counts as one over the main panel.
    if (!button->isEnabled()) {
        ResetMainButtons();
        return;
    }
    if (button->BackColor() == ui::kLightYellow)
        return;
    ResetMainButtons();
    button->SetBackColor(ui::kLightYellow);
}

void MDIForm1::Cascade()
{
    // Each window keeps its size (within the area; one that was maximised comes back at its laid-out size),
    // stepped down and right by a title bar's height.
    const QRect area = m_mdi->viewport()->rect();
    const int step = m_mdi->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdi) + 2;
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    int offset = 0;
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isVisible() || w->isMinimized())
            continue;
        if (w->isMaximized())
            w->showNormal();
        if (offset + step > area.height() / 2 || offset + step > area.width() / 2)
            offset = 0;
        const QSize size = w->size().boundedTo(area.size() - QSize(offset, offset));
        w->setGeometry(QRect(QPoint(offset, offset), size));
        w->raise();
        offset += step;
    }
    if (active)
        m_mdi->setActiveSubWindow(active);
}

QList<QWidget *> MDIForm1::OpenWindows() const
{
    QList<QWidget *> windows;
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        // A minimised frame hides its form, yet the window is open and is brought back from this list.
        if (w->isVisible() && w->widget() && (w->isMinimized() || w->widget()->isVisibleTo(w)))
            windows << w->widget();
    }
    // The program's own windows that stand apart from the window area (the ministry table, year end, ...).
    QList<QWidget *> apart;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && !w->isModal() && dynamic_cast<const ui::FormCore *>(w))
            apart << w;
    }
    std::sort(apart.begin(), apart.end(),
              [](const QWidget *a, const QWidget *b) { return a->windowTitle() < b->windowTitle(); });
    return windows + apart;
}

void MDIForm1::ListOpenWindows()
{
    QMenu *menu = m_menus.value(QStringLiteral("Window"));
    qDeleteAll(m_windowList);
    m_windowList.clear();
    const QList<QWidget *> windows = OpenWindows();
    if (windows.isEmpty())
        return;
    m_windowList << menu->addSeparator();
    const QWidget *active = QApplication::activeWindow() == this && m_mdi->activeSubWindow()
                                ? m_mdi->activeSubWindow()->widget()
                                : QApplication::activeWindow();
    for (int i = 0; i < windows.size(); ++i) {
        QWidget *window = windows.at(i);
        QString caption = window->windowTitle();
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The first nine take their number as access key, as a multiple-document program's list does.
        QAction *item = menu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption);
        item->setObjectName(QStringLiteral("WindowList(%1)").arg(i));
        item->setCheckable(true);
        item->setChecked(window == active);
        const QPointer<QWidget> target = window;
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                BringForward(target);
        });
        m_windowList << item;
    }
}

void MDIForm1::TileHorizontally()
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int height = area.height() / static_cast<int>(windows.size());
    int top = 0;
    for (QMdiSubWindow *w : windows) {
        w->showNormal();
        w->setGeometry(0, top, area.width(), height);
        top += height;
    }
}

bool MDIForm1::OtherWindowVisible() const
{
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (w->isVisible() && (!w->widget() || w->widget()->isVisibleTo(w)))
            return true;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The help window stands apart from the program's forms, as a help program's would.
        if (w == this || !w->isVisible() || w->objectName() == QLatin1String(os::HtmlHelp::kWindowName))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        return true;
    }
    return false;
}

void MDIForm1::ShowChild(QWidget *form, ChildFrame kind)
{
    QMdiSubWindow *frame = nullptr;
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (w->widget() == form)
            frame = w;
    }
    if (!frame) {
        const QSize laidOut = LaidOutSize(form);
        frame = m_mdi->addSubWindow(form);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        FreeMenuKeys(*frame);
        frame->setProperty(kLaidOutSize, laidOut);
        connect(frame, &QMdiSubWindow::windowStateChanged, frame,
                [frame](Qt::WindowStates, Qt::WindowStates) { GiveUsableSize(frame); });
        if (kind == ChildFrame::FixedDialog) {
            ui::SetFixedDialogFrame(frame);
            frame->setFixedSize(frame->minimumSizeHint());
            shared::CentreForm(*frame, m_services.screen);
            // The window area maximises a window that comes forward over a maximised one; a fixed dialog
            // cannot grow, and maximised it would stand with its left edge and title outside the area.
            connect(frame, &QMdiSubWindow::windowStateChanged, frame,
                    [this, frame](Qt::WindowStates, Qt::WindowStates now) {
                        if (!(now & Qt::WindowMaximized))
                            return;
                        QTimer::singleShot(0, frame, [this, frame] {
                            frame->showNormal();
                            shared::CentreForm(*frame, m_services.screen);
                        });
                    });
        }
    }
    m_pictureMain->hide();
    form->show();
    frame->show();
    m_mdi->setActiveSubWindow(frame);
}

void MDIForm1::FreeMenuKeys(QMdiSubWindow &frame) const
{
    // The frame's own menu closes it on Ctrl+W and Ctrl+F4, the keys of Rebuild Weekly Table and the profile
    // reports: with both waiting on a key neither runs. The menus keep their keys; the frame's Close keeps
    // its button and its menu item.
    QSet<QKeySequence> menuKeys;
    for (const QAction *action : m_actions)
        for (const QKeySequence &keys : action->shortcuts())
            menuKeys.insert(keys);
    if (QMenu *own = frame.systemMenu())
        for (QAction *action : own->actions()) {
            QList<QKeySequence> kept;
            for (const QKeySequence &keys : action->shortcuts())
                if (!menuKeys.contains(keys))
                    kept << keys;
            action->setShortcuts(kept);
        }
}

void MDIForm1::BringForward(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        m_pictureMain->hide();
        if (frame->isMinimized())
            frame->showNormal();
        frame->show();
        GiveUsableSize(frame);
        m_mdi->setActiveSubWindow(frame);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void MDIForm1::RestoreMainPanel()
{
    // Windows closing at the program's exit must not bring the panel, and the window, back.
    if (m_unloading)
        return;
    if (!OtherWindowVisible()) {
        m_pictureMain->show();
        m_pictureMain->setFocus();
    }
    // A form of its own window that closed took the keyboard with it; without a window manager to hand it
    // on, the menu keys would do nothing until a click.
    const QWidget *active = QApplication::activeWindow();
    if (isVisible() && (!active || !active->isVisible()))
        activateWindow();
}

void MDIForm1::ShowAbout()
{
    if (!m_about) {
        auto *about = new AboutForm(m_state, m_services, this);
        m_about = about;
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void MDIForm1::ShowQuickKeys()
{
    if (!m_quickKeys)
        m_quickKeys = new QuickKeysForm(m_services, this);
    m_quickKeys->show();
    m_quickKeys->raise();
    m_quickKeys->activateWindow();
}

void MDIForm1::ContextHelp()
{
    const ui::FormCore *form = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w && !form; w = w->parentWidget())
        form = dynamic_cast<const ui::FormCore *>(w);
    if (!form && m_mdi->activeSubWindow())
        form = dynamic_cast<const ui::FormCore *>(m_mdi->activeSubWindow()->widget());
    if (form && form->HelpContextID() > 0)
        form->ShowHelp();
    else
        m_services.help.ShowContents(ui::kHelpFile);
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    // F1 is Help Topics' key, but pressed in a window it opens that window's own page; the menu item itself
    // still opens the contents.
    if (event->type() == QEvent::Shortcut && watched == m_actions.value(QStringLiteral("HelpContents"))) {
        ContextHelp();
        return true;
    }
    if (watched == m_pictureMain) {
        if (event->type() == QEvent::MouseMove) {
            // A move a control passed up to the panel is not a move over the panel itself.
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (!m_pictureMain->childAt(at))
                ResetMainButtons();
        } else if (event->type() == QEvent::KeyPress && m_pictureMain->hasFocus() &&
                   static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            ExitQuestion();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vestrel::shell
