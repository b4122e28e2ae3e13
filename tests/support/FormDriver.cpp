#include "support/FormDriver.h"

#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QMap>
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

void Choose(const QObject *form, const QString &name, const QString &entry)
{
    auto *list = qobject_cast<QComboBox *>(Control(form, name));
    if (!list) {
        ADD_FAILURE() << name.toStdString() << " is no drop-down list";
        return;
    }
    const int index = list->findText(entry);
    if (index < 0) {
        ADD_FAILURE() << name.toStdString() << " has no entry " << entry.toStdString();
        return;
    }
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void Activate(const QObject *form, const QString &name, const QString &entry)
{
    auto *list = qobject_cast<QListWidget *>(Control(form, name));
    if (!list) {
        ADD_FAILURE() << name.toStdString() << " is no list box";
        return;
    }
    const QList<QListWidgetItem *> found = list->findItems(entry, Qt::MatchExactly);
    if (found.isEmpty()) {
        ADD_FAILURE() << name.toStdString() << " has no entry " << entry.toStdString();
        return;
    }
    emit list->itemActivated(found.front());
}

ui::SimpleCombo *PickList(const QObject *form, int index)
{
    return qobject_cast<ui::SimpleCombo *>(Control(form, QStringLiteral("Combo(%1)").arg(index)));
}

QStringList Entries(const ui::SimpleCombo *list)
{
    QStringList entries;
    for (int i = 0; i < list->ListCount(); ++i)
        entries << list->List(i);
    return entries;
}

QString FocusedControl()
{
    const QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return QStringLiteral("(none)");
    if (auto *list = qobject_cast<const ui::SimpleCombo *>(focused->parentWidget()))
        return list->objectName();
    return focused->objectName();
}

void RunDeferred()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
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

QStringList SharedAccessKeys(const QWidget *form)
{
    QMap<QChar, QStringList> captions;
    const auto note = [&captions](const QString &caption) {
        for (int i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
             i = caption.indexOf(QLatin1Char('&'), i + 2)) {
            if (caption.at(i + 1) != QLatin1Char('&')) {
                captions[caption.at(i + 1).toLower()] << caption;
                return;
            }
        }
    };
    for (const QAbstractButton *button : form->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(form))
            note(button->text());
    for (const QGroupBox *frame : form->findChildren<QGroupBox *>())
        if (frame->isVisibleTo(form))
            note(frame->title());
    QStringList shared;
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (it->size() > 1)
            shared << QString(it.key()) + QStringLiteral(": ") + it->join(QStringLiteral(", "));
    return shared;
}

} // namespace vestrel::test
