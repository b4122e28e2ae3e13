#pragma once

#include "shell/LoginRules.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vestrel::ui {
class MessageBoxes;
}

namespace vestrel::shell {

// The login panel of the main window: a name box, a password box and the Accept, Cancel and
// Change Password buttons, acting on the steps of LoginRules.
class LoginPanel : public QWidget
{
    Q_OBJECT
public:
    LoginPanel(UserDirectory &users, const MasterLogin &master, ui::MessageBoxes &boxes, QWidget *parent);

    void FocusName();

signals:
    void LoggedIn(int level);
    void EndProgram();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool NameEvent(QEvent *event);
    bool PasswordEvent(QEvent *event);
    void Apply(const LoginStep &step);
    void ShowPasswordState();
    void Accept();
    void ChangePassword();

    LoginRules m_rules;
    ui::MessageBoxes &m_boxes;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_change = nullptr;
    QLabel *m_image1 = nullptr;
    QLabel *m_image2 = nullptr;
};

} // namespace vestrel::shell
