#pragma once

#include "data/sql.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kalvenor {

class Query;

// The stored bytes of the columns a form was loaded from. An update that adds
// unchanged() to its condition finds no row when anybody changed one of them
// meanwhile, also when only the case of a letter or a trailing blank changed,
// which the column's collation would not tell.
class StoredValues {
public:
    StoredValues() = default;
    explicit StoredValues(QStringList columns);

    // Runs "select *", the columns' stored bytes and `from` (the statement's
    // table and condition) on the query and keeps the first row's bytes; false
    // when there is no row.
    bool openRow(Query& query, const Sql& from);

    // " and hex(`column`) <=> '…'" for every column but those in `skip`
    // (a NULL compares equal to NULL only).
    Sql unchanged(const QStringList& skip = {}) const;

private:
    static QString alias(const QString& column);
    void read(const Query& row);

    QStringList columns_;
    std::vector<std::optional<QString>> hex_; // NULL: none
};

} // namespace kalvenor
