/*
 * Serves message boxes from a queue of scripted answers. Answer pushes an answer, with an optional
 * action, to the back of the queue. Show records the box, takes the front answer, runs its action
 * and checks that the answer fits the box's buttons. When the queue is empty or the answer does
 * not fit, the test fails and Show returns what Dismissed picks, so the code under test carries
 * on. The destructor fails the test for any answers left over.
 */
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace vestrel::test {

using ui::MsgAnswer;
using ui::MsgButtons;

namespace {

// YesNoCancel accepts Yes, No or Cancel. A buttons value not handled by any case falls through to
// false.
bool Fits(MsgAnswer answer, MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
        return answer == MsgAnswer::OK;
    case MsgButtons::OKCancel:
        return answer == MsgAnswer::OK || answer == MsgAnswer::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
    case MsgButtons::YesNoCancel:
        return answer != MsgAnswer::OK;
    }
    return false;
}

// Used when no scripted answer applies: OK for an OK box, No for the Yes/No boxes, and Cancel for
// OKCancel and YesNoCancel.
MsgAnswer Dismissed(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
        return MsgAnswer::OK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}

} // namespace

const char *ToString(ui::MsgIcon icon)
{
    switch (icon) {
    case ui::MsgIcon::None:
        return "none";
    case ui::MsgIcon::Exclamation:
        return "exclamation";
    case ui::MsgIcon::Information:
        return "information";
    case ui::MsgIcon::Stop:
        return "stop";
    case ui::MsgIcon::Question:
        return "question";
    }
    return "?";
}

const char *ToString(ui::MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::OK:
        return "OK";
    case MsgAnswer::Cancel:
        return "Cancel";
    case MsgAnswer::Yes:
        return "Yes";
    case MsgAnswer::No:
        return "No";
    }
    return "?";
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted message-box answer(s) never used; first: "
                      << ToString(m_answers.front().first);
}

ScriptedMessageBoxes &ScriptedMessageBoxes::Answer(MsgAnswer answer)
{
    return Answer(answer, {});
}

ScriptedMessageBoxes &ScriptedMessageBoxes::Answer(MsgAnswer answer, std::function<void()> meanwhile)
{
    m_answers.emplace_back(answer, std::move(meanwhile));
    return *this;
}

MsgAnswer ScriptedMessageBoxes::Show(const QString &text, const QString &title, ui::MsgIcon icon,
                                     MsgButtons buttons)
{
    // The box is recorded before anything else, so Boxes and Last include even an unexpected box.
    m_boxes.push_back({text, title, icon, buttons});
    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected message box \"" << title.toStdString() << "\": \"" << text.toStdString()
                      << "\" (" << ToString(icon) << " icon)";
        return Dismissed(buttons);
    }
    // The pair is copied out before pop_front, so the action stays alive while it runs.
    const auto [answer, meanwhile] = m_answers.front();
    m_answers.pop_front();
    // The action runs before the fit check, so it runs even when the answer then fails that check.
    // An answer that does not fit is still used up.
    if (meanwhile)
        meanwhile();
    if (!Fits(answer, buttons)) {
        ADD_FAILURE() << "Scripted answer " << ToString(answer) << " does not fit the buttons of box \""
                      << title.toStdString() << "\": \"" << text.toStdString() << "\"";
        return Dismissed(buttons);
    }
    return answer;
}

ScriptedMessageBoxes::Box ScriptedMessageBoxes::Last() const
{
    if (m_boxes.empty()) {
        ADD_FAILURE() << "No message box was shown";
        // Returns a default Box, whose text and title are empty.
        return {};
    }
    return m_boxes.back();
}

} // namespace vestrel::test
