/*
 * Handles the report form's selection steps and joins their results into the sentence in m_lblSQL.
 * The steps are the name format, the scope in m_combo[3], the order in m_combo[4] and the From/To
 * bounds. Each step writes its formula into m_report.Formulas, m_scopeFormula or m_rangeFormula,
 * and its text into m_recordsText or m_rangeText, and ShowDescription joins those two texts.
 * FillScopeList must fill the scope combo before ChooseScope. A scope of the value-basis kind
 * continues in ChooseBasisValue, and an order of the other-field kind continues in
 * ChooseRangeField. The occupation report takes its own path through ChooseOccupation, and the
 * birthday and anniversary reports skip the scope and order handlers.
 */
#include "parish/ParReportForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "parish/rules/ParReportData.h"
#include "shared/rules/ReportRange.h"
#include "shared/UserDefinedCriterionForm.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vestrel::parish {

using namespace parreport;

namespace {

// True only for kSpouses and kSpouseMinistries. FocusAfterScope sends these reports straight to
// the From box instead of the order combo.
bool IsSpouseReport(int report)
{
    return report == kSpouses || report == kSpouseMinistries;
}

// The catalogue's main table for the report, or Parishioners when the catalogue gives an empty
// name.
QString MainTable(int report)
{
    const QString table = QString::fromLatin1(Catalogue(report).mainTable);
    return table.isEmpty() ? QStringLiteral("Parishioners") : table;
}

} // namespace

// An index outside the report's NameFormats list is ignored, such as -1 while the combo is being
// cleared.
void ParReportForm::ChooseNameFormat(int index)
{
    const std::vector<NameFormat> formats = NameFormats(m_reportIndex);
    if (index < 0 || size_t(index) >= formats.size())
        return;
    const NameFormat &format = formats[size_t(index)];
    // With an occupation chosen, the choice only decides last-first order (index 1). The name and
    // spouse formulas are then rebuilt from the occupation instead of taken from the format.
    if (m_reportIndex == kByOccupation && !m_occupation.isEmpty()) {
        // The occupation's own forms, so a name prints only beside the person who holds it.
        const bool lastFirst = index == 1;
        m_report.Formulas[kSlotName] = OccupationNameFormula(m_occupation, lastFirst);
        m_report.Formulas[kSlotEnvelTitle] = OccupationSpouseFormula(m_occupation, lastFirst);
    } else {
        m_report.Formulas[size_t(NameSlot(m_reportIndex))] = format.formula;
        // An empty spouse formula leaves the envelope title slot as an earlier choice left it.
        if (!format.spouseFormula.isEmpty())
            m_report.Formulas[kSlotEnvelTitle] = format.spouseFormula;
    }
    // Focus goes on to the scope combo when it is shown, otherwise to the first month of the date
    // frame.
    if (m_combo[3]->isVisible())
        m_combo[3]->setFocus();
    else if (m_dateFrame->isVisible())
        m_monthCombo[0]->setFocus();
}

void ParReportForm::FillScopeList()
{
    // Resetting the scope first means no earlier report's scope kind or formula survives a report
    // change.
    m_scope = {};
    if (m_reportIndex == kByOccupation) {
        m_scopeCaption->setText(QStringLiteral("Occupation"));
        QStringList occupations;
        try {
            // The occupations of the current data, also while a past year is read. The pointer is back
            // before a message: the busy cursor ends with the try block.
            const ui::BusyCursor busy;
            // This reads the data directory's parish file rather than m_database, so the list
            // stays the same whichever year the form reads.
            const db::Database current =
                db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gParishDbFile);
            occupations = LookupValues(current, QStringLiteral("JobLookup"));
        } catch (const db::EngineError &e) {
            services().boxes.Error(e.Description());
        }
        // After a failed lookup the list is empty, so the error message is followed by the "No
        // occupation" message below.
        occupations.removeAll(QString());
        occupations.sort(Qt::CaseInsensitive);
        QComboBox *scope = m_combo[3];
        // Blocking the combo's signals keeps the clear, the refill and the index of -1 from
        // reporting a change. Index -1 leaves no occupation chosen until the user picks one.
        const QSignalBlocker block(scope);
        scope->clear();
        scope->addItems(occupations);
        scope->setCurrentIndex(-1);
        m_combo[4]->clear();
        // The occupation report always gets the order entries of a scope that is not value-based.
        m_combo[4]->addItems(OrderEntries(m_reportIndex, false));
        if (occupations.isEmpty())
            services().boxes.Show(QStringLiteral("No occupation is listed in the Parishioners Table."),
                                  QStringLiteral("Occupation"), ui::MsgIcon::Exclamation);
        return;
    }
    const QSignalBlocker block(m_combo[3]);
    m_combo[3]->clear();
    m_combo[3]->addItems(ScopeEntries(m_reportIndex));
    m_combo[3]->setCurrentIndex(-1);
}

void ParReportForm::ChooseScope(int index)
{
    // Ignored for index -1 and after a user query has set m_scopeLocked. Nothing in this file
    // clears that flag.
    if (m_scopeLocked || index < 0)
        return;
    m_scopeIndex = index;
    m_scopeFormula.clear();
    // For the birthday and anniversary reports the index is stored and no scope formula is made.
    if (m_reportIndex == kChildrenBirthdays || m_reportIndex == kBirthdays || m_reportIndex == kAnniversaries)
        return;
    const QString entry = m_combo[3]->itemText(index);
    if (m_reportIndex == kByOccupation) {
        ChooseOccupation(entry);
        return;
    }
    m_scope = ScopeOf(entry);
    {
        const QSignalBlocker block(m_combo[4]);
        m_combo[4]->clear();
        // The order entries depend on whether the scope is value-based, so they are rebuilt with
        // each scope. They are left with no choice so the user picks again.
        m_combo[4]->addItems(OrderEntries(m_reportIndex, m_scope.kind == ScopeKind::ValueBasis));
        m_combo[4]->setCurrentIndex(-1);
    }
    switch (m_scope.kind) {
    // The scope's query lists the values to choose from. The choice is finished in
    // ChooseBasisValue, so the sentence is not shown until a value is picked.
    case ScopeKind::ValueBasis: {
        m_lblGroup->setText(m_scope.basis);
        QStringList values;
        try {
            const ui::BusyCursor busy;
            values = LookupValues(m_database, m_scope.query);
        } catch (const db::EngineError &e) {
            services().boxes.Error(e.Description());
            // After a failed lookup or an empty list the scope formula stays cleared and the value
            // list is not shown.
            return;
        }
        values.removeAll(QString());
        values.removeDuplicates();
        if (values.isEmpty()) {
            services().boxes.Show(NoBasisValues(m_scope), m_scope.basis, ui::MsgIcon::Exclamation);
            return;
        }
        // The value list takes the place of the range frame, which is hidden while it shows.
        m_rangeFrame->hide();
        m_list2->clear();
        m_list2->addItems(values);
        m_groupPict->show();
        m_groupPict->raise();
        m_recordsText = m_scope.records;
        m_list2->setFocus();
        return;
    }
    case ScopeKind::UserQuery:
        AskUserQuery();
        return;
    // Condition and Whole scopes carry a ready formula and records text, used as they are.
    case ScopeKind::Condition:
    case ScopeKind::Whole:
        m_scopeFormula = m_scope.formula;
        m_recordsText = m_scope.records;
        break;
    }
    ShowDescription();
    FocusAfterScope();
}

void ParReportForm::FocusAfterScope()
{
    // Spouse reports take no order choice, so the range is reset here. Only the field prefix is
    // kept for the bounds typed next.
    if (IsSpouseReport(m_reportIndex)) {
        m_range = {};
        m_range.prefix = m_fieldPrefix;
        m_start->setFocus();
    } else {
        m_combo[4]->setFocus();
    }
}

void ParReportForm::ChooseBasisValue(const QString &value)
{
    // The records text is the scope's records with the value appended directly, so the scope's
    // text must end where the value begins.
    m_scopeFormula = BasisFormula(m_scope, value);
    m_recordsText = m_scope.records + value;
    ShowDescription();
    m_combo[4]->setFocus();
    m_groupPict->hide();
}

void ParReportForm::AskUserQuery()
{
    // The query replaces the range, so its sentence and bounds go with its formula.
    m_rangeFormula.clear();
    m_rangeText.clear();
    m_start->clear();
    m_finish->clear();
    // The callback writes the description and condition into m_lblSQL and m_sqlUDF. The lines
    // after this call read them back from those controls.
    shared::UserDefinedCriterionForm::Ask(
        services(), m_state.gDataDir, m_pastDir, MainTable(m_reportIndex), QStringLiteral("Parishio.mdb"),
        shared::criterion::Form::Formula,
        [this](const QString &description, const QString &condition) {
            m_lblSQL->setText(description);
            m_sqlUDF->setText(condition);
        },
        this);
    m_scopeFormula = m_sqlUDF->text();
    const QString description = m_lblSQL->text().trimmed();
    // The description's last character is dropped. For example, a trimmed description of 12
    // characters keeps its first 11, and an empty one stays empty.
    m_recordsText = description.isEmpty() ? QString() : description.left(description.size() - 1);
    m_fieldPrefix = FieldPrefix(m_reportIndex);
    // From here on ChooseScope ignores every choice, so this scope holds for the rest of the
    // form's use.
    m_scopeLocked = true;
    ShowDescription();
    FocusAfterScope();
}

void ParReportForm::ChooseOccupation(const QString &occupation)
{
    // Kept for ChooseNameFormat, which rebuilds the name formulas for this occupation when the
    // format changes.
    m_occupation = occupation;
    m_scopeFormula = OccupationScope(occupation);
    m_recordsText = QStringLiteral("It includes parishioners or spouses whose occupation is ") + occupation;
    ShowDescription();
    m_report.Formulas[kSlotEnvel] = OccupationSubTitle(occupation);
    // Any name-format index other than 0 counts as last-first here, while ChooseNameFormat tests
    // for index 1 only.
    const bool lastFirst = m_combo[2]->currentIndex() != 0;
    m_report.Formulas[kSlotName] = OccupationNameFormula(occupation, lastFirst);
    m_report.Formulas[kSlotEnvelTitle] = OccupationSpouseFormula(occupation, lastFirst);
    m_accept->setFocus();
}

void ParReportForm::ChooseOrder(int index)
{
    // Ignored for index -1 and for the reports that take no order choice: the birthday,
    // anniversary and occupation reports.
    if (index < 0 || m_reportIndex == kChildrenBirthdays || m_reportIndex == kByOccupation ||
        m_reportIndex == kBirthdays || m_reportIndex == kAnniversaries)
        return;
    m_orderIndex = index;
    // A new order makes any earlier bounds meaningless. So the range formula, the range text and
    // m_range are reset, keeping only the field prefix.
    m_rangeFormula.clear();
    m_rangeText.clear();
    const Order order = OrderOf(m_combo[4]->itemText(index));
    m_range = {};
    m_range.order = order;
    m_range.prefix = m_fieldPrefix;
    // The To box may have been hidden by ChooseRangeField for a single-value field, so it is shown
    // again.
    m_lblTo->show();
    m_finish->show();
    m_lblFrom->setText(QStringLiteral("From:"));
    // For the other-field order the user picks a field from the main table, and ChooseRangeField
    // continues from there.
    if (order == Order::OtherField) {
        m_list1->clear();
        try {
            // Memo fields are left out of the list because they cannot be sorted on.
            for (const auto &[name, type] : TableFields(m_database, MainTable(m_reportIndex)))
                if (type != db::FieldType::Memo) // a memo cannot be sorted on
                    m_list1->addItem(name);
        } catch (const db::EngineError &e) {
            services().boxes.Error(e.Description());
            return;
        }
        m_fieldPict->show();
        m_fieldPict->raise();
        m_list1->setFocus();
        return;
    }
    const RangeDefaults defaults = DefaultRange(order);
    m_range.field =
        defaults.caption == QLatin1String("Envelope") ? QStringLiteral("Envelope") : defaults.caption;
    // Other orders take their caption and start and finish bounds from DefaultRange.
    m_start->setText(defaults.start);
    m_finish->setText(defaults.finish);
    m_rangeFrame->setTitle(defaults.caption);
    m_rangeFrame->show();
    m_start->setFocus();
}

void ParReportForm::ChooseRangeField(const QString &field)
{
    m_rangeFrame->show();
    m_start->setFocus();
    m_fieldPict->hide();
    // The type stays Text unless a field of the main table matches the name case-insensitively. It
    // also stays Text when the field list cannot be read.
    m_range.field = field;
    m_range.type = db::FieldType::Text;
    try {
        for (const auto &[name, type] : TableFields(m_database, MainTable(m_reportIndex)))
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                m_range.type = type;
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    m_rangeFrame->setTitle(field);
    m_start->clear();
    m_finish->clear();
    m_report.SortFields = RangeSortFields(m_range);
    // A single-value field hides To, and the From label reads "Value".
    const bool single = m_range.SingleValue();
    m_lblTo->setVisible(!single);
    m_finish->setVisible(!single);
    m_lblFrom->setText(single ? QStringLiteral("Value") : QStringLiteral("From:"));
    m_rangeFrame->show();
    m_dateFrame->hide();
    m_start->setFocus();
}

bool ParReportForm::ShowRefusal(const RangeBound &bound)
{
    // Returns true after showing the refusal, so a caller can stop at once.
    if (!bound.refusal)
        return false;
    services().boxes.Refuse(*bound.refusal);
    return true;
}

bool ParReportForm::LeaveStart()
{
    // An empty From box is reported with a message, and true is still returned.
    if (m_start->text().trimmed().isEmpty()) {
        services().boxes.Show(QStringLiteral("Enter a starting value."), QStringLiteral("Entry error"),
                              ui::MsgIcon::Information);
        return true;
    }
    // The unused-envelopes report builds no range from its bounds.
    if (m_reportIndex == kUnusedEnvelopes)
        return true;
    // While To holds a bound the range and its sentence are whole; From alone otherwise.
    RangeBound bound;
    // isVisibleTo(this) tests visibility relative to the form, so the result holds even before the
    // form itself is shown.
    const bool too = m_finish->isVisibleTo(this) && !m_finish->text().trimmed().isEmpty();
    if (too)
        bound = WholeBound(m_range, m_start->text(), m_finish->text());
    // If the whole range is refused, From is tried alone. Only a refusal of From alone makes the
    // method return false.
    if (!too || bound.refusal)
        bound = FromBound(m_range, m_start->text());
    if (ShowRefusal(bound))
        return false;
    // The boxes get back the bound as WholeBound or FromBound formatted it, and the sort fields
    // follow the range.
    m_start->setText(bound.shown);
    if (too && !bound.shownFinish.isEmpty())
        m_finish->setText(bound.shownFinish);
    m_report.SortFields = RangeSortFields(m_range);
    m_rangeFormula = bound.formula;
    m_rangeText = bound.text;
    ShowDescription();
    return true;
}

bool ParReportForm::LeaveFinish()
{
    if (m_reportIndex == kUnusedEnvelopes)
        return true;
    if (m_start->text().trimmed().isEmpty()) {
        services().boxes.Show(QStringLiteral("Enter a starting value."), QStringLiteral("Entry error"),
                              ui::MsgIcon::Information);
        m_start->setFocus();
        return true;
    }
    // Unlike LeaveStart, To is always used here and nothing falls back to From alone.
    const RangeBound bound = WholeBound(m_range, m_start->text(), m_finish->text());
    if (ShowRefusal(bound))
        return false;
    m_start->setText(bound.shown);
    m_finish->setText(bound.shownFinish);
    m_report.SortFields = RangeSortFields(m_range);
    m_rangeFormula = bound.formula;
    m_rangeText = bound.text;
    ShowDescription();
    // The range is kept even when To comes before From. The warning only sends focus back to From.
    if (FinishBeforeStart(m_range, m_start->text(), m_finish->text())) {
        services().boxes.Refuse(shared::reportrange::OrderWarning());
        m_start->setFocus();
    }
    return true;
}

void ParReportForm::StartActivated()
{
    // With a single-value field, Enter in From finishes the range and moves on to Accept when it
    // is kept. Otherwise Enter moves to To.
    if (m_range.SingleValue()) {
        if (LeaveStart())
            m_accept->setFocus();
        return;
    }
    m_finish->setFocus();
}

void ParReportForm::FinishActivated()
{
    m_accept->setFocus();
}

void ParReportForm::ShowDescription()
{
    // The sentence is made from the records text of the scope and the range text of the bounds.
    m_lblSQL->setText(shared::reportrange::RecordsSentence(m_recordsText, m_rangeText));
}

} // namespace vestrel::parish
