/*
 * Sets five church fields of an AppState to fixed values and leaves every other member untouched.
 */
#include "support/ChurchDefaults.h"

#include "startup/AppState.h"

namespace vestrel::test {

void SetChurchDefaults(startup::AppState &state)
{
    state.gChurchName = QStringLiteral("St. Anne");
    state.gChurchCity = QStringLiteral("Kingston");
    state.gChurchProv = QStringLiteral("ON");
    state.gChurchReligion = QStringLiteral("Catholic");
    state.gChurchPhone = QStringLiteral("(613) 555-0100");
}

} // namespace vestrel::test
