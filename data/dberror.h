#pragma once

#include <QString>

#include <stdexcept>

namespace kalvenor {

// A failure reported by the database client or server.
class DbError : public std::runtime_error {
public:
    DbError(unsigned number, const QString& message)
        : std::runtime_error(message.toStdString()), number_(number)
    {}
    unsigned number() const { return number_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    unsigned number_;
};

} // namespace kalvenor
