#pragma once

#include <QString>

// The message-box service without its widgets, so rules that report through it need no Qt Widgets.
namespace vestrel::ui {

enum class MsgIcon { None, Exclamation, Information, Stop, Question };
// YesNoDefaultNo: Yes and No with No as the default, for a question whose Yes cannot be undone, so Enter
// alone never answers it Yes.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgAnswer { OK, Cancel, Yes, No };

// Why a value or a step was refused: the message box that says so, with its own icon, so no caller has to
// guess the icon from the title.
struct Refusal
{
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::Information;
};

// Every modal message box of the program goes through this service, so tests can script the answers.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    // Shows a box and returns the button the user chose (Escape or the title-bar close gives Cancel, or No on
    // a Yes/No box).
    virtual MsgAnswer Show(const QString &text, const QString &title, MsgIcon icon,
                           MsgButtons buttons = MsgButtons::OK) = 0;

    // The plain box: OK only, no icon, titled with the program's name "Vestrel".
    void Plain(const QString &text) { Show(text, QStringLiteral("Vestrel"), MsgIcon::None); }
    // An unexpected error: its text, titled "Error", with the stop icon.
    void Error(const QString &text) { Show(text, QStringLiteral("Error"), MsgIcon::Stop); }
    // A refusal's box: its text, title and icon.
    void Refuse(const Refusal &refusal) { Show(refusal.text, refusal.title, refusal.icon); }
    // A Yes/No question; true when answered Yes.
    bool AskYesNo(const QString &text, const QString &title, MsgIcon icon = MsgIcon::Question)
    {
        return Show(text, title, icon, MsgButtons::YesNo) == MsgAnswer::Yes;
    }
    // The same with No as the default button.
    bool AskYesDefaultNo(const QString &text, const QString &title, MsgIcon icon = MsgIcon::Question)
    {
        return Show(text, title, icon, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes;
    }
};

} // namespace vestrel::ui
