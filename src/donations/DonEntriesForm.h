#pragma once

#include "db/Database.h"
#include "donations/rules/DonationBatch.h"
#include "shared/ModuleOpener.h"
#include "shared/RecordToolbar.h"
#include "ui/FormBase.h"
#include "ui/ShownTexts.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class Panel3D;
class ToolTipController;
} // namespace vestrel::ui

namespace vestrel::donations {

// The batch grid's rows: one per entry, then the blank row of a new entry. Each row keeps where its
// Donations row stands, so the entry chosen is the one changed or deleted.
class BatchGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    // An entry's cells are made from it when the view asks for them: a batch holds thousands of rows, and
    // few are ever on screen.
    struct Row
    {
        Donation entry;
        QString name;
        QString address;
        int number = 0; // the row's place when the batch was loaded or the entry posted
        QByteArray bookmark;
    };

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The cells of an entry: envelope, amount "#,###,##0.00" and three blanks, name, address, family, row.
    static Row MakeRow(const Donation &entry, const QString &name, const QString &address, int rowNumber,
                       const QByteArray &bookmark);
    void Reset(std::vector<Row> rows);
    // Inserts an entry just above the blank row.
    void Append(Row row);
    void Replace(int row, Row value);
    int Entries() const { return static_cast<int>(m_rows.size()); }
    // The sum of the entries' amounts, kept as they come and go.
    db::Currency Total() const { return m_total; }
    // The entry of a grid row; nothing on the blank row.
    const Row *Entry(int row) const;
    QString Cell(int row, int column) const;

private:
    std::vector<Row> m_rows;
    db::Currency m_total;
};

// "Donations": the envelope gifts of one collection typed into a batch of one date and one fund, every
// total kept in step. Written in files by behaviour: DonEntriesFormLayout (controls), DonEntriesFormBatch
// (loading, posting, changing and deleting), DonEntriesFormLookup (donor by envelope or name, the address
// panel), DonEntriesFormToolbar (toolbar commands, past year, tool tips and keys), DonEntriesOpener (the
// module's opener).
class DonEntriesForm : public ui::ModuleWindow, public ui::RecordWindow, private shared::ToolbarHost
{
    Q_OBJECT
public:
    DonEntriesForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~DonEntriesForm() override;

    // Opens Parishio.mdb of the data folder (made when missing) and loads this week's Sunday's batch of the
    // regular fund. A failure was shown; false then.
    bool Load();
    bool Loaded() const { return m_parish.IsOpen(); }

    // "New Parishioner" opens the family record form through this.
    void SetParFormOpener(std::function<void()> opener) { m_openParForm = std::move(opener); }
    // The Report button opens the donation report dialog on the folder shown through this.
    void SetReportOpener(std::function<void(const QString &PastDir)> opener);

    // The past-year picker's answer.
    void PutPastYear(const QString &pYear, const QString &pDir);
    // Loads the batch of the date box's date and BatchFund into the grid and the count and total boxes.
    void NewDateAndFund();
    // Posts the entry line: a new entry, or the change of the chosen one.
    void SaveEntry();

    // Commands.
    void DeleteClick();
    void CalendarClick();
    void FundsClick();
    void NotepadClick();
    void ReportClick();
    void PastYearClick();
    void CurrentYearClick();
    void HelpClick();
    void ExitForm();
    void NewParClick();
    void AcceptAddress();
    void CancelAddress();

    const QString &BatchFund() const { return m_batchFund; }
    bool ChangingEntry() const { return m_chosen.has_value(); }
    // An entry line not yet posted, or a donor's address being changed.
    bool EditPending() const override;
    bool FundHasPledges() const { return m_fundHasPledges; }
    const QString &SavedPastYear() const { return m_savedPastYear; }
    const QString &SavedPastDir() const { return m_savedPastDir; }
    const db::Database &ParishDb() const { return m_parish; }
    const BatchGridModel &Grid() const { return m_grid; }
    std::optional<int> DonorId() const { return m_donorId; }

signals:
    // The form has closed; whoever opened it brings the main panel back.
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void ExitRequested() override { ExitForm(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The entry chosen in the grid: its grid row, the Donations row it stands for, and what the entry line's
    // envelope and amount boxes showed of it.
    struct Chosen
    {
        int row = 0;
        QByteArray bookmark;
        Donation entry;
        ui::ShownTexts shown;
    };

    // Layout.
    void BuildForm();
    void BuildToolbar();
    void BuildEntryLine();
    void BuildAddressPanel();
    // The window holds no record mode: its toolbar gives no focus on a hover, so never asks.
    ui::RecordMode ToolbarMode() const override { return ui::ViewMode; }
    void RunTool(shared::ToolCommand command) override;
    // Places the toolbar's boxes and buttons for a width; the toolbar's height.
    int LayoutToolbar(int width);
    void LayoutEntryLine(int width);

    // Batch.
    // A failure is shown, followed by `stillOpen` (what stays in use instead) when given.
    bool OpenParish(const QString &path, bool createMissing, const QString &stillOpen = QString());
    void FillFundList();
    void ShowBatchFund();
    void StartOnSunday(const QDate &sunday);
    QString WorkingYear() const;
    void ChooseRow(int row);
    void ClearEntryLine();
    // The change state ends and the line is cleared, ready for the next envelope on the blank row.
    void EndEntry();
    // The count and total boxes show those of the lines the grid lists.
    void ShowLinesTotals();
    // The batch's gifts as the file holds them once a posting wrote `written` (a new line, or the change of
    // grid row `changed`), read inside the posting's transaction, and the lines' rows as they then stand.
    // When the lines still stand as listed and the posting is a new line: the lines of the gifts numbered
    // past them, this posting's among them. Else, when anything but this posting changed the batch since it
    // was listed: every line afresh, and rows to post against that hold them all.
    struct Relisted
    {
        std::vector<BatchGridModel::Row> added;
        std::optional<std::vector<BatchGridModel::Row>> lines;
        db::Recordset rows;
        std::optional<ListedRows> listed;
    };
    Relisted RelistBatch(const BatchGridModel::Row &written, std::optional<int> changed);
    // The lines of the gifts read, numbered from `first`: a line already listed (when they are the whole
    // batch), or `written`, keeps its family's name where the family is the same; the others are looked up.
    std::vector<BatchGridModel::Row> LinesOf(const std::vector<BatchGift> &gifts,
                                             const BatchGridModel::Row *written, int first = 0) const;
    // The chosen gift as the entry line showed it: nothing typed over it, its family still the line's.
    bool LineAsChosen() const;
    // After a refusal that says the chosen gift (or its family) is no longer as listed: the lines are read
    // again and the entry line is cleared, so no key posts what the line showed of that gift.
    void ShowBatchAsItStands();
    bool BatchOnScreen();
    void RefuseDate();
    void DateBoxEnter();
    void DateBoxDown();
    bool DateBoxLeaves();
    void FundListLeaves();

    // Lookup.
    void EnvelopeLeaves();
    void ShowDonor(const Donor &donor);
    void ForgetDonor();
    void NameBoxEntered();
    // The name list's entry that Enter answers; -1 when none does. An entry holds its family's ID and, in
    // kDonorNameRole, the bare name a typed name is matched against.
    int NameListEntry() const;
    static constexpr int kDonorNameRole = Qt::UserRole + 1;
    void ChooseName(int index);
    void NameListLeaves();
    void OpenAddressPanel();
    bool AddressKey(int index, QKeyEvent *key);
    bool EntryKey(QObject *watched, QKeyEvent *key);

    startup::AppState &m_state;
    db::Database m_parish;
    QString m_parishPath;
    BatchGridModel m_grid;
    db::Recordset m_batchRows;
    // The file's gifts as the lines were last read or posted to (MarkGifts): while a posting finds the same
    // mark, nothing but this window changed them, and the lines need not be read again.
    std::optional<db::TableMark> m_listedMark;
    // The lines' rows as they stood when last read or posted to; nothing when not known (a correction made
    // since), and a posting then reads the batch whole once the mark moved.
    std::optional<ListedRows> m_listed;
    // The date and fund of the batch the grid shows: a posting goes to these, never to what the boxes show.
    QDate m_batchDate;
    QString m_loadedFund;
    QString m_batchFund = kRegularFund;
    bool m_fundHasPledges = false;
    QString m_lastDateText;
    QString m_lastFundName;
    QString m_savedPastYear;
    QString m_savedPastDir;
    std::optional<Chosen> m_chosen;
    std::optional<int> m_donorId;
    bool m_nameListMove = false;
    std::function<void()> m_openParForm;
    std::function<void(const QString &PastDir)> m_openReports;

    QLineEdit *m_dateBox = nullptr;
    QComboBox *m_fundBox = nullptr;
    QLineEdit *m_entryNo = nullptr;
    QLineEdit *m_entryTotal = nullptr;
    QLabel *m_fundCode = nullptr;
    QLabel *m_lblPastFiles = nullptr;
    shared::RecordToolbar *m_toolbar = nullptr;
    std::array<ui::Panel3D *, 4> m_toolPanels{};
    std::array<QLabel *, 4> m_entryCaptions{};
    QWidget *m_tipBox = nullptr;
    QWidget *m_headers = nullptr;
    QTableView *m_donGrid = nullptr;
    QWidget *m_entryLine = nullptr;
    QLineEdit *m_envelBox = nullptr;
    QLineEdit *m_amountBox = nullptr;
    QLineEdit *m_donName = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLineEdit *m_donAddress = nullptr;
    QPushButton *m_newParButton = nullptr;
    QWidget *m_addressPanel = nullptr;
    std::array<QLineEdit *, 9> m_addressBoxes{};
    // The family's address as the panel showed it: what its save compares the family's row with.
    FamilyAddress m_addressShown;
    ui::ToolTipController *m_tips = nullptr;
};

// What the donation form needs of the main window it opens in.
struct DonEntriesHost : shared::WindowHost
{
    // The family record form's opener, for "New Parishioner".
    std::function<void()> openParForm;
    // The donation report dialog's opener, for the Report button: the past-year folder shown, or empty.
    std::function<void(const QString &PastDir)> openReports;
};

// The opener of the one donation form for the main window's dispatcher (shared::MakeModuleOpener,
// DonEntriesOpener.cpp): an open form is brought forward as it is, with the focus in its envelope box.
std::function<void()> MakeDonEntriesOpener(startup::AppState &state, const ui::Services &services,
                                           DonEntriesHost host);

} // namespace vestrel::donations
