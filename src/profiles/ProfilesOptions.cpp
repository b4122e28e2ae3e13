/*
 * Handles range and past-year folder entry, the fund list and the scope, and builds the profile
 * rows. The range and folder handlers move focus with Enter and the arrows. When focus enters a
 * range box, it checks that box's row against the one above, clears a refused box and sends focus
 * back to it. Request gathers every input into one ProfileRequest. CreateProTable checks for a
 * fund where one is needed, runs the builder, writes title formula slot 3, keeps the builder's
 * outside result and reports any error or notice. Scope clicks and graph drawings both rebuild
 * through CreateProTable.
 */
#include "profiles/Profiles.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "profiles/rules/ProfileChoices.h"
#include "profiles/rules/ProfileTitles.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "startup/AppState.h"
#include "ui/FirstKey.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::profiles {

std::optional<QString> Profiles::RowCheck(int row, bool isTo) const
{
    const size_t i = size_t(row);
    // A From box checks the row above, and row 0's From box has nothing to check.
    if (!isTo)
        return row > 0 ? CheckRowAbove(m_fromRange[i - 1]->text(), m_toRange[i - 1]->text()) : std::nullopt;
    // A To box checks this row's From against the previous row's To, when there is one.
    return CheckFrom(m_fromRange[i]->text(),
                     row > 0 ? std::optional<QString>(m_toRange[i - 1]->text()) : std::nullopt);
}

void Profiles::RefuseRange(QLineEdit *box, const QString &message)
{
    services().boxes.Show(message, QStringLiteral("Error"), ui::MsgIcon::Information);
    box->clear();
    box->setFocus(Qt::OtherFocusReason);
}

void Profiles::EnterRangeBox(int row, bool isTo)
{
    if (const std::optional<QString> refused = RowCheck(row, isTo)) {
        // The box cleared is the one checked: this row's From for a To box, the previous row's To
        // for a From box.
        RefuseRange(isTo ? m_fromRange[size_t(row)] : m_toRange[size_t(row - 1)], *refused);
        return;
    }
    shared::gHelper.onGotFocus(this, isTo ? m_toRange[size_t(row)] : m_fromRange[size_t(row)],
                               QStringLiteral("E"));
}

bool Profiles::RangeBoxEvent(int row, bool isTo, QEvent *event)
{
    QLineEdit *box = isTo ? m_toRange[size_t(row)] : m_fromRange[size_t(row)];
    switch (event->type()) {
    case QEvent::FocusIn:
        // Only when LeavesField reports true is the row checked; otherwise the box just gets the
        // helper's focus.
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            EnterRangeBox(row, isTo);
        else
            shared::gHelper.onGotFocus(this, box, QStringLiteral("E"));
        // Focus events are never consumed, so the box still takes focus.
        return false;
    case QEvent::FocusOut:
        shared::gHelper.onLostFocus(box);
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    const int key = static_cast<QKeyEvent *>(event)->key();
    const size_t i = size_t(row);
    if (ui::IsEnterKey(key)) {
        if (!isTo) {
            m_toRange[i]->setFocus(Qt::TabFocusReason);
        } else if (row < 4) {
            // Enter on To in rows 0 to 3 fills the next From with NextFrom, in dollars or years by
            // the profile's traits.
            m_fromRange[i + 1]->setText(NextFrom(
                m_toRange[i]->text(),
                TraitsOf(*m_profile).ranges == Ranges::Dollars ? RangeUnit::Dollars : RangeUnit::Years));
            m_fromRange[i + 1]->setFocus(Qt::TabFocusReason);
        } else {
            // Enter on the last To goes to Print.
            m_acceptButton->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    if (key == Qt::Key_Down) {
        if (!isTo)
            m_toRange[i]->setFocus(Qt::TabFocusReason);
        else if (row < 4)
            m_fromRange[i + 1]->setFocus(Qt::TabFocusReason);
        // Arrows are consumed even at the first or last box, where nothing moves.
        return true;
    }
    if (key == Qt::Key_Up) {
        if (isTo)
            m_fromRange[i]->setFocus(Qt::TabFocusReason);
        else if (row > 0)
            m_toRange[i - 1]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool Profiles::FolderBoxEvent(int i, QEvent *event)
{
    QLineEdit *box = m_txtYear[size_t(i)];
    switch (event->type()) {
    case QEvent::FocusIn:
        // An empty box gets the default folder for its year; m_years is filled by ShowPastYears,
        // which must run first.
        if (box->text().isEmpty())
            box->setText(DefaultPastFolder(m_state.gDataDir, m_years[size_t(i)]));
        shared::gHelper.onGotFocus(this, box, QStringLiteral("E"));
        // The start of the folder path stays in view.
        box->setCursorPosition(0);
        return false;
    case QEvent::FocusOut:
        shared::gHelper.onLostFocus(box);
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    if (ui::IsEnterKey(key->key())) {
        if (i < 4)
            m_txtYear[size_t(i + 1)]->setFocus(Qt::TabFocusReason);
        else
            m_acceptButton->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
        const int next = key->key() == Qt::Key_Down ? i + 1 : i - 1;
        // At the first and last box the arrow is still consumed without a move.
        if (next >= 0 && next < 5)
            m_txtYear[size_t(next)]->setFocus(Qt::TabFocusReason);
        return true;
    }
    // A folder keeps its case: the first key replaces the text as typed.
    ui::TypeFirstKey(box, key, ui::FirstKey::Clear);
    // False lets the key still reach the box.
    return false;
}

void Profiles::ShowPastYears()
{
    const int today = services().clock.Today().year();
    for (int i = 0; i < 5; ++i) {
        // Each of the five rows gets its year from the working year, today's year and the row
        // index.
        m_years[size_t(i)] = PastYear(m_state.gCurrentYear, today, i);
        m_lblYear[size_t(i)]->setText(QString::number(m_years[size_t(i)]));
    }
    m_pastYearFrame->show();
}

void Profiles::SpecialFunds()
{
    // On a database error the list keeps whatever was added before it.
    m_combo1->clear();
    try {
        db::Database parish =
            db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + QStringLiteral("/Parishio.mdb"));
        db::Recordset funds =
            parish.OpenRecordset(QStringLiteral("Select * From Funds Where Name <> '' Order by Code"),
                                 db::RecordsetType::Snapshot);
        for (; !funds.Eof(); funds.MoveNext()) {
            const QString code = funds.Field("Code").ToString();
            m_combo1->addItem(funds.Field("Name").ToString(),
                              int(code.isEmpty() ? QChar(' ').unicode() : code.at(0).unicode()));
        }
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    // No fund starts out chosen, so CreateProTable asks for one where the profile needs it.
    m_combo1->setCurrentIndex(-1);
    m_combo1->show();
    m_fundLabel->show();
}

void Profiles::FundLeft()
{
    if (m_combo1->currentIndex() >= 0)
        m_report.Formulas[3] = SpecialFundTitle(m_combo1->currentText());
}

QString Profiles::ChosenFund() const
{
    // Read from the list itself, so a fund chosen by the arrow keys counts even while the list keeps the
    // focus.
    if (m_combo1->currentIndex() < 0)
        return {};
    // This rebuilds the one-character code stored by SpecialFunds.
    return QString(QChar(char16_t(m_combo1->currentData().toInt())));
}

void Profiles::ScopeClicked()
{
    const GiftScope scope = m_regularOption->isChecked()   ? GiftScope::Regular
                            : m_specialOption->isChecked() ? GiftScope::Special
                                                           : GiftScope::All;
    // A scope change rewrites title slot 3 and rebuilds the rows at once.
    m_report.Formulas[3] = ContributionsScopeTitle(scope);
    m_profileBuilt = CreateProTable();
    // Graph and amount marks are cleared, so no graph is drawn for the old scope.
    for (QRadioButton *option : {m_optionBar, m_optionPie, m_optionDollar, m_optionNumber}) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

ProfileRequest Profiles::Request() const
{
    ProfileRequest request;
    request.profile = *m_profile;
    for (size_t i = 0; i < 5; ++i) {
        request.fromRange[i] = m_fromRange[i]->text();
        request.toRange[i] = m_toRange[i]->text();
        // Past-year folders count only while their frame is shown.
        request.pastFolders[i] = m_pastYearFrame->isVisibleTo(this) ? m_txtYear[i]->text() : QString();
    }
    request.table = m_table;
    request.criterion = m_criterion;
    // A fund is sent only for profiles with a fund list.
    request.fund = TraitsOf(*m_profile).fundList ? ChosenFund() : QString();
    request.scope = m_regularOption->isChecked()   ? GiftScope::Regular
                    : m_specialOption->isChecked() ? GiftScope::Special
                                                   : GiftScope::All;
    request.today = services().clock.Today();
    request.workingYear = m_state.gCurrentYear;
    request.dataFolder = m_state.gDataDir;
    return request;
}

bool Profiles::CreateProTable()
{
    const ProfileRequest request = Request();
    // Cleared first, so a refused build leaves no outside result from before.
    m_outside.reset();
    const ProfileTraits &traits = TraitsOf(request.profile);
    if (traits.fundList && request.fund.isEmpty()) {
        services().boxes.Show(QStringLiteral("Choose a fund."), QStringLiteral("Missing fund"),
                              ui::MsgIcon::Information);
        m_combo1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    ProfileOutcome outcome;
    try {
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(m_state.SystemDbPath());
        outcome = profiles::CreateProTable(system, request);
    } catch (const db::EngineError &e) {
        outcome.error = e.Description();
    }
    // The title is written even when the build failed.
    switch (traits.buildTitle) {
    case BuildTitle::ContributionsScope:
        m_report.Formulas[3] = ContributionsScopeTitle(request.scope);
        break;
    case BuildTitle::FundName:
        m_report.Formulas[3] = SpecialFundTitle(m_combo1->currentText());
        break;
    case BuildTitle::MonthlyTotal:
        m_report.Formulas[3] = MonthlyCollectionsTitle();
        break;
    case BuildTitle::CollectionsScope:
        m_report.Formulas[3] = CollectionsScopeTitle(request.scope);
        break;
    case BuildTitle::None:
        break;
    }
    m_outside = outcome.outside;
    // An error is shown instead of any notice.
    if (!outcome.error.isEmpty())
        services().boxes.Error(outcome.error);
    else if (!outcome.information.isEmpty())
        services().boxes.Show(outcome.information, QStringLiteral("Vestrel"), ui::MsgIcon::Information);
    return outcome.Built();
}

} // namespace vestrel::profiles
