/*
 * Keeps each mass's link to a stipend (`Mass`.`Stipend ID`) and each stipend's `UnScheduled` count
 * in step in the applicant database. Each public operation opens a db::Transaction and reads the
 * current link or count. It then moves counts through MoveUnscheduled or recounts them through
 * UnscheduledAfter, and writes the row through the caller's writeRow or its own SQL. Commit comes
 * last, so a throw leaves nothing written. MassDeleted, StipendDeleted and MassesChanged do the
 * same follow-up work without opening a transaction, for writers that already hold one. New IDs
 * come from shared::FreeIds, and ID 0 is refused or skipped throughout.
 */
#include "ministries/rules/StipendBook.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/rules/RecordTraits.h"

namespace vestrel::ministries {

namespace {

const QString kMass = QStringLiteral("Mass");
const QString kStipend = QStringLiteral("Stipend");

// The one refusal text for the blank stipend, used by AcceptStipend, DeleteStipend and the
// kept-rows refusal.
QString BlankStipendText()
{
    return QStringLiteral("The blank stipend is no stipend.");
}

// A call's refusal of a row that is not there (or is the placeholder).
[[noreturn]] void NoRecord(const QString &what)
{
    throw db::EngineError(db::ErrorNumber::NoCurrentRecord, what);
}

std::optional<int> NextId(const db::Database &db, const QString &table)
{
    return shared::FreeIds(db, table).Next();
}

// NumericOverflow carries the table-naming text when no ID is free.
int TakeNextId(const db::Database &db, const QString &table)
{
    const std::optional<int> id = NextId(db, table);
    if (!id)
        throw db::EngineError(db::ErrorNumber::NumericOverflow, NoIdLeftText(table));
    return *id;
}

// The stipend's row, open for reading or editing; Eof when there is none.
db::Recordset StipendRecord(const db::Database &db, int stipendId)
{
    // The ID is an int formatted into the SQL; a Dynaset so the result can be edited in place.
    return db.OpenRecordset(QStringLiteral("Select * From Stipend Where ID = %1").arg(stipendId),
                            db::RecordsetType::Dynaset);
}

// Turns a Null field into nothing, so the count rules can tell Null apart from 0.
std::optional<int> IntOrNull(const db::FieldValue &field)
{
    return field.IsNull() ? std::nullopt : std::optional<int>(field.ToInt());
}

// Nothing becomes a null QVariant, which writes Null into the field.
QVariant ValueOf(std::optional<int> value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

QString NoIdLeftText(const QString &table)
{
    return shared::NoIdLeftText(table);
}

StipendBook::StipendBook(db::Database applicant) : m_db(std::move(applicant)) {}

std::optional<int> StipendBook::NextMassId() const
{
    return NextId(m_db, kMass);
}

std::optional<int> StipendBook::NextStipendId() const
{
    return NextId(m_db, kStipend);
}

std::optional<int> StipendBook::StipendOfMass(int massId) const
{
    // The placeholder mass is refused before any query runs.
    if (massId == 0)
        NoRecord(QStringLiteral("The blank mass is no mass of the schedule."));
    const db::Recordset mass =
        m_db.OpenRecordset(QStringLiteral("Select [Stipend ID] From Mass Where ID = %1").arg(massId),
                           db::RecordsetType::Snapshot);
    if (mass.Eof())
        NoRecord(QStringLiteral("Mass %1 is no longer in the schedule.").arg(massId));
    // Field 0 is the only selected column, `Stipend ID`.
    const db::FieldValue stipend = mass.Field(0);
    // A link to the placeholder counts as none.
    if (stipend.IsNull() || stipend.ToInt() == 0)
        return std::nullopt;
    return stipend.ToInt();
}

bool StipendBook::MoveUnscheduled(int stipendId, int by) const
{
    // The placeholder stipend answers as a missing one.
    if (stipendId == 0)
        return false;
    db::Recordset stipend = StipendRecord(m_db, stipendId);
    if (stipend.Eof())
        return false;
    // A count never kept is not begun from nothing by a mass.
    if (stipend[QStringLiteral("UnScheduled")].IsNull() || stipend[QStringLiteral("Masses")].IsNull())
        return true;
    stipend.Edit();
    // No floor: with UnScheduled 0 and by -1 it becomes -1.
    stipend[QStringLiteral("UnScheduled")] = stipend[QStringLiteral("UnScheduled")].ToInt() + by;
    stipend.Update();
    return true;
}

std::optional<int> StipendBook::UnscheduledAfter(int stipendId, std::optional<int> unscheduled,
                                                 std::optional<int> before, std::optional<int> after) const
{
    // Null `Masses` afterwards means the count is Null too.
    if (!after)
        return std::nullopt;
    // With all three known the count moves by the change: unscheduled 2, before 3, after 5 gives
    // 4.
    if (unscheduled && before)
        return *unscheduled + *after - *before;
    // Otherwise the count is rebuilt from the links: after 5 with 2 masses linked gives 3.
    const db::Recordset linked =
        m_db.OpenRecordset(QStringLiteral("Select Count(*) From Mass Where [Stipend ID] = %1").arg(stipendId),
                           db::RecordsetType::Snapshot);
    return *after - linked.Field(0).ToInt();
}

StipendBook::MassRow StipendBook::AcceptMass(std::optional<int> massId, std::optional<int> chosenStipend,
                                             const std::function<void(const MassRow &)> &writeRow)
{
    // Stipend 0 is treated as no choice, so the placeholder is never linked.
    if (chosenStipend == 0)
        chosenStipend.reset();
    // The transaction opens before the link is read, so the counts and the mass row commit or fail
    // together.
    db::Transaction transaction;
    MassRow row;
    std::optional<int> linked;
    if (massId) {
        row.id = *massId;
        linked = StipendOfMass(*massId);
        // A dangling link is dropped: relink with no stipendId writes Null unless a chosen stipend
        // replaces it below.
        if (linked && StipendRecord(m_db, *linked).Eof()) {
            linked.reset();
            row.relink = true;
        }
    } else {
        row.id = TakeNextId(m_db, kMass);
        row.adding = true;
    }
    // Choosing the stipend the mass already has moves no counts. Example: linked to 7, chosen 9
    // gives 9 one unscheduled less and 7 one more.
    if (chosenStipend && chosenStipend != linked) {
        // MoveUnscheduled returns false only for a missing stipend, so a stipend deleted meanwhile
        // is refused here.
        if (!MoveUnscheduled(*chosenStipend, -1))
            NoRecord(QStringLiteral("The stipend chosen for this mass has been deleted."));
        // The old stipend's result is ignored: a missing one simply gets no count back.
        if (linked)
            MoveUnscheduled(*linked, +1);
        row.relink = true;
        row.stipendId = chosenStipend;
    }
    // writeRow runs inside the transaction; a throw from it skips Commit and undoes the counts.
    writeRow(row);
    transaction.Commit();
    return row;
}

void StipendBook::LinkMass(int massId, int stipendId)
{
    // The SQL writes only on relink; a mass already on this stipend is left as it is.
    AcceptMass(massId, stipendId, [this](const MassRow &row) {
        if (row.relink)
            m_db.Execute(QStringLiteral("Update Mass Set [Stipend ID] = %1 Where ID = %2")
                             .arg(row.stipendId ? QString::number(*row.stipendId) : QStringLiteral("Null"))
                             .arg(row.id),
                         db::FailOnError);
    });
}

void StipendBook::UnlinkMass(int massId)
{
    db::Transaction transaction;
    const std::optional<int> linked = StipendOfMass(massId);
    // No link means nothing to do; returning leaves the transaction uncommitted.
    if (!linked)
        return;
    m_db.Execute(QStringLiteral("Update Mass Set [Stipend ID] = Null Where ID = %1").arg(massId),
                 db::FailOnError);
    MoveUnscheduled(*linked, +1);
    transaction.Commit();
}

void StipendBook::DeleteMass(int massId, db::Recordset *shown)
{
    db::Transaction transaction;
    // The link is read before the deletion, since the mass row is gone afterwards.
    const std::optional<int> linked = StipendOfMass(massId);
    if (shown)
        shown->Delete();
    else
        m_db.Execute(QStringLiteral("Delete From Mass Where ID = %1").arg(massId), db::FailOnError);
    MassDeleted(linked);
    transaction.Commit();
}

void StipendBook::MassDeleted(std::optional<int> stipendId) const
{
    if (stipendId)
        MoveUnscheduled(*stipendId, +1);
}

StipendBook::StipendRow StipendBook::AcceptStipend(std::optional<int> stipendId, std::optional<int> masses,
                                                   const std::function<void(const StipendRow &)> &writeRow)
{
    // `stipendId == 0` is false for nothing, so an add still passes this check.
    if (stipendId == 0)
        NoRecord(BlankStipendText());
    db::Transaction transaction;
    StipendRow row;
    row.masses = masses;
    if (stipendId) {
        const db::Recordset stored = StipendRecord(m_db, *stipendId);
        if (stored.Eof())
            NoRecord(QStringLiteral("Stipend %1 has been deleted.").arg(*stipendId));
        row.id = *stipendId;
        const std::optional<int> before = IntOrNull(stored.Field(QStringLiteral("Masses")));
        // Any change counts, including Null to a number or back.
        row.recount = masses != before;
        row.unscheduled = IntOrNull(stored.Field(QStringLiteral("UnScheduled")));
        if (row.recount)
            row.unscheduled = UnscheduledAfter(row.id, row.unscheduled, before, masses);
    } else {
        row.id = TakeNextId(m_db, kStipend);
        row.adding = true;
        // A new stipend starts with all its masses unscheduled; empty `Masses` leaves both Null
        // and writes no count.
        row.recount = masses.has_value();
        row.unscheduled = masses;
    }
    writeRow(row);
    transaction.Commit();
    return row;
}

void StipendBook::ChangeMasses(int stipendId, std::optional<int> masses)
{
    AcceptStipend(stipendId, masses, [this](const StipendRow &row) {
        // Nothing is written unless `Masses` changed.
        if (!row.recount)
            return;
        db::Recordset stipend = StipendRecord(m_db, row.id);
        stipend.Edit();
        stipend[QStringLiteral("Masses")] = ValueOf(row.masses);
        stipend[QStringLiteral("UnScheduled")] = ValueOf(row.unscheduled);
        stipend.Update();
    });
}

int StipendBook::DeleteStipend(int stipendId, db::Recordset *shown)
{
    if (stipendId == 0)
        NoRecord(BlankStipendText());
    db::Transaction transaction;
    // Masses are unlinked before the stipend row goes; the count returned comes from that Update.
    const int unlinked = StipendDeleted(stipendId);
    if (shown)
        shown->Delete();
    else
        m_db.Execute(QStringLiteral("Delete From Stipend Where ID = %1").arg(stipendId), db::FailOnError);
    transaction.Commit();
    return unlinked;
}

int StipendBook::StipendDeleted(int stipendId) const
{
    if (stipendId == 0)
        return 0;
    m_db.Execute(QStringLiteral("Update Mass Set [Stipend ID] = Null Where [Stipend ID] = %1").arg(stipendId),
                 db::FailOnError);
    // RecordsAffected reports the Update just executed, which is the number of masses unlinked.
    return m_db.RecordsAffected();
}

void StipendBook::MassesChanged(int stipendId, std::optional<int> before, std::optional<int> after) const
{
    // An unchanged `Masses` or the placeholder stipend changes nothing.
    if (before == after || stipendId == 0)
        return;
    db::Recordset stipend = StipendRecord(m_db, stipendId);
    if (stipend.Eof())
        return;
    const std::optional<int> unscheduled = IntOrNull(stipend[QStringLiteral("UnScheduled")]);
    const std::optional<int> counted = UnscheduledAfter(stipendId, unscheduled, before, after);
    // An edit is skipped when the recount gives the stored value.
    if (counted == unscheduled)
        return;
    stipend.Edit();
    stipend[QStringLiteral("UnScheduled")] = ValueOf(counted);
    stipend.Update();
}

std::vector<datastore::KeptRows> StipendBook::KeptRows()
{
    datastore::KeptRows stipend = datastore::PlaceholderKept(QStringLiteral("Stipend"));
    // Every row the kept Stipend entry covers is refused with the blank-stipend text.
    stipend.refusal = [](const datastore::RowFields &) { return BlankStipendText(); };
    return {datastore::PlaceholderKept(QStringLiteral("Mass")), stipend};
}

std::vector<datastore::DerivedField> StipendBook::DerivedFields()
{
    return {{QStringLiteral("Stipend"), QStringLiteral("UnScheduled"),
             QStringLiteral("UnScheduled is counted from the masses linked to the stipend.")}};
}

std::vector<datastore::LinkField> StipendBook::LinkFields()
{
    return {{QStringLiteral("Mass"), QStringLiteral("Stipend ID")}};
}

StipendBook::Totals StipendBook::StipendTotals() const
{
    const db::Recordset sums = m_db.OpenRecordset(
        QStringLiteral("Select Count(*) as nRows, Sum([Stipend Paid]) as nAmount, Sum(Masses) as nMass, "
                       "Sum(UnScheduled) as nSched From Stipend"),
        db::RecordsetType::Snapshot);
    Totals totals;
    // The placeholder row is taken off the count, with a floor at zero: 5 rows give 4, an empty
    // table gives 0.
    totals.records = std::max(0, sums.Field(QStringLiteral("nRows")).ToInt() - 1);
    totals.paid = sums.Field(QStringLiteral("nAmount")).ToCurrency();
    totals.masses = sums.Field(QStringLiteral("nMass")).ToLongLong();
    totals.unscheduled = sums.Field(QStringLiteral("nSched")).ToLongLong();
    return totals;
}

} // namespace vestrel::ministries
