#include "ministries/MassForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "ministries/StipendForm.h"
#include "ministries/rules/MassRules.h"
#include "ministries/rules/StipendBook.h"
#include "shared/SortChoices.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace vestrel::ministries {

namespace {

// The record's columns (twips, from the left of the record panel or of a tab's page).
constexpr int kHeadCaptionWidth = 1200;
constexpr int kHeadBox = 1320;
constexpr int kNameWidth = 3300;
constexpr int kTabsTop = 1920;
constexpr int kTabsHeight = 5130 - kTabsTop;
constexpr int kPageCaptionWidth = 1560;
constexpr int kPageBox = 1680;
constexpr int kPageTop = 150;
constexpr int kStipendTip = 27;
constexpr int kIntentionTab = 4;

QString T(int index)
{
    return ui::ArrayName(QStringLiteral("Text"), index);
}

QString Ordinal(int i)
{
    static const char *const words[] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};
    return QString::fromLatin1(words[i]);
}

QVariant ValueOf(const db::FieldValue &field)
{
    return field.IsNull() ? QVariant() : field.Value();
}

} // namespace

MassForm::MassForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : RecordFrame(MassTraits(), state, services, parent)
{
    // The strip under the toolbar holds only the tool tip.
    if (QWidget *strip = findChild<QWidget *>(QStringLiteral("Panel3D1")))
        strip->setObjectName(QStringLiteral("Panel3D2"));
    // Past the built-in slots, so Tab still meets it after them; ArrangeToolbar places it.
    AddTool({QStringLiteral("StipendButton"), 12, QStyle::SP_DialogApplyButton, kStipendTip, 0,
             [this] { StipendClick(); }});
    // The schedule deletes masses; it has no past year.
    findChild<QWidget *>(QStringLiteral("DeleteButton"))->show();
    for (const char *name : {"PastYearButton", "CurrentYearButton"})
        findChild<QWidget *>(QString::fromLatin1(name))->hide();
    ArrangeToolbar({QStringLiteral("AddButton"), QStringLiteral("DeleteButton"), QStringLiteral("EditButton"),
                    QStringLiteral("FindButton"), QStringLiteral("SortButton"),
                    QStringLiteral("ReportButton"), QStringLiteral("NotePadButton(0)"),
                    QStringLiteral("StipendButton"), QStringLiteral("HelpButton"),
                    QStringLiteral("ExitButton")});

    connect(&Data1(), &ui::DataControl::Reposition, this, [this] {
        if (Data1().IsOpen() && Data1().RecordCount() > 0)
            RecordShown();
    });

    QWidget *panel = RecordPanel();
    BuildHead(panel);
    BuildTabs(panel);
    FinishLayout();
    ToolTips().WatchButton(findChild<QWidget *>(QStringLiteral("HelpButton")), 6);
    // The stipend's boxes show what Data4 stands on; they never take the focus.
    for (QLineEdit *box : m_stipendBoxes) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
}

MassForm::~MassForm() = default;

void MassForm::BuildHead(QWidget *panel)
{
    const auto caption = [this, panel](const QString &text, int x, int y) {
        Caption(panel, text, QRect(x, y, kHeadCaptionWidth, kRowHeight));
    };
    caption(QStringLiteral("Date:"), kCaption1, 450);
    Box(panel, QStringLiteral("MassDate"), QStringLiteral("Mass Date"),
        QRect(kHeadBox, 450, kDateWidth, kRowHeight));
    caption(QStringLiteral("Time:"), kCaption2 + 420, 450);
    Member(panel, 0, QStringLiteral("Mass Time"), QRect(kBox2, 450, kDateWidth, kRowHeight), 10);
    caption(QStringLiteral("Feastday:"), kCaption1, 810);
    Member(panel, 1, QStringLiteral("Feastday"), QRect(kHeadBox, 810, 6600 - kHeadBox, kRowHeight), 30);
    // The record has room for a celebrant's or preacher's name as wide as the feast's.
    caption(QStringLiteral("Celebrant:"), kCaption1, 1170);
    Member(panel, 2, QStringLiteral("Celebrant"), QRect(kHeadBox, 1170, 6600 - kHeadBox, kRowHeight), 30);
    caption(QStringLiteral("Preacher:"), kCaption1, 1530);
    Member(panel, 3, QStringLiteral("Preacher"), QRect(kHeadBox, 1530, 6600 - kHeadBox, kRowHeight), 30);
}

void MassForm::BuildTabs(QWidget *panel)
{
    m_tabs = new QTabWidget(panel);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setGeometry(ui::TwipsRect(kCaption1, kTabsTop, 6660 - kCaption1, kTabsHeight));
    // The five captions fit the record's width side by side, none hidden behind scroll arrows.
    QFont tabFont = m_tabs->tabBar()->font();
    tabFont.setPointSizeF(7.5);
    m_tabs->tabBar()->setFont(tabFont);
    m_tabs->tabBar()->setUsesScrollButtons(false);
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);
    const auto page = [this](const QString &title) {
        auto *widget = new QWidget;
        m_tabs->addTab(widget, title);
        return widget;
    };
    const auto row = [this](QWidget *on, const QString &text, int index, const QString &field, int line) {
        const int y = kPageTop + line * kRowPitch;
        Caption(on, text, QRect(60, y, kPageCaptionWidth, kRowHeight));
        Member(on, index, field, QRect(kPageBox, y, kNameWidth, kRowHeight), 30);
    };
    QWidget *choir = page(QStringLiteral("Choir/Organists/Lectors"));
    row(choir, QStringLiteral("Organist:"), 6, QStringLiteral("Organist"), 0);
    row(choir, QStringLiteral("Choir:"), 7, QStringLiteral("Choir"), 1);
    row(choir, QStringLiteral("First Lector:"), 8, QStringLiteral("Lector1"), 2);
    row(choir, QStringLiteral("Second Lector:"), 9, QStringLiteral("Lector2"), 3);
    // In each group the k-th box from the top is bound to the group's k-th field.
    const struct
    {
        const char *title;
        const char *caption;
        const char *field;
        int first;
    } groups[] = {{"Euch. Ministers", "Minister", "Minister", 16},
                  {"Servers", "Server", "Server", 10},
                  {"Ushers", "Usher", "Usher", 22}};
    for (const auto &group : groups) {
        QWidget *on = page(QString::fromLatin1(group.title));
        for (int k = 0; k < 6; ++k)
            row(on, Ordinal(k) + QLatin1Char(' ') + QString::fromLatin1(group.caption) + QLatin1Char(':'),
                group.first + k, QString::fromLatin1(group.field) + QString::number(k + 1), k);
    }
    BuildIntentionPage(page(QStringLiteral("Intentions")));
    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, [this] { HideLookupLists(); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kIntentionTab)
            ShowSched();
    });
}

void MassForm::BuildIntentionPage(QWidget *page)
{
    Caption(page, QStringLiteral("Intention:"), QRect(60, kPageTop, kPageCaptionWidth, kRowHeight));
    Member(page, 4, QStringLiteral("Intention"), QRect(kPageBox, kPageTop, kNameWidth, kRowHeight), 30);
    Caption(page, QStringLiteral("Requested By:"),
            QRect(60, kPageTop + kRowPitch, kPageCaptionWidth, kRowHeight));
    Member(page, 5, QStringLiteral("Requested By"),
           QRect(kPageBox, kPageTop + kRowPitch, kNameWidth, kRowHeight), 30);

    // The stipend the mass fulfils, white on teal and locked.
    auto *frame = new QGroupBox(QStringLiteral("Stipend"), page);
    frame->setObjectName(QStringLiteral("StipendFrame"));
    frame->setGeometry(ui::TwipsRect(60, 840, 3240, 1800));
    frame->setAutoFillBackground(true);
    ui::SetColours(frame, ui::kWhite, ui::kTeal);
    static const char *const captions[] = {
        "Amount Paid:", "Payment Date:", "Number of Masses:", "Unscheduled Masses:"};
    for (int i = 0; i < 4; ++i) {
        const int y = 300 + i * kRowPitch;
        QLabel *label = Caption(frame, QString::fromLatin1(captions[i]), QRect(30, y, 1920, kRowHeight));
        ui::SetForeColor(label, ui::kWhite);
        auto *box = new QLineEdit(frame);
        box->setObjectName(T(28 + i));
        box->setGeometry(ui::TwipsRect(2010, y, 1140, kRowHeight));
        ui::SetColours(box, ui::kWhite, ui::kTeal);
        m_stipendBoxes[i] = box;
    }

    // The masses of the stipend, under its intention; hidden until the schedule is shown.
    m_pnlIntention = new QWidget(page);
    m_pnlIntention->setObjectName(QStringLiteral("pnlIntention"));
    m_pnlIntention->setGeometry(ui::TwipsRect(3420, 840, 3060, 360));
    auto *massesFor = new QLabel(QStringLiteral("Masses For"), m_pnlIntention);
    massesFor->setObjectName(QStringLiteral("lblMassesFor"));
    // The caption as wide as its words in the screen's font; the intention takes the rest of the line.
    QRect captionRect = ui::TwipsRect(0, 30, 960, kRowHeight);
    captionRect.setWidth(std::max(captionRect.width(), ui::LabelWidthFor(massesFor, massesFor->text())));
    massesFor->setGeometry(captionRect);
    m_intentionCaption = new QLabel(m_pnlIntention);
    m_intentionCaption->setObjectName(QStringLiteral("lblIntention"));
    const QRect intentionRect = ui::TwipsRect(1020, 30, 2040, kRowHeight);
    const int intentionLeft = std::max(intentionRect.left(), captionRect.right() + 1 + ui::Px(60));
    m_intentionCaption->setGeometry(intentionLeft, intentionRect.top(),
                                    intentionRect.right() + 1 - intentionLeft, intentionRect.height());
    ui::SetForeColor(m_intentionCaption, ui::kNavy);
    m_data5 = new ui::DataControl(services().boxes, QStringLiteral("Data5"), page);
    m_data5->hide();
    m_dbgMasses = new ui::DataGrid(*m_data5,
                                   {{QStringLiteral("Date"), QStringLiteral("Mass Date")},
                                    {QStringLiteral("Time"), QStringLiteral("Mass Time")}},
                                   QStringLiteral("dbgMasses"), page);
    m_dbgMasses->setGeometry(ui::TwipsRect(3420, 1230, 3060, 1410));
    m_dbgMasses->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_dbgMasses->setFocusPolicy(Qt::NoFocus);
    HideSched();
}

void MassForm::SetStipendHost(std::function<void(QWidget *form)> showChild,
                              std::function<void()> openStipendReport)
{
    shared::WindowHost host;
    host.showChild = std::move(showChild);
    shared::ModuleWindowMaker maker;
    maker.make = [this,
                  report = std::move(openStipendReport)](const shared::WindowHost &) -> ui::ModuleWindow * {
        auto *form = new StipendForm(m_state, services());
        if (!form->Loaded()) {
            delete form;
            return nullptr;
        }
        form->SetReportOpener(report);
        // The stipends may have changed: the mass shows its stipend as it now stands.
        connect(form, &StipendForm::Exited, this, [this] {
            if (!Editing())
                Data1().ShowCurrent();
        });
        return form;
    };
    m_openStipend = shared::MakeModuleOpener(std::move(host), std::move(maker));
}

void MassForm::StipendClick()
{
    HideTip();
    if (RecordMode() != ViewMode)
        return;
    if (!m_openStipend)
        SetStipendHost({}, {});
    m_openStipend();
}

void MassForm::OpenFirstFiles()
{
    // Opened once so that a missing file is made; the member lists open it again each time.
    const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
    creator.CreateIfMissing(datastore::DataFile::Ministry, QString(), [this] {
        return db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + QStringLiteral("/Ministry.mdb"));
    });
}

int MassForm::NextId()
{
    // Past 32767 the frame refuses the new mass, naming the table.
    return StipendBook(ShownDb()).NextMassId().value_or(shared::kHighestRecordId + 1);
}

QWidget *MassForm::AddFocus() const
{
    return Named(QStringLiteral("MassDate"));
}

QWidget *MassForm::EditFocus() const
{
    return Named(QStringLiteral("MassDate"));
}

QString MassForm::FindListCaption() const
{
    return SortField() == QLatin1String("Schedule") ? QStringLiteral("Mass Date") : SortField();
}

void MassForm::ShowFirstPage()
{
    // A new mass fulfils no stipend until an intention is chosen.
    m_chosenStipend.reset();
    ShowStipend(std::nullopt);
    HideSched();
    m_tabs->setCurrentIndex(0);
}

void MassForm::ShowRecordCaption()
{
    ui::DataControl &masses = Data1();
    if (!masses.HasCurrent() || masses.RecordCount() <= 1) {
        masses.SetCaption(QString());
        return;
    }
    masses.SetCaption(MassCaption(ValueOf(masses.Field(QStringLiteral("Mass Date"))),
                                  ValueOf(masses.Field(QStringLiteral("Mass Time")))));
}

void MassForm::RecordShown()
{
    if (Editing())
        return;
    m_chosenStipend.reset();
    HideSched();
    ui::DataControl &masses = Data1();
    if (masses.RecordCount() <= 1 || !masses.HasCurrent()) {
        ShowStipend(std::nullopt);
        return;
    }
    const db::FieldValue link = masses.Field(QStringLiteral("Stipend ID"));
    ShowStipend(link.IsNull() ? std::nullopt : std::optional<int>(link.ToInt()));
    const bool several = m_shownStipend && m_stipendBoxes[2]->text().toInt() > 1;
    if (several || m_tabs->currentIndex() == kIntentionTab)
        ShowSched();
}

bool MassForm::ShowStipend(std::optional<int> id)
{
    m_shownStipend.reset();
    for (QLineEdit *box : m_stipendBoxes)
        box->clear();
    if (!id || *id == 0)
        return true;
    try {
        const db::Recordset stipend = ShownDb().OpenRecordset(
            QStringLiteral(
                "Select [Stipend Paid], [Payment Date], Masses, UnScheduled From Stipend Where ID = %1")
                .arg(*id),
            db::RecordsetType::Snapshot);
        // A stipend deleted meanwhile shows as none.
        if (stipend.Eof())
            return true;
        for (int i = 0; i < 4; ++i)
            m_stipendBoxes[i]->setText(ui::FieldText(stipend.Field(i)));
        m_shownStipend = id;
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    return true;
}

void MassForm::HideSched()
{
    m_dbgMasses->hide();
    m_pnlIntention->hide();
}

void MassForm::ShowSched()
{
    ui::DataControl &masses = Data1();
    int stipend = 0;
    if (masses.HasCurrent() && RecordMode() != AddMode) {
        const db::FieldValue link = masses.Field(QStringLiteral("Stipend ID"));
        stipend = link.IsNull() ? 0 : link.ToInt();
    }
    try {
        m_data5->SetDatabase(ShownDb());
        // By the day, then by the time the text names.
        m_data5->SetRecordSource(
            QStringLiteral(
                "Select * from Mass where [Stipend ID] = %1 Order by [Mass Date], TimeValue([Mass Time])")
                .arg(stipend));
        m_data5->Refresh();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    const auto *intention = qobject_cast<QLineEdit *>(Named(T(4)));
    ui::ShowWhole(m_intentionCaption, intention ? intention->text() : QString());
    m_pnlIntention->show();
    m_dbgMasses->show();
    if (RecordMode() == ViewMode)
        FocusAddButton();
}

void MassForm::ListValueTaken(QWidget *field, const db::Recordset *chosen)
{
    if (field->objectName() != T(4))
        return;
    if (!chosen) {
        // A text that names no stipend links none: the mass keeps the stipend it has.
        m_chosenStipend.reset();
        std::optional<int> own;
        if (RecordMode() == EditMode && Data1().HasCurrent()) {
            const db::FieldValue link = Data1().Field(QStringLiteral("Stipend ID"));
            if (!link.IsNull())
                own = link.ToInt();
        }
        ShowStipend(own);
        return;
    }
    // The stipend as it is stored now: the stipend window may have changed it.
    const int id = chosen->Field(QStringLiteral("ID")).ToInt();
    ShowStipend(id);
    m_chosenStipend = m_shownStipend;
    QString requestedBy;
    if (m_shownStipend) {
        const db::Recordset stored = ShownDb().OpenRecordset(
            QStringLiteral("Select [Requested By] From Stipend Where ID = %1").arg(id),
            db::RecordsetType::Snapshot);
        if (!stored.Eof())
            requestedBy = stored.Field(0).ToString();
    }
    ui::SetBoxText(Named(T(5)), requestedBy);
}

// A mass deleted elsewhere while it was changed is added again with the stipend it showed: its link, kept
// beside the boxes, is chosen again, so the stipend counts the mass once more when it is saved.
void MassForm::LostRecordAdded()
{
    if (!m_chosenStipend)
        m_chosenStipend = m_shownStipend;
}

void MassForm::AcceptRecord()
{
    HideTip();
    if (!Editing())
        return;
    // A time left as it showed keeps its stored form ("11:59 p.m." from another copy is not rewritten).
    if (auto *time = qobject_cast<QLineEdit *>(Named(T(0))); time && !Data1().Unchanged(time))
        time->setText(db::FormatMediumTime(time->text()));
    if (!DatesValid())
        return;
    // A stipend chosen and deleted in the stipend window since counts as none: the mass saves without it.
    if (m_chosenStipend) {
        if (!ShowStipend(m_chosenStipend))
            return;
        m_chosenStipend = m_shownStipend;
    }
    const bool adding = RecordMode() == AddMode;
    ui::DataControl &masses = Data1();
    const std::optional<int> massId =
        adding ? std::nullopt : std::optional<int>(masses.Field(QStringLiteral("ID")).ToInt());
    try {
        // The mass and its stipends' counts are written together or not at all.
        ui::ChangeSave save(masses);
        StipendBook(ShownDb()).AcceptMass(massId, m_chosenStipend, [&](const StipendBook::MassRow &row) {
            db::Recordset &record = masses.Recordset();
            if (row.adding)
                record.Field(QStringLiteral("ID")) = row.id;
            if (row.relink)
                record.Field(QStringLiteral("Stipend ID")) =
                    row.stipendId ? QVariant(*row.stipendId) : QVariant();
            masses.UpdateRecord();
        });
        save.Done();
    } catch (const db::EngineError &e) {
        ShowAcceptError(masses.SaveFailureText(e));
        return;
    }
    RestoreLookupSwitch();
    ShowViewMode();
    masses.ShowCurrent();
    FocusAddButton();
}

void MassForm::CancelRecord()
{
    HideTip();
    if (!Editing())
        return;
    RestoreLookupSwitch();
    ui::DataControl &masses = Data1();
    masses.CancelUpdate();
    ShowViewMode();
    // Showing the stored mass shows its own stipend again: an intention chosen meanwhile links nothing.
    if (masses.HasCurrent())
        masses.ShowCurrent();
    else
        masses.MoveFirst();
    const bool shown = masses.HasCurrent() && masses.RecordCount() > 1;
    masses.SetCaption(shown ? MassCaption(ValueOf(masses.Field(QStringLiteral("Mass Date"))),
                                          ValueOf(masses.Field(QStringLiteral("Mass Time"))),
                                          CaptionDate::Short)
                            : QString());
    FocusAddButton();
}

void MassForm::DeleteRecord()
{
    HideTip();
    if (RecordMode() != ViewMode || !RequireRecords())
        return;
    if (OnPlaceholderRow()) {
        NoRecord(QStringLiteral("There is no record to delete."));
        return;
    }
    ui::DataControl &masses = Data1();
    const db::FieldValue date = masses.Field(QStringLiteral("Mass Date"));
    const QString question = QStringLiteral("DELETE ") +
                             (date.IsNull() ? QString() : db::FormatDate(date.Value().toDateTime().date())) +
                             QStringLiteral("  ") + masses.Field(QStringLiteral("Mass Time")).ToString() +
                             QStringLiteral(" schedule?");
    if (!services().boxes.AskYesDefaultNo(question, QStringLiteral("Delete Record"),
                                          ui::MsgIcon::Information))
        return;
    try {
        // Its stipend gets the mass back as unscheduled, in the delete's transaction.
        StipendBook(ShownDb()).DeleteMass(masses.Field(QStringLiteral("ID")).ToInt(), &masses.Recordset());
        masses.Refresh();
        masses.MoveFirst();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
}

// A time sorts by the time it names; masses alike in the field follow their schedule.
void MassForm::ShowFieldOrder(const QString &field)
{
    const QString bracketed = shared::QuotedFieldName(field);
    const QString order =
        field == QLatin1String("Mass Time") ? QStringLiteral("TimeValue([Mass Time])") : bracketed;
    const QString tail = QStringLiteral(", [Mass Date], TimeValue([Mass Time])");
    Data1().SetRecordSource(QStringLiteral("Select * From Mass Order By ") + order + tail);
    Data1().Refresh();
    Data2().SetRecordSource(QStringLiteral("Select ") + bracketed +
                            QStringLiteral(" as Name, ID From Mass Where ") + bracketed +
                            QStringLiteral(" Is Not Null Order By ") + order + tail);
}

bool MassForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = RecordFrame::eventFilter(watched, event);
    // The time is written in its medium form as the box is left ("9:30" becomes "09:30 AM").
    // A time only passed through is left as it showed.
    if (event->type() == QEvent::FocusOut && Editing() && watched->objectName() == T(0)) {
        if (auto *time = qobject_cast<QLineEdit *>(watched); time && !Data1().Unchanged(time))
            time->setText(db::FormatMediumTime(time->text()));
    }
    return handled;
}

std::function<void()> MakeMassOpener(startup::AppState &state, const ui::Services &services, MassHost host)
{
    shared::ModuleWindowMaker maker;
    maker.make = [&state, &services, openMass = host.openMassReport, openStipend = host.openStipendReport](
                     const shared::WindowHost &window) -> ui::ModuleWindow * {
        auto *form = new MassForm(state, services);
        if (window.restoreMainPanel)
            QObject::connect(form, &shared::RecordFrame::Exited, form, window.restoreMainPanel);
        if (openMass)
            form->SetReportOpener([openMass](const QString &, const QString &, qint16, shared::RecordView) {
                openMass(QStringLiteral("Mass"));
            });
        form->SetStipendHost(window.showChild, openStipend);
        // A load that fails was said; the window closes.
        if (!form->Load()) {
            delete form;
            return nullptr;
        }
        return form;
    };
    maker.focus = QStringLiteral("AddButton");
    return shared::MakeModuleOpener(std::move(host), std::move(maker));
}

} // namespace vestrel::ministries
