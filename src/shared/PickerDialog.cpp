/*
 * Answers each use once however often it closes; every call still unloads.
 */
#include "shared/PickerDialog.h"

namespace vestrel::shared {

void PickerDialog::Finish(const std::function<void()> &answer, int result)
{
    if (!m_answered) {
        m_answered = true;
        answer();
    }
    Unload(result);
}

} // namespace vestrel::shared
