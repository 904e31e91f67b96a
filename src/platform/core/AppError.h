#pragma once
// The one exception type of the application. Failures of the platform
// (database, network) and refusals raised by the code carry a message meant
// for the user; the error display shows it as it stands.

#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The message of any exception as the user should read it.
QString errorMessage(const std::exception &e);
