/*
 * Builds, on the first call, the entry tables for the stipend window's boxes. Each box gets one
 * text control and one move entry, with a down step to the next box and an up step to the one
 * before it.
 */
#include "ministries/rules/StipendEntry.h"

#include "ui/ControlArray.h"

namespace vestrel::ministries {

using namespace stipend;

const shared::FieldEntryTables &StipendEntry()
{
    // The lambda runs only once, so every call returns the same tables.
    static const shared::FieldEntryTables tables = [] {
        shared::FieldEntryTables entry;
        const auto box = [](int i) { return ui::ArrayName(QStringLiteral("txtStipend"), i); };
        for (int i = 0; i < kBoxes; ++i) {
            shared::EntryControl control{box(i)};
            control.code = i;
            control.controlType = QStringLiteral("T");
            control.firstKey =
                TakesText(i) ? shared::FirstKey::CapitalAccentAtEnd : shared::FirstKey::AccentAtEnd;
            if (i == kPaymentDate) {
                control.kind = shared::EntryKind::Date;
                control.calendarField = 1;
            }
            entry.controls.push_back(control);
            // kMasses is the last box and has no next one, so its down step accepts instead.
            const shared::Step down = i + 1 < kBoxes ? shared::Go(box(i + 1)) : shared::AcceptStep();
            // On kIntention, the first box, the up step stays put.
            const shared::Step up = i > 0 ? shared::Go(box(i - 1)) : shared::Stay();
            entry.moves.push_back({box(i), down, up, std::nullopt, false});
        }
        entry.firstKeyCaret = ui::Caret::Unselected;
        return entry;
    }();
    return tables;
}

} // namespace vestrel::ministries
