/*
 * Drives the parish report dialog. OpenForm opens the parish database once and Load resets the
 * controls. Choosing a report runs ChooseReport, which either strips the dialog down for the
 * registration form and the unused envelopes list, or hands over to SetUpReportControls. That
 * method fills the name format, scope and order lists and shows the panels the report needs. The
 * panels, check boxes and envelope box write their formula slots into m_report as the user works,
 * so the slots already match the controls when Print runs. Print checks what the report needs,
 * writes the unused-envelope list when required, then BuildJob sets the template, data files and
 * selection.
 */
#include "parish/ParReportForm.h"

#include "datastore/DbCreator.h"
#include "datastore/FileNames.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/ErrorNumber.h"
#include "parish/FormLetter.h"
#include "parish/TagRecordsForm.h"
#include "parish/rules/ParReportData.h"
#include "shared/CUI.h"
#include "shared/DialogOpener.h"
#include "shared/DialogParts.h"
#include "shared/rules/Letterhead.h"
#include "shared/StateContext.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace vestrel::parish {

using namespace parreport;

namespace {

constexpr int kHelpContext = 1007;
// Report 9's envelope formula: slot 4 holds its subtitle.
constexpr size_t kSlotNameAndFieldEnvel = 11;

// These three reports select by a month-and-day span in the date frame instead of the From/To
// range. SetUpReportControls hides the range frame for them, and BuildJob turns their two rows
// into day keys.
bool IsDaySpan(int report)
{
    return report == kChildrenBirthdays || report == kBirthdays || report == kAnniversaries;
}

// Refills a combo while its signals are blocked and leaves nothing chosen (index -1). Callers that
// want an entry chosen set it afterwards, as Load does for the month lists.
void SetItems(QComboBox *combo, const QStringList &items)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

} // namespace

// Every widget is built here, once; filling them waits for OpenForm, because that needs the
// database.
ParReportForm::ParReportForm(const startup::AppState &state, const ui::Services &services, QWidget *parent)
    : shared::ReportFrame(services, parent), m_state(state)
{
    setModal(false);
    SetHelpContextID(kHelpContext);
    m_report.ProgramFolder = m_state.programDir;
    BuildLayout();
}

ParReportForm::~ParReportForm() = default;

// m_pastDir is replaced on every call, and DataFile and MinistryFile read it at print time.
// Opening the database and running Load happen only until one call succeeds, because m_loaded is
// set only after both.
bool ParReportForm::OpenForm(const QString &PastDir)
{
    m_pastDir = PastDir.isEmpty() ? m_state.gDataDir : PastDir;
    if (m_loaded)
        return true;
    try {
        // On an engine error the message is shown and m_loaded stays false, so the next call tries
        // to open the file again.
        m_database = db::DBEngine::Workspaces(0).OpenDatabase(m_pastDir + m_state.gParishDbFile);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    Load();
    m_loaded = true;
    return true;
}

// Returns the dialog to its starting state: both month lists on their first month, the three
// Include boxes ticked, and the From/To boxes and formula slots 0 through kSlotOtherField emptied.
void ParReportForm::Load()
{
    m_lblDate->clear();
    SetItems(m_combo[1], ReportCaptions());
    for (QComboBox *months : m_monthCombo) {
        SetItems(months, MonthNames());
        months->setCurrentIndex(0);
    }
    // Rebuilds both day rows only after the month lists have their first entry set.
    RebuildDayPart(0);
    RebuildDayPart(1);
    for (QCheckBox *box : {m_chkLetHead, m_chkPrintDate, m_chkEnvel})
        box->setChecked(true);
    m_start->clear();
    m_finish->clear();
    for (int slot = 0; slot <= kSlotOtherField; ++slot)
        m_report.Formulas[size_t(slot)].clear();
    m_report.SortFields = {};
    // With -1, Print refuses with "No report to print" until a report is chosen again.
    m_reportIndex = -1;
    m_scopeIndex = 0;
    m_orderIndex = 0;
    m_range = {};
    NeutralLayout();
    shared::CentreForm(*this, services().screen);
}

// The dialog's layout when the report list gets the focus; the report chosen stays chosen.
void ParReportForm::NeutralLayout()
{
    m_scopeLocked = false;
    m_combo[4]->hide();
    m_orderCaption->hide();
    for (QWidget *shown :
         std::initializer_list<QWidget *>{m_include, m_selectionFrame, m_combo[2], m_combo[3], m_nameCaption,
                                          m_scopeCaption, m_rangeFrame, m_chkEnvel})
        shown->show();
    m_scopeCaption->setText(QStringLiteral("Scope"));
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_tagButton, m_dateFrame, m_jobPict, m_fieldPict,
                                                            m_groupPict, m_mailFieldPict})
        hidden->hide();
    m_rangeFrame->setTitle(QStringLiteral("Last Name"));
    m_chkLetHead->setText(QStringLiteral("Pa&rish Letterhead"));
    // Clears the same slots as Load, so subtitles or envelope formulas from an earlier report
    // cannot reach the next print.
    for (int slot = 0; slot <= kSlotOtherField; ++slot)
        m_report.Formulas[size_t(slot)].clear();
    // Matches the frame title set above, so the range again refers to last names.
    m_range.field = QStringLiteral("Last Name");
    m_start->clear();
    m_finish->clear();
    m_recordsText.clear();
    m_rangeText.clear();
    m_lblSQL->clear();
    m_combo[2]->setEnabled(true);
}

// Runs when the user picks from the report list, and ignores an index outside the catalogue. It
// first drops everything the last report wrote: scope and range formulas, sort fields, selection,
// the third data file, report 9's envelope slot and the label choice. Because m_labelChosen is
// reset, mailing labels must have a size chosen again before ReadyToPrint lets them print.
void ParReportForm::ChooseReport(int index)
{
    if (index < 0 || index >= kReportCount)
        return;
    m_reportIndex = index;
    m_scopeFormula.clear();
    m_rangeFormula.clear();
    m_occupation.clear();
    m_report.SortFields = {};
    m_report.SelectionFormula.clear();
    m_orderIndex = 0;
    m_labelChosen = false;
    m_report.DataFiles[2].clear();
    m_report.Formulas[kSlotNameAndFieldEnvel].clear();
    m_combo[4]->hide();
    m_formLetButton->setVisible(index == kFormLetter);
    m_chkPrintDate->setVisible(index != kFormLetter);

    // Neither report uses a name format, scope or order. The registration form also loses its
    // first data file, the Include box and the range. The unused envelopes list keeps the range
    // for envelope numbers, preset to 1 through 999999, and hides only the envelope box.
    if (index == kRegistrationForm || index == kUnusedEnvelopes) {
        if (index == kRegistrationForm) {
            m_report.DataFiles[0].clear();
            m_include->hide();
            m_rangeFrame->hide();
        } else {
            m_chkEnvel->hide();
            m_rangeFrame->setTitle(QStringLiteral("Envelope Number"));
            m_rangeFrame->show();
            m_start->setText(QStringLiteral("1"));
            m_finish->setText(QStringLiteral("999999"));
            m_lblTo->show();
            m_finish->show();
        }
        m_report.DataFiles[1].clear();
        for (QWidget *hidden : std::initializer_list<QWidget *>{m_selectionFrame, m_dateFrame, m_combo[2],
                                                                m_combo[3], m_combo[4], m_nameCaption,
                                                                m_scopeCaption, m_orderCaption, m_tagButton})
            hidden->hide();
        // Nothing is left to choose, so the focus goes straight to Print.
        m_accept->setFocus();
        return;
    }
    SetUpReportControls();
}

// Shows the controls most reports share, then adjusts them for the chosen report. Mailing labels,
// Name and Field, the day spans and complete information each return early after their own setup;
// the rest end by focusing the name format list.
void ParReportForm::SetUpReportControls()
{
    const int index = m_reportIndex;
    // A new report starts without the last one's description.
    m_recordsText.clear();
    m_rangeText.clear();
    m_lblSQL->clear();
    for (QWidget *shown :
         std::initializer_list<QWidget *>{m_combo[3], m_scopeCaption, m_nameCaption, m_orderCaption,
                                          m_combo[4], m_chkEnvel, m_include, m_selectionFrame})
        shown->show();
    m_rangeFrame->setVisible(!IsDaySpan(index) && index != kByOccupation);
    m_dateFrame->hide();
    m_fieldPrefix = FieldPrefix(index);
    m_range = {};
    // The range remembers the report's field prefix, which the range formulas use.
    m_range.prefix = m_fieldPrefix;
    if (index == kSpouses || index == kSpouseMinistries || index == kByOccupation) {
        m_combo[4]->hide();
        m_orderCaption->hide();
    }
    // The order list stays empty until a scope is chosen.
    SetItems(m_combo[4], {});

    std::vector<NameFormat> formats = NameFormats(index);
    QStringList captions;
    for (const NameFormat &format : formats)
        captions << format.caption;
    SetItems(m_combo[2], captions);
    FillScopeList();
    // These comparisons depend on the order of the report constants; reordering them changes which
    // reports get a Tag button.
    m_tagButton->setVisible((index >= kCompactList && index <= kFamilyList) ||
                            (index >= kMailingLabels && index <= kBirthdays) || index == kAnniversaries ||
                            index == kFormLetter);
    // Mailing labels are skipped here because their own branch below writes slot 0.
    if (index <= kChildrenList || index == kByOccupation || index == kWithMinistries || index == kBirthdays ||
        index >= kSpouses)
        m_chkEnvel->hide();
    else if (index != kMailingLabels)
        WriteEnvelopeSlots();

    if (index == kMailingLabels) {
        m_lblLabelSize->setText(QStringLiteral("Label Size:"));
        m_chkLetHead->setText(QStringLiteral("Other Field"));
        m_chkLetHead->setChecked(false);
        m_chkPrintDate->setChecked(false);
        m_list3->clear();
        m_list3->addItems(LabelSizes());
        // Nothing is chosen yet, so no entry may look chosen (the focus frame the list would give its first).
        m_list3->setCurrentIndex(QModelIndex());
        // Slots 0, 1, 2 and 4 are the label template's envelope, other field, print date and
        // street address. The date starts off to match its box, which was just unticked.
        m_report.Formulas[0] = m_chkEnvel->isChecked() ? QStringLiteral("Envel= {Parishioners.Envelope}")
                                                       : QStringLiteral("Envel= ''");
        m_report.Formulas[1] = QStringLiteral("Other= ''");
        m_report.Formulas[2] = shared::PrintDateFormula(false);
        m_report.Formulas[4] = QStringLiteral("StreetAddress= {Parishioners.PO Box}");
        m_report.Formulas[5].clear();
        m_jobPict->show();
        m_jobPict->raise();
        m_list3->setFocus();
        return;
    }
    // The panel lists every Parishioners field except Remarks, compared case-insensitively.
    // Picking one runs ChooseSubtitleField through the panel list's handler.
    if (index == kNameAndField) {
        m_lblLabelSize->setText(QStringLiteral("Field Name"));
        m_list3->clear();
        for (const auto &[name, type] : TableFields(m_database, QStringLiteral("Parishioners")))
            if (name.compare(QStringLiteral("Remarks"), Qt::CaseInsensitive) != 0)
                m_list3->addItem(name);
        m_list3->setCurrentIndex(QModelIndex());
        m_jobPict->show();
        m_jobPict->raise();
        m_list3->setFocus();
        return;
    }
    if (IsDaySpan(index)) {
        SetUpDateFrame();
        return;
    }
    // This report takes no name format, so its order list is filled at once. The first order is
    // applied directly, because setting the index does not emit activated.
    if (index == kCompleteInformation) {
        SetItems(m_combo[2], {});
        m_combo[2]->hide();
        m_nameCaption->hide();
        SetItems(m_combo[4], OrderEntries(index, false));
        m_combo[4]->setCurrentIndex(0);
        ChooseOrder(0);
        return;
    }
    if (m_combo[2]->isVisible())
        m_combo[2]->setFocus();
}

// The index comes from LabelSizes().indexOf on the entry's text, so -1 means the text was not
// found and nothing changes. m_labelChosen is the flag ReadyToPrint checks for mailing labels.
void ParReportForm::ChooseLabelSize(int index)
{
    if (index < 0)
        return;
    // The focus moves before the panel hides, so it never falls on the report list.
    m_combo[2]->setFocus();
    m_jobPict->hide();
    m_report.ReportFileName = report::ReportFilePath(m_state.programDir, LabelTemplate(index));
    m_labelChosen = true;
}

// Writes Name and Field's three slots: the subtitle "Name with <field>" in kSlotEnvel, the field
// as column title, and the field reference. For the field Phone the last one is OtherField=
// {Parishioners.Phone}. Because the subtitle takes kSlotEnvel, WriteEnvelopeSlots moves this
// report's envelope to slot 11.
void ParReportForm::ChooseSubtitleField(const QString &field)
{
    m_combo[2]->setFocus();
    m_jobPict->hide();
    m_report.Formulas[kSlotEnvel] =
        QStringLiteral("SubTitle= ") +
        report::QuoteFormulaText(QStringLiteral("Name with ") + field, QLatin1Char('"'));
    m_report.Formulas[kSlotFieldTitle] =
        QStringLiteral("FieldTitle= ") + report::QuoteFormulaText(field, QLatin1Char('"'));
    m_report.Formulas[kSlotOtherField] =
        QStringLiteral("OtherField= {Parishioners.") + field + QLatin1Char('}');
}

bool ParReportForm::WithOtherField() const
{
    return m_chkLetHead->isChecked();
}

// Acts only for mailing labels; for the other reports this box is the letterhead, which
// WriteLetterhead reads at print time. Unticking clears the Other slot. Ticking lists the table's
// fields for ChooseOtherField, and on an engine error the panel stays hidden.
void ParReportForm::OtherFieldClicked()
{
    if (m_reportIndex != kMailingLabels)
        return;
    if (!WithOtherField()) {
        m_mailFieldPict->hide();
        m_report.Formulas[1] = QStringLiteral("Other= ''");
        return;
    }
    try {
        m_list4->clear();
        for (const auto &[name, type] : TableFields(m_database, QStringLiteral("Parishioners")))
            m_list4->addItem(name);
        m_mailFieldPict->show();
        m_mailFieldPict->raise();
        m_list4->setFocus();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
    }
}

void ParReportForm::ChooseOtherField(const QString &field)
{
    m_accept->setFocus();
    m_mailFieldPict->hide();
    // Prefix and field are joined; with the prefix {Parishioners. the field Phone gives Other=
    // {Parishioners.Phone}.
    m_report.Formulas[1] = QStringLiteral("Other= ") + m_fieldPrefix + field + QLatin1Char('}');
}

void ParReportForm::EnvelopeClicked()
{
    WriteEnvelopeSlots();
}

// The envelope box's slots follow its tick from the report choice on, so a box that opens ticked prints
// its column without a click.
void ParReportForm::WriteEnvelopeSlots()
{
    const bool on = m_chkEnvel->isChecked();
    // The mailing label template has an envelope slot but no column title, so only slot 0 is
    // written.
    if (m_reportIndex == kMailingLabels) {
        m_report.Formulas[0] =
            on ? QStringLiteral("Envel= {Parishioners.Envelope}") : QStringLiteral("Envel= ''");
        return;
    }
    // Report 9 keeps its field subtitle in slot 4, so its envelope goes to a slot of its own.
    const size_t envelSlot = m_reportIndex == kNameAndField ? kSlotNameAndFieldEnvel : size_t(kSlotEnvel);
    m_report.Formulas[envelSlot] =
        on ? QStringLiteral("Envel= {Parishioners.Envelope}") : QStringLiteral("Envel= ''");
    m_report.Formulas[kSlotEnvelTitle] =
        on ? QStringLiteral("EnvelTitle= 'Envel.'") : QStringLiteral("EnvelTitle= ''");
}

void ParReportForm::WriteLetterhead()
{
    shared::WriteLetterhead(m_report.Formulas, m_state, m_chkLetHead->isChecked(),
                            shared::PostalCode::Trimmed);
    // The date box is hidden for the form letter, so that report's print-date slot is left
    // untouched here.
    if (m_chkPrintDate->isVisible())
        m_report.Formulas[kSlotPrintingDate] = shared::PrintDateFormula(m_chkPrintDate->isChecked());
}

// Maps a catalogue entry's file kind to a path. None yields an empty string, which leaves that
// data file slot empty.
QString ParReportForm::DataFile(parreport::DataFile file) const
{
    switch (file) {
    case parreport::DataFile::Parish:
        return m_pastDir + m_state.gParishDbFile;
    case parreport::DataFile::Ministry:
        return MinistryFile();
    case parreport::DataFile::System:
        return m_state.SystemDbPath();
    case parreport::DataFile::None:
        break;
    }
    return {};
}

QString ParReportForm::MinistryFile() const
{
    // A past year's folder may hold its own copy; the ministries are otherwise the data folder's.
    const QString own = datastore::FindFileNoCase(m_pastDir, QString::fromLatin1(datastore::kMinistryDbFile));
    return own.isEmpty()
               ? datastore::FindFileNoCase(m_state.gDataDir, QString::fromLatin1(datastore::kMinistryDbFile))
               : own;
}

// The job passed to RunJob returns false to stop before BuildJob: when a prerequisite is missing,
// or when the unused-envelope list could not be written.
void ParReportForm::Print()
{
    if (m_reportIndex < 0) {
        services().boxes.Show(QStringLiteral("No report to print"), QStringLiteral("Missing report"),
                              ui::MsgIcon::Information);
        return;
    }
    RunJob([this] {
        if (!ReadyToPrint())
            return false;
        if (m_reportIndex == kUnusedEnvelopes && !ListUnused())
            return false;
        BuildJob();
        return true;
    });
}

bool ParReportForm::ListUnused()
{
    // The preview of the last list may still be reading it: the list cannot be written anew under it.
    const bool previewOpen = m_report.LastResult() != nullptr;
    try {
        // The list prints what this build wrote: a build that fails prints nothing.
        const ui::BusyCursor busy;
        const ui::GaugeScope gauge(services().gauge, QStringLiteral("Listing Unused Envelope Numbers"));
        ListUnusedEnvelopes(m_state.SystemDbPath(), m_pastDir + m_state.gParishDbFile, m_start->text(),
                            m_finish->text(), &services().gauge);
    } catch (const db::EngineError &error) {
        // The message is shown only for a locked table or a file in use while a preview was open.
        // Any other error, or a lock with no preview, is rethrown to the caller.
        const bool inUse = error.Number() == int(db::ErrorNumber::TableLocked) ||
                           error.Number() == int(db::ErrorNumber::FileAlreadyInUse);
        if (!previewOpen || !inUse)
            throw;
        services().boxes.Show(QStringLiteral("The last list of unused envelope numbers is still open in its "
                                             "preview window. Close the preview, then print again."),
                              QStringLiteral("Unused Envelope Numbers"), ui::MsgIcon::Information);
        return false;
    }
    return true;
}

bool ParReportForm::ReadyToPrint()
{
    // Besides the message, the label size panel reopens with the focus on its list.
    if (m_reportIndex == kMailingLabels && !m_labelChosen) {
        services().boxes.Show(QStringLiteral("Choose a label size before printing the mailing labels."),
                              QStringLiteral("Label Size"), ui::MsgIcon::Information);
        m_jobPict->show();
        m_jobPict->raise();
        m_list3->setFocus();
        return false;
    }
    // A past folder without its own ministry file falls back to the data folder's. Only when
    // neither exists is the data folder's file created.
    if (NeedsMinistryFile(m_reportIndex) && MinistryFile().isEmpty()) {
        // The data folder's file is made when missing, as every window that reads it does.
        try {
            datastore::DbCreator(shared::ContextOf(m_state), &services().gauge).CreateMinistryDb();
        } catch (const db::EngineError &error) {
            services().boxes.Show(
                QStringLiteral("This report needs the ministry file Ministry.mdb, which cannot "
                               "be made in ") +
                    m_state.gDataDir + QStringLiteral(": ") + error.Description(),
                QStringLiteral("Missing file"), ui::MsgIcon::Information);
            return false;
        }
    }
    return true;
}

void ParReportForm::BuildJob()
{
    // The registration form always prints the letterhead, uses the Parish15 template, and reads no
    // data files and no selection.
    if (m_reportIndex == kRegistrationForm) {
        shared::WriteLetterhead(m_report.Formulas, m_state, true, shared::PostalCode::Trimmed);
        m_report.ReportFileName = report::ReportFilePath(m_state.programDir, QStringLiteral("Parish15"));
        m_report.DataFiles = {};
        m_report.SelectionFormula.clear();
        return;
    }
    // For mailing labels the letterhead box means Other Field, so only the print date is written
    // for them.
    if (m_reportIndex != kMailingLabels)
        WriteLetterhead();
    else
        m_report.Formulas[kSlotPrintingDate] = shared::PrintDateFormula(m_chkPrintDate->isChecked());
    if (m_reportIndex == kFormLetter)
        m_report.Formulas[3] = QStringLiteral("Contents= \"\"");
    // The mailing labels' template was already set by ChooseLabelSize from the chosen size.
    if (m_reportIndex != kMailingLabels)
        m_report.ReportFileName = report::ReportFilePath(m_state.programDir, TemplateName(m_reportIndex));

    if (m_reportIndex == kUnusedEnvelopes) {
        // Print wrote the list first (ListUnused).
        m_report.DataFiles = {m_state.SystemDbPath(), QString(), QString()};
        m_report.SelectionFormula.clear();
        return;
    }
    // Each report's three data file slots come from its catalogue entry.
    const CatalogueEntry &entry = Catalogue(m_reportIndex);
    for (size_t slot = 0; slot < 3; ++slot)
        m_report.DataFiles[slot] = DataFile(entry.files[slot]);
    if (IsDaySpan(m_reportIndex)) {
        // An empty or non-numeric day box gives 0 through toInt.
        const int from = DayKey(MonthOf(0), m_bDay[0]->text().trimmed().toInt());
        const int to = DayKey(MonthOf(1), m_bDay[1]->text().trimmed().toInt());
        m_report.Formulas[kSlotEnvel] =
            DaySpanSubTitle(MonthOf(0), m_bDay[0]->text(), MonthOf(1), m_bDay[1]->text());
        // Anniversaries select through a selection formula. The birthday reports instead pass the
        // two keys to the template as bStart and bFinish, with no selection.
        if (m_reportIndex == kAnniversaries) {
            m_report.Formulas[kSlotFieldTitle].clear();
            m_report.Formulas[kSlotOtherField].clear();
            m_report.SelectionFormula = AnniversarySelection(from, to);
        } else {
            m_report.Formulas[kSlotFieldTitle] = QStringLiteral("bStart= ") + QString::number(from);
            m_report.Formulas[kSlotOtherField] = QStringLiteral("bFinish= ") + QString::number(to);
            m_report.SelectionFormula.clear();
        }
    } else {
        // Combines the formulas the scope and range choices left behind.
        m_report.SelectionFormula = Selection(m_scopeFormula, m_rangeFormula);
    }
}

void ParReportForm::OpenTagging()
{
    // The answer from the tagging dialog is ignored; this dialog is then brought forward again.
    TagRecordsForm::Ask(
        services(), m_state.gDataDir, m_pastDir, [](bool) {}, this);
    raise();
    activateWindow();
}

void ParReportForm::OpenFormLetter()
{
    // The answer is written into hidden labels, which hold the form letter's date, greeting and
    // salutation.
    FormLetter::Ask(
        services(), m_state, FormLetter::Caller::Parishioners,
        [this](const FormLetter::Answer &answer) {
            m_lblDate->setText(answer.date);
            m_lblDear->setText(answer.dear);
            m_lblSalutation->setText(answer.salutation);
        },
        this);
    // The seven letter slots, 4 through 10, are written from the labels' text as it stands when
    // Ask returns.
    const std::array<QString, 7> letter =
        LetterSlots(m_lblDate->text(), m_lblDear->text(), m_lblSalutation->text());
    for (size_t i = 0; i < letter.size(); ++i)
        m_report.Formulas[4 + i] = letter[i];
}

std::function<void(const QString &folder)> MakeParReportOpener(const startup::AppState &state,
                                                               const ui::Services &services)
{
    return shared::OneDialogOpener<ParReportForm>(state, services);
}

} // namespace vestrel::parish
