/*
 * Builds a modal dialog that prepares a ministries report job and then hands it to the base
 * frame's RunJob. Picking a report kind in the name combo runs ChooseKind, which clears the
 * kind-specific formulas and shows the matching controls: the name-format and exclude frames, the
 * label-size list, the three field pickers or the letter button. OpenForm must run before the
 * dialog is shown, because it opens or creates the Ministry database and resets the formulas and
 * defaults. Print then fills m_report's selection formula, template file name, formulas and data
 * file paths. Form letter answers pass through hidden labels into the letter slots.
 */
#include "ministries/MinistryReportForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "parish/FormLetter.h"
#include "parish/rules/ParReportRules.h"
#include "shared/DialogParts.h"
#include "shared/rules/Letterhead.h"
#include "shared/StateContext.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DropList.h"
#include "ui/Services.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::ministries {

namespace {

using namespace minreport;

} // namespace

// All kind-specific controls start hidden here, and ChooseKind reveals them. Sizes are in twips
// and are turned into pixels by ui::TwipsRect.
MinistryReportForm::MinistryReportForm(const startup::AppState &state, const ui::Services &services,
                                       std::function<void()> restoreMainPanel, QWidget *parent)
    : shared::ReportFrame(services, parent), m_state(state), m_restoreMainPanel(std::move(restoreMainPanel))
{
    shared::FixedDialog(this, QStringLiteral("MinistryReportForm"), QStringLiteral("Ministries Reports"),
                        3870, 4320);
    m_report.ProgramFolder = m_state.programDir;
    SetHelpContextID(1203);

    m_formLetButton = shared::CommandButton(this, QStringLiteral("FormLetButton"), QStringLiteral("&Letter"),
                                            ui::TwipsRect(120, 60, 735, 375));
    m_acceptButton = shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Print"),
                                           ui::TwipsRect(960, 60, 735, 375));
    auto *help = shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                       ui::TwipsRect(1740, 60, 735, 375));
    auto *exit = shared::CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral(" E&xit"),
                                       ui::TwipsRect(2520, 60, 735, 375));
    // Stays hidden until ChooseKind sees the letters kind.
    m_formLetButton->hide();

    shared::ListCaption(this, QStringLiteral("Label1(0)"), QStringLiteral("Report:"),
                        ui::TwipsRect(150, 570, 705, 255));
    m_nameCombo = new QComboBox(this);
    m_nameCombo->setObjectName(QStringLiteral("NameCombo"));
    // Wide enough for the longest report's name, which shows whole when the dialog opens on a ministry.
    m_nameCombo->setGeometry(ui::TwipsRect(870, 510, 2880, 315));
    m_nameCombo->setEditable(true);
    m_nameCombo->setInsertPolicy(QComboBox::NoInsert);
    // Each item carries its Kind as int item data, so ChosenKind and ChooseKind read the kind from
    // the data, not from the position or text.
    for (const Entry &entry : Entries())
        m_nameCombo->addItem(entry.text, int(entry.kind));
    // No report is chosen at first, so Print refuses until the user picks one.
    m_nameCombo->setCurrentIndex(-1);

    m_excludeFrame = shared::Frame(this, QStringLiteral("ExcludeFrame"), QStringLiteral("Exclude"),
                                   ui::TwipsRect(120, 990, 1380, 975));
    m_optionActive = shared::Option(m_excludeFrame, QStringLiteral("OptionActive"), QStringLiteral("Active"),
                                    ui::TwipsRect(90, 300, 1200, 270));
    m_optionInactive = shared::Option(m_excludeFrame, QStringLiteral("OptionInactive"),
                                      QStringLiteral("Inactive"), ui::TwipsRect(90, 600, 1200, 270));
    m_excludeFrame->hide();

    const char *const captions[] = {"Fields to include", "1st:", "2nd:", "3rd:"};
    for (int i = 0; i < 4; ++i) {
        // Caption 0 is the header, and the rest step down 330 twips in line with the pickers:
        // captions 1 to 3 sit at 1170, 1500 and 1830, and pickers 0 to 2 at 1140, 1470 and 1800.
        const QRect place = i == 0 ? ui::TwipsRect(1620, 900, 1995, 225)
                                   : ui::TwipsRect(1620, 1170 + (i - 1) * 330, 450, 255);
        m_fieldCaptions[size_t(i)] = shared::ListCaption(this, QStringLiteral("Label2(%1)").arg(i),
                                                         QString::fromLatin1(captions[i]), place);
        m_fieldCaptions[size_t(i)]->hide();
    }
    for (int k = 0; k < 3; ++k) {
        QComboBox *picker = shared::DropDownList(this, QStringLiteral("FieldsCombo(%1)").arg(k),
                                                 ui::TwipsRect(2070, 1140 + k * 330, 1575, 315), 14);
        picker->hide();
        // k is captured by value, so each picker reports its own column to ChoosePicker.
        connect(picker, &QComboBox::activated, this, [this, k](int index) { ChoosePicker(k, index); });
        // Key presses here go through eventFilter's list-choice handling.
        picker->installEventFilter(this);
        m_fieldsCombo[size_t(k)] = picker;
    }

    m_labelSize = shared::ListCaption(this, QStringLiteral("LabelSize"), QStringLiteral("Label Size"),
                                      ui::TwipsRect(300, 2160, 3255, 225));
    m_labelCombo =
        shared::DropDownList(this, QStringLiteral("LabelCombo"), ui::TwipsRect(270, 2400, 3255, 315), 6);
    m_labelSize->hide();
    m_labelCombo->hide();
    m_labelCombo->installEventFilter(this);
    // The label stocks drop open when the list is entered.
    ui::DropsOpenOnFocus(m_labelCombo);

    m_includeFrame = shared::Frame(this, QStringLiteral("IncludeFrame"), QStringLiteral("Include"),
                                   ui::TwipsRect(150, 2190, 3405, 855));
    m_chkLetHead = shared::Check(m_includeFrame, QStringLiteral("chkLetHead"),
                                 QStringLiteral("Pa&rish Letterhead"), ui::TwipsRect(180, 270, 2800, 255));
    m_chkPrintDate = shared::Check(m_includeFrame, QStringLiteral("chkPrintDate"),
                                   QStringLiteral("&Date of Printing"), ui::TwipsRect(180, 540, 2800, 255));

    m_formatFrame = shared::Frame(this, QStringLiteral("FormatFrame"), QStringLiteral("Name Format"),
                                  ui::TwipsRect(150, 3060, 3405, 1035));
    m_lastNameOption =
        shared::Option(m_formatFrame, QStringLiteral("LastNameOption"), QStringLiteral("Last,and First Name"),
                       ui::TwipsRect(180, 240, 2800, 255));
    m_firstNameOption =
        shared::Option(m_formatFrame, QStringLiteral("FirstNameOption"),
                       QStringLiteral("First and Last Name"), ui::TwipsRect(180, 495, 2800, 255));
    m_salutationOption = shared::Option(m_formatFrame, QStringLiteral("SalutationOption"),
                                        QStringLiteral("Salutation"), ui::TwipsRect(180, 750, 2800, 255));

    // These labels are never shown; they only hold the form letter answers long enough for
    // OpenFormLetter to turn them into formulas.
    m_lblDate = shared::Caption(this, QStringLiteral("lblDate"), QString(), QRect());
    m_lblDear = shared::Caption(this, QStringLiteral("lblDear"), QString(), QRect());
    m_lblSalutation = shared::Caption(this, QStringLiteral("lblSalutation"), QString(), QRect());
    for (QLabel *hidden : {m_lblDate, m_lblDear, m_lblSalutation})
        hidden->hide();

    connect(m_acceptButton, &QPushButton::clicked, this, &MinistryReportForm::Print);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(exit, &QPushButton::clicked, this, [this] { Exit(); });
    connect(m_formLetButton, &QPushButton::clicked, this, &MinistryReportForm::OpenFormLetter);
    connect(m_nameCombo, &QComboBox::activated, this, &MinistryReportForm::ChooseKind);
    // Once a label size is picked, focus moves to Print.
    connect(m_labelCombo, &QComboBox::activated, this,
            [this] { m_acceptButton->setFocus(Qt::OtherFocusReason); });
}

MinistryReportForm::~MinistryReportForm() = default;

bool MinistryReportForm::OpenForm(const std::optional<MinistryRef> &ministry)
{
    // The ministry is stored even if opening fails, but the opener then never runs the dialog.
    m_ministry = ministry;
    try {
        const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
        // CreateIfMissing is given a callback that opens Ministry.mdb. An EngineError from either
        // step is shown and makes OpenForm return false.
        m_db = creator.CreateIfMissing(datastore::DataFile::Ministry, QString(), [this] {
            return db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir +
                                                            QStringLiteral("/Ministry.mdb"));
        });
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    // Clears kChurchName through kTitle inclusive. Print replaces kName from the radio buttons for
    // every kind except kMinistries.
    for (size_t slot = kChurchName; slot <= kTitle; ++slot)
        m_report.Formulas[slot].clear();
    m_report.Formulas[kName] = NameFormula(NameFormat::Salutation);
    m_report.DataFiles[0].clear();
    m_report.DataFiles[1].clear();
    m_chkLetHead->setChecked(true);
    m_chkPrintDate->setChecked(true);
    m_firstNameOption->setChecked(true);
    // setCurrentIndex does not emit activated, so ChooseKind is called directly to lay out the
    // names report for the given ministry.
    if (m_ministry) {
        m_excludeFrame->show();
        m_nameCombo->setCurrentIndex(kNamesEntry);
        ChooseKind(kNamesEntry);
    }
    shared::CentreForm(*this, services().screen);
    return true;
}

// The combo is editable with NoInsert, so typed text can differ from the selected item. For
// example, a typed "Lab" against the item at the current index gives no kind, and Print then shows
// "No report to print".
std::optional<Kind> MinistryReportForm::ChosenKind() const
{
    const int index = m_nameCombo->currentIndex();
    if (index < 0 || m_nameCombo->currentText() != m_nameCombo->itemText(index))
        return std::nullopt;
    return Kind(m_nameCombo->itemData(index).toInt());
}

void MinistryReportForm::ChooseKind(int index)
{
    // An index of -1 is ignored.
    if (index < 0)
        return;
    const Kind kind = Kind(m_nameCombo->itemData(index).toInt());
    // Clears up to kLastSlot, a wider range than OpenForm clears, so field, letter and title
    // formulas left by an earlier kind never reach the next job.
    for (size_t slot = kChurchName; slot <= kLastSlot; ++slot)
        m_report.Formulas[slot].clear();
    for (QLabel *caption : m_fieldCaptions)
        caption->hide();
    for (QComboBox *picker : m_fieldsCombo)
        picker->hide();

    // Every kind except kMinistries gets the name-format and exclude frames.
    const bool members = kind != kMinistries;
    const bool labels = kind == kLabels;
    m_formatFrame->setVisible(members);
    m_excludeFrame->setVisible(members);
    m_includeFrame->setVisible(!labels);
    m_formLetButton->setVisible(kind == kLetters);
    m_labelSize->setVisible(labels);
    m_labelCombo->setVisible(labels);
    // For labels the whole include frame is hidden, so the check is left alone; otherwise it shows
    // for every kind but letters.
    if (kind != kLabels)
        m_chkPrintDate->setVisible(kind != kLetters);

    if (labels) {
        // The list is refilled on each choice and left unselected, so Print's size check fires
        // until the user picks a size.
        m_labelCombo->clear();
        m_labelCombo->addItems(parish::parreport::LabelSizes());
        m_labelCombo->setCurrentIndex(-1);
        m_labelCombo->setFocus(Qt::OtherFocusReason);
    } else if (kind == kFields) {
        for (QLabel *caption : m_fieldCaptions)
            caption->show();
        for (QComboBox *picker : m_fieldsCombo)
            picker->show();
        FillPickers();
    }
}

void MinistryReportForm::FillPickers()
{
    // Without a ministry, or when the read fails after its error is shown, default labels are used
    // and the pickers are still filled.
    FieldLabels labels;
    if (m_ministry) {
        try {
            labels = MinistryStore(m_db).Read(m_ministry->id).labels;
        } catch (const db::EngineError &e) {
            services().boxes.Error(e.Description());
        }
    }
    // m_pickers is kept so ChoosePicker can map a combo index back to its entry; all three combos
    // list the same entries in the same order.
    m_pickers = PickerEntries(labels);
    for (QComboBox *picker : m_fieldsCombo) {
        picker->clear();
        for (const Picker &entry : m_pickers)
            picker->addItem(entry.label);
        picker->setCurrentIndex(-1);
    }
}

void MinistryReportForm::ChoosePicker(int picker, int index)
{
    // An index outside m_pickers, including -1, changes nothing.
    if (index < 0 || size_t(index) >= m_pickers.size())
        return;
    const Picker &entry = m_pickers[size_t(index)];
    // Each picker column owns two slots: the field caption and the field's content.
    m_report.Formulas[size_t(FieldSlot(picker))] = FieldFormula(picker, entry);
    m_report.Formulas[size_t(ContentSlot(picker))] = ContentFormula(picker, entry);
}

void MinistryReportForm::OpenFormLetter()
{
    // answered is read right after Ask returns, so only a callback made before then updates the
    // formulas; otherwise they stay as they were.
    bool answered = false;
    parish::FormLetter::Ask(
        services(), m_state, parish::FormLetter::Caller::Ministries,
        [this, &answered](const parish::FormLetter::Answer &answer) {
            m_lblDate->setText(answer.date);
            m_lblDear->setText(answer.dear);
            m_lblSalutation->setText(answer.salutation);
            answered = true;
        },
        this);
    if (!answered)
        return;
    // LetterSlots pairs each slot with its formula; each pair overwrites that slot.
    for (const auto &[slot, formula] :
         LetterSlots(m_lblDate->text(), m_lblDear->text(), m_lblSalutation->text()))
        m_report.Formulas[size_t(slot)] = formula;
}

// Turns a data file tag into a path; None, or any value not listed, gives an empty string, which
// leaves that job slot empty.
QString MinistryReportForm::DataFile(minreport::DataFile file) const
{
    switch (file) {
    case minreport::DataFile::Ministry:
        return m_state.gDataDir + QStringLiteral("/Ministry.mdb");
    case minreport::DataFile::Parish:
        return m_state.gDataDir + m_state.gParishDbFile;
    case minreport::DataFile::System:
        return m_state.SystemDbPath();
    case minreport::DataFile::None:
        break;
    }
    return {};
}

void MinistryReportForm::Print()
{
    const std::optional<Kind> chosen = ChosenKind();
    if (!chosen) {
        services().boxes.Show(QStringLiteral("No report to print"), QStringLiteral("Missing report"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    const Kind kind = *chosen;
    // Labels need a stock picked, because LabelTemplate is chosen by the label combo's index.
    if (kind == kLabels && m_labelCombo->currentIndex() < 0) {
        services().boxes.Show(QStringLiteral("Label size not specified."), QStringLiteral("Label"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    {
        // The busy cursor ends with this block, before RunJob starts.
        const ui::BusyCursor busy;
        // Active wins if both options are checked; when neither is checked, as when the dialog
        // opens, nothing is excluded.
        const Exclude exclude = m_optionActive->isChecked()     ? Exclude::Active
                                : m_optionInactive->isChecked() ? Exclude::Inactive
                                                                : Exclude::None;
        m_report.SelectionFormula = Selection(kind, m_ministry, exclude);
        const QString ministryName = m_ministry ? m_ministry->name : QString();
        if (kind == kLabels) {
            m_report.ReportFileName =
                report::ReportFilePath(m_state.programDir, LabelTemplate(m_labelCombo->currentIndex()));
        } else {
            // The letterhead is written for every kind but labels.
            shared::WriteLetterhead(m_report.Formulas, m_state, m_chkLetHead->isChecked(),
                                    shared::PostalCode::Trimmed);
            m_report.ReportFileName = report::ReportFilePath(m_state.programDir, TemplateName(kind));
            // Letters take their date and wording from OpenFormLetter instead of the print date
            // and title.
            if (kind != kLetters) {
                m_report.Formulas[kPrintingDate] = shared::PrintDateFormula(m_chkPrintDate->isChecked());
                m_report.Formulas[kTitle] = TitleFormula(kind, ministryName);
            }
        }
        if (kind != kMinistries) {
            const NameFormat format = m_firstNameOption->isChecked()  ? NameFormat::FirstLast
                                      : m_lastNameOption->isChecked() ? NameFormat::LastFirst
                                                                      : NameFormat::Salutation;
            m_report.Formulas[kName] = NameFormula(format);
        }
        // The kind names three data files, and each is mapped to a path; None leaves that slot
        // empty.
        const std::array<minreport::DataFile, 3> files = DataFiles(kind);
        for (size_t i = 0; i < files.size(); ++i)
            m_report.DataFiles[i] = DataFile(files[i]);
    }
    RunJob();
}

void MinistryReportForm::Exit()
{
    // The base frame exits first, and then the main panel is restored if a callback was given.
    shared::ReportFrame::Exit();
    if (m_restoreMainPanel)
        m_restoreMainPanel();
}

bool MinistryReportForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *combo = qobject_cast<QComboBox *>(watched);
    // The name combo is left out so its typed text reaches the editable line. For other combos, a
    // key that ListChoiceKey handles is consumed here.
    if (combo && combo != m_nameCombo) {
        if (event->type() == QEvent::KeyPress &&
            shared::ListChoiceKey(combo, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return shared::ReportFrame::eventFilter(watched, event);
}

MinistryReportOpener MakeMinistryReportOpener(const startup::AppState &state, const ui::Services &services,
                                              std::function<void()> restoreMainPanel)
{
    // state and services are captured by reference and must outlive the opener; restoreMainPanel
    // is copied. Each call builds a fresh dialog on the stack, parented to the active window.
    return [&state, &services, restoreMainPanel](const std::optional<MinistryRef> &ministry) {
        MinistryReportForm dialog(state, services, restoreMainPanel, QApplication::activeWindow());
        // If OpenForm fails, the dialog is never shown.
        if (dialog.OpenForm(ministry))
            services.modal.Run(dialog);
    };
}

} // namespace vestrel::ministries
