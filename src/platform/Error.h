#pragma once

#include <QString>
#include <stdexcept>

// An error whose text is shown to the user as it stands, in the application's general error box.
class VendrixError : public std::runtime_error {
public:
    explicit VendrixError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A text that should be a number and is not.
class ConversionError : public VendrixError {
public:
    using VendrixError::VendrixError;
};

// A fault of the program itself, not of the user's data: a control the window does not have.
// Not a VendrixError, so that no handler of the data's errors takes it quietly; the window
// shows it in the general error box like any other error instead of losing the session.
class ProgramError : public std::logic_error {
public:
    explicit ProgramError(const QString& message) : std::logic_error(message.toStdString()) {}
};
