#include "profiles/Profiles.h"

#include "profiles/UpdateStatisticsTable.h"
#include "profiles/rules/ProfileChoices.h"
#include "shared/rules/Letterhead.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

namespace vestrel::profiles {

void Profiles::Print()
{
    m_report.DataFiles = {m_state.SystemDbPath(), QString(), QString()};
    if (!m_profile) {
        services().boxes.Show(QStringLiteral("No report to print,") + QChar(13) +
                                  QStringLiteral("To select an item double click on  a report name."),
                              QStringLiteral("Missing report"), ui::MsgIcon::Information);
        return;
    }
    // The window stays with its choices after a failure, so the user can mend what failed and print again.
    const std::optional<QString> error = m_job.Run(m_report, [this] {
        const ui::BusyCursor busy;
        return PrintSteps();
    });
    if (!error)
        return;
    if (!error->isEmpty())
        services().boxes.Error(*error);
    else
        m_typed->Clear();
}

// The steps before the report runs; false when something was refused or failed (already shown): nothing
// is printed then.
bool Profiles::PrintSteps()
{
    shared::WriteLetterhead(m_report.Formulas, m_state, m_chkLetHead->isChecked(),
                            shared::PostalCode::WholeLineAsStored);
    m_report.Formulas[2] = shared::PrintDateFormula(m_chkPrintDate->isChecked());
    const ProfileTraits &traits = TraitsOf(*m_profile);
    if (traits.buildTime != BuildTime::Never) {
        if (!CheckRanges())
            return false;
        // Every print builds from what the window shows now, so edited ranges, folders or fund count and
        // another writer of Profile since the choice cannot leave stale rows in the report.
        m_profileBuilt = CreateProTable();
        if (!m_profileBuilt)
            return false;
    } else if (!m_statisticsUpdated) {
        m_statisticsUpdated = UpdateStatisticsTable(m_state, services());
        if (!m_statisticsUpdated)
            return false;
    }
    m_report.ReportFileName =
        report::ReportFilePath(m_state.programDir, QString::fromLatin1(traits.reportTemplate));
    if (traits.readsParishFile) {
        const QString parish = m_state.gDataDir + QStringLiteral("/Parishio.mdb");
        m_report.DataFiles = {parish, parish, parish};
    }
    if (traits.kind == ProfileKind::Statistics)
        m_report.Formulas[3] = StatisticsTitleFormula();
    SetOwnFormulas();
    return PrintGraphSteps();
}

// The formulas of the chosen profile's page beyond the title slots; the slots of another profile's are
// emptied, so its template never meets names it does not know.
void Profiles::SetOwnFormulas()
{
    for (size_t slot = kFirstOwnFormulaSlot; slot < m_report.Formulas.size(); ++slot)
        m_report.Formulas[slot].clear();
    std::vector<QString> own;
    switch (TraitsOf(*m_profile).pageFormulas) {
    case PageFormulas::OutsideRanges:
        if (m_outside)
            own = OutsideRangesFormulas(*m_outside);
        break;
    case PageFormulas::MinistryYears:
        own = {MinistryYearsFormula(m_years[0] + 1)};
        break;
    case PageFormulas::None:
        break;
    }
    for (size_t i = 0; i < own.size(); ++i)
        m_report.Formulas[kFirstOwnFormulaSlot + i] = own[i];
}

// The entry checks again over every row that counts, since the last box typed into was never left.
bool Profiles::CheckRanges()
{
    if (!m_rangeFrame->isVisibleTo(this))
        return true;
    std::optional<QString> toAbove;
    for (size_t row = 0; row < 5; ++row) {
        const QString from = m_fromRange[row]->text();
        const QString to = m_toRange[row]->text();
        if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
            continue;
        if (const std::optional<QString> refused = CheckFrom(from, toAbove)) {
            RefuseRange(m_fromRange[row], *refused);
            return false;
        }
        if (const std::optional<QString> refused = CheckRowAbove(from, to)) {
            RefuseRange(m_toRange[row], *refused);
            return false;
        }
        toAbove = to;
    }
    return true;
}

} // namespace vestrel::profiles
