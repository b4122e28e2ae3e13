#pragma once

#include "ui/MessageBoxes.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace vestrel::test {

// Message boxes for tests: each box takes the next scripted answer and is recorded. A box with no answer
// left fails the test (instead of waiting for a click that never comes) and is answered as if cancelled.
// Answers left unused at destruction fail the test too.
class ScriptedMessageBoxes : public ui::MessageBoxes
{
public:
    struct Box
    {
        QString text;
        QString title;
        ui::MsgIcon icon;
        ui::MsgButtons buttons;
    };

    ~ScriptedMessageBoxes() override;

    // Queues the answer to the next box.
    ScriptedMessageBoxes &Answer(ui::MsgAnswer answer);
    // Queues the answer to the next box and what happens while that box is shown (a user's act meanwhile).
    ScriptedMessageBoxes &Answer(ui::MsgAnswer answer, std::function<void()> meanwhile);
    // Drops answers not used yet (a test that stops early on purpose).
    void ClearAnswers() { m_answers.clear(); }

    ui::MsgAnswer Show(const QString &text, const QString &title, ui::MsgIcon icon,
                       ui::MsgButtons buttons) override;

    const std::vector<Box> &Boxes() const { return m_boxes; }
    // The last box shown; fails the test when there was none.
    Box Last() const;
    std::size_t Pending() const { return m_answers.size(); }

private:
    std::deque<std::pair<ui::MsgAnswer, std::function<void()>>> m_answers;
    std::vector<Box> m_boxes;
};

const char *ToString(ui::MsgIcon icon);
const char *ToString(ui::MsgAnswer answer);

} // namespace vestrel::test
