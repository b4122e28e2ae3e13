#pragma once

#include "shared/rules/FieldEntry.h"

namespace vestrel::ministries {

namespace stipend {

// The stipend window's boxes `txtStipend(0)` to `txtStipend(4)`, in entry order.
enum Box : int { kIntention, kRequestedBy, kPaid, kPaymentDate, kMasses, kBoxes };

// The intention and who requested it are names: in capitals from the start, with special characters.
inline bool TakesText(int box)
{
    return box == kIntention || box == kRequestedBy;
}

} // namespace stipend

// The five boxes in entry order: Down, Enter and Tab go on, Up and Shift+Tab back, and the last box accepts
// the stipend (Tab stops at Accept). A name starts afresh, in capitals, when typed from the start; a
// selected text is typed over as it is.
const shared::FieldEntryTables &StipendEntry();

} // namespace vestrel::ministries
