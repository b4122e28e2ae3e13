/*
 * Builds the special-character picker: a top panel holding a preview panel and the Insert and
 * Close buttons, and below it one clickable panel for each character of SpecialCharacters.
 * Pressing a character panel shows it sunk and puts it in the preview. Insert, a click on the
 * preview, or a double-click on a character panel writes the character into the target control at
 * the caret given to OpenSpecialChar, then closes. OpenSpecialChar must run before each showing,
 * since it sets the target and caret and clears both the preview and the last inserted character.
 */
#include "shared/SpecialChar.h"

#include "shared/DialogParts.h"
#include "shared/SpecialChars.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vestrel::shared {

namespace {

// The resting look of a character panel, restored when the mouse is released or on a double-click.
void RaisedLook(ui::Panel3D *panel)
{
    panel->SetBackColor(ui::kLightGrey);
    panel->SetBevelInner(ui::Panel3D::None);
    panel->SetBevelOuter(ui::Panel3D::Raised);
}

// The sunk white look shown while the mouse is held down on a character panel.
void PressedLook(ui::Panel3D *panel)
{
    panel->SetBackColor(ui::kWhite);
    panel->SetBevelInner(ui::Panel3D::Inset);
    panel->SetBevelOuter(ui::Panel3D::None);
}

} // namespace

SpecialChar::SpecialChar(const ui::Services &services, QWidget *parent) : PickerDialog(services, parent)
{
    FixedDialog(this, QStringLiteral("SpecialChar"), QStringLiteral("Special Characters"), 4800, 2325);

    auto *top = new ui::Panel3D(this);
    top->setObjectName(QStringLiteral("Panel3D1"));
    top->setGeometry(ui::TwipsRect(0, 0, 4755, 615));

    m_chosen = new ui::Panel3D(top);
    m_chosen->setObjectName(QStringLiteral("ChosenChar"));
    m_chosen->setGeometry(ui::TwipsRect(420, 60, 495, 480));
    m_chosen->SetBevelOuter(ui::Panel3D::Inset);
    QFont big = m_chosen->font();
    big.setPointSize(14);
    m_chosen->setFont(big);
    connect(m_chosen, &ui::Panel3D::Clicked, this, [this] { InsertAndClose(m_chosen->Caption()); });

    auto *insert = CommandButton(top, QStringLiteral("InsertButton"), QStringLiteral("&Insert"),
                                 ui::TwipsRect(1560, 120, 855, 375));
    auto *close = CommandButton(top, QStringLiteral("CloseButton"), QStringLiteral("&Close"),
                                ui::TwipsRect(3360, 120, 855, 375));
    connect(insert, &QPushButton::clicked, this, [this] { InsertAndClose(m_chosen->Caption()); });
    connect(close, &QPushButton::clicked, this, &SpecialChar::reject);

    const QList<QChar> characters = SpecialCharacters();
    for (int i = 0; i < characters.size(); ++i) {
        auto *panel = ui::NameMember(new ui::Panel3D(QString(characters[i]), this), QStringLiteral("SC"), i);
        // Fifteen panels to a row, 315 twips apart across and 360 down: character 17 stands in
        // column 2 of row 1, at 735, 1200.
        panel->setGeometry(ui::TwipsRect(105 + 315 * (i % 15), 840 + 360 * (i / 15), 225, 315));
        // Double-clicks are caught by eventFilter, which inserts the character.
        panel->installEventFilter(this);
        connect(panel, &ui::Panel3D::MousePressed, this, [this, panel] {
            PressedLook(panel);
            Preview(panel->Caption());
        });
        connect(panel, &ui::Panel3D::MouseReleased, this, [panel] { RaisedLook(panel); });
        connect(panel, &ui::Panel3D::Clicked, this, [this, panel] { Preview(panel->Caption()); });
    }
}

void SpecialChar::OpenSpecialChar(int N, QWidget *ReturnForm)
{
    m_caret = N;
    m_target = ReturnForm;
    m_inserted.reset();
    // An empty preview means Insert closes without inserting anything.
    m_chosen->SetCaption(QString());
}

bool SpecialChar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on a watched Panel3D inserts its character and ends the event there;
        // other double-clicks pass to the base.
        if (auto *panel = qobject_cast<ui::Panel3D *>(watched)) {
            RaisedLook(panel);
            InsertAndClose(panel->Caption());
            return true;
        }
    }
    return PickerDialog::eventFilter(watched, event);
}

void SpecialChar::Preview(const QString &character)
{
    m_chosen->SetCaption(character);
}

void SpecialChar::InsertAndClose(const QString &character)
{
    if (!character.isEmpty()) {
        const QChar c = character.at(0);
        // m_target is a QPointer, so a target destroyed in the meantime reads as null and nothing
        // is inserted.
        QLineEdit *box = qobject_cast<QLineEdit *>(m_target.data());
        // An editable combo box is written through its line edit; a combo without one gives null
        // and is left unwritten.
        if (auto *combo = qobject_cast<QComboBox *>(m_target.data()))
            box = combo->lineEdit();
        if (box) {
            // Only the first character of the caption is taken, and InsertAtCaret clamps the caret
            // into the text.
            box->setText(InsertAtCaret(box->text(), m_caret, c));
            m_inserted = c;
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_target.data())) {
            // A text box of several lines (remarks, notes) takes the character the same way, keeping its
            // no-break spaces.
            ui::SetBoxText(memo, InsertAtCaret(ui::BoxText(memo), m_caret, c));
            m_inserted = c;
        }
    }
    // Closes as accepted even when nothing went in; Inserted tells the caller whether anything
    // did.
    Unload(QDialog::Accepted);
}

void SpecialChar::reject()
{
    // Only the preview is cleared; m_inserted keeps the reset it got in OpenSpecialChar.
    m_chosen->SetCaption(QString());
    Unload(QDialog::Rejected);
}

} // namespace vestrel::shared
