#include "ui/MessageBoxes.h"

#include "ui/TitleWidth.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vestrel::ui {

namespace {

QMessageBox::Icon QtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Stop:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgAnswer QtMessageBoxes::Show(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    // Over the window the user works in, so that its window manager gives the keys back to that window when
    // the box closes (a box standing on the main window hands them to the main window instead).
    QPointer<QWidget> parent = QApplication::activeWindow();
    if (!parent || !parent->isVisible())
        parent = m_parent;
    // Messages join lines with a carriage return; names typed by users are never read as markup.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Held by a guarded pointer: a window closed by other work while the box waits takes the box with it.
    QPointer<QMessageBox> box = new QMessageBox(QtIcon(icon), title, shown, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    switch (buttons) {
    case MsgButtons::OK:
        ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setEscapeButton(ok);
        break;
    case MsgButtons::OKCancel:
        ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
        break;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        yes = box->addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box->addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box->setEscapeButton(no);
        break;
    case MsgButtons::YesNoCancel:
        yes = box->addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box->addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
        break;
    }
    // The first button is the default, as in Windows message boxes, unless the question says otherwise.
    box->setDefaultButton(buttons == MsgButtons::YesNoDefaultNo ? no : ok ? ok : yes);
    // At least as wide as its title: the box sizes itself to its text, and a window manager's title bar
    // would cut a longer title. The button row spans the box, so its least width widens the whole box.
    if (auto *row = box->findChild<QDialogButtonBox *>()) {
        const QMargins margins = box->layout() ? box->layout()->contentsMargins() : QMargins();
        row->setMinimumWidth(TitleFitWidth(title) - margins.left() - margins.right());
    }
    // A box asks for the user's answer, so it shows the normal pointer even while long work has the
    // hourglass.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box->exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    const QAbstractButton *clicked = box ? box->clickedButton() : nullptr;
    MsgAnswer answer = buttons == MsgButtons::OK                                                ? MsgAnswer::OK
                       : buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo ? MsgAnswer::No
                                                                                                : MsgAnswer::Cancel;
    if (clicked && clicked == ok)
        answer = MsgAnswer::OK;
    else if (clicked && clicked == yes)
        answer = MsgAnswer::Yes;
    else if (clicked && clicked == no)
        answer = MsgAnswer::No;
    delete box.data();
    // The keys go back to the window the box stood on; without a window manager nobody else gives them back.
    if (parent && parent->isVisible())
        parent->window()->activateWindow();
    return answer;
}

} // namespace vestrel::ui
