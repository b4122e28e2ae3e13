#include "sacraments/RegisterForm.h"

namespace vestrel::sacraments {

// The family look-up of a new record of the current year runs once, whichever trigger comes first: Down
// or Enter in the Last Name box, a name taken from the last-name list, and on the first eucharist form the
// Father box getting the focus. The look-up itself (family and children pickers, given the last name typed)
// comes with family linking; it clears LookupPending when it has run.
void RegisterForm::RunPendingLookup(const QString &lastName)
{
    if (m_recordMode != AddMode || !m_lookupPending)
        return;
    Q_UNUSED(lastName)
}

} // namespace vestrel::sacraments
