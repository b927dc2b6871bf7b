#pragma once

#include "data/error.h"

namespace kalvenor {

// A failure reported by the database client or server.
class DbError : public Error {
public:
    DbError(unsigned number, const QString& message) : Error(message), number_(number) {}
    unsigned number() const { return number_; }
    // A Slovak sentence for the common cases, the client's or server's own text below it.
    QString userMessage() const override;
    // True for the errors of a connection that is gone.
    bool connectionLost() const;

private:
    unsigned number_;
};

} // namespace kalvenor
