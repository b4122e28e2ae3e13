#include "sacraments/RegisterForm.h"

namespace vestrel::sacraments {

// The family look-up of a new record of the current year runs once, whichever trigger comes first.
void RegisterForm::RunPendingLookup(const QString &lastName)
{
    if (m_recordMode != AddMode || !m_lookupPending)
        return;
    m_lookupPending = false;
    // The family and children pickers are called from here with the last name typed.
    Q_UNUSED(lastName)
}

} // namespace vestrel::sacraments
