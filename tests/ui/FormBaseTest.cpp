/*
 * Tests the form base classes and the keyboard helpers around them. FormDialog and ModuleWindow
 * hand each key once to PreviewKey before the control gets it, send a title-bar close through
 * ExitRequested, and let Unload close without asking again; the probe subclasses count each call
 * so a test can check it. MenuShortcutsFirst gives menu shortcuts the first say, except the
 * editing keys in an editable text box. LeavesField, TypeCapital and TypeFirstKey decide from a
 * focus or key event whether a field is left or a key is retyped. KeyPreview must skip forms
 * nested inside its own and live through a handler that deletes its form.
 */
#include "ui/FormBase.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "ui/FirstKey.h"
#include "ui/KeyPreview.h"
#include "ui/MenuShortcutsFirst.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace vestrel;

namespace {

// A dialog that counts what the base class hands it.
class ProbeDialog : public ui::FormDialog
{
public:
    // The text box is named Text(0) so TextBox can find it; the Accept button only counts its
    // clicks, so a test sees whether Enter pressed it without the dialog closing.
    explicit ProbeDialog(const ui::Services &services, QWidget *parent = nullptr)
        : ui::FormDialog(services, parent)
    {
        auto *text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("Text(0)"));
        auto *accept = new QPushButton(QStringLiteral("&Accept"), this);
        accept->setObjectName(QStringLiteral("AcceptButton"));
        accept->move(0, 40);
        connect(accept, &QPushButton::clicked, this, [this] { ++accepted; });
        // Context 14 is what the fake help log should show after F1.
        SetHelpContextID(14);
    }

    int previews = 0;
    int escapes = 0;
    int exits = 0;
    int accepted = 0;
    bool allowExit = true;
    // The key PreviewKey claims; Key_unknown by default, so no real key is claimed until a test
    // sets one.
    Qt::Key consume = Qt::Key_unknown;
    std::vector<int> keys;

protected:
    // Every previewed key is logged in order; F1 shows help for the form's context and is claimed,
    // and any other key is claimed only if it is consume.
    bool PreviewKey(QKeyEvent *event) override
    {
        ++previews;
        keys.push_back(event->key());
        if (event->key() == Qt::Key_F1) {
            ShowHelp();
            return true;
        }
        // Returning true tells the base the key is handled, so the control never sees it, as the
        // Key_C check below shows.
        return event->key() == consume;
    }
    void EscapePressed() override { ++escapes; }
    // Each close request is counted, and the dialog unloads with Rejected only when allowExit is
    // set; otherwise the close is refused and the dialog stays shown.
    void ExitRequested() override
    {
        ++exits;
        if (allowExit)
            Unload(QDialog::Rejected);
    }
};

class ProbeWindow : public ui::ModuleWindow
{
public:
    explicit ProbeWindow(const ui::Services &services) : ui::ModuleWindow(services)
    {
        auto *exit = new QPushButton(QStringLiteral("E&xit"), this);
        exit->setObjectName(QStringLiteral("ExitButton"));
        // Exit calls Unload directly, which closes the MDI frame without going through
        // ExitRequested; allowExit starts false, so a title-bar close is refused until a test
        // allows it.
        connect(exit, &QPushButton::clicked, this, [this] { Unload(); });
    }
    int exits = 0;
    bool allowExit = false;

protected:
    void ExitRequested() override
    {
        ++exits;
        if (allowExit)
            Unload();
    }
};

QLineEdit *TextBox(QWidget *form)
{
    // Finds the probe's text box by its object name.
    return form->findChild<QLineEdit *>(QStringLiteral("Text(0)"));
}

} // namespace

TEST(FormDialog, PreviewsEachKeyOnceBeforeTheControl)
{
    test::FakeServices fakes;
    ProbeDialog dialog(fakes);
    dialog.show();
    QLineEdit *text = TextBox(&dialog);

    // F5 is ignored by the text box and travels up to the dialog: still one preview.
    QTest::keyClick(text, Qt::Key_F5);
    EXPECT_EQ(dialog.previews, 1);
    QTest::keyClicks(text, QStringLiteral("ab"));
    // Each typed letter is one preview, and since PreviewKey returns false for them they still
    // reach the box.
    EXPECT_EQ(dialog.previews, 3);
    EXPECT_EQ(text->text(), QStringLiteral("ab"));
    // A key sent straight to the dialog after a key of the text box is its own key press.
    QTest::keyClick(&dialog, Qt::Key_F6);
    EXPECT_EQ(dialog.previews, 4);
    // The log keeps the order of the keys, the dialog's own F6 after the box's keys.
    EXPECT_EQ(dialog.keys, (std::vector<int>{Qt::Key_F5, Qt::Key_A, Qt::Key_B, Qt::Key_F6}));

    // A consumed key never reaches the control.
    dialog.consume = Qt::Key_C;
    QTest::keyClick(text, Qt::Key_C);
    EXPECT_EQ(text->text(), QStringLiteral("ab"));

    // F1 goes through PreviewKey to ShowHelp, and the request carries the program's help file with
    // the context set in the constructor.
    QTest::keyClick(text, Qt::Key_F1);
    ASSERT_EQ(fakes.help.requests.size(), 1u);
    EXPECT_EQ(fakes.help.requests[0].helpFile, QStringLiteral("Vestrel.hlp"));
    EXPECT_EQ(fakes.help.requests[0].context, 14);
}

TEST(FormDialog, DoesNotPreviewKeysOfAnotherWindowItOpened)
{
    test::FakeServices fakes;
    ProbeDialog owner(fakes);
    owner.show();
    ProbeDialog child(fakes, &owner);
    child.show();
    // The child dialog is a window of its own, so its keys are previewed by the child alone and
    // never reach the owner's preview.
    QTest::keyClick(TextBox(&child), Qt::Key_F4);
    EXPECT_EQ(child.previews, 1);
    EXPECT_EQ(owner.previews, 0);

    // A combo box's list is part of the form.
    auto *combo = new QComboBox(&owner);
    combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
    combo->show();
    // The open list is a window apart from the dialog, yet its keys count as the owner's, once
    // each.
    combo->showPopup();
    QWidget *popup = combo->view();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(owner.previews, 1);
    combo->hidePopup();
}

TEST(FormDialog, EnterAndEscapeFollowTheFormsOwnRules)
{
    test::FakeServices fakes;
    ProbeDialog dialog(fakes);
    dialog.show();
    auto *accept = dialog.findChild<QPushButton *>(QStringLiteral("AcceptButton"));
    // Accept is not a default button, so Enter in a text box has nothing to press.
    EXPECT_FALSE(accept->isDefault());

    // Enter in a text box presses no default button; Escape does not close the dialog.
    QTest::keyClick(TextBox(&dialog), Qt::Key_Return);
    EXPECT_EQ(dialog.accepted, 0);
    QTest::keyClick(TextBox(&dialog), Qt::Key_Escape);
    // Escape goes to EscapePressed and nothing more: the dialog stays open, and the form decides
    // what Escape does.
    EXPECT_EQ(dialog.escapes, 1);
    EXPECT_TRUE(dialog.isVisible());

    // Enter on a focused button presses that button.
    accept->setFocus();
    // Enter on a focused button clicks it, but the dialog only counts the click and stays shown.
    QTest::keyClick(accept, Qt::Key_Return);
    EXPECT_EQ(dialog.accepted, 1);
    EXPECT_TRUE(dialog.isVisible());
}

// A box whose Enter moves the focus to a button passes the key up; the button it moved to is not pressed.
TEST(FormDialog, EnterThatMovedTheFocusPressesNoButton)
{
    test::FakeServices fakes;
    ProbeDialog dialog(fakes);
    dialog.show();
    dialog.activateWindow();
    // The window must be active before setFocus, or hasFocus below would not become true.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto *accept = dialog.findChild<QPushButton *>(QStringLiteral("AcceptButton"));
    // Return in the text box moves the focus to Accept; the same keystroke must not go on to press
    // the button it landed on, so only the second Enter counts.
    QObject::connect(TextBox(&dialog), &QLineEdit::returnPressed, accept, [accept] { accept->setFocus(); });
    TextBox(&dialog)->setFocus();
    QTest::keyClick(TextBox(&dialog), Qt::Key_Return);
    EXPECT_TRUE(accept->hasFocus());
    EXPECT_EQ(dialog.accepted, 0);
    QTest::keyClick(accept, Qt::Key_Return);
    EXPECT_EQ(dialog.accepted, 1);
}

TEST(FormDialog, TitleBarCloseRunsTheExitCommand)
{
    test::FakeServices fakes;
    ProbeDialog dialog(fakes);
    dialog.allowExit = false;
    dialog.show();
    // close() becomes a call to ExitRequested; with allowExit false the close is refused and the
    // dialog stays visible.
    dialog.close();
    EXPECT_EQ(dialog.exits, 1);
    EXPECT_TRUE(dialog.isVisible());

    dialog.allowExit = true;
    // Now ExitRequested calls Unload with Rejected, which hides the dialog and sets its result.
    dialog.close();
    EXPECT_EQ(dialog.exits, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Unload itself closes without asking the exit command again.
    dialog.show();
    // Unload closes with the result it is given and does not call ExitRequested, so exits stays at
    // 2.
    dialog.Unload(QDialog::Accepted);
    EXPECT_EQ(dialog.exits, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ModuleWindow, TitleBarCloseOfItsMdiFrameRunsTheExitCommand)
{
    test::FakeServices fakes;
    QMdiArea area;
    auto *window = new ProbeWindow(fakes);
    // addSubWindow puts the window in an MDI frame; closing that frame must reach the window's
    // ExitRequested just as a dialog's title bar does.
    QMdiSubWindow *frame = area.addSubWindow(window);
    area.show();
    frame->show();

    frame->close();
    EXPECT_EQ(window->exits, 1);
    EXPECT_TRUE(frame->isVisible());

    window->allowExit = true;
    frame->close();
    EXPECT_EQ(window->exits, 2);
    EXPECT_FALSE(frame->isVisible());

    // Enter on a focused button presses it.
    frame->show();
    auto *exit = window->findChild<QPushButton *>(QStringLiteral("ExitButton"));
    exit->setFocus();
    // Enter on Exit runs Unload, which hides the frame without another exit request.
    QTest::keyClick(exit, Qt::Key_Return);
    EXPECT_EQ(window->exits, 2);
    EXPECT_FALSE(frame->isVisible());

    // The form's own Exit closes the frame without the exit command running again.
    frame->show();
    window->show();
    // Clicking Exit by name runs the same Unload; exits still stays at 2 and the frame is hidden
    // again.
    test::Click(window, QStringLiteral("ExitButton"));
    EXPECT_EQ(window->exits, 2);
    EXPECT_FALSE(frame->isVisible());
}

// The menus' quick keys beat the controls' own keys, but for select all, copy, paste, cut and undo in an
// editable text box with the focus: there they edit the text.
TEST(MenuShortcutsFirst, MenuKeysWinButEditingKeysEditATextBox)
{
    QMainWindow window;
    auto *menu = window.menuBar()->addMenu(QStringLiteral("&Run"));
    std::map<int, int> runs;
    // One menu item per key, each counting its runs under that key; Ctrl+D has no editing meaning,
    // so it stands for the other quick keys.
    for (int key : {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z, Qt::Key_D}) {
        QAction *item = menu->addAction(QStringLiteral("Item"));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(key)));
        QObject::connect(item, &QAction::triggered, [&runs, key] { ++runs[key]; });
    }
    auto *central = new QWidget(&window);
    auto *text = new QLineEdit(central);
    auto *shown = new QLineEdit(central);
    shown->setReadOnly(true);
    shown->move(0, 40);
    auto *button = new QPushButton(QStringLiteral("OK"), central);
    button->move(0, 80);
    window.setCentralWidget(central);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ui::MenuShortcutsFirst first(&window);

    text->setFocus();
    text->setText(QStringLiteral("Smith"));
    // Ctrl+A selects the text instead of running its menu item; runs stays empty through all five
    // editing keys.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(text->selectedText(), QStringLiteral("Smith"));
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Smith"));
    QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text->text(), QString());
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    // Cut left the box empty, so two pastes give SmithSmith and one undo takes the second paste
    // away.
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->text(), QStringLiteral("SmithSmith"));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->text(), QStringLiteral("Smith"));
    EXPECT_TRUE(runs.empty());
    // Any other quick key, and every key but plain typing in the box, is the menu's.
    QTest::keyClick(text, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(runs[Qt::Key_D], 1);
    // End and a plain S are typed into the box as usual, making Smiths.
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClick(text, Qt::Key_S);
    EXPECT_EQ(text->text(), QStringLiteral("Smiths"));

    // Outside an editable box the five keys are the menus' again.
    for (QWidget *control : std::initializer_list<QWidget *>{shown, button}) {
        control->setFocus();
        for (int key : {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z})
            QTest::keyClick(control, Qt::Key(key), Qt::ControlModifier);
    }
    for (int key : {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z})
        EXPECT_EQ(runs[key], 2) << key;
    // The text box kept its text, so none of those keys reached it.
    EXPECT_EQ(text->text(), QStringLiteral("Smiths"));
}

TEST(LeavesField, OnlyFocusGivenToAnotherControlCounts)
{
    // Focus taken by Tab, a mouse click or code leaves the field; focus lost to another window or
    // to a popup does not, so such a loss should not be treated as leaving the field.
    for (auto [reason, leaves] :
         {std::pair{Qt::TabFocusReason, true}, std::pair{Qt::MouseFocusReason, true},
          std::pair{Qt::OtherFocusReason, true}, std::pair{Qt::ActiveWindowFocusReason, false},
          std::pair{Qt::PopupFocusReason, false}}) {
        QFocusEvent event(QEvent::FocusOut, reason);
        EXPECT_EQ(ui::LeavesField(&event), leaves) << reason;
    }
}

TEST(TypeCapital, OnlySmallLettersTypedPlainlyBecomeCapitals)
{
    struct Case
    {
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        bool typed;
    };
    // Only the typed text decides: a small letter counts even with Shift, as the accented case
    // shows, while Alt, a capital, a digit or a control character leaves the key alone.
    const Case cases[] = {
        {Qt::Key_A, QStringLiteral("a"), Qt::NoModifier, true},
        {Qt::Key_E, QStringLiteral("\u00e9"), Qt::ShiftModifier, true},
        {Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier, false},
        {Qt::Key_1, QStringLiteral("1"), Qt::NoModifier, false},
        {Qt::Key_A, QStringLiteral("a"), Qt::AltModifier, false},
        {Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        // A box made with its text has its cursor at the end, so a retyped capital lands after the
        // X.
        QLineEdit box(QStringLiteral("X"));
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(ui::TypeCapital(&box, &key), c.typed) << c.text.toStdString();
        // When TypeCapital returns false the box is left untouched; the key is not sent on here.
        EXPECT_EQ(box.text(), c.typed ? QStringLiteral("X") + c.text.toUpper() : QStringLiteral("X"));
    }
}

TEST(TypeFirstKey, EachRuleActsOnlyAtTheCaretsStart)
{
    using ui::FirstKey;
    struct Case
    {
        FirstKey rule;
        const char *before;
        int caret; // -1: the whole text selected, the cursor at its start; -2: the same, the cursor at its
                   // end; -3: the first two characters selected, the cursor after them
        Qt::Key key;
        const char *text;
        const char *after; // the box once the key is typed (by the helper or by the box)
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        ui::Caret read = ui::Caret::SelectionStart;
    };
    // At the caret's start Capital and Clear replace the whole text, Upper and CapitalLetter put a
    // capital letter before it, and an accented letter under Upper or either AtEnd rule goes after
    // the text, as a capital in an empty box; away from the start, or with Ctrl held, each key is
    // left to the box as ordinary typing.
    const Case cases[] = {
        {FirstKey::Capital, "Smith", -1, Qt::Key_J, "j", "J"},
        {FirstKey::Capital, "Smith", 0, Qt::Key_1, "1", "1"},
        {FirstKey::Capital, "Smith", 2, Qt::Key_J, "j", "Smjith"},
        {FirstKey::Clear, "01/02/2020", 0, Qt::Key_3, "3", "3"},
        {FirstKey::Clear, "01/02/2020", 10, Qt::Key_3, "3", "01/02/20203"},
        {FirstKey::Upper, "main", 0, Qt::Key_S, "s", "Smain"},
        {FirstKey::Upper, "main", 0, Qt::Key_E, "\u00e9", "main\u00e9"},
        {FirstKey::CapitalLetter, "ann", 0, Qt::Key_B, "b", "Bann"},
        {FirstKey::CapitalLetter, "ann", 0, Qt::Key_1, "1", "1ann"},
        {FirstKey::None, "ann", 0, Qt::Key_B, "b", "bann"},
        {FirstKey::Capital, "Smith", 0, Qt::Key_Backspace, "\b", "Smith"},
        {FirstKey::Capital, "Smith", -2, Qt::Key_J, "j", "J"},
        {FirstKey::CapitalAccentAtEnd, "smith", 0, Qt::Key_J, "j", "J"},
        {FirstKey::CapitalAccentAtEnd, "Smith", 0, Qt::Key_E, "\u00e9", "Smith\u00e9"},
        {FirstKey::CapitalAccentAtEnd, "", 0, Qt::Key_E, "\u00e9", "\u00c9"},
        {FirstKey::CapitalAccentAtEnd, "Smith", 0, Qt::Key_1, "1", "1"},
        {FirstKey::CapitalAccentAtEnd, "Smith", -2, Qt::Key_J, "j", "J"},
        {FirstKey::CapitalAccentAtEnd, "Smith", 2, Qt::Key_J, "j", "Smjith"},
        {FirstKey::CapitalAccentAtEnd, "Smith", 0, Qt::Key_J, "j", "Smith", Qt::ControlModifier},
        {FirstKey::AccentAtEnd, "20", 0, Qt::Key_E, "\u00e9", "20\u00e9"},
        {FirstKey::AccentAtEnd, "20", 0, Qt::Key_3, "3", "320"},
        // Boxes that read the cursor rather than the selection's start: the whole text selected is the
        // start too, wherever the cursor stands; part of it selected is not.
        {FirstKey::CapitalAccentAtEnd, "Smith", -2, Qt::Key_J, "j", "J", Qt::NoModifier, ui::Caret::Cursor},
        {FirstKey::CapitalAccentAtEnd, "Smith", -1, Qt::Key_J, "j", "J", Qt::NoModifier, ui::Caret::Cursor},
        {FirstKey::CapitalAccentAtEnd, "Smith", -1, Qt::Key_J, "j", "J", Qt::NoModifier,
         ui::Caret::Unselected},
        {FirstKey::CapitalAccentAtEnd, "Smith", -2, Qt::Key_H, "h", "H", Qt::NoModifier,
         ui::Caret::Unselected},
        {FirstKey::CapitalAccentAtEnd, "Smith", -3, Qt::Key_J, "j", "jith", Qt::NoModifier,
         ui::Caret::Unselected},
        {FirstKey::CapitalAccentAtEnd, "smith", 0, Qt::Key_J, "j", "J", Qt::NoModifier,
         ui::Caret::Unselected},
        {FirstKey::Upper, "main", -2, Qt::Key_S, "s", "S", Qt::NoModifier, ui::Caret::Cursor},
        {FirstKey::Clear, "15", 0, Qt::Key_3, "3", "3", Qt::NoModifier, ui::Caret::Cursor},
    };
    for (const Case &c : cases) {
        QLineEdit box(QString::fromUtf8(c.before));
        if (c.caret == -1) {
            // Selecting backwards from the end leaves the whole text selected with the cursor at
            // 0, the -1 case; selectAll in the -2 case leaves the cursor at the end.
            box.setCursorPosition(static_cast<int>(box.text().size()));
            box.cursorBackward(true, static_cast<int>(box.text().size()));
        } else if (c.caret == -2) {
            box.selectAll();
        } else if (c.caret == -3) {
            box.setSelection(0, 2);
        } else {
            box.setCursorPosition(c.caret);
        }
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        // A false return means the helper left the key alone, so it is sent to the box as typing
        // would send it and after covers both paths.
        if (!ui::TypeFirstKey(&box, &key, c.rule, c.read))
            QApplication::sendEvent(&box, &key);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.after)) << c.before << " <- " << c.text;
    }

    // Backspace at the start empties the box only where asked; Ctrl held is never a first key.
    QLineEdit box(QStringLiteral("Smith"));
    box.setCursorPosition(0);
    const QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // With true as the last argument, Backspace at the start empties the box; the table's
    // Backspace case, which passes no true, left Smith as it was.
    EXPECT_TRUE(ui::TypeFirstKey(&box, &backspace, FirstKey::Capital, true));
    EXPECT_EQ(box.text(), QString());
    box.setText(QStringLiteral("Smith"));
    box.setCursorPosition(0);
    const QKeyEvent control(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("j"));
    // Ctrl held makes J no first key: the call returns false and the text stays.
    EXPECT_FALSE(ui::TypeFirstKey(&box, &control, FirstKey::Capital));
    EXPECT_EQ(box.text(), QStringLiteral("Smith"));
}

TEST(KeyPreview, AnOuterFormDoesNotPreviewTheKeysOfAFormInsideIt)
{
    test::FakeServices fakes;
    QMdiArea area;
    int outerKeys = 0;
    // The outer preview watches the MDI area, and the inner one watches the window that sits in a
    // frame inside it.
    ui::KeyPreview outer(&area, [&](QKeyEvent *) {
        ++outerKeys;
        return false;
    });
    auto *window = new ProbeWindow(fakes);
    auto *text = new QLineEdit(window);
    int innerKeys = 0;
    ui::KeyPreview inner(window, [&](QKeyEvent *) {
        ++innerKeys;
        return false;
    });
    area.addSubWindow(window)->show();
    area.show();
    // F7 in the inner window's box reaches the inner preview only.
    QTest::keyClick(text, Qt::Key_F7);
    EXPECT_EQ(innerKeys, 1);
    EXPECT_EQ(outerKeys, 0);
    // A key sent to the area itself is the outer form's, so the outer preview sees it.
    QTest::keyClick(&area, Qt::Key_Escape);
    EXPECT_EQ(outerKeys, 1);
}

// A key that closes its form for good (Accept on the last box) may see the form, and the preview with it,
// deleted before the handler returns.
TEST(KeyPreview, SurvivesAHandlerThatDeletesItsForm)
{
    auto *form = new QWidget;
    auto *box = new QLineEdit(form);
    int keys = 0;
    // The preview is made with new and no pointer to it is kept; it goes when the handler deletes
    // the form.
    new ui::KeyPreview(form, [&](QKeyEvent *) {
        ++keys;
        delete form;
        return true;
    });
    form->show();
    // The handler runs once and deletes the form; the test passes if the key press then returns
    // without touching the deleted form or preview.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(keys, 1);
}
