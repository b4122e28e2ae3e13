/*
 * Drives the outline half of the Profiles window. FillOutline turns the entry list into a tree
 * whose items keep their list index, and OutlineChosen maps a click back to that entry. Choose and
 * then ShowOptions switch the window from the outline to the chosen profile's options, setting the
 * report formulas and the profile state that printing later reads. ReturnToOutline undoes that
 * switch, so the window goes back and forth between the two views.
 */
#include "profiles/Profiles.h"

#include "profiles/UpdateStatisticsTable.h"
#include "profiles/rules/ProfileChoices.h"
#include "shared/UserDefinedCriterionForm.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

namespace vestrel::profiles {

namespace {

// Each item keeps its entry's position in OutlineEntries() under this role, and OutlineChosen and
// Choose index that list with it, so the list must keep the order it had when FillOutline ran.
constexpr int kEntryRole = Qt::UserRole;

QIcon Picture(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

void ClearOptions(std::initializer_list<QRadioButton *> options)
{
    for (QRadioButton *option : options) {
        // A checked auto-exclusive radio button cannot be unchecked, so exclusivity is lifted for
        // the uncheck and put back after, leaving neither option chosen.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace

void Profiles::FillOutline()
{
    m_outline->clear();
    QTreeWidgetItem *group = nullptr;
    int index = 0;
    for (const OutlineEntry &entry : OutlineEntries()) {
        // An indent-1 entry, or any entry while no heading is open, goes to the top level, and
        // deeper entries go under the last indent-1 heading; for example heading, item, item gives
        // one folder holding two children.
        QTreeWidgetItem *item =
            entry.indent == 1 || !group ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(group);
        item->setText(0, QString::fromLatin1(entry.text));
        item->setData(0, kEntryRole, index++);
        item->setIcon(0, Picture(entry.IsHeading() ? QStyle::SP_DirClosedIcon : QStyle::SP_FileIcon));
        // An indent-1 entry that is not a heading closes the group, so deeper entries after it go
        // to the top level.
        if (entry.indent == 1)
            group = entry.IsHeading() ? item : nullptr;
    }
    m_outline->setCurrentItem(m_outline->topLevelItem(0));
}

void Profiles::OutlineChosen(QTreeWidgetItem *item)
{
    // While m_arrowMove is set, exactly one call is swallowed and the flag is reset, so the call
    // after it acts again.
    if (m_arrowMove) {
        m_arrowMove = false;
        return;
    }
    if (!item)
        return;
    const int entry = item->data(0, kEntryRole).toInt();
    // Headings only open or close, their folder icon following the new state, so only leaf entries
    // reach Choose.
    if (OutlineEntries()[size_t(entry)].IsHeading()) {
        item->setExpanded(!item->isExpanded());
        item->setIcon(0, Picture(item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
        return;
    }
    Choose(entry);
}

void Profiles::Choose(int entry)
{
    const OutlineEntry &chosen = OutlineEntries()[size_t(entry)];
    const ProfileTraits &traits = TraitsOf(*chosen.profile);
    // Widgets that only some profiles show are hidden and both graph options unchecked first, so
    // nothing of the profile chosen before shows through.
    m_scopeFrame->hide();
    ClearOptions({m_optionBar, m_optionPie});
    m_lblGraphData->hide();
    m_combo1->hide();
    m_fundLabel->hide();
    m_profile = chosen.profile;
    m_table = QString::fromLatin1(chosen.table);
    // The graph report can be chosen only while the last graph drawn is this profile's.
    if (!GraphIsChosenProfiles())
        m_chkGraph->setChecked(false);
    m_chkGraph->setEnabled(GraphIsChosenProfiles());
    m_dataFile = QString::fromLatin1(traits.dataFile);
    // The criterion and the outside-ranges tally of the previous profile are cleared so that
    // neither reaches SetOwnFormulas or the report of this one.
    m_criterion.clear();
    m_outside.reset();
    const QString name = ProfileName(chosen);
    {
        // The busy cursor lasts to the end of this block and covers CreateProTable's build;
        // ShowOptions runs after it, so a criterion form opens with the normal cursor.
        const ui::BusyCursor busy;
        m_outline->hide();
        m_optionBar->setEnabled(true);
        m_optionPie->setEnabled(true);
        m_reportName->setText(name);
        m_reportName->show();
        // Rows that no option changes are built at once; the others when they are printed or drawn.
        if (traits.buildTime == BuildTime::AtChoice)
            m_profileBuilt = CreateProTable();
        else if (traits.buildTime == BuildTime::WhenUsed)
            m_profileBuilt = false;
        // A profile with a data amount narrows the graph frame to make room, and ReturnToOutline
        // widens it and hides that frame again.
        if (traits.dataAmount) {
            SetGraphFrameWide(false);
            m_dataAmountFrame->show();
        }
    }
    ShowOptions(chosen);
}

void Profiles::ShowOptions(const OutlineEntry &chosen)
{
    const ProfileTraits &traits = TraitsOf(*m_profile);
    // Slot 3 takes the title and slot 4 the item line; a criterion later replaces slot 4 with its
    // own subtitle, and ReturnToOutline empties slots 2 to 4.
    m_report.Formulas[3] = ChoiceTitleFormula(traits.kind, m_reportName->text(), m_table);
    m_report.Formulas[4] = ChoiceItemFormula(traits.kind);
    // Statistics returns before the range, scope, graph and year frames are touched, so they stay
    // as Choose left them.
    if (traits.kind == ProfileKind::Statistics) {
        // The table is recounted at most once while m_statisticsUpdated stays true, and a failed
        // recount leaves it false, so the next choice or PrintSteps tries again.
        if (!m_statisticsUpdated)
            m_statisticsUpdated = UpdateStatisticsTable(m_state, services());
        FillGraphCombo();
        m_graphCombo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (traits.criterion) {
        QString description;
        QString condition;
        // The callback fills both texts, and they are shown and kept even when the form is
        // cancelled, before the window closes.
        const bool accepted = shared::UserDefinedCriterionForm::Ask(
            services(), m_state.gDataDir, m_state.gDataDir, QString::fromLatin1(chosen.table), m_dataFile,
            shared::criterion::Form::Sql,
            [&](const QString &shown, const QString &sql) {
                description = shown;
                condition = sql;
            },
            this);
        m_lblSQL->setText(description);
        m_sqlUDF->setText(condition);
        m_criterion = condition;
        // A cancelled criterion closes the window; one accepted with no condition counts every record.
        if (!accepted) {
            Exit();
            return;
        }
        m_report.Formulas[4] = CriterionSubTitle(m_lblSQL->text());
    }
    m_rangeFrame->setVisible(traits.ranges != Ranges::None);
    if (traits.ranges != Ranges::None) {
        m_rangeFrame->setTitle(traits.ranges == Ranges::Dollars ? QStringLiteral("Donations Range")
                                                                : QStringLiteral("Age Range"));
        // The first range row starts at 0 on every choice, whatever was typed there before.
        m_fromRange[0]->setText(QStringLiteral("0"));
    }
    m_scopeFrame->setVisible(traits.scope == ScopeBoxes::AtChoice ||
                             traits.scope == ScopeBoxes::GraphAtChoice);
    m_scopeFrame->setTitle(traits.scope == ScopeBoxes::GraphAtChoice ? QStringLiteral("Graph Scope")
                                                                     : QStringLiteral("Scope"));
    // Profiles without a pie reuse the pie option as a line option, and ReturnToOutline restores
    // its label and shows the bar option hidden for line-only profiles.
    if (traits.graphs != Graphs::BarAndPie)
        m_optionPie->setText(QStringLiteral("Line"));
    if (traits.graphs == Graphs::LineOnly)
        m_optionBar->hide();
    if (traits.pastYears)
        ShowPastYears();
    else
        m_pastYearFrame->hide();
    if (traits.fundList)
        SpecialFunds();
    // Focus goes to the first box the profile shows, in this order of precedence, falling back to
    // the accept button.
    QWidget *first = m_acceptButton;
    if (traits.ranges != Ranges::None)
        first = m_fromRange[0];
    else if (traits.fundList)
        first = m_combo1;
    else if (traits.pastYears)
        first = m_txtYear[0];
    else if (m_scopeFrame->isVisibleTo(this))
        first = m_allOption;
    first->setFocus(Qt::OtherFocusReason);
}

void Profiles::ReturnToOutline()
{
    m_profile.reset();
    m_reportName->hide();
    m_rangeFrame->hide();
    m_pastYearFrame->hide();
    m_scopeFrame->hide();
    m_combo1->hide();
    m_fundLabel->hide();
    // Slots 2 to 4 hold the print date, title and item line of the last choice; the next choice or
    // print sets them again.
    for (size_t slot = 2; slot <= 4; ++slot)
        m_report.Formulas[slot].clear();
    m_outline->show();
    m_optionBar->show();
    m_optionBar->setEnabled(false);
    m_optionPie->setEnabled(false);
    m_optionPie->setText(QStringLiteral("Pie"));
    m_chkGraph->setChecked(false);
    m_chkGraph->setEnabled(false);
    // Its caption goes with the list: it stands where the outline shows again.
    m_graphCombo->hide();
    m_lblGraphData->hide();
    // The built table no longer matches a chosen profile, so the next Choose or print must build
    // it again.
    m_profileBuilt = false;
    SetGraphFrameWide(true);
    m_dataAmountFrame->hide();
    m_outline->setFocus(Qt::OtherFocusReason);
}

} // namespace vestrel::profiles
