/*
 * Drives the program's Qt forms from tests as a user would. Controls are found by object name, and
 * a missing, disabled or entry-less control adds a GoogleTest failure, so the test goes on and
 * reports instead of crashing. Clicks, typing, keys and list choices go through QTest or the
 * widgets' own signals, and RunDeferred flushes what they posted. The second half gathers the '&'
 * letters reachable in one window; AccessKeyWatch, as an event filter on Show events, reports any
 * letter two controls share.
 */
#include "support/FormDriver.h"

#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace vestrel::test {

// The whole child tree is searched, so with repeated names the first match wins. The failure is
// not fatal, so callers must still check for nullptr.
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
    // A disabled control ignores the user, so clicking it anyway would hide a form that wrongly
    // left it disabled.
    if (!widget->isEnabled()) {
        ADD_FAILURE() << "Control " << name.toStdString() << " is disabled";
        return;
    }
    // Buttons take click(), which emits clicked without a mouse. Anything else, such as a 3-D
    // panel, gets a left press and release at its centre.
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
    // setCurrentIndex does not emit activated, which the forms answer as a user's choice, so it is
    // emitted by hand.
    emit list->activated(index);
}

void PickByKeys(QWidget *dialog, const QString &list, const QString &item)
{
    auto *combo = dialog->findChild<QComboBox *>(list);
    ASSERT_NE(combo, nullptr);
    // The ASSERTs return from this function on failure; this one keeps the Down loop below from
    // hunting for an entry that is not there.
    ASSERT_GE(combo->findText(item), 0) << item.toStdString();
    while (combo->currentText() != item)
        Press(dialog, list, Qt::Key_Down);
    Press(dialog, list, Qt::Key_Return);
}

void ChooseFile(QComboBox *combo, const QString &file)
{
    for (int i = 0; i < combo->count(); ++i) {
        // Only the file part is compared, ignoring case, so C:/Back/PARISHIO.MDB matches
        // parishio.mdb. Only the index is set; no activated signal is emitted.
        if (QFileInfo(combo->itemText(i)).fileName().compare(file, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    ADD_FAILURE() << "no entry for " << file.toStdString();
}

void Activate(const QObject *form, const QString &name, const QString &entry)
{
    auto *list = qobject_cast<QListWidget *>(Control(form, name));
    if (!list) {
        ADD_FAILURE() << name.toStdString() << " is no list box";
        return;
    }
    // Only an exact, case-sensitive match counts, and the first of several equal entries is
    // activated.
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
    // The focus sits in the pick list's inner edit line, whose parent is the SimpleCombo, so the
    // list's name is reported instead.
    if (auto *list = qobject_cast<const ui::SimpleCombo *>(focused->parentWidget()))
        return list->objectName();
    return focused->objectName();
}

void ShowPageOf(QWidget *control)
{
    // A QTabWidget holds its pages in an inner QStackedWidget, so any ancestor whose parent is
    // such a stack is a page and is made current. Walking up to the top also opens the outer pages
    // of nested tab controls.
    for (QWidget *w = control; w; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
}

void EnterAfresh(QWidget *control)
{
    ShowPageOf(control);
    // setFocus on the widget that already has the focus sends no focus-in event, so the focus is
    // dropped first to make the entering handlers run again.
    if (QApplication::focusWidget() == control)
        control->clearFocus();
    control->setFocus(Qt::OtherFocusReason);
    RunDeferred();
}

void RunDeferred()
{
    // Posted events are delivered first; processEvents then runs whatever else is due, such as
    // zero-time timers the handlers started.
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
    // With an empty name the form itself takes the key. A form that is not a widget, or a missing
    // control, gets nothing.
    QWidget *widget = name.isEmpty() ? qobject_cast<QWidget *>(form) : Control(form, name);
    if (!widget)
        return;
    QTest::keyClick(widget, key, modifiers);
}

namespace {

// The access key of a caption: the letter after its first single "&" ("&&" shows an ampersand); a null
// character when it has none.
QChar AccessKeyOf(const QString &caption)
{
    // After a '&&' pair the search resumes two places on. In "Save && &Close" the pair is passed
    // over and the key is c; a lone '&' at the end gives none.
    for (int i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(QLatin1Char('&'), i + 2)) {
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
    }
    return {};
}

// The captions by which a control takes access keys: a button's or frame's, a label's that leads to a control
// of its own, each tab's of a tab row.
QStringList AccessCaptions(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return {button->text()};
    if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
        return {frame->title()};
    // A label takes a key only when it has a buddy, the control that Alt moves the focus to.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->buddy() ? QStringList{label->text()} : QStringList();
    QStringList captions;
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                captions << tabs->tabText(i);
    }
    return captions;
}

bool HasAccessKey(const QWidget *widget)
{
    const QStringList captions = AccessCaptions(widget);
    return std::any_of(captions.cbegin(), captions.cend(),
                       [](const QString &caption) { return !AccessKeyOf(caption).isNull(); });
}

// A window keeps its access keys to itself: a dialog or other window of its own, or a window in the main
// window's area (whose keys work only while the focus is inside it).
bool IsKeyScope(const QWidget *widget)
{
    return widget->isWindow() || widget->windowType() == Qt::SubWindow;
}

const QWidget *KeyScopeOf(const QWidget *widget)
{
    while (!IsKeyScope(widget) && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

// Notes the access keys of the controls on show and enabled under widget (Alt reaches no other), leaving out
// the windows inside it.
void NoteAccessKeys(const QWidget *widget, QMap<QChar, QStringList> &captions)
{
    for (const QString &caption : AccessCaptions(widget)) {
        const QChar key = AccessKeyOf(caption);
        if (!key.isNull())
            captions[key] << caption;
    }
    for (const QObject *child : widget->children()) {
        const auto *control = qobject_cast<const QWidget *>(child);
        // isHidden, unlike isVisible, is false for controls on a form not yet shown, so a form can
        // be checked before it appears.
        if (control && !control->isHidden() && control->isEnabled() && !IsKeyScope(control))
            NoteAccessKeys(control, captions);
    }
}

} // namespace

QStringList SharedAccessKeys(const QWidget *form)
{
    QMap<QChar, QStringList> captions;
    NoteAccessKeys(form, captions);
    QStringList shared;
    // QMap keeps its keys sorted, so the letters come out in the same order on every run, e.g. "s:
    // &Save, &Set".
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (it->size() > 1)
            shared << QString(it.key()) + QStringLiteral(": ") + it->join(QStringLiteral(", "));
    return shared;
}

bool AccessKeyWatch::eventFilter(QObject *watched, QEvent *event)
{
    // This always returns false, so the watched widget still gets its Show event.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    if (!IsKeyScope(widget) && !HasAccessKey(widget))
        return false;
    const QWidget *form = KeyScopeOf(widget);
    const QStringList shared = SharedAccessKeys(form);
    if (shared.isEmpty())
        return false;
    // Once per window and test: each control shown on a window that shares a key would say it again.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The report is keyed by window class and clash text, so the same window showing a different
    // clash is reported again.
    const QString said = QString::fromLatin1(form->metaObject()->className()) + shared.join(QLatin1Char('|'));
    if (test != m_test) {
        m_test = test;
        m_said.clear();
    }
    if (m_said.contains(said))
        return false;
    m_said.insert(said);
    ADD_FAILURE() << "Controls of " << form->metaObject()->className() << " \""
                  << form->windowTitle().toStdString()
                  << "\" share access keys: " << shared.join(QStringLiteral("; ")).toStdString();
    return false;
}

} // namespace vestrel::test
