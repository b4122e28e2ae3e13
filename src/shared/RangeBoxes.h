#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace vestrel::shared {

// The From and To boxes of a report dialog and their keys, the same in every dialog: a printable key typed
// with the caret at the start replaces the box and begins with a capital; Enter and a double-click do the
// dialog's step; entering a box highlights it, leaving it asks the dialog, and a refused leave takes the
// focus back. The dialog says what each step does.
class RangeBoxes : public QObject
{
public:
    struct Steps
    {
        // Whether the boxes may be entered at all; false when the dialog has refused and moved the focus.
        std::function<bool()> mayEnter;
        std::function<void()> enterStart;
        std::function<void()> enterFinish;
        // Leaving a box: false keeps the user in it.
        std::function<bool()> leaveStart;
        std::function<bool()> leaveFinish;
        std::function<void()> doubleClickStart;
        std::function<void()> doubleClickFinish;
        // The field kind the highlight shows the form's buttons for.
        QString fieldKind = QStringLiteral("E");
        // False while the From box has no keys or highlight of its own (it then takes typing as any box).
        std::function<bool()> startKeys;
    };

    RangeBoxes(QWidget *form, QLineEdit *start, QLineEdit *finish, Steps steps);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    QLineEdit *m_start;
    QLineEdit *m_finish;
    Steps m_steps;
};

} // namespace vestrel::shared
