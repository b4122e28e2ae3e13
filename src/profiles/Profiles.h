#pragma once

#include "profiles/rules/GraphPlan.h"
#include "profiles/rules/ProfileBuilder.h"
#include "profiles/rules/ProfileChoices.h"
#include "profiles/rules/ProfileKinds.h"
#include "report/ReportControl.h"
#include "shared/ModuleOpener.h"
#include "shared/ReportFrame.h"
#include "ui/FormBase.h"
#include "ui/TypedWork.h"

#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::profiles {

class Graph1Form;

// The profiles module: the outline of the profiles, the options of the chosen one, and its report.
class Profiles : public ui::ModuleWindow, public ui::RecordWindow
{
    Q_OBJECT
public:
    Profiles(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~Profiles() override;

    report::ReportControl &Report1() { return m_report; }
    // The chosen profile; none while the outline is shown.
    std::optional<ProfileKind> Profile() const { return m_profile; }
    bool ProfileBuilt() const { return m_profileBuilt; }
    bool StatisticsUpdated() const { return m_statisticsUpdated; }

    // Builds the chosen profile's rows from what the window shows and writes them into Profile; an error
    // or an information case has been shown and false returned.
    bool CreateProTable();
    // Fills the fund list with the named funds of the parish file and shows it.
    void SpecialFunds();
    // Fills the statistics graph list (for the statistical profile) and shows it.
    void FillGraphCombo();
    // The graph window while one is open.
    Graph1Form *GraphWindow() const;

    // Ranges, years or a name typed and not yet printed or drawn.
    bool EditPending() const override { return m_typed->Pending(); }
    QString PendingEditExitText() const override;
    // Where the graph picture of the graph reports is written (the user's picture folder by default).
    void SetPictureFolder(const QString &folder) { m_pictureFolder = folder; }

signals:
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void ExitRequested() override { Exit(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // layout
    void MakeControls();
    // Gives the range boxes room for the longest amount a range takes, in the window's own font.
    void WidenRangeBoxes(const std::array<QLabel *, 5> &rangeNames, QLabel *lblFrom, QLabel *lblTo);
    void Load();
    void SetGraphFrameWide(bool wide);
    // outline
    void FillOutline();
    void OutlineChosen(QTreeWidgetItem *item);
    void Choose(int entry);
    void ShowOptions(const OutlineEntry &chosen);
    void ReturnToOutline();
    // options
    bool RangeBoxEvent(int row, bool isTo, QEvent *event);
    bool FolderBoxEvent(int i, QEvent *event);
    void EnterRangeBox(int row, bool isTo);
    std::optional<QString> RowCheck(int row, bool isTo) const;
    void RefuseRange(QLineEdit *box, const QString &message);
    void ShowPastYears();
    void ScopeClicked();
    void FundLeft();
    // The code of the fund chosen in the fund list; empty when none is.
    QString ChosenFund() const;
    ProfileRequest Request() const;
    // print
    void Print();
    bool PrintSteps();
    bool CheckRanges();
    void SetOwnFormulas();
    bool PrintGraphSteps();
    void Exit();
    // graphs
    void MakeGraphControls();
    void GraphClicked(bool bar);
    bool GraphOptionKey(QRadioButton *option, QEvent *event);
    bool GraphComboEvent(QEvent *event);
    void GraphComboClick();
    void GraphProfile();
    void GraphStatistics();
    // What a drawing asked for: the profile (and its table), and the entry, kind and data amount.
    struct GraphRequest
    {
        ProfileKind profile = ProfileKind::Statistics;
        QString table;
        int entry = -1;
        GraphKind kind = GraphKind::Bar;
        bool donors = false;
    };
    GraphRequest CurrentGraphRequest(GraphKind kind) const;
    // The graph of a request from the rows as they stand; an engine error is the outcome's error.
    GraphOutcome GraphOf(const GraphRequest &request) const;
    // Shows the outcome: the graph in the graph window, or its message. True when drawn.
    bool ShowGraph(const GraphOutcome &outcome, const GraphRequest &request);
    // True while the last drawing is the chosen profile's, so the graph report can print it.
    bool GraphIsChosenProfiles() const;
    // The choices beside the request that a drawing's figures come from, as the window shows them now: the
    // data amount, the scope, the fund, the ranges, the past years' folders and the statistics entry.
    QStringList GraphChoices() const;
    // A choice the kept graph was drawn from changed: the graph is given up until it is drawn anew, so a
    // page never prints a graph beside other choices than its own.
    void GraphChoiceChanged();
    void GraphWindowExited();

    const startup::AppState &m_state;
    report::ReportControl m_report;
    ui::TypedWork *m_typed = nullptr;
    shared::ReportJob m_job;
    std::optional<ProfileKind> m_profile;
    bool m_profileBuilt = false;
    bool m_statisticsUpdated = false;
    bool m_arrowMove = false;
    QString m_table;
    QString m_dataFile;
    QString m_criterion;
    // What the last amount-given build left outside its ranges.
    std::optional<OutsideRanges> m_outside;

    QLabel *m_reportLabel = nullptr;
    QTreeWidget *m_outline = nullptr;
    QLineEdit *m_reportName = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLabel *m_fundLabel = nullptr;
    QComboBox *m_graphCombo = nullptr;
    QLabel *m_lblGraphData = nullptr;
    QGroupBox *m_rangeFrame = nullptr;
    std::array<QLineEdit *, 5> m_fromRange{};
    std::array<QLineEdit *, 5> m_toRange{};
    QGroupBox *m_pastYearFrame = nullptr;
    std::array<QLabel *, 5> m_lblYear{};
    std::array<QLineEdit *, 5> m_txtYear{};
    std::array<int, 5> m_years{};
    QGroupBox *m_includeFrame = nullptr;
    QCheckBox *m_chkLetHead = nullptr;
    QCheckBox *m_chkPrintDate = nullptr;
    QCheckBox *m_chkGraph = nullptr;
    QGroupBox *m_graphFrame = nullptr;
    QRadioButton *m_optionBar = nullptr;
    QRadioButton *m_optionPie = nullptr;
    QGroupBox *m_dataAmountFrame = nullptr;
    QRadioButton *m_optionNumber = nullptr;
    QRadioButton *m_optionDollar = nullptr;
    QGroupBox *m_scopeFrame = nullptr;
    QRadioButton *m_allOption = nullptr;
    QRadioButton *m_regularOption = nullptr;
    QRadioButton *m_specialOption = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_helpButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QLabel *m_lblSQL = nullptr;
    QLabel *m_sqlUDF = nullptr;

    std::optional<GraphRequest> m_lastGraph;
    QStringList m_lastGraphChoices;
    QPointer<Graph1Form> m_graphForm;
    QString m_pictureFolder;
};

// The opener of the Profiles window for the main window's dispatcher (shared::MakeModuleOpener): an open
// window comes forward as it is, placed by the host at its own size; its Exit brings the main panel back.
std::function<void()> MakeProfilesOpener(const startup::AppState &state, const ui::Services &services,
                                         shared::WindowHost host);

} // namespace vestrel::profiles
