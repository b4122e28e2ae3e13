#include "shell/AppMain.h"

#include "datastore/DbCreator.h"
#include "datastore/FileNames.h"
#include "datastore/Upgrade.h"
#include "datastore/fixdata/FixData.h"
#include "db/DBEngine.h"
#include "db/ReadWait.h"
#include "os/Files.h"
#include "os/FolderLock.h"
#include "shared/FileAssist.h"
#include "shared/PickLists.h"
#include "shared/StateContext.h"
#include "shared/WindowHelpers.h"
#include "shell/ChurchInfoForm.h"
#include "shell/HeaderForm.h"
#include "shell/SystemUsers.h"
#include "shell/UsersForm.h"
#include "startup/AppState.h"
#include "startup/ChurchDefaults.h"
#include "startup/SystemDb.h"
#include "ui/Services.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace vestrel::shell {

namespace {

constexpr unsigned long kMomentaryHoldMs = 200;

// A wait the user sees while another computer or program keeps the start from going on: the words, and a
// button to stop waiting (at the start that ends the program; later it goes on and says what follows).
class StartWait
{
public:
    explicit StartWait(AppMain::Moment moment) : m_moment(moment) {}
    ~StartWait() { delete m_form.data(); }
    StartWait(const StartWait &) = delete;
    StartWait &operator=(const StartWait &) = delete;

    // Shows the words (the form is made at the first step) and lets a moment pass with the form live; false
    // once the user stopped waiting.
    bool Step(const QString &words)
    {
        if (!m_made)
            Make();
        if (!m_form || m_stopped)
            return false;
        m_words->setText(words + QStringLiteral("\nVestrel %1 as soon as it is done.")
                                     .arg(m_moment == AppMain::Moment::Starting ? QStringLiteral("starts")
                                                                                : QStringLiteral("goes on")));
        // A top-level form does not grow by itself for wrapped words: without this the first and last lines
        // are cut in a real display.
        if (QLayout *layout = m_form->layout()) {
            layout->activate();
            const int needed = layout->totalHeightForWidth(m_form->width());
            if (needed > m_form->height())
                m_form->resize(m_form->width(), needed);
        }
        // Nothing else takes the user's input meanwhile: the form is modal.
        QEventLoop pause;
        QTimer::singleShot(kStepMs, &pause, &QEventLoop::quit);
        pause.exec();
        return m_form && !m_stopped;
    }

private:
    static constexpr int kStepMs = 100;

    void Make()
    {
        m_made = true;
        // Above the splash, which stands on top of the other windows.
        m_form = new QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                                          Qt::WindowStaysOnTopHint);
        m_form->setObjectName(QStringLiteral("StartWait"));
        m_form->setAttribute(Qt::WA_DeleteOnClose);
        m_form->setWindowTitle(QStringLiteral("Vestrel"));
        m_form->setWindowModality(Qt::ApplicationModal);
        m_words = new QLabel(m_form);
        m_words->setObjectName(QStringLiteral("lblWaiting"));
        m_words->setTextFormat(Qt::PlainText);
        m_words->setWordWrap(true);
        auto *stop = new QPushButton(m_moment == AppMain::Moment::Starting ? QStringLiteral("E&xit Vestrel")
                                                                           : QStringLiteral("&Stop Waiting"),
                                     m_form);
        stop->setObjectName(QStringLiteral("StopButton"));
        QObject::connect(stop, &QPushButton::clicked, m_form, [this] { m_stopped = true; });
        auto *layout = new QVBoxLayout(m_form);
        layout->addWidget(m_words);
        layout->addWidget(stop, 0, Qt::AlignHCenter);
        m_form->setMinimumWidth(ui::Px(6000));
        m_form->show();
    }

    AppMain::Moment m_moment;
    QPointer<QWidget> m_form;
    QPointer<QLabel> m_words;
    bool m_made = false;
    bool m_stopped = false;
};

// The main window's caption says while this copy runs without its folder mark.
void SayFolderMarked(QWidget *window, bool marked)
{
    if (window)
        window->setWindowTitle(marked ? QStringLiteral("Vestrel")
                                      : QStringLiteral("Vestrel - the data folder is not marked as in use"));
}

} // namespace

AppMain::AppMain(startup::AppState &state, const ui::Services &services)
    : m_state(state), m_services(services)
{
}

AppMain::~AppMain()
{
    delete m_header;
}

bool AppMain::Fail(const QString &message)
{
    delete m_header;
    m_window.reset();
    m_services.boxes.Show(message + QStringLiteral("\n\nVestrel cannot start."), QStringLiteral("Vestrel"),
                          ui::MsgIcon::Stop);
    return false;
}

bool AppMain::Main()
{
    m_header = new HeaderForm(m_state.programDir + QStringLiteral("/Splash.png"), m_services);
    m_header->show();
    QApplication::processEvents();

    startup::SystemRowValues row;
    try {
        row = startup::ReadChurchRow(m_state.SystemDbPath());
    } catch (const startup::StartupError &e) {
        return Fail(e.Message());
    }
    const QStringList missing = startup::MissingChurchFields(row);
    if (!missing.isEmpty())
        return Fail(QStringLiteral("The church row of %1 has no %2.")
                        .arg(QFileInfo(m_state.SystemDbPath()).absoluteFilePath(),
                             missing.join(QStringLiteral(", "))));
    startup::ApplyChurchDefaults(m_state, row, m_services.clock.Today());
    // The user's own data folder is made at the first start; a folder the church row names must exist.
    if (!row.DataLocation)
        static_cast<void>(os::MakeFolder(m_state.gDataDir));
    m_state.gLookupOn = shared::LookupSwitchSetting::Read(m_services.settings);

    m_window = std::make_unique<MDIForm1>(m_state, m_services);
    m_window->SetLifetime(m_lifetime);
    const QPixmap church(m_state.ChurchPicturePath());
    if (church.isNull())
        return Fail(QStringLiteral("The church picture %1 is missing or unreadable.")
                        .arg(QFileInfo(m_state.ChurchPicturePath()).absoluteFilePath()));
    m_window->FillChurchPanel(church);
    WireOwnCommands();
    if (m_wiring)
        m_wiring(*m_window);

    try {
        if (!UpgradeDatabases(Moment::Starting)) {
            // The user stopped waiting for the folder: the wait said why, and nothing was opened.
            delete m_header;
            m_window.reset();
            return false;
        }
    } catch (const db::EngineError &e) {
        return Fail(e.Description());
    }

    delete m_header;
    // The size and maximised state the secretary gave it last time; the first time, centred.
    if (!m_window->RestorePlace())
        shared::CentreForm(*m_window, m_services.screen);
    m_window->show();
    // The login's name box must take the keys at once, also where no window manager activates new windows.
    m_window->activateWindow();
    m_window->PictureMain()->show();

    bool usersExist = false;
    try {
        usersExist = startup::UsersExist(m_state.SystemDbPath());
    } catch (const std::exception &e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    if (usersExist) {
        m_users = std::make_unique<SystemUsers>(m_state.SystemDbPath());
        m_window->ShowLoginPanel(*m_users, MasterLoginFromSettings(m_services.settings));
    } else {
        m_window->OpenWithoutLogin();
        if (startup::IsFirstRun(m_state, usersExist))
            AskChurchInformation();
    }
    return true;
}

bool AppMain::HoldDataFolder(Moment moment)
{
    const QString folder = m_state.gDataDir;
    std::optional<StartWait> wait;
    const os::FolderMark mark = os::FolderHold::Hold(folder, [&] {
        if (!wait)
            wait.emplace(moment);
        return wait->Step(
            QStringLiteral("Another computer has the files of%1to itself for a moment (a repair, a "
                           "restore or the year end).")
                .arg(os::PathLine(folder)));
    });
    wait.reset();
    switch (mark) {
    case os::FolderMark::Held:
        SayFolderMarked(m_window.get(), true);
        return true;
    case os::FolderMark::Impossible:
        // A data folder that is not there is the upgrade's to name, which then asks for another one.
        if (!QFileInfo(folder).isDir())
            return true;
        KeepTryingForMark(folder);
        m_services.boxes.Show(os::NoMarkText(folder, os::FolderHold::WhyNot()), QStringLiteral("Vestrel"),
                              ui::MsgIcon::Exclamation);
        return true;
    case os::FolderMark::HeldAlone:
        break;
    }
    if (moment == Moment::Starting)
        return false;
    // Without its mark another computer's repair or restore would replace the files under this copy: it
    // takes the mark as soon as the other computer lets go, and until then says so.
    KeepTryingForMark(folder);
    m_services.boxes.Show(
        QStringLiteral("Vestrel goes on without marking the data folder%1as in use: another computer still "
                       "has it to itself (a repair, a restore or the year end).\nVestrel marks it as soon as "
                       "the other computer is done. Until then that computer can replace the files this one "
                       "uses: let it finish before you change anything here.")
            .arg(os::PathLine(folder)),
        QStringLiteral("Vestrel"), ui::MsgIcon::Exclamation);
    return true;
}

void AppMain::KeepTryingForMark(const QString &folder)
{
    SayFolderMarked(m_window.get(), false);
    // The tries may outlive this start-up object, never the window.
    os::FolderHold::KeepTrying(
        folder, [window = QPointer<QWidget>(m_window.get())] { SayFolderMarked(window, true); });
}

bool AppMain::AwaitDataFiles(Moment moment)
{
    // A file another program or computer holds against reading would stop the start without a word; it is
    // waited out here, saying so. A file taken between this look and its opening is the engine's to wait
    // for, and it says "in use" when that wait is over.
    QStringList files{m_state.SystemDbPath()};
    for (const datastore::DataFile file : datastore::kDataFiles)
        files << datastore::FindFileNoCase(m_state.gDataDir, datastore::FileNameOf(file));
    std::optional<StartWait> wait;
    for (const QString &file : files) {
        bool looked = false;
        while (!file.isEmpty() && db::ReadingWouldWait(file)) {
            // A write elsewhere holds a file for moments: only a hold that lasts is worth the words.
            if (!std::exchange(looked, true)) {
                QThread::msleep(kMomentaryHoldMs);
                continue;
            }
            if (!wait)
                wait.emplace(moment);
            if (!wait->Step(
                    QStringLiteral("The data file%1is in use on another computer or in another program, "
                                   "which holds it for now.")
                        .arg(os::PathLine(QFileInfo(file).absoluteFilePath()))))
                return moment != Moment::Starting;
        }
    }
    return true;
}

bool AppMain::UpgradeDatabases(Moment moment)
{
    // This copy marks the data folder as in use for as long as it runs (a new Database Location moves the
    // mark), so a repair or restore in another copy waits for it to close. While another computer has the
    // folder to itself, the start waits, saying so; a folder where no mark can be made is still used, and the
    // user is told.
    if (!HoldDataFolder(moment) || !AwaitDataFiles(moment))
        return false;
    datastore::UpgradeHost host{m_services.boxes, &m_services.gauge, [this] { ShowChurchInformationModal(); },
                                [this] { delete m_header; }};
    switch (datastore::UpgradeDatabases(shared::ContextOf(m_state), host, m_state.gLookupDb)) {
    case datastore::UpgradeResult::Completed:
    case datastore::UpgradeResult::InvalidPath: // the church information form has run it again for a new
                                                // folder
    case datastore::UpgradeResult::Ended:
        // Where it did not complete, the user has been shown why. The program goes on as it always has, so
        // the files can be put right from File maintenance; each form reports the file it cannot use.
        break;
    }
    return true;
}

ChurchInfoForm *AppMain::MakeChurchInfoForm()
{
    ChurchInfoForm::Hooks hooks;
    hooks.upgradeDatabases = [this] {
        try {
            static_cast<void>(UpgradeDatabases(Moment::Running));
        } catch (const db::EngineError &e) {
            m_services.boxes.Plain(e.Description());
        }
    };
    hooks.restoreMainPanel = [this] { RestoreMainPanel(); };
    hooks.churchNamed = [this](const QString &oldName) {
        if (m_window)
            m_window->FillChurchPanel(QPixmap(m_state.ChurchPicturePath()));
        // The lookup file was seeded with the old name at start-up.
        try {
            const db::Database lookup =
                db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gLookupDbFile);
            datastore::RenameSeededChurch(lookup, oldName, shared::ContextOf(m_state).church);
        } catch (const db::EngineError &e) {
            if (!e.Is(db::ErrorNumber::CouldNotFindFile))
                m_services.boxes.Plain(e.Description());
        }
    };
    hooks.browseFolder = [this] { return shared::FileAssist::ChooseFolder(m_services); };
    hooks.showSpecialChars = [this](QLineEdit *box) {
        shared::ShowSpecialChars(box->cursorPosition(), box, m_services);
    };
    return new ChurchInfoForm(m_state, m_services, std::move(hooks), m_window.get());
}

void AppMain::RestoreMainPanel()
{
    if (m_window)
        m_window->RestoreMainPanel();
}

void AppMain::AskChurchInformation()
{
    if (!m_window)
        return;
    m_window->PictureMain()->hide();
    // One church form at a time: an open one comes forward.
    if (!m_churchForm) {
        ChurchInfoForm *form = MakeChurchInfoForm();
        if (!form->Loaded()) {
            delete form;
            return;
        }
        m_churchForm = form;
    }
    ChurchInfoForm *form = m_churchForm;
    form->show();
    form->raise();
    form->activateWindow();
    form->FocusFirstBox();
}

void AppMain::ShowChurchInformationModal()
{
    ChurchInfoForm *form = MakeChurchInfoForm();
    if (!form->Loaded()) {
        delete form;
        return;
    }
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    m_services.modal.Run(*form);
    delete form;
}

void AppMain::WireOwnCommands()
{
    MDIForm1 &window = *m_window;
    window.SetCommand(QStringLiteral("ChurchDef"), [this] { AskChurchInformation(); });
    window.SetCommand(QStringLiteral("RepairMenu"), [this] {
        auto *fix = new datastore::FixData(
            m_services, shared::ContextOf(m_state), &m_state.gLookupDb, [this] { RestoreMainPanel(); },
            m_window.get());
        fix->setWindowTitle(QStringLiteral("Repair Database"));
        if (auto *label = fix->findChild<QLabel *>(QStringLiteral("Label1")))
            label->setText(QStringLiteral("File to repair: "));
        fix->setProperty("Tag", QStringLiteral("Repair"));
        fix->show();
        // The form takes the keys at once, also where no window manager activates new windows.
        fix->activateWindow();
    });
    window.SetCommand(QStringLiteral("Users"), [this] {
        if (!m_usersForm) {
            try {
                m_usersForm = new UsersForm(m_state.SystemDbPath(), m_services);
            } catch (const db::EngineError &e) {
                m_services.boxes.Plain(e.Description());
                return;
            }
            QObject::connect(m_usersForm, &UsersForm::Exited, m_window.get(), &MDIForm1::RestoreMainPanel);
        }
        m_window->ShowChild(m_usersForm, MDIForm1::ChildFrame::FixedDialog);
        m_usersForm->raise();
    });
    window.SetCommand(QStringLiteral("CalendarMenu"), [this] {
        QWidget *focused = QApplication::focusWidget();
        auto *box = qobject_cast<QLineEdit *>(focused);
        if (box)
            shared::ShowCalendar(box->text(), box, m_services);
        else
            shared::ShowCalendar(QString(), m_window.get(), m_services);
        if (focused)
            focused->update();
    });
    window.SetCommand(QStringLiteral("SpecCharacters"), [this] {
        QWidget *focused = QApplication::focusWidget();
        auto *combo = qobject_cast<QComboBox *>(focused);
        auto *box = qobject_cast<QLineEdit *>(focused);
        if (!combo && box && box->parentWidget())
            combo = qobject_cast<QComboBox *>(box->parentWidget());
        if (combo && combo->isEditable())
            box = combo->lineEdit();
        if (!box || focused == m_window.get()) {
            m_services.boxes.Show(QStringLiteral("No active control to send special character."),
                                  QStringLiteral("Special Characters"), ui::MsgIcon::Stop);
            return;
        }
        m_state.gSpCharInCombo = combo != nullptr;
        shared::ShowSpecialChars(box->cursorPosition(), combo ? static_cast<QWidget *>(combo) : box,
                                 m_services);
    });
}

} // namespace vestrel::shell
