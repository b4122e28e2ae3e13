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

#include <algorithm>
#include <unordered_map>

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
        // The grid empties first, so a failed load never leaves another batch's rows to post against, nor
        // figures that are not those of the lines shown.
        m_grid.Reset({});
        ShowLinesTotals();
        m_listedMark.reset();
        m_listed.reset();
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
        m_listedMark = batch.mark;
        m_listed = batch.listed;
        m_batchDate = day;
        m_loadedFund = m_batchFund;
        m_fundHasPledges = batch.fundHasPledges;
        ShowLinesTotals();
    } catch (const db::EngineError &error) {
        busy.Restore();
        services().boxes.Error(error.Description());
    }
    m_donGrid->setCurrentIndex(m_grid.index(m_grid.Entries(), 1));
}

void DonEntriesForm::ShowLinesTotals()
{
    // The figures are the lines' own, never the Weekly row's: that row also counts gifts another computer
    // posted after the lines were read, and a secretary reconciles her envelopes against the lines.
    if (m_grid.Entries() == 0) {
        m_entryNo->setText(QStringLiteral("0"));
        m_entryTotal->setText(QStringLiteral("0"));
        return;
    }
    m_entryNo->setText(ui::FormatCount(m_grid.Entries()));
    m_entryTotal->setText(ui::FormatAmount(m_grid.Total()));
}

std::vector<BatchGridModel::Row> DonEntriesForm::LinesOf(const std::vector<BatchGift> &gifts,
                                                         const BatchGridModel::Row *written, int first) const
{
    const int listed = first == 0 ? m_grid.Entries() : 0;
    // Lines already listed keep their family's name where the family is the same; others are looked up.
    std::unordered_map<QByteArray, const BatchGridModel::Row *> known;
    known.reserve(static_cast<std::size_t>(listed) + 1);
    for (int i = 0; i < listed; ++i)
        known.emplace(m_grid.Entry(i)->bookmark, m_grid.Entry(i));
    if (written)
        known.insert_or_assign(written->bookmark, written);
    std::vector<BatchGridModel::Row> lines;
    lines.reserve(gifts.size());
    std::vector<int> unnamed;
    for (const BatchGift &gift : gifts) {
        const auto found = known.find(gift.bookmark);
        const bool named = found != known.end() && found->second->entry.familyId == gift.entry.familyId;
        lines.push_back(BatchGridModel::MakeRow(gift.entry, named ? found->second->name : QString(),
                                                named ? found->second->address : QString(),
                                                first + static_cast<int>(lines.size()), gift.bookmark));
        if (!named)
            unnamed.push_back(gift.entry.familyId);
    }
    if (!unnamed.empty()) {
        std::sort(unnamed.begin(), unnamed.end());
        unnamed.erase(std::unique(unnamed.begin(), unnamed.end()), unnamed.end());
        const std::unordered_map<int, FamilyLine> families = FamilyLines(m_parish, unnamed);
        for (BatchGridModel::Row &line : lines) {
            const auto found = known.find(line.bookmark);
            if (found != known.end() && found->second->entry.familyId == line.entry.familyId)
                continue;
            const auto family = families.find(line.entry.familyId);
            line.name = family != families.end() ? family->second.name : kUnknownFamily;
            line.address = family != families.end() ? family->second.address : QString();
        }
    }
    return lines;
}

DonEntriesForm::Relisted DonEntriesForm::RelistBatch(const BatchGridModel::Row &written,
                                                     std::optional<int> changed)
{
    Relisted relisted;
    // Another computer most often posts its own gifts, to this batch or another, and leaves these alone:
    // while the rows the lines list stand as listed, only the gifts numbered past them are read. A correction
    // made here changed a listed row itself, so it reads the batch whole.
    if (!changed && m_listed && DigestBatchRows(m_batchRows, 0, m_listed->last) == m_listed->digest) {
        ListedRows listed = *m_listed;
        relisted.added = LinesOf(ReadGiftsPast(m_batchRows, listed), &written, m_grid.Entries());
        relisted.listed = listed;
        return relisted;
    }
    const BatchGifts now = ReadBatchGifts(m_parish, m_batchDate, m_loadedFund);
    relisted.listed = now.listed;
    const int listed = m_grid.Entries();
    const int writtenAt = changed.value_or(listed);
    const auto &gifts = now.gifts;
    // Most often nothing but this posting changed the batch: the grid then keeps its lines.
    bool same = static_cast<int>(gifts.size()) == (changed ? listed : listed + 1);
    for (int i = 0; same && i < static_cast<int>(gifts.size()); ++i) {
        const BatchGift &gift = gifts[static_cast<std::size_t>(i)];
        const BatchGridModel::Row &shown = i == writtenAt ? written : *m_grid.Entry(i);
        same = gift.bookmark == shown.bookmark && gift.entry == shown.entry;
    }
    if (same)
        return relisted;

    relisted.lines = LinesOf(now.gifts, &written);
    // Rows of their own, read only as a line is chosen, so the choice compares with the row as it then is.
    relisted.rows = OpenBatchRows(m_parish, m_batchDate, m_loadedFund);
    return relisted;
}

namespace {

// The refusals that say the chosen gift is no longer the one listed: no correction of it can ever be written.
bool GiftNoLongerAsListed(const db::EngineError &error)
{
    return error.Is(db::ErrorNumber::RecordChanged) || error.Is(db::ErrorNumber::RecordDeleted) ||
           error.Is(db::ErrorNumber::NoCurrentRecord) || error.Is(db::ErrorNumber::InvalidBookmark);
}

} // namespace

bool DonEntriesForm::LineAsChosen() const
{
    return m_chosen && !m_chosen->shown.Changed(m_envelBox) && !m_chosen->shown.Changed(m_amountBox) &&
           m_donorId == m_chosen->entry.familyId;
}

void DonEntriesForm::ShowBatchAsItStands()
{
    // What the line shows of that gift was read, not typed: none of it stays for Enter to post as a new gift.
    m_chosen.reset();
    ClearEntryLine();
    // The lines as a posting reads them, writing nothing. Should the read fail, the lines stay as they were
    // without their mark, so the next posting reads them again.
    m_listedMark.reset();
    m_listed.reset();
    try {
        BatchGifts now = RereadBatchGifts(m_parish, m_batchDate, m_loadedFund);
        std::vector<BatchGridModel::Row> lines = LinesOf(now.gifts, nullptr);
        m_batchRows = OpenBatchRows(m_parish, m_batchDate, m_loadedFund);
        m_grid.Reset(std::move(lines));
        m_listedMark = now.mark;
        m_listed = now.listed;
    } catch (const db::EngineError &) {
        // The refusal was told; the lines are read again by the next posting.
    }
    ShowLinesTotals();
    const QModelIndex blank = m_grid.index(m_grid.Entries(), 1);
    m_donGrid->setCurrentIndex(blank);
    m_donGrid->scrollTo(blank);
    m_envelBox->setFocus();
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
        m_chosen = Chosen{row, entry->bookmark, entry->entry, {}};
        m_amountBox->setText(entry->entry.amount.ToText(2));
        m_envelBox->setText(entry->entry.envelope.trimmed());
        m_chosen->shown.Note(m_amountBox, db::CurrencyValue(entry->entry.amount));
        m_chosen->shown.Note(m_envelBox, entry->entry.envelope);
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

void DonEntriesForm::EndEntry()
{
    m_chosen.reset();
    ClearEntryLine();
    const QModelIndex blank = m_grid.index(m_grid.Entries(), 1);
    m_donGrid->setCurrentIndex(blank);
    m_donGrid->scrollTo(blank);
    m_envelBox->setFocus();
}

void DonEntriesForm::SaveEntry()
{
    // A gift chosen to be looked at and left as the line showed it is no change: nothing is written.
    if (LineAsChosen()) {
        EndEntry();
        return;
    }
    // What the line shows of a chosen gift and was not typed over keeps its stored value: an amount of more
    // than two decimals, an envelope stored otherwise than the box shows it.
    const auto untyped = [this](const QLineEdit *box) { return m_chosen && !m_chosen->shown.Changed(box); };
    const std::optional<db::Currency> amount =
        untyped(m_amountBox) ? m_chosen->entry.amount : ui::ParseMoney(m_amountBox->text());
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
    entry.envelope =
        untyped(m_envelBox) ? m_chosen->entry.envelope : shared::FormatEnvelope(m_envelBox->text());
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
            ShowBatchAsItStands();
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
        // The lines are the batch as the posting left it: a gift the other computer posted, changed or
        // deleted meanwhile is listed as it stands, and the figures are the lines' own. The file's gifts are
        // read again only when something other than this window changed them since the lines were last read
        // (the mark moved): most often nothing did, and a posting then costs what it writes, whatever the
        // size of the batch. When something did, the lines' rows are compared by their digest, and while they
        // stand only the gifts past them are read.
        BatchGridModel::Row written;
        Relisted relisted;
        bool listedStands = false;
        std::optional<db::TableMark> mark;
        const auto begun = [&] { listedStands = m_listedMark && MarkGifts(m_parish) == *m_listedMark; };
        const auto relist = [&](std::optional<int> changed) {
            if (!listedStands)
                relisted = RelistBatch(written, changed);
            else if (const qint64 row = db::BookmarkRow(written.bookmark);
                     m_listed && !changed && row > m_listed->last) {
                // Nothing else wrote the gifts: the new row is the only one past the lines.
                ListedRows listed = *m_listed;
                listed.digest += DigestBatchRows(m_batchRows, listed.last, row);
                listed.last = row;
                relisted.listed = listed;
            }
            mark = MarkGifts(m_parish);
        };
        if (m_chosen) {
            m_batchRows.SetBookmark(m_chosen->bookmark);
            RequireGiftAsShown(m_batchRows, m_chosen->entry);
            written = BatchGridModel::MakeRow(entry, family->name, family->address, m_chosen->row,
                                              m_chosen->bookmark);
            ChangeEntry(m_parish, m_batchRows, entry, m_fundHasPledges,
                        {begun, [&] { relist(m_chosen->row); }});
        } else {
            const auto posted = [&] {
                written = BatchGridModel::MakeRow(entry, family->name, family->address, m_grid.Entries(),
                                                  m_batchRows.LastModified());
                relist(std::nullopt);
            };
            PostEntry(m_parish, m_batchRows, entry, m_fundHasPledges, {begun, posted});
        }
        if (mark)
            m_listedMark = mark;
        // A correction made while the lines stood leaves their digest unknown until they are read again.
        m_listed = relisted.listed;
        if (relisted.lines) {
            m_batchRows = std::move(relisted.rows);
            m_grid.Reset(std::move(*relisted.lines));
        } else if (!relisted.added.empty()) {
            for (BatchGridModel::Row &line : relisted.added)
                m_grid.Append(std::move(line));
        } else if (m_chosen)
            m_grid.Replace(m_chosen->row, std::move(written));
        else
            m_grid.Append(std::move(written));
        ShowLinesTotals();
    } catch (const db::EngineError &error) {
        services().boxes.Error(ui::WriteErrorText(error));
        if (m_chosen && GiftNoLongerAsListed(error)) {
            ShowBatchAsItStands();
            return;
        }
        // Refused for a file in use and the like: the line stays for Enter to try again, a chosen gift
        // still compared with the gift as it was listed.
        m_amountBox->setFocus();
        return;
    }
    EndEntry();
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
            services().boxes.Show(QStringLiteral("Unable to locate parishioner's record.") + m_state.gCR +
                                      QStringLiteral("Delete operation cancelled."),
                                  QStringLiteral("Delete"), ui::MsgIcon::Exclamation);
            ShowBatchAsItStands();
            return;
        }
        m_batchRows.SetBookmark(chosen.bookmark);
        RequireGiftAsShown(m_batchRows, chosen.entry);
        DeleteEntry(m_parish, m_batchRows, m_fundHasPledges);
    } catch (const db::EngineError &error) {
        services().boxes.Error(ui::WriteErrorText(error));
        // A gift no longer as listed is shown as it stands, and the line that showed it is cleared: the gift
        // the secretary meant to delete is never posted again by Enter. Refused for a file in use, the
        // choice stays for Delete to try again; Enter on it writes nothing.
        if (GiftNoLongerAsListed(error))
            ShowBatchAsItStands();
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
