#pragma once

// Failures are exceptions. The command wrapper of the user interface catches
// them and shows their message; nothing below it shows anything.

#include <QString>

#include <functional>
#include <stdexcept>

class ETallionError : public std::runtime_error {
public:
    explicit ETallionError(const QString &message)
        : std::runtime_error(message.toStdString()), fMessage(message)
    {
    }
    const QString &Message() const { return fMessage; }

private:
    QString fMessage;
};

// A failed connection or statement; the message is the client's or server's.
class EDatabaseError : public ETallionError {
public:
    using ETallionError::ETallionError;
};

// A command that cannot run with the current input (a bad value or option).
class EInputError : public ETallionError {
public:
    using ETallionError::ETallionError;
};

// Messages that a routine shows while it goes on (the standardisation error,
// for one). The user interface installs a message box; without one the text
// goes to the warning log.
using TMessageHandler = std::function<void(const QString &caption, const QString &text)>;
void SetErrorMessageHandler(TMessageHandler handler);
void ShowErrorMessage(const QString &caption, const QString &text);
