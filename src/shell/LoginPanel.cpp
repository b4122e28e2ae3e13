/*
 * Shows the login panel and turns keys, focus changes and button clicks into calls on LoginRules.
 * Each rules call returns a LoginStep, and Apply carries it out in order: message box, clearing
 * the password, the unlocked picture, labels, focus, and finally the LoggedIn signal. Event
 * filters on the two boxes do the key and focus work, and they pass focus returning from a message
 * box through without re-running the rules. Between steps, LoginRules holds all the state:
 * new-password mode, the proven user and the first typed entry. The panel only mirrors that state
 * in its label and Change Password button.
 */
#include "shell/LoginPanel.h"

#include "shell/Glyphs.h"
#include "ui/Colours.h"
#include "ui/FormBase.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vestrel::shell {

namespace {

// A caption too wide for its label in the face in use takes a smaller size, so it shows whole on one line.
void FitOnOneLine(QLabel *label)
{
    // The loop starts again from the parent's font each time, so a label shrunk for "Confirm
    // Password:" goes back to full size when its text gets shorter.
    QFont font = label->parentWidget()->font();
    // Two pixels are held back as a margin, so the text does not touch the label's edge.
    const int room = label->width() - 2;
    // The size drops in half-point steps and stops at 6 points, even when the text still does not
    // fit at that size.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

ui::MsgIcon IconOf(LoginIcon icon)
{
    // Only Information and Exclamation become message-box icons; None shows a box with no icon.
    switch (icon) {
    case LoginIcon::Information:
        return ui::MsgIcon::Information;
    case LoginIcon::Exclamation:
        return ui::MsgIcon::Exclamation;
    case LoginIcon::None:
        break;
    }
    return ui::MsgIcon::None;
}

} // namespace

LoginPanel::LoginPanel(UserDirectory &users, const MasterLogin &master, ui::MessageBoxes &boxes,
                       QWidget *parent)
    : QWidget(parent), m_rules(users, master), m_boxes(boxes)
{
    setObjectName(QStringLiteral("PasswordPictBox"));
    setAutoFillBackground(true);
    ui::SetBackColor(this, ui::kLightGrey);

    auto *frame = new QGroupBox(QStringLiteral("Logon"), this);
    // Positions are given in twips and converted by TwipsRect, so the whole layout scales
    // together.
    frame->setGeometry(ui::TwipsRect(60, 30, 4635, 1875));

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(ui::TwipsRect(180, 420, 480, 480));
    // The locked and unlocked pictures share one rectangle. Only one is visible at a time, and
    // Apply swaps them once a password is accepted.
    m_image1->setPixmap(LockedPicture());
    m_image2 = new QLabel(this);
    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setGeometry(ui::TwipsRect(180, 420, 480, 480));
    m_image2->setPixmap(UnlockedPicture());
    m_image2->hide();

    auto *nameLabel = new QLabel(QStringLiteral("Name:"), this);
    nameLabel->setGeometry(ui::TwipsRect(690, 570, 855, 255));
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setGeometry(ui::TwipsRect(1590, 540, 1695, 285));
    // Names are limited to 30 typed characters.
    ui::SetTypingLimit(m_name, 30);
    // Both boxes start uncoloured; the focus events colour them.
    ui::ShowFocus(m_name, false);

    m_passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    m_passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    // Room for "New Password:" on one line below the picture, level with its box.
    m_passwordLabel->setGeometry(ui::TwipsRect(60, 930, 1515, 285));
    m_passwordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Text2"));
    m_password->setGeometry(ui::TwipsRect(1620, 930, 1695, 285));
    m_password->setEchoMode(QLineEdit::Password);
    ui::ShowFocus(m_password, false);

    m_accept = new QPushButton(QStringLiteral(" &Accept"), this);
    m_accept->setObjectName(QStringLiteral("AcceptButton"));
    m_accept->setGeometry(ui::TwipsRect(3420, 420, 795, 375));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setGeometry(ui::TwipsRect(3420, 840, 795, 375));
    m_change = new QPushButton(QStringLiteral("Change &Password"), this);
    m_change->setObjectName(QStringLiteral("NewPasswordButton"));
    // Wider to the left than the old button, so the caption fits in this system's bold font.
    m_change->setGeometry(ui::TwipsRect(1980, 1260, 2235, 375));
    m_change->hide();
    // autoDefault makes Enter on a focused button press it.
    for (QPushButton *button : {m_accept, m_cancel, m_change})
        button->setAutoDefault(true); // Enter on a focused button presses it

    connect(m_accept, &QPushButton::clicked, this, &LoginPanel::Accept);
    // Cancel is connected straight to the EndProgram signal, so the panel itself does nothing on
    // Cancel.
    connect(m_cancel, &QPushButton::clicked, this, &LoginPanel::EndProgram);
    connect(m_change, &QPushButton::clicked, this, &LoginPanel::ChangePassword);
    // The filters route each box's events to NameEvent or PasswordEvent before the box sees them.
    m_name->installEventFilter(this);
    m_password->installEventFilter(this);
}

void LoginPanel::FocusName()
{
    m_name->setFocus(Qt::OtherFocusReason);
}

bool LoginPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name)
        return NameEvent(event);
    if (watched == m_password)
        return PasswordEvent(event);
    return QWidget::eventFilter(watched, event);
}

bool LoginPanel::NameEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        ui::ShowFocus(m_name, true);
        // Focus that a message box or popup gave back is not the user entering the box.
        if (ui::LeavesField(static_cast<QFocusEvent *>(event))) {
            // Entering the name box clears new-password mode and any proven user, so the label and
            // button are reset right after.
            m_rules.NameFocused();
            ShowPasswordState();
        }
        // Returning false lets the box still handle its own focus change.
        return false;
    case QEvent::FocusOut:
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            ui::ShowFocus(m_name, false);
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter is consumed, so the box never receives it. The rules decide whether to complain
        // about an empty name or move on to the password.
        if (ui::IsEnterKey(key->key())) {
            Apply(m_rules.NameEnter(m_name->text()));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit EndProgram();
            return true;
        }
        // Every other key goes to TypeCapital, which decides whether the key is consumed.
        return ui::TypeCapital(m_name, key);
    }
    default:
        return false;
    }
}

bool LoginPanel::PasswordEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus that a message box or popup gave back is not the user entering the box.
        if (ui::LeavesField(static_cast<QFocusEvent *>(event))) {
            // The rules are asked first and the label is updated before Apply, so a user without a
            // password already sees "New Password:" when any message shows.
            const LoginStep step = m_rules.PasswordFocused(m_name->text());
            ShowPasswordState();
            Apply(step);
        }
        return false;
    case QEvent::FocusOut:
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            ui::ShowFocus(m_password, false);
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Apply(m_rules.PasswordEnter(m_name->text(), m_password->text()));
            return true;
        case Qt::Key_Escape:
            emit EndProgram();
            return true;
        // Up moves back to the name box; that FocusIn then resets the rules' per-user state.
        case Qt::Key_Up:
            m_name->setFocus(Qt::OtherFocusReason);
            return true;
        // PageDown works like Accept, but only once the password box holds something.
        case Qt::Key_PageDown:
            Apply(m_rules.PasswordPageDown(m_name->text(), m_password->text()));
            return true;
        default:
            return ui::TypeCapital(m_password, key);
        }
    }
    default:
        return false;
    }
}

void LoginPanel::ShowPasswordState()
{
    // A new password is typed twice: one slip in a secret typed unseen would lock its user out.
    if (m_rules.ConfirmingPassword())
        m_passwordLabel->setText(QStringLiteral("Confirm Password:"));
    else if (m_rules.NewPasswordLabel())
        m_passwordLabel->setText(QStringLiteral("New Password:"));
    else
        m_passwordLabel->setText(QStringLiteral("Password:"));
    // The label is resized after every text change, because "Confirm Password:" is the widest of
    // the three.
    FitOnOneLine(m_passwordLabel);
    // A new password is masked as every password is: a secret shown on screen is read over a shoulder.
    m_password->setEchoMode(QLineEdit::Password);
    // The Change Password button is shown only while the rules hold a proven user who may change
    // their password.
    m_change->setVisible(m_rules.ChangeButtonVisible());
}

void LoginPanel::Apply(const LoginStep &step)
{
    // A message with no title takes the product name as its caption.
    if (step.message)
        m_boxes.Show(step.message->text,
                     step.message->title.isEmpty() ? QStringLiteral("Vestrel") : step.message->title,
                     IconOf(step.message->icon));
    if (step.clearPassword)
        m_password->clear();
    // Swaps the locked picture for the unlocked one; nothing in the panel swaps it back.
    if (step.passwordAccepted) {
        m_image1->hide();
        m_image2->show();
    }
    // Labels are refreshed after the message, because the rules call that produced the step may
    // have changed mode.
    ShowPasswordState();
    if (step.colourPassword)
        ui::ShowFocus(m_password, true);
    switch (step.focus) {
    case LoginFocus::NameBox:
        m_name->setFocus(Qt::OtherFocusReason);
        break;
    case LoginFocus::PasswordBox:
        m_password->setFocus(Qt::OtherFocusReason);
        break;
    case LoginFocus::AcceptButton:
        m_accept->setFocus(Qt::OtherFocusReason);
        break;
    case LoginFocus::Stay:
        break;
    }
    // LoggedIn is emitted last, after focus has moved, and carries the level the rules settled on,
    // which is -1 for the master login.
    if (step.loggedIn)
        emit LoggedIn(m_rules.Level());
}

void LoginPanel::Accept()
{
    // Both the button and PageDown go through the same rules call, so the two paths behave
    // identically.
    Apply(m_rules.Accept(m_name->text(), m_password->text()));
}

void LoginPanel::ChangePassword()
{
    Apply(m_rules.ChangePassword());
}

} // namespace vestrel::shell
