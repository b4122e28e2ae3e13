#pragma once

#include <QApplication>

#include <exception>
#include <utility>

namespace vestrel::ui {

class MessageBoxes;

// The program's application object. An exception that escapes an event handler or a slot would unwind
// through Qt and end the program. Here it is written to the error output, with the object and event it
// escaped from; a user's program then shows it through the message-box service and goes on with the next
// event, while a debug build stops there, so a handler that lacks its own catch is found by the tests.
// Alt with a letter that no access key or menu took goes to no control: a text box would type it.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    // The service that shows an escaped error (the one set before is returned); until one is set, the error
    // is only written to the error output.
    MessageBoxes *SetMessageBoxes(MessageBoxes *boxes) { return std::exchange(m_boxes, boxes); }

    // Whether an escaped error stops the program (the one set before is returned): on in a debug build. The
    // test of the users' net switches it off for its own time.
    bool SetStopOnEscape(bool stop) { return std::exchange(m_stopOnEscape, stop); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void ShowEscaped(const std::exception_ptr &error, QObject *receiver, QEvent *event);

    MessageBoxes *m_boxes = nullptr;
#ifdef NDEBUG
    bool m_stopOnEscape = false;
#else
    bool m_stopOnEscape = true;
#endif
};

// The text shown for an error that escaped to the event loop: the engine's description, an exception's own
// text, or a general one.
QString EscapedErrorText(const std::exception_ptr &error);

} // namespace vestrel::ui
