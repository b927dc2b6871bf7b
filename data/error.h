#pragma once

#include <QString>

#include <stdexcept>

namespace kalvenor {

// The common base of what can go wrong in an action: database, encoding,
// picture and file errors. The action stops; the program goes on.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
    // What the user reads in the message box.
    virtual QString userMessage() const { return message(); }
};

// A file that could not be read or written.
class FileError : public Error {
public:
    using Error::Error;
};

} // namespace kalvenor
