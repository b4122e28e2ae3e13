/*
 * Draws the chosen profile as a bar or pie graph in a separate graph window, and can add that
 * graph to the printed report. A click on Bar or Pie goes through GraphClicked. The statistics
 * profile then goes to GraphStatistics, which draws the entry chosen in the Graph Data list. Other
 * profiles go to GraphProfile, which first rebuilds the profile rows. Both form a GraphRequest,
 * read the rows through GraphOf and hand the result to ShowGraph. ShowGraph remembers the request
 * and a snapshot of every choice. Any later change of choice drops that memory and closes the
 * Graph check box, so PrintGraphSteps only prints a graph that still matches the window.
 */
#include "profiles/Profiles.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "os/Files.h"
#include "profiles/Graph1Form.h"
#include "profiles/GraphChart.h"
#include "profiles/rules/ProfileChoices.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DropList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::profiles {

namespace {

void Unmark(QRadioButton *option)
{
    // Qt keeps one auto-exclusive option checked, so exclusivity is switched off while the mark is
    // cleared and back on after; the group can then show no mark at all.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

} // namespace

Graph1Form *Profiles::GraphWindow() const
{
    return m_graphForm;
}

void Profiles::MakeGraphControls()
{
    // Bar passes true and Pie false; the flag only decides whether the statistics list is shown
    // again.
    connect(m_optionBar, &QRadioButton::clicked, this, [this] { GraphClicked(true); });
    connect(m_optionPie, &QRadioButton::clicked, this, [this] { GraphClicked(false); });
    connect(m_graphCombo, &QComboBox::activated, this, &Profiles::GraphComboClick);
    // eventFilter sends these widgets' keys to GraphOptionKey and GraphComboEvent.
    for (QWidget *watched : std::initializer_list<QWidget *>{m_optionBar, m_optionPie, m_graphCombo})
        watched->installEventFilter(this);
    ui::DropsOpenOnFocus(m_graphCombo);
    // Every change of amount, scope, fund, graph entry, range or past-year folder is compared
    // against the last drawing's choices.
    for (QRadioButton *choice :
         {m_optionNumber, m_optionDollar, m_allOption, m_regularOption, m_specialOption})
        connect(choice, &QRadioButton::toggled, this, &Profiles::GraphChoiceChanged);
    for (QComboBox *list : {m_combo1, m_graphCombo})
        connect(list, &QComboBox::currentIndexChanged, this, &Profiles::GraphChoiceChanged);
    for (const auto &boxes : {m_fromRange, m_toRange, m_txtYear})
        for (QLineEdit *box : boxes)
            connect(box, &QLineEdit::textChanged, this, &Profiles::GraphChoiceChanged);
}

QStringList Profiles::GraphChoices() const
{
    // The snapshot holds the amount, scope, fund code, graph entry index and criterion, then From,
    // To and folder texts for each row; e.g. Donors, Regular, fund code A and entry 2 start it as
    // donors, regular, A, 2.
    QStringList choices{m_optionNumber->isChecked() ? QStringLiteral("donors") : QStringLiteral("dollars"),
                        m_regularOption->isChecked()   ? QStringLiteral("regular")
                        : m_specialOption->isChecked() ? QStringLiteral("special")
                                                       : QStringLiteral("all"),
                        ChosenFund(), QString::number(m_graphCombo->currentIndex()), m_criterion};
    for (size_t i = 0; i < m_fromRange.size(); ++i)
        choices << m_fromRange[i]->text() << m_toRange[i]->text() << m_txtYear[i]->text();
    return choices;
}

void Profiles::GraphChoiceChanged()
{
    // Without a drawing there is nothing to drop; an equal snapshot means the change ended where
    // it began, as when one option's toggle is followed by another's.
    if (!m_lastGraph || GraphChoices() == m_lastGraphChoices)
        return;
    // The graph no longer matches the window, so the Graph check box stays shut until the next
    // drawing.
    m_lastGraph.reset();
    m_chkGraph->setChecked(false);
    m_chkGraph->setEnabled(false);
}

// Enter turns an option's mark over; marking it is its click, which draws.
bool Profiles::GraphOptionKey(QRadioButton *option, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key()))
        return false;
    // Enter on an option that is already marked clears it instead of drawing again.
    if (option->isChecked())
        Unmark(option);
    else
        option->click();
    // Enter is consumed, so the base filter never sees it.
    return true;
}

bool Profiles::GraphComboEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // The flag makes the next GraphComboClick skip drawing once, so arrowing through the list only
    // moves.
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        m_arrowMove = true;
    if (ui::IsEnterKey(key)) {
        // Enter draws the current entry and is consumed.
        GraphComboClick();
        return true;
    }
    return false;
}

// A choice in the list draws it when a graph kind is marked; an arrow's move only moves.
void Profiles::GraphComboClick()
{
    if (m_arrowMove) {
        m_arrowMove = false;
        return;
    }
    // With neither Bar nor Pie marked, Enter in the list passes on to Print.
    if (m_optionBar->isChecked() || m_optionPie->isChecked())
        GraphStatistics();
    else
        m_acceptButton->setFocus(Qt::OtherFocusReason);
}

void Profiles::FillGraphCombo()
{
    m_graphCombo->clear();
    // Only the statistics profile has entries; for other profiles the list stays empty.
    if (m_profile == ProfileKind::Statistics)
        m_graphCombo->addItems(GraphComboEntries(m_state.gCurrentYear));
    // No entry starts out chosen, so GraphClicked waits for a choice instead of drawing.
    m_graphCombo->setCurrentIndex(-1);
    m_graphCombo->show();
    m_lblGraphData->show();
}

void Profiles::GraphClicked(bool bar)
{
    if (!m_profile) {
        // Without a chosen profile nothing is drawn.
        services().boxes.Show(QStringLiteral("No report selected."), QStringLiteral("Graph"),
                              ui::MsgIcon::Question);
        return;
    }
    if (TraitsOf(*m_profile).scope == ScopeBoxes::AtFirstGraph && !m_scopeFrame->isVisibleTo(this)) {
        // The monthly collections offer their scope with the first drawing, which draws at once with the
        // scope marked; another scope counts from the next drawing.
        m_scopeFrame->setTitle(QStringLiteral("Graph Scope"));
        m_scopeFrame->show();
    }
    if (m_profile == ProfileKind::Statistics) {
        // The first click fills the list and takes the user to it.
        if (m_graphCombo->count() == 0) {
            FillGraphCombo();
            m_graphCombo->setFocus(Qt::OtherFocusReason);
        }
        if (!bar)
            m_graphCombo->show();
        // With no entry chosen, drawing waits for a choice in the list, which draws through
        // GraphComboClick.
        if (m_graphCombo->currentIndex() < 0)
            m_graphCombo->setFocus(Qt::OtherFocusReason);
        else
            GraphStatistics();
        return;
    }
    GraphProfile();
}

Profiles::GraphRequest Profiles::CurrentGraphRequest(GraphKind kind) const
{
    GraphRequest request;
    request.profile = *m_profile;
    request.table = m_table;
    // Only the statistics profile uses an entry index; -1 marks every other profile.
    request.entry = request.profile == ProfileKind::Statistics ? m_graphCombo->currentIndex() : -1;
    request.kind = kind;
    request.donors = m_optionNumber->isChecked();
    return request;
}

GraphOutcome Profiles::GraphOf(const GraphRequest &request) const
{
    try {
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(m_state.SystemDbPath());
        if (request.profile == ProfileKind::Statistics) {
            const QString sql = StatisticsGraphQuery(request.entry, request.kind, m_state.gCurrentYear);
            // A statistics entry without a query is still drawn, from no rows.
            if (sql.isEmpty())
                return StatisticsGraph(request.entry, request.kind, m_state.gCurrentYear, {});
            return StatisticsGraph(request.entry, request.kind, m_state.gCurrentYear,
                                   ReadStatisticsRows(system, sql));
        }
        ProfileGraphRequest graph;
        graph.profile = request.profile;
        graph.kind = request.kind;
        graph.workingYear = m_state.gCurrentYear;
        graph.donors = request.donors;
        // The scope is read from the options at drawing time rather than from the request; a scope
        // change drops m_lastGraph, so a redraw uses the same scope.
        graph.scope = m_regularOption->isChecked()   ? GiftScope::Regular
                      : m_specialOption->isChecked() ? GiftScope::Special
                                                     : GiftScope::All;
        graph.table = request.table;
        graph.criterionText = m_lblSQL->text();
        graph.fundName = m_combo1->currentText();
        return ProfileGraph(graph, ReadProfileRows(system, ProfileGraphQuery(request.profile, request.kind)));
    } catch (const db::EngineError &e) {
        GraphOutcome failed;
        failed.error = e.Description();
        return failed;
    }
}

bool Profiles::ShowGraph(const GraphOutcome &outcome, const GraphRequest &request)
{
    // An error is shown before the no-data message, and a missing plan fails without a message.
    if (!outcome.error.isEmpty()) {
        services().boxes.Show(outcome.error, QStringLiteral("Graph Data Error"), ui::MsgIcon::Stop);
        return false;
    }
    if (!outcome.nothing.isEmpty()) {
        services().boxes.Show(outcome.nothing, QStringLiteral("Graph"), ui::MsgIcon::Question);
        return false;
    }
    if (!outcome.plan)
        return false;
    // The graph window is made once and reused, so Exited is connected only once.
    if (!m_graphForm) {
        m_graphForm = new Graph1Form(services(), m_pictureFolder, this);
        connect(m_graphForm, &Graph1Form::Exited, this, &Profiles::GraphWindowExited);
    }
    m_graphForm->Draw(*outcome.plan);
    m_typed->Clear();
    // The request and the choices snapshot are what GraphChoiceChanged and PrintGraphSteps compare
    // against.
    m_lastGraph = request;
    m_lastGraphChoices = GraphChoices();
    m_chkGraph->setEnabled(true);
    m_graphForm->show();
    m_graphForm->raise();
    m_graphForm->activateWindow();
    return true;
}

void Profiles::GraphProfile()
{
    const GraphRequest request =
        CurrentGraphRequest(m_optionBar->isChecked() ? GraphKind::Bar : GraphKind::Pie);
    GraphOutcome outcome;
    {
        // The busy cursor ends with this block, before ShowGraph can show a message.
        const ui::BusyCursor busy;
        // A drawing, like a print, builds the rows from what the window shows now; a failed build draws
        // nothing (the builder has said why).
        m_profileBuilt = CreateProTable();
        if (!m_profileBuilt)
            return;
        outcome = GraphOf(request);
    }
    ShowGraph(outcome, request);
}

void Profiles::GraphStatistics()
{
    if (m_graphCombo->currentIndex() < 0)
        return;
    const GraphRequest request =
        CurrentGraphRequest(m_optionBar->isChecked() ? GraphKind::Bar : GraphKind::Pie);
    GraphOutcome outcome;
    {
        const ui::BusyCursor busy;
        outcome = GraphOf(request);
    }
    ShowGraph(outcome, request);
}

bool Profiles::GraphIsChosenProfiles() const
{
    // A graph belongs to the chosen profile only when both the profile and the table match the
    // last drawing.
    return m_lastGraph && m_profile && m_lastGraph->profile == *m_profile && m_lastGraph->table == m_table;
}

// The graph window's Exit wrote its picture: the graph report may be chosen, while the graph is this
// profile's.
void Profiles::GraphWindowExited()
{
    // The user must tick Graph again after the window exits.
    m_chkGraph->setChecked(false);
    m_chkGraph->setEnabled(GraphIsChosenProfiles());
}

// The graph report prints the graph of the profile's last drawing, drawn again from the rows just built,
// never a picture another profile left.
bool Profiles::PrintGraphSteps()
{
    // Pictures are cleared on every print, so a report without a graph carries none from an
    // earlier print.
    m_report.Pictures.clear();
    if (!m_chkGraph->isChecked() || !m_chkGraph->isEnabled() || !GraphIsChosenProfiles())
        return true;
    const GraphOutcome outcome = GraphOf(*m_lastGraph);
    if (!outcome.plan) {
        if (!outcome.error.isEmpty())
            services().boxes.Show(outcome.error, QStringLiteral("Graph Data Error"), ui::MsgIcon::Stop);
        else if (!outcome.nothing.isEmpty())
            services().boxes.Show(outcome.nothing, QStringLiteral("Graph"), ui::MsgIcon::Question);
        // False tells the caller that the graph step failed after its message was shown.
        return false;
    }
    const QString picture = QDir(m_pictureFolder).filePath(kGraphPictureFile);
    QString error;
    // The error text is filled either by the folder step or by the picture writer; a non-empty
    // text means failure.
    if (!os::MakeFolder(m_pictureFolder, &error) ||
        !(error = WriteGraphPicture(*outcome.plan, picture)).isEmpty()) {
        services().boxes.Error(QStringLiteral("The graph picture could not be written to %1: %2")
                                   .arg(QDir::toNativeSeparators(picture), error));
        return false;
    }
    // The picture is registered under its name, and the report switches to the profile's graph
    // template.
    m_report.Pictures[kGraphPictureName] = picture;
    m_report.ReportFileName =
        report::ReportFilePath(m_state.programDir, QString::fromLatin1(TraitsOf(*m_profile).graphTemplate));
    return true;
}

} // namespace vestrel::profiles
