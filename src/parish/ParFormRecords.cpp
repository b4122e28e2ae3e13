// Loading the family record form, showing the current family, the tabs, the record modes and closing.

#include "parish/ParForm.h"

#include "parish/FamilyDonationsPanel.h"
#include "parish/FamilyMinistriesPanel.h"
#include "parish/FamilyPledgesTab.h"

#include "datastore/DbCreator.h"
#include "datastore/Upgrade.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/FamilyChoice.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

namespace {

const QString kFamilyList = ParForm::FamilyListSource();
const QString kFindList = ParForm::FindListSource();

QString ChildrenSource(int familyId)
{
    return QStringLiteral("Select * from Children where FamilyID = %1").arg(familyId);
}

QString PledgesSource(int familyId)
{
    return QStringLiteral("Select * from Pledges Where [Parishioner ID] = %1").arg(familyId);
}

// Runs the steps of a refresh in turn: no current record (3021) skips a step, any other error is shown and
// ends the refresh.
class Steps
{
public:
    explicit Steps(ui::MessageBoxes &boxes) : m_boxes(boxes) {}

    template <class Step> void operator()(Step &&step)
    {
        if (m_ended)
            return;
        try {
            step();
        } catch (const db::EngineError &error) {
            if (error.Is(db::ErrorNumber::NoCurrentRecord))
                return;
            m_boxes.Error(error.Description());
            m_ended = true;
        }
    }

private:
    ui::MessageBoxes &m_boxes;
    bool m_ended = false;
};

} // namespace

ParForm::ParForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state)
{
    shared::EntryHost &entryHost = *this;
    m_entry = std::make_unique<shared::EntryRunner>(this, entryHost, state);
    BuildForm();
    // Initialize: the first tab, view mode, no field served by a list.
    m_tabs->setCurrentIndex(kParishionerTab);
    m_recordMode = ViewMode;
    m_pickField = nullptr;
    Load();
}

ParForm::~ParForm()
{
    // The panels watch their own fields and call back into the form: they go while the form is whole, not
    // with its children once it is only a QWidget.
    delete m_pledges;
    delete m_donations;
    delete m_ministries;
}

QString ParForm::FamilyListSource()
{
    return QStringLiteral("Select * from Parishioners Order By [Last Name], [First Name]");
}

QString ParForm::FindListSource()
{
    // Each family's place is read with its name, for the entry that tells families of one name apart.
    return QStringLiteral("Select [Last Name]+ ', ' + [First Name] as Salutation, ID, Envelope, [Street No], "
                          "[Street Name], City from Parishioners Order by [Last Name], [First Name]");
}

ui::DataControl &ParForm::Data(int index) const
{
    return *m_data[static_cast<size_t>(index - 1)];
}

void ParForm::SetReportOpener(std::function<void(const QString &)> opener)
{
    m_reportOpener = std::move(opener);
    m_toolbar->SetReportEnabled(static_cast<bool>(m_reportOpener));
}

void ParForm::Load()
{
    m_dbPath = m_state.gDataDir + m_state.gParishDbFile;
    m_pastYearDir.clear();
    m_lookupOnCopy = m_state.gLookupOn;
    SetHelpContextID(1000);
    m_toolbar->SetReportEnabled(static_cast<bool>(m_reportOpener));

    const datastore::DataStoreContext context = shared::ContextOf(m_state);
    const datastore::DbCreator creator(context, &services().gauge);
    try {
        // A missing file is made in the data folder, a missing Pledges table by the upgrade's own step; then
        // the opening is repeated.
        const auto open = [&] { OpenSources(m_dbPath); };
        try {
            creator.CreateIfMissing(datastore::DataFile::Parish, QString(), open);
        } catch (const db::EngineError &error) {
            if (!error.Is(db::ErrorNumber::TableOrQueryNotFound) ||
                !datastore::CreatePledgesTable(context, services().boxes))
                throw;
            open();
        }
        // A family file emptied by another program gets its loose family back, as a new file has it.
        ui::DataControl &data1 = Data(1);
        if (data1.RecordCount() == 0) {
            datastore::RefuseMisfitFile(m_state.gDataDir, datastore::DataFile::Parish);
            datastore::AddSeedRows(m_familyDb, datastore::DataFile::Parish, QStringLiteral("Parishioners"));
            data1.Refresh();
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    DrawListOnOff();
    LeaveEditMode();
    ShowParishionerTab();
    m_loaded = true;
}

void ParForm::OpenSources(const QString &path)
{
    // Everything is opened on the new file first, so a failure leaves the form on the file it had; the family
    // and find lists opened here are the ones shown, read once.
    db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(path);
    db::Recordset spouse = database.OpenRecordset(QStringLiteral("Spouse"), db::RecordsetType::Table);
    spouse.SetIndex(QStringLiteral("SpouseID"));
    const db::Recordset families = database.OpenRecordset(kFamilyList, db::RecordsetType::Dynaset);
    const db::Recordset findList = database.OpenRecordset(kFindList, db::RecordsetType::Snapshot);
    for (const QString &source : {ChildrenSource(0), PledgesSource(0)})
        database.OpenRecordset(source, db::RecordsetType::Snapshot).Close();
    for (const QString &table : {QStringLiteral("Funds"), QStringLiteral("Donations")})
        if (!database.TableDefs().Contains(table))
            throw db::EngineError(db::ErrorNumber::TableOrQueryNotFound);

    m_familyDb = database;
    m_spouseTable = spouse;
    for (int i = 1; i <= 6; ++i)
        Data(i).SetDatabase(database);
    Data(1).SetRecordSource(kFamilyList);
    Data(1).SetRecordsetType(db::RecordsetType::Dynaset);
    Data(1).SetRecordset(families);
    Data(2).SetRecordSource(ChildrenSource(FamilyId()));
    Data(2).Refresh();
    Data(3).SetRecordSource(kFindList);
    Data(3).SetRecordsetType(db::RecordsetType::Snapshot);
    Data(3).SetRecordset(findList);
    // The lists opened are in name order, whatever order the file before showed.
    m_order.BackToNameOrder();
    Data(4).SetRecordSource(PledgesSource(FamilyId()));
    Data(4).Refresh();
    Data(5).SetRecordSource(QStringLiteral("Funds"));
    Data(6).SetRecordSource(QStringLiteral("Donations"));
    // The funds and the donations are read when their panels first need them.
    for (int i : {5, 6})
        if (Data(i).IsOpen())
            Data(i).Refresh();
}

int ParForm::FamilyId() const
{
    const ui::DataControl &data1 = Data(1);
    if (!data1.HasCurrent() || data1.EditMode() == db::EditMode::Add)
        return -1;
    const db::FieldValue id = data1.Field(QStringLiteral("ID"));
    return id.IsNull() ? -1 : id.ToInt();
}

bool ParForm::FamilyListEmpty() const
{
    // The loose-collections family is always there and does not count.
    return Data(1).RecordCount() <= 1;
}

void ParForm::ShowFamily()
{
    Steps step(services().boxes);
    const bool view = m_recordMode == ViewMode;
    ui::DataControl &data1 = Data(1);
    if (view)
        step([this] { ShowSpouse(); });
    step([this] { ShowFamilyCaption(); });
    step([this] {
        switch (m_tabs->currentIndex()) {
        case kChildrenTab: {
            LoadChildren();
            const bool children = Data(2).RecordCount() > 0;
            m_ministryPanel->setVisible(children);
            const bool open = children && m_sidePanel == SidePanel::Ministries;
            for (QWidget *widget : std::initializer_list<QWidget *>{
                     m_ministries, m_minAddButton, m_minEditButton, m_minDeleteButton, m_listName})
                widget->setVisible(open);
            if (m_addButton->isVisible() && m_addButton->isEnabled())
                m_addButton->setFocus();
            break;
        }
        case kSpouseTab:
            m_tabs->currentWidget()->update();
            break;
        case kPledgesTab:
            m_pledges->ShowFamily(FamilyId());
            break;
        default:
            break;
        }
    });
    step([&] { m_toolbar->ShowCount(data1.RecordCount() - 1); });
    step([this] { m_ministryPanel->setEnabled(FamilyId() != 0); });
    if (view)
        step([this] { ShowFamilyOptions(); });
    step([this] {
        m_donations->ShowFamily(FamilyId());
        m_ministries->ShowFamily(FamilyId());
        if (MinistriesShown())
            LoadMemberships();
    });
}

void ParForm::ShowSpouse()
{
    const int familyId = FamilyId();
    bool found = false;
    if (familyId >= 0) {
        m_spouseTable.Seek(QStringLiteral("="), familyId);
        found = !m_spouseTable.NoMatch();
    }
    m_spouseShown = found ? ShownSpouse(SpouseAsShown(m_spouseTable)) : std::nullopt;
    if (!found) {
        for (QLineEdit *box :
             {m_text[kSpouseLastName], m_text[kSpouseFirstName], m_sText[kSpouseOccupation],
              m_sText[kSpouseWorkPhone], m_sText[kSpouseLanguage], m_sText[kSpouseReligion], m_sBirthDate})
            box->clear();
        m_lblSpLName->clear();
        m_lblSpFName->clear();
        m_chkSBaptized->setChecked(false);
        m_chkSConfirmed->setChecked(false);
        m_tabs->setTabEnabled(kSpouseTab, false);
        return;
    }
    const auto text = [this](const char *field) { return m_spouseTable.Field(field).ToString(); };
    m_text[kSpouseLastName]->setText(text("Last Name"));
    m_lblSpLName->setText(m_text[kSpouseLastName]->text());
    m_text[kSpouseFirstName]->setText(text("First Name"));
    m_lblSpFName->setText(m_text[kSpouseFirstName]->text());
    m_tabs->setTabEnabled(kSpouseTab, !m_spouseTable.Field("First Name").IsNull());
    m_sText[kSpouseOccupation]->setText(text("Occupation"));
    m_sText[kSpouseWorkPhone]->setText(text("Work Phone"));
    m_sText[kSpouseLanguage]->setText(text("Language"));
    m_sText[kSpouseReligion]->setText(text("Religion"));
    m_chkSBaptized->setChecked(m_spouseTable.Field("Baptized").ToBool());
    m_chkSConfirmed->setChecked(m_spouseTable.Field("Confirmed").ToBool());
    m_sBirthDate->setText(ui::FormatDate(m_spouseTable.Field("Birth Date").ToDate()));
}

void ParForm::ShowFamilyOptions()
{
    const ui::DataControl &data1 = Data(1);
    const bool current = data1.HasCurrent();
    const QString sex = current ? data1.Field(QStringLiteral("Sex")).ToString() : QString();
    m_optionMale->setChecked(sex == QLatin1String("M"));
    m_optionFemale->setChecked(sex == QLatin1String("F"));
    m_checkBaptized->setChecked(current && data1.Field(QStringLiteral("Baptized")).ToBool());
    m_checkConfirmed->setChecked(current && data1.Field(QStringLiteral("Confirmed")).ToBool());
}

void ParForm::ShowFamilyCaption()
{
    ui::DataControl &data1 = Data(1);
    QString caption;
    if (data1.HasCurrent() && data1.EditMode() != db::EditMode::Add) {
        const db::FieldValue last = data1.Field(QStringLiteral("Last Name"));
        const db::FieldValue first = data1.Field(QStringLiteral("First Name"));
        // The place beside the name, so two families of one name are told apart while browsing.
        if (!last.IsNull() && !first.IsNull())
            caption = shared::FamilyChoiceText(last.ToString() + QStringLiteral(", ") + first.ToString(),
                                               shared::FamilyPlaceOf(data1.Recordset()));
    }
    data1.SetCaption(caption);
    // A long name and place is cut at the bar's end; the whole of it shows over the bar.
    data1.setToolTip(caption);
}

void ParForm::LoadChildren()
{
    Steps step(services().boxes);
    step([this] {
        ui::DataControl &data2 = Data(2);
        data2.SetRecordSource(ChildrenSource(FamilyId()));
        data2.Refresh();
    });
}

void ParForm::ShowChildSex()
{
    try {
        const ui::DataControl &data2 = Data(2);
        if (!data2.HasCurrent())
            return;
        // A child whose sex is not known shows neither, not the sex of the child shown before.
        const QString sex = data2.Field(QStringLiteral("Sex")).ToString();
        m_optionChMale->setChecked(sex == QLatin1String("M"));
        m_optionChFemale->setChecked(sex == QLatin1String("F"));
    } catch (const db::EngineError &) {
        // the options keep what they showed
    }
}

void ParForm::ChooseChildRow()
{
    try {
        ShowChildSex();
        if (MinistriesShown())
            MinistryPanelClick();
        m_chText[kChildLastName]->setFocus();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
}

void ParForm::ShowTab(int tab)
{
    // Off a field of the page that goes, or Qt would hand the focus to some field of the next page.
    if (QWidget *focus = focusWidget();
        focus && tab != m_tabs->currentIndex() && m_tabs->currentWidget()->isAncestorOf(focus))
        m_tabs->setFocus();
    m_tabs->setCurrentIndex(tab);
}

void ParForm::TabClicked(int tab)
{
    HideLookupLists();
    static const int contexts[] = {1001, 1002, 1003, 1004, 1008};
    SetHelpContextID(contexts[tab]);
    switch (tab) {
    case kParishionerTab:
        ShowParishionerTab();
        break;
    case kDetailsTab:
        ShowDetailsTab();
        break;
    case kSpouseTab:
        ShowSpouseTab();
        break;
    case kChildrenTab:
        ShowChildrenTab();
        break;
    default:
        ShowPledgesTab();
        break;
    }
}

void ParForm::ShowMinistryList(bool withRecord)
{
    const bool open = withRecord && m_sidePanel == SidePanel::Ministries;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_ministries, m_minAddButton, m_minEditButton,
                                                            m_minDeleteButton, m_listName})
        widget->setVisible(open);
    if (open)
        LoadMemberships();
}

void ParForm::EndTabRoutine()
{
    if (m_recordMode == ViewMode && m_addButton->isVisible() && m_addButton->isEnabled())
        m_addButton->setFocus();
}

void ParForm::ShowParishionerTab()
{
    ShowTab(kParishionerTab);
    m_addButton->setEnabled(true);
    m_ministryPanel->show();
    const bool record = Data(1).RecordCount() > 0;
    if (m_recordMode == ViewMode) {
        m_ministryPanel->setEnabled(record && FamilyId() != 0);
        m_donationPanel->setEnabled(record);
    }
    ShowMinistryList(record);
    EndTabRoutine();
}

void ParForm::ShowDetailsTab()
{
    ShowTab(kDetailsTab);
    m_addButton->setEnabled(true);
    m_ministryPanel->show();
    const bool record = Data(1).RecordCount() > 0;
    ShowMinistryList(record);
    if (record) {
        // The sex the form holds now, so a change being made is not undone by coming back to the tab.
        const QString sex = m_tSex->text();
        if (sex == QLatin1String("M"))
            OptionChosen(m_optionMale);
        else if (sex == QLatin1String("F"))
            OptionChosen(m_optionFemale);
    }
    EndTabRoutine();
}

void ParForm::ShowSpouseTab()
{
    if (m_tabs->currentIndex() == kChildrenTab)
        m_ministryPanel->show();
    ShowTab(kSpouseTab);
    m_addButton->setEnabled(true);
    const bool record = Data(1).RecordCount() > 0;
    for (QToolButton *button : {m_deleteButton, m_editButton, m_findButton})
        button->setEnabled(record);
    ShowMinistryList(record);
    EndTabRoutine();
}

void ParForm::ShowChildrenTab()
{
    ShowTab(kChildrenTab);
    m_recordMode = ViewMode;
    // A child is chosen in the grid, so it takes the mouse and the keys whenever the tab is shown to view.
    m_childrenGrid->setEnabled(true);
    LoadChildren();
    const bool children = Data(2).RecordCount() > 0;
    m_ministryPanel->setVisible(children);
    ShowMinistryList(children);
    if (m_addButton->isVisible() && m_addButton->isEnabled())
        m_addButton->setFocus();
}

void ParForm::EnterEditMode()
{
    if (m_sidePanel == SidePanel::Ministries)
        MinistryPanelClick();
    else if (m_sidePanel == SidePanel::Donations)
        DonationPanelClick();
    // The toolbar goes while the edit bar is in; its buttons keep their own enabling for when it comes back.
    m_toolbar->Bar()->hide();
    m_toolbar->EditBar()->show();
    m_toolbar->EditBar()->raise();
    m_ministryPanel->setEnabled(false);
    m_donationPanel->setEnabled(false);
    const int tab = m_tabs->currentIndex();
    for (int i = 0; i < 5; ++i) {
        const bool changing = tab == kChildrenTab  ? i == kChildrenTab
                              : tab == kPledgesTab ? i == kPledgesTab
                                                   : i <= kSpouseTab;
        if (!changing)
            m_tabs->setTabEnabled(i, false);
    }
    if (tab == kChildrenTab) {
        m_childrenGrid->setEnabled(false);
        Data(2).setEnabled(false);
    } else if (tab == kPledgesTab) {
        m_pledges->Grid()->setEnabled(false);
        Data(4).setEnabled(false);
    }
    Data(1).setEnabled(false);
    m_listOnOff->show();
    SetFieldsFocusable(true);
}

void ParForm::LeaveEditMode()
{
    m_toolbar->EditBar()->hide();
    m_toolbar->Bar()->show();
    m_ministryPanel->setEnabled(true);
    m_donationPanel->setEnabled(true);
    for (int i : {0, 1, 3, 4})
        m_tabs->setTabEnabled(i, true);
    m_tabs->setTabEnabled(kSpouseTab, !m_text[kSpouseLastName]->text().isEmpty() ||
                                          !m_text[kSpouseFirstName]->text().isEmpty());
    for (int i : {1, 2, 4})
        Data(i).setEnabled(true);
    m_childrenGrid->setEnabled(m_tabs->currentIndex() == kChildrenTab);
    m_pledges->Grid()->setEnabled(m_tabs->currentIndex() == kPledgesTab);
    m_listOnOff->hide();
    HideLookupLists();
    m_pickField = nullptr;
    ShowYearButtons();
    m_recordMode = ViewMode;
    SetFieldsFocusable(false);
}

void ParForm::DrawListOnOff()
{
    const bool on = m_state.gLookupOn != 0;
    m_listOnOff->SetBevelOuter(on ? ui::Panel3D::Inset : ui::Panel3D::Raised);
    m_listOnOff->SetBackColor(on ? ui::kWhite : ui::kLightGrey);
}

void ParForm::ExitRequested()
{
    ExitForm();
}

void ParForm::ExitForm()
{
    m_pastYearText.clear();
    m_pastYearDir.clear();
    HideTip(true);
    if (m_spouseTable.IsOpen())
        m_spouseTable.Close();
    m_familyDb = db::Database();
    hide();
    Unload();
    emit Exited();
}

} // namespace vestrel::parish
