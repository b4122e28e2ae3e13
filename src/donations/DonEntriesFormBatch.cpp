#include "donations/DonEntriesForm.h"

#include "datastore/DbCreator.h"
#include "datastore/Upgrade.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/Envelope.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"
#include "ui/ToolTipController.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace vestrel::donations {

bool DonEntriesForm::OpenParish(const QString &path, bool createMissing, const QString &stillOpen)
{
    try {
        const auto open = [&] { return db::DBEngine::Workspaces(0).OpenDatabase(path); };
        if (createMissing) {
            const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
            m_parish = creator.CreateIfMissing(datastore::DataFile::Parish, QString(), open);
        } else
            m_parish = open();
        m_parishPath = path;
        return true;
    } catch (const db::EngineError &error) {
        services().boxes.Error(stillOpen.isEmpty() ? error.Description()
                                                   : error.Description() + m_state.gCR + stillOpen);
        return false;
    }
}

bool DonEntriesForm::Load()
{
    // A family file the start-up refused is no file to post gifts into: the window says why, as it did.
    if (const std::optional<QString> refused =
            datastore::RefusedDataFile(m_state.gDataDir, datastore::DataFile::Parish)) {
        services().boxes.Error(*refused);
        return false;
    }
    if (!OpenParish(m_state.gDataDir + m_state.gParishDbFile, true))
        return false;
    FillFundList();
    StartOnSunday(ThisWeeksSunday(services().clock.Today()));
    NewDateAndFund();
    return true;
}

void DonEntriesForm::FillFundList()
{
    m_fundBox->clear();
    try {
        db::Recordset funds =
            m_parish.OpenRecordset(QStringLiteral("Select * from Funds where Name <> '' order by Code"),
                                   db::RecordsetType::Snapshot);
        for (; !funds.Eof(); funds.MoveNext()) {
            const QString code = FundCode(funds.Field("Code").ToString());
            m_fundBox->addItem(funds.Field("Name").ToString(), static_cast<int>(code.at(0).unicode()));
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
}

void DonEntriesForm::ShowBatchFund()
{
    const int code = m_batchFund.at(0).unicode();
    int index = m_fundBox->findData(code);
    if (index < 0) {
        // A fund whose name was emptied is still the batch's: it is shown, never another fund over it.
        m_fundBox->addItem(FundShownName(QString(), m_batchFund), code);
        index = m_fundBox->count() - 1;
    }
    m_fundBox->setCurrentIndex(index);
    m_lastFundName = m_fundBox->currentText();
}

void DonEntriesForm::StartOnSunday(const QDate &sunday)
{
    m_batchFund = kRegularFund;
    m_dateBox->setText(ui::FormatDate(sunday));
    m_lastDateText = m_dateBox->text();
    ShowBatchFund();
    ClearEntryLine();
    m_entryNo->setText(QStringLiteral("0"));
    m_entryTotal->setText(QStringLiteral("0"));
}

QString DonEntriesForm::WorkingYear() const
{
    return m_savedPastYear.isEmpty() ? m_state.gCurrentYear : m_savedPastYear;
}

void DonEntriesForm::NewDateAndFund()
{
    ui::BusyCursor busy;
    // A gift chosen for correction belongs to the batch it was chosen in: its values leave the entry line
    // with the choice, so Enter cannot post it again in the new batch. What was typed and not posted stays.
    if (m_chosen) {
        m_chosen.reset();
        ClearEntryLine();
    }
    const std::optional<QDate> date = ui::ParseDate(m_dateBox->text());
    try {
        if (date) {
            if (const auto weekly = ReadWeekly(m_parish, *date, m_batchFund)) {
                m_entryNo->setText(QString::number(weekly->entries));
                m_entryTotal->setText(weekly->total.ToText(2));
            } else {
                m_entryNo->setText(QStringLiteral("0"));
                m_entryTotal->setText(QStringLiteral("0"));
            }
        }
        // The grid empties first, so a failed load never leaves another batch's rows to post against.
        m_grid.Reset({});
        m_batchRows = db::Recordset();
        m_batchDate = QDate();
        m_loadedFund.clear();
        const QDate day = date.value_or(QDate());
        const auto load = [&] { return LoadBatch(m_parish, day, m_batchFund); };
        Batch batch;
        try {
            batch = load();
        } catch (const db::EngineError &error) {
            if (!error.Is(db::ErrorNumber::TableOrQueryNotFound) ||
                m_parish.TableDefs().Contains(QStringLiteral("Pledges")) ||
                !datastore::CreatePledgesTable(shared::ContextOf(m_state), services().boxes))
                throw;
            batch = load();
        }
        std::vector<BatchGridModel::Row> rows;
        rows.reserve(batch.lines.size());
        for (int i = 0; i < batch.Count(); ++i) {
            BatchLine &line = batch.lines[static_cast<std::size_t>(i)];
            rows.push_back({std::move(line.entry), std::move(line.name), std::move(line.address), i,
                            std::move(line.bookmark)});
        }
        m_grid.Reset(std::move(rows));
        m_batchRows = std::move(batch.rows);
        m_batchDate = day;
        m_loadedFund = m_batchFund;
        m_fundHasPledges = batch.fundHasPledges;
        if (batch.Count() > 0) {
            m_entryNo->setText(ui::FormatCount(batch.Count()));
            m_entryTotal->setText(ui::FormatAmount(batch.total));
        }
    } catch (const db::EngineError &error) {
        busy.Restore();
        services().boxes.Error(error.Description());
    }
    m_donGrid->setCurrentIndex(m_grid.index(m_grid.Entries(), 1));
}

void DonEntriesForm::ShowTotals(const WeeklyTotals &totals)
{
    m_entryTotal->setText(ui::FormatAmount(totals.total));
    m_entryNo->setText(ui::FormatCount(totals.entries));
}

void DonEntriesForm::ClearEntryLine()
{
    m_envelBox->clear();
    m_amountBox->clear();
    m_donName->clear();
    m_donAddress->clear();
    m_donorId.reset();
}

void DonEntriesForm::ChooseRow(int row)
{
    const BatchGridModel::Row *entry = m_grid.Entry(row);
    if (!entry) {
        m_chosen.reset();
        ClearEntryLine();
    } else {
        m_chosen = Chosen{row, entry->bookmark, entry->entry};
        m_amountBox->setText(entry->entry.amount.ToText(2));
        m_envelBox->setText(entry->entry.envelope.trimmed());
        m_donName->setText(entry->name);
        m_donAddress->setText(entry->address);
        m_donorId = entry->entry.familyId;
    }
    m_envelBox->setFocus();
}

bool DonEntriesForm::BatchOnScreen()
{
    // A posting goes to the batch on screen; a date typed over it and left without loading loads first.
    const std::optional<QDate> date = ui::ParseDate(m_dateBox->text());
    if (!date) {
        RefuseDate();
        return false;
    }
    if (*date == m_batchDate && m_batchFund == m_loadedFund && m_batchRows.IsOpen())
        return true;
    if (m_chosen) {
        services().boxes.Show(QStringLiteral("The date box names another batch than the one shown.") +
                                  m_state.gCR + QStringLiteral("No change made."),
                              QStringLiteral("Data Error"), ui::MsgIcon::Exclamation);
        return false;
    }
    // The reload keeps the entry line and its donor.
    m_lastDateText = m_dateBox->text();
    NewDateAndFund();
    return m_batchRows.IsOpen() && *date == m_batchDate && m_batchFund == m_loadedFund;
}

void DonEntriesForm::SaveEntry()
{
    // A change that leaves the amount as chosen keeps the stored amount, even one of more than two decimals.
    const std::optional<db::Currency> amount =
        m_chosen && m_amountBox->text() == m_chosen->entry.amount.ToText(2)
            ? m_chosen->entry.amount
            : ui::ParseMoney(m_amountBox->text());
    if (!amount) {
        services().boxes.Show(QStringLiteral("Invalid currency value."), QStringLiteral("Amount"),
                              ui::MsgIcon::Information);
        m_amountBox->setFocus();
        return;
    }
    if (m_envelBox->text().trimmed().isEmpty() && m_donName->text().trimmed().isEmpty()) {
        m_chosen.reset();
        ClearEntryLine();
        m_donGrid->setCurrentIndex(m_grid.index(m_grid.Entries(), 1));
        m_envelBox->setFocus();
        return;
    }
    if (!BatchOnScreen())
        return;

    Donation entry;
    entry.envelope = shared::FormatEnvelope(m_envelBox->text());
    entry.date = m_batchDate;
    entry.amount = *amount;
    entry.fund = m_batchFund;
    std::optional<Donor> family;
    try {
        // The gift goes to the family the entry line shows: a chosen entry whose envelope was retyped moves
        // to that envelope's family, its old family's totals taken back.
        if (m_donorId)
            family = FindDonorById(m_parish, *m_donorId);
        if (!family && m_chosen) {
            services().boxes.Show(QStringLiteral("Failed to locate Parishioners Record!") + m_state.gCR +
                                      QStringLiteral("No change made."),
                                  QStringLiteral("Data Error"), ui::MsgIcon::Exclamation);
            return;
        }
        if (!family) {
            services().boxes.Show(QStringLiteral("Envelope ") + m_envelBox->text().trimmed() +
                                      QStringLiteral(" is not in use."),
                                  QStringLiteral("Entry Error"), ui::MsgIcon::Information);
            m_envelBox->setFocus();
            return;
        }
        entry.familyId = family->id;
        WeeklyTotals totals;
        if (m_chosen) {
            m_batchRows.SetBookmark(m_chosen->bookmark);
            RequireGiftAsShown(m_batchRows, m_chosen->entry);
            totals = ChangeEntry(m_parish, m_batchRows, entry, m_fundHasPledges);
            m_grid.Replace(m_chosen->row, BatchGridModel::MakeRow(entry, family->name, family->address,
                                                                  m_chosen->row, m_chosen->bookmark));
        } else {
            totals = PostEntry(m_parish, m_batchRows, entry, m_fundHasPledges);
            const int row = m_grid.Entries();
            m_grid.Append(BatchGridModel::MakeRow(entry, family->name, family->address, row,
                                                  m_batchRows.LastModified()));
        }
        ShowTotals(totals);
    } catch (const db::EngineError &error) {
        services().boxes.Error(ui::WriteErrorText(error));
        m_amountBox->setFocus();
        return;
    }
    m_chosen.reset();
    ClearEntryLine();
    const QModelIndex blank = m_grid.index(m_grid.Entries(), 1);
    m_donGrid->setCurrentIndex(blank);
    m_donGrid->scrollTo(blank);
    m_envelBox->setFocus();
}

void DonEntriesForm::DeleteClick()
{
    m_tips->Hide();
    if (!m_chosen) {
        services().boxes.Show(QStringLiteral("Select a record to delete."), QStringLiteral("Delete Record"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    const Chosen chosen = *m_chosen;
    const QString indent = QStringLiteral("            ");
    const QString question = QStringLiteral("Delete Envelope: ") + chosen.entry.envelope.trimmed() +
                             m_state.gCR + indent + QStringLiteral("Name: ") + m_donName->text() +
                             m_state.gCR + indent + QStringLiteral("Amount ") +
                             ui::FormatMoney(chosen.entry.amount);
    if (!services().boxes.AskYesDefaultNo(question, QStringLiteral("Delete Entry"))) {
        m_chosen.reset();
        ClearEntryLine();
        return;
    }
    try {
        if (!FindDonorById(m_parish, chosen.entry.familyId)) {
            m_chosen.reset();
            services().boxes.Show(QStringLiteral("Unable to locate parishioner's record.") + m_state.gCR +
                                      QStringLiteral("Delete operation cancelled."),
                                  QStringLiteral("Delete"), ui::MsgIcon::Exclamation);
            return;
        }
        m_batchRows.SetBookmark(chosen.bookmark);
        RequireGiftAsShown(m_batchRows, chosen.entry);
        DeleteEntry(m_parish, m_batchRows, m_fundHasPledges);
    } catch (const db::EngineError &error) {
        services().boxes.Error(ui::WriteErrorText(error));
        return;
    }
    // The reload rewrites Weekly in a transaction of its own, after the deletion's has committed.
    NewDateAndFund();
    ClearEntryLine();
    m_envelBox->setFocus();
}

void DonEntriesForm::RefuseDate()
{
    // The batch on screen stays: the box shows its date again rather than today's, which would move the
    // next gifts into a batch nobody meant.
    services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                          ui::MsgIcon::Information);
    if (m_batchDate.isValid())
        m_dateBox->setText(ui::FormatDate(m_batchDate));
    m_lastDateText = m_dateBox->text();
    m_dateBox->setFocus();
}

void DonEntriesForm::DateBoxEnter()
{
    DateBoxDown();
}

void DonEntriesForm::DateBoxDown()
{
    // No batch can be loaded for a blank or invalid date.
    if (!ui::ParseDate(m_dateBox->text())) {
        RefuseDate();
        return;
    }
    if (m_dateBox->text() != m_lastDateText) {
        m_lastDateText = m_dateBox->text();
        NewDateAndFund();
    }
    m_envelBox->setFocus();
}

bool DonEntriesForm::DateBoxLeaves()
{
    const QString text = m_dateBox->text();
    bool keep = false;
    if (!text.trimmed().isEmpty()) {
        const std::optional<QDate> date = ui::ParseDate(text);
        if (!date) {
            RefuseDate();
            keep = true;
        } else if (QString::number(date->year()) != WorkingYear()) {
            services().boxes.Show(QStringLiteral("Date must be within ") + WorkingYear(),
                                  QStringLiteral("Donation Date"), ui::MsgIcon::Exclamation);
        }
    }
    shared::gHelper.onLostFocus(m_dateBox);
    if (keep)
        m_dateBox->setFocus();
    return keep;
}

void DonEntriesForm::FundListLeaves()
{
    // Funds are told apart by code: two may share a name.
    const QVariant code = m_fundBox->currentData();
    if (!code.isValid())
        return;
    const QString fund(QChar(code.toInt()));
    m_lastFundName = m_fundBox->currentText();
    if (fund != m_batchFund || fund != m_loadedFund) {
        m_batchFund = fund;
        NewDateAndFund();
    }
}

} // namespace vestrel::donations
