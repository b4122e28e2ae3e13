/*
 * Prints one register record through the report job inherited from ReportFrame. OpenCertificate
 * stores the table, record id and folder, then calls Load. Load clears every formula slot, resets
 * the options and the letterhead box, and sets the name formulas. Print fills the letterhead,
 * signature, rite and state slots and picks the report file from the table's template prefix plus
 * a number. It then sets the selection formula and data file and calls RunJob. The name-format
 * options rewrite the name slots as they change. MakeCertificateOpener wraps all of this in a
 * function that shows a fresh modal dialog on each call.
 */
#include "sacraments/CertificatePrint.h"

#include "sacraments/rules/ReportJob.h"
#include "sacraments/rules/ReportTexts.h"
#include "shared/DialogParts.h"
#include "shared/rules/Letterhead.h"
#include "shared/ReportFrame.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Panel3D.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::sacraments {

namespace {

// The formula slots this dialog owns.
using shared::Check;
using shared::Frame;
using shared::Option;

// These are indexes into m_report.Formulas. Load clears every slot from kChurchName (0) through
// kFax (7).
enum Slot {
    kChurchName = 0,
    kChurchAddress = 1,
    kName = 2,
    kBride = 3,
    kState = 4,
    kSignature = 5,
    kRite = 6,
    kFax = 7
};

// The options and check boxes stand at their natural size.
QRect At(int leftTwips, int topTwips)
{
    // The position is converted with ui::Px because the rect is in pixels. The frames instead use
    // ui::TwipsRect.
    return {ui::Px(leftTwips), ui::Px(topTwips), 0, 0};
}

} // namespace

CertificatePrint::CertificatePrint(const startup::AppState &state, const ui::Services &services,
                                   std::function<void()> restoreMainPanel, QWidget *parent)
    : shared::ReportFrame(services, parent), m_state(state), m_restoreMainPanel(std::move(restoreMainPanel))
{
    shared::FixedDialog(this, QStringLiteral("CertificatePrint"), QStringLiteral("Print a Certificate"), 5640,
                        3780);
    // If Certificate.png is missing or cannot be read, m_background stays null and paintEvent
    // falls back to the dialog's normal painting.
    m_background.load(m_state.programDir + QStringLiteral("/Certificate.png"));
    m_report.ProgramFolder = m_state.programDir;

    m_certificatePanel = new ui::Panel3D(this);
    m_certificatePanel->setObjectName(QStringLiteral("certificatePanel"));
    m_certificatePanel->setGeometry(ui::TwipsRect(240, 180, 5160, 495));
    m_certificatePanel->SetBevelOuter(ui::Panel3D::Inset);
    QFont panelFont = font();
    panelFont.setPointSizeF(12);
    m_certificatePanel->setFont(panelFont);

    auto *nameFrame = Frame(this, QStringLiteral("NameFrame"), QStringLiteral("Name Format"),
                            ui::TwipsRect(240, 840, 2550, 1035));
    m_firstNameOption = Option(nameFrame, QStringLiteral("FirstNameOption"),
                               QStringLiteral("First and Last Name"), At(180, 330));
    m_lastNameOption =
        Option(nameFrame, QStringLiteral("LastNameOption"), QStringLiteral("Last, First Name"), At(180, 660));
    auto *includeFrame = Frame(this, QStringLiteral("IncludeFrame"), QStringLiteral("Include"),
                               ui::TwipsRect(2910, 840, 2490, 1035));
    m_chkLetHead =
        Check(includeFrame, QStringLiteral("chkLetHead"), QStringLiteral("Pa&rish Letterhead"), At(180, 330));
    m_chkRemarks = Check(includeFrame, QStringLiteral("chkRemarks"), QStringLiteral("Remarks"), At(180, 660));
    m_reportFrame = Frame(this, QStringLiteral("ReportFrame"), QStringLiteral("Report"),
                          ui::TwipsRect(240, 2010, 5160, 735));
    m_optionCertificate = Option(m_reportFrame, QStringLiteral("OptionCertificate"),
                                 QStringLiteral("Certificate"), At(180, 330));
    m_optionNotification = Option(m_reportFrame, QStringLiteral("OptionNotification"),
                                  QStringLiteral("Notification Letter"), At(2850, 330));
    // The Certificate or Notification choice starts hidden. OpenCertificate shows it only for the
    // Confirmation and Marriage tables.
    m_reportFrame->hide();

    auto *printButton = shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral(" &Print"),
                                              ui::TwipsRect(1200, 2970, 1335, 420));
    auto *exitButton = shared::CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral(" E&xit"),
                                             ui::TwipsRect(3180, 2970, 1335, 420));
    connect(printButton, &QPushButton::clicked, this, &CertificatePrint::Print);
    connect(exitButton, &QPushButton::clicked, this, &CertificatePrint::Exit);
    // toggled fires both for the option turned off and for the one turned on. Filtering on `on`
    // makes a change of format call SetNameFormulas once.
    for (QRadioButton *option : {m_firstNameOption, m_lastNameOption})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SetNameFormulas();
        });
}

void CertificatePrint::OpenCertificate(const QString &cTable, qint16 IDNum, const QString &PastDir)
{
    m_cTable = cTable;
    m_idNum = IDNum;
    // An empty PastDir means the current data folder, gDataDir. Print appends gSacramentDbFile to
    // whichever folder is stored here.
    m_pastDir = PastDir.isEmpty() ? m_state.gDataDir : PastDir;
    // The Certificate or Notification choice is shown or hidden before Load resets the options.
    m_reportFrame->setVisible(HasNotification());
    Load();
}

void CertificatePrint::Load()
{
    m_certificatePanel->SetCaption(m_cTable);
    // Clearing every slot keeps formulas from an earlier record or an earlier print out of this
    // one.
    for (int slot = kChurchName; slot <= kFax; ++slot)
        m_report.Formulas[size_t(slot)].clear();
    m_optionCertificate->setChecked(true);
    // Choosing the option sets the name formulas; so does choosing it again for a second record.
    m_firstNameOption->setChecked(true);
    // setChecked(true) on an option that is already checked emits no toggled signal. This explicit
    // call therefore refreshes the names even when First and Last Name was already chosen.
    SetNameFormulas();
    m_chkLetHead->setChecked(true);
    shared::CentreForm(*this, services().screen);
}

bool CertificatePrint::HasNotification() const
{
    return IsTable(m_cTable, "Confirmation") || IsTable(m_cTable, "Marriage");
}

void CertificatePrint::SetNameFormulas()
{
    // LastFirst is used only when the Last, First option is checked. In every other case the order
    // is FirstLast.
    const NameOrder order = m_lastNameOption->isChecked() ? NameOrder::LastFirst : NameOrder::FirstLast;
    // The certificate joins a marriage's last and first names with a blank.
    const QStringList formulas = NameFormulas(m_cTable, order, QStringLiteral(" "));
    // value(0) gives an empty formula if the list comes back empty. kBride is written only when a
    // second formula exists; otherwise it keeps the empty value Load gave it.
    m_report.Formulas[kName] = formulas.value(0);
    if (formulas.size() > 1)
        m_report.Formulas[kBride] = formulas.value(1);
}

void CertificatePrint::Print()
{
    // The letter is printed only when the table allows one and the Notification option is chosen.
    // In every other case the certificate is printed.
    const bool notification = HasNotification() && m_optionNotification->isChecked();
    if (notification) {
        // The letter's letterhead is the sacrament dialog's: the address, then its own contact line.
        const NotificationLetterhead head =
            NotificationLetterheadFormulas(m_state, m_chkLetHead->isChecked());
        m_report.Formulas[kChurchName] = head.churchName;
        m_report.Formulas[kChurchAddress] = head.churchAddress;
        m_report.Formulas[kFax] = head.contact;
    } else {
        // kFax is cleared after the shared letterhead is written, so a contact line left from an
        // earlier letter never prints on a certificate.
        shared::WriteLetterhead(m_report.Formulas, m_state, m_chkLetHead->isChecked(), PostalCode::AsStored);
        m_report.Formulas[kFax].clear();
    }
    m_report.Formulas[kSignature] = SignatureFormula(m_state.gPastor.trimmed(), QLatin1Char('"'));

    // The notification takes precedence over the remarks box. A Marriage letter prints template
    // prefix plus "3" even with Remarks checked. A certificate prints "4" with remarks and "0"
    // without.
    const QString number = notification                ? QStringLiteral("3")
                           : m_chkRemarks->isChecked() ? QStringLiteral("4")
                                                       : QStringLiteral("0");
    m_report.ReportFileName = report::ReportFilePath(m_state.programDir, TemplatePrefix(m_cTable) + number);
    // The selection formula limits the report to the one record given by the table and m_idNum.
    m_report.SelectionFormula = RecordSelection(m_cTable, m_idNum);
    // Every print writes the rite and state slots, so a letter after a certificate carries neither.
    m_report.Formulas[kRite] =
        notification ? QString() : RiteFormula(m_cTable, m_state.gChurchReligion.trimmed());
    m_report.Formulas[kState] = !notification && IsTable(m_cTable, "Marriage")
                                    ? StateFormula(m_state.gStateOrProvince.trimmed())
                                    : QString();
    // The data file is built from the chosen folder, so a record from a past year prints from that
    // year's file.
    m_report.DataFiles[0] = m_pastDir + m_state.gSacramentDbFile;

    // The dialog stays open after a successful job. A failure is reported through ShowJobError.
    RunJob();
}

void CertificatePrint::ShowJobError(const QString &error)
{
    services().boxes.Plain(error);
}

void CertificatePrint::Exit()
{
    // The dialog is closed as rejected. The main panel is then brought back only if a restore
    // callback was given; an empty std::function is skipped.
    Unload(QDialog::Rejected);
    if (m_restoreMainPanel)
        m_restoreMainPanel();
}

bool CertificatePrint::PreviewKey(QKeyEvent *event)
{
    // Escape works like the Exit button. Returning false leaves every other key to the normal
    // handling.
    if (event->key() == Qt::Key_Escape) {
        Exit();
        return true;
    }
    if (ui::IsEnterKey(event->key())) {
        // qobject_cast gives null when the focus is not on a check box. Null matches neither
        // member, so only the two check boxes toggle on Enter.
        auto *box = qobject_cast<QCheckBox *>(focusWidget());
        if (box == m_chkLetHead || box == m_chkRemarks) {
            box->toggle();
            return true;
        }
    }
    return false;
}

void CertificatePrint::paintEvent(QPaintEvent *event)
{
    if (m_background.isNull()) {
        ui::FormDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The background picture is stretched to fill the whole dialog.
    painter.drawPixmap(rect(), m_background);
}

CertificateOpener MakeCertificateOpener(const startup::AppState &state, const ui::Services &services,
                                        std::function<void()> restoreMainPanel)
{
    // state and services are captured by reference, so they must outlive the opener. The restore
    // callback is moved into the lambda once and copied into each dialog. Each dialog lives on the
    // stack, so it is destroyed when services.modal.Run returns.
    return [&state, &services, restore = std::move(restoreMainPanel)](const QString &cTable, qint16 IDNum,
                                                                      const QString &PastDir) {
        CertificatePrint dialog(state, services, restore, QApplication::activeWindow());
        dialog.OpenCertificate(cTable, IDNum, PastDir);
        services.modal.Run(dialog);
    };
}

} // namespace vestrel::sacraments
