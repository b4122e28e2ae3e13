/*
 * Pushes a wait cursor onto Qt's override stack on construction; Restore or the destructor pops it
 * once, and m_active stops a second pop of someone else's override.
 */
#include "ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace vestrel::ui {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    Restore();
}

void BusyCursor::Restore()
{
    if (!m_active)
        return;
    m_active = false;
    QApplication::restoreOverrideCursor();
}

bool BusyCursor::Active()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace vestrel::ui
