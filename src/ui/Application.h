#pragma once

#include <QApplication>

#include <exception>
#include <utility>

namespace vestrel::ui {

class MessageBoxes;

// The program's application object. An exception that escapes an event handler or a slot would unwind
// through Qt and end the program; here it is shown through the message-box service instead, and the program
// goes on with the next event.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    // The service that shows an escaped error (the one set before is returned); until one is set, the error
    // is written to the error output.
    MessageBoxes *SetMessageBoxes(MessageBoxes *boxes) { return std::exchange(m_boxes, boxes); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void ShowEscaped(const std::exception_ptr &error);

    MessageBoxes *m_boxes = nullptr;
};

// The text shown for an error that escaped to the event loop: the engine's description, an exception's own
// text, or a general one.
QString EscapedErrorText(const std::exception_ptr &error);

} // namespace vestrel::ui
