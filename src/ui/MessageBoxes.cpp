#include "ui/MessageBoxes.h"

#include "ui/TitleWidth.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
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
    QWidget *parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    // Messages join lines with a carriage return; names typed by users are never read as markup.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QtIcon(icon), title, shown, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    switch (buttons) {
    case MsgButtons::OK:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setEscapeButton(ok);
        break;
    case MsgButtons::OKCancel:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        break;
    case MsgButtons::YesNo:
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        break;
    case MsgButtons::YesNoCancel:
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        break;
    }
    // The first button is the default, as in Windows message boxes.
    box.setDefaultButton(ok ? ok : yes);
    // At least as wide as its title: the box sizes itself to its text, and a window manager's title bar
    // would cut a longer title. The button row spans the box, so its least width widens the whole box.
    if (auto *row = box.findChild<QDialogButtonBox *>()) {
        const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
        row->setMinimumWidth(TitleFitWidth(title) - margins.left() - margins.right());
    }
    // A box asks for the user's answer, so it shows the normal pointer even while long work has the
    // hourglass.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    const QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == ok)
        return MsgAnswer::OK;
    if (clicked && clicked == yes)
        return MsgAnswer::Yes;
    if (clicked && clicked == no)
        return MsgAnswer::No;
    if (buttons == MsgButtons::OK)
        return MsgAnswer::OK;
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
}

} // namespace vestrel::ui
