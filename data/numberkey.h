#pragma once

#include "data/sql.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kalvenor {

class Connection;

// Individuals name their parents by number, and the server compares numbers
// by the number column's collation (case, some accents and trailing blanks
// ignored). A number's key is the server's own weight string of it, so two
// numbers have equal keys exactly when the server's `=` finds them equal, in
// whatever character set and collation the register was made.
using NumberKey = QByteArray;

class NumberKeys {
public:
    // Learns the character set and collation of kalvenor.cislo from the server.
    explicit NumberKeys(Connection& connection);

    // The key of a text expression (a number column or a quoted value);
    // NULL for NULL.
    Sql of(const Sql& expression) const;
    // As of(), a NULL counting as an empty number.
    Sql ofNullAsEmpty(const Sql& expression) const;

    // The keys of the texts, in order, asked from the server in a few
    // statements; an empty key for a text the server finds equal to ''.
    std::vector<NumberKey> keys(Connection& connection, const QStringList& texts) const;

    // Whether the collation ignores trailing blanks (PAD SPACE).
    bool ignoresTrailingBlanks() const { return padSpace_; }

private:
    QString charset_, collation_;
    bool padSpace_ = true;
};

} // namespace kalvenor
