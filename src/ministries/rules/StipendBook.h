#pragma once

#include "datastore/KeptRows.h"
#include "db/Currency.h"
#include "db/Database.h"

#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace vestrel::ministries {

// The refusal of a new row when every ID up to 32767 is held, naming the table ("Mass").
QString NoIdLeftText(const QString &table);

// The stipend bookkeeping of Applican.mdb: which stipend a mass fulfils (`Mass`.`Stipend ID`) and how many of
// a stipend's paid masses are not yet scheduled (`Stipend`.`UnScheduled`), kept in step as masses are linked,
// moved, deleted and as stipends change. Each call runs in one workspace transaction: it writes everything
// or, on an error (thrown as db::EngineError, the calls' own refusals as 3021), nothing. No transaction may
// be open when a call starts. The placeholder rows (`ID` 0) are never linked, counted, changed or deleted.
// `UnScheduled` has no floor: a fourth mass on a stipend of three takes it to -1. A stipend whose `Masses` is
// Null has no count: its `UnScheduled` is Null and a mass linked or let go leaves it so, as it leaves any
// Null `UnScheduled`; once `Masses` is given, `UnScheduled` is counted from the masses linked to it.
class StipendBook
{
public:
    explicit StipendBook(db::Database applicant);

    // The `ID` a new mass or stipend takes: the highest plus one, once the highest is taken the lowest free
    // one (shared::FreeIds); nothing when every one up to 32767 is held.
    std::optional<int> NextMassId() const;
    std::optional<int> NextStipendId() const;

    // What a saved mass row must hold; writeRow of AcceptMass assigns it to the pending row.
    struct MassRow
    {
        int id = 0;          // the new mass's ID when adding; the edited mass's otherwise
        bool adding = false; // write `ID`
        bool relink = false; // write `Stipend ID` (stipendId, Null for nothing); else the row keeps its own
        std::optional<int> stipendId;
    };

    // Accept of the mass form. massId is the mass being edited, nothing while one is added (it takes
    // NextMassId, refused when none is free). chosenStipend is the stipend chosen for the mass while it was
    // edited, nothing when none was: only a chosen stipend links, so a number a mass once showed never links
    // it to the stipend that took that number since. A link of the mass that names no stipend any more counts
    // as none and is cleared. When the chosen stipend is not the one the mass is linked to, the chosen one
    // (which must exist) has one unscheduled mass less and the old one one more. Then writeRow writes the
    // mass row with what MassRow says (the form's data control: assign, then update); a failure there undoes
    // the counts as well. Returns what was written.
    MassRow AcceptMass(std::optional<int> massId, std::optional<int> chosenStipend,
                       const std::function<void(const MassRow &)> &writeRow);

    // Links a mass to a stipend, or moves it from the stipend it had (as AcceptMass does), writing the
    // mass's `Stipend ID` itself.
    void LinkMass(int massId, int stipendId);
    // Takes a mass off its stipend (`Stipend ID` Null); the stipend gets its unscheduled mass back.
    void UnlinkMass(int massId);
    // Deletes a mass; the stipend it was linked to, when it still exists, gets one unscheduled mass back.
    // Given the recordset a window shows it through, standing on it, the mass is deleted only as shown.
    void DeleteMass(int massId, db::Recordset *shown = nullptr);

    // What a saved stipend row must hold; writeRow of AcceptStipend assigns it to the pending row.
    struct StipendRow
    {
        int id = 0;                     // the new stipend's ID when adding; the edited stipend's otherwise
        bool adding = false;            // write `ID`
        std::optional<int> masses;      // `Masses` as typed, nothing for an empty box (Null)
        bool recount = false;           // `Masses` changes (or a new stipend has some): write `UnScheduled`
        std::optional<int> unscheduled; // `UnScheduled` then, nothing for Null
    };

    // Accept of the stipend window. stipendId is the stipend being edited, nothing while one is added (it
    // takes NextStipendId, refused when none is free, and starts with all its masses unscheduled). An edit
    // that changes `Masses` moves `UnScheduled` by as much (3 -> 5 adds two; see UnscheduledAfter); one that
    // leaves it as stored leaves `UnScheduled` alone. Then writeRow writes the stipend row (the form's data
    // control); a failure there writes nothing. Returns what was written.
    StipendRow AcceptStipend(std::optional<int> stipendId, std::optional<int> masses,
                             const std::function<void(const StipendRow &)> &writeRow);
    // Changes a stipend's `Masses` (nothing: Null), moving `UnScheduled` with it.
    void ChangeMasses(int stipendId, std::optional<int> masses);
    // Deletes a stipend and unlinks its masses (`Stipend ID` Null; their intention text stays), so a new
    // stipend that takes its `ID` starts with none. Returns the number of masses unlinked. Given the
    // recordset a window shows it through, standing on it, the stipend is deleted only as shown.
    int DeleteStipend(int stipendId, db::Recordset *shown = nullptr);

    // What follows a change of `Mass` or `Stipend` that another writer made (the table browser, bulk edit),
    // run inside that writer's transaction once its rows are written; the calls above follow the same rules.
    // A mass linked to `stipendId` (nothing for Null) was deleted: the stipend, when it exists and is no
    // placeholder, has one unscheduled mass more.
    void MassDeleted(std::optional<int> stipendId) const;
    // A stipend was deleted: its masses are unlinked (`Stipend ID` Null). Returns the masses unlinked; the
    // placeholder has none.
    int StipendDeleted(int stipendId) const;
    // A stipend's `Masses` changed (nothing: Null): `UnScheduled` follows it as UnscheduledAfter says.
    void MassesChanged(int stipendId, std::optional<int> before, std::optional<int> after) const;

    // The stipend window's totals: the stipends less the placeholder, the sum of `Stipend Paid` (exact),
    // of `Masses` and of `UnScheduled`; Null fields add nothing.
    struct Totals
    {
        int records = 0;
        db::Currency paid;
        qint64 masses = 0;
        qint64 unscheduled = 0;
    };
    Totals StipendTotals() const;

    // What the applicant file keeps for the administration tools: the placeholder mass and the blank
    // stipend; each stipend's `UnScheduled`, counted from its masses; and the mass's link to its stipend.
    static std::vector<datastore::KeptRows> KeptRows();
    static std::vector<datastore::DerivedField> DerivedFields();
    static std::vector<datastore::LinkField> LinkFields();

private:
    // One unscheduled mass more (+1) or less (-1) for a stipend that keeps a count; false when it does not
    // exist.
    bool MoveUnscheduled(int stipendId, int by) const;
    // A stipend's `UnScheduled` once its `Masses` went from `before` to `after` (nothing: Null), the count
    // being `unscheduled`: moved by as much while all three are known; counted from the masses linked to the
    // stipend when the old count or the old `Masses` was Null; Null while `Masses` is, which leaves nothing
    // to count.
    std::optional<int> UnscheduledAfter(int stipendId, std::optional<int> unscheduled,
                                        std::optional<int> before, std::optional<int> after) const;
    // The `Stipend ID` of a mass (nothing for Null); 3021 when there is no such mass.
    std::optional<int> StipendOfMass(int massId) const;

    db::Database m_db;
};

} // namespace vestrel::ministries
