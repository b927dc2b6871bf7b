#pragma once

#include "data/sql.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct st_mysql_res;

namespace kalvenor {

class Connection;

// An integer cell as the server sent it: NULL (no data) reads 0, a decimal or
// floating text rounds toward zero, anything else reads 0.
qint64 integerText(QByteArrayView cell);

// One statement: SQL text by lines (joined with CR LF), run with rows (open)
// or without (exec). Fields read by name; a query without rows reads every
// field as empty text and 0. A fetched row can be edited and posted back.
class Query {
public:
    explicit Query(Connection& connection);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& add(const Sql& line);
    // The statement: its lines joined with CR LF.
    Sql statement() const;
    QString text() const { return statement().text(); }
    void clear();

    void open();   // with result rows
    qint64 exec(); // without; returns the rows it matched
    void close();

    qsizetype rowCount() const { return qsizetype(rows_.size()); }
    bool eof() const { return row_ >= rowCount(); }
    void next() { ++row_; }

    // Column index by name; throws DbError for a name the result lacks.
    int index(QStringView field) const;

    // Reading rules: NULL integer 0, NULL text empty, a flag is set only when 1.
    QString text(int column) const;
    QString text(QStringView field) const { return text(index(field)); }
    qint64 integer(int column) const;
    qint64 integer(QStringView field) const { return integer(index(field)); }
    bool flag(int column) const { return integer(column) == 1; }
    bool flag(QStringView field) const { return flag(index(field)); }
    QByteArray blob(int column) const;
    QByteArray blob(QStringView field) const { return blob(index(field)); }
    bool isNull(int column) const;
    // The cell's bytes as the server sent them; valid until the query closes.
    QByteArrayView raw(int column) const;
    bool isNull(QStringView field) const { return isNull(index(field)); }

    // Edit and post of the current row: changed fields are written with a
    // prepared UPDATE (values bound, blobs sent whole) located by the row's key.
    void edit();
    void setBlob(QStringView field, const QByteArray& value);
    void setText(QStringView field, const QString& value);
    void setNull(QStringView field);
    void post();

private:
    struct Field {
        QByteArray value;
        bool null = true;
    };
    struct ResultCloser {
        void operator()(st_mysql_res* r) const;
    };
    // The cell of the current row: data is null for NULL; false past the last row.
    bool cell(int column, const char*& data, qsizetype& size) const;

    Connection& connection_;
    std::vector<Sql> lines_;
    bool opened_ = false;
    QStringList names_;
    QHash<QString, int> byName_;
    // Column metadata needed to post an edited row.
    QString table_;
    std::vector<QString> orgNames_;
    std::vector<bool> primary_;
    std::unique_ptr<st_mysql_res, ResultCloser> result_;
    std::vector<char**> rows_;
    std::vector<unsigned long> lengths_; // rowCount() x the number of columns
    QHash<qint64, Field> posted_;        // cells changed by post(), by row * columns + column
    qsizetype row_ = 0;
    std::optional<std::vector<std::optional<Field>>> pending_; // edits of the current row
};

} // namespace kalvenor
