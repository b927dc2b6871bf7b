#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

struct st_mysql_res;

namespace kalvenor {

class Connection;
class Sql;

// The rows of one statement as the server sends them, one at a time, for
// results too large to hold twice (the main list). The connection carries
// nothing else until the last row was read or the stream is destroyed.
class RowStream {
public:
    RowStream(Connection& connection, const Sql& statement);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Column index by name; throws DbError for a name the result lacks.
    int index(const char* field) const;
    // Moves to the next row; false after the last. A failure throws DbError.
    bool next();

    // The cell of the current row as sent (no data for NULL); valid until next().
    QByteArrayView raw(int column) const;
    // Reading rules of Query: NULL integer 0, NULL text empty.
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    struct ResultCloser {
        void operator()(st_mysql_res* r) const;
    };
    Connection& connection_;
    std::unique_ptr<st_mysql_res, ResultCloser> result_;
    unsigned columns_ = 0;
    char** row_ = nullptr;
    const unsigned long* lengths_ = nullptr;
};

} // namespace kalvenor
