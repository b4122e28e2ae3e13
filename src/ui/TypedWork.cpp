#include "ui/TypedWork.h"

#include <QLineEdit>

namespace vestrel::ui {

TypedWork::TypedWork(QWidget *window) : QObject(window)
{
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        Watch(box);
}

void TypedWork::Watch(QLineEdit *box)
{
    // textEdited, unlike textChanged, comes from the user alone.
    connect(box, &QLineEdit::textEdited, this, [this] { m_pending = true; });
}

} // namespace vestrel::ui
