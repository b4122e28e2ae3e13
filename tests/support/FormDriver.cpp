#include "support/FormDriver.h"

#include "ui/Panel3D.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vestrel::test {

QWidget *Control(const QObject *form, const QString &name)
{
    auto *widget = form->findChild<QWidget *>(name);
    if (!widget)
        ADD_FAILURE() << "No control named " << name.toStdString() << " on "
                      << form->metaObject()->className();
    return widget;
}

void Click(const QObject *form, const QString &name)
{
    QWidget *widget = Control(form, name);
    if (!widget)
        return;
    if (!widget->isEnabled()) {
        ADD_FAILURE() << "Control " << name.toStdString() << " is disabled";
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->click();
    else
        QTest::mouseClick(widget, Qt::LeftButton);
}

void Type(const QObject *form, const QString &name, const QString &text)
{
    QWidget *widget = Control(form, name);
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(widget, text);
}

void Press(QObject *form, const QString &name, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *widget = name.isEmpty() ? qobject_cast<QWidget *>(form) : Control(form, name);
    if (!widget)
        return;
    QTest::keyClick(widget, key, modifiers);
}

} // namespace vestrel::test
