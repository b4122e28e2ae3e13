#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vestrel::report {

// A report that cannot be read or run; the message is for the user as it stands.
class ReportError : public std::exception
{
public:
    explicit ReportError(QString message) : m_message(std::move(message)), m_what(m_message.toStdString()) {}
    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace vestrel::report
