#include "data/query.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/dberror.h"

#include <errmsg.h>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

struct StmtCloser {
    void operator()(MYSQL_STMT* s) const { mysql_stmt_close(s); }
};

} // namespace

void Query::ResultCloser::operator()(MYSQL_RES* r) const
{
    mysql_free_result(r);
}

Query::Query(Connection& connection) : connection_(connection) {}

Query::~Query()
{
    close();
}

Query& Query::add(const Sql& line)
{
    lines_.push_back(line);
    return *this;
}

Sql Query::statement() const
{
    Sql s;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            s << u"\r\n";
        s << lines_[i];
    }
    return s;
}

void Query::clear()
{
    close();
    lines_.clear();
}

void Query::close()
{
    opened_ = false;
    names_.clear();
    byName_.clear();
    table_.clear();
    orgNames_.clear();
    primary_.clear();
    rows_.clear();
    lengths_.clear();
    posted_.clear();
    result_.reset();
    row_ = 0;
    pending_.reset();
}

qint64 Query::exec()
{
    close();
    return connection_.exec(statement());
}

void Query::open()
{
    close();
    const QByteArray bytes = Connection::wire(text());
    MYSQL* m = connection_.handle();
    if (mysql_real_query(m, bytes.constData(), bytes.size()) != 0)
        connection_.fail();
    MYSQL_RES* result = mysql_store_result(m);
    if (!result) {
        if (mysql_field_count(m) != 0)
            connection_.fail();
        connection_.fail(CR_UNKNOWN_ERROR, u"Príkaz nevrátil žiadne riadky."_s);
    }

    result_.reset(result);
    const unsigned columns = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    names_.reserve(columns);
    for (unsigned i = 0; i < columns; ++i) {
        const QString name = cp1250::decode(QByteArrayView(fields[i].name, fields[i].name_length));
        names_.append(name);
        // The first of equal names wins, as a lookup by name expects.
        if (!byName_.contains(name.toLower()))
            byName_.insert(name.toLower(), int(i));
        orgNames_.push_back(
            cp1250::decode(QByteArrayView(fields[i].org_name, fields[i].org_name_length)));
        primary_.push_back((fields[i].flags & PRI_KEY_FLAG) != 0);
        if (table_.isEmpty() && fields[i].org_table_length > 0)
            table_ =
                cp1250::decode(QByteArrayView(fields[i].org_table, fields[i].org_table_length));
    }

    const auto count = std::size_t(mysql_num_rows(result));
    rows_.reserve(count);
    lengths_.reserve(count * columns);
    while (MYSQL_ROW r = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        rows_.push_back(r);
        lengths_.insert(lengths_.end(), lengths, lengths + columns);
    }
    opened_ = true;
}

int Query::index(QStringView field) const
{
    const auto it = byName_.constFind(field.toString().toLower());
    if (it == byName_.cend())
        throw DbError(CR_UNKNOWN_ERROR, u"Pole %1 neexistuje."_s.arg(field.toString()));
    return it.value();
}

bool Query::cell(int column, const char*& data, qsizetype& size) const
{
    const auto columns = qsizetype(names_.size());
    if (column < 0 || column >= columns)
        throw DbError(CR_UNKNOWN_ERROR, u"Stĺpec %1 neexistuje."_s.arg(column));
    data = nullptr;
    size = 0;
    if (eof())
        return false;
    if (!posted_.isEmpty()) {
        const auto it = posted_.constFind(qint64(row_) * columns + column);
        if (it != posted_.cend()) {
            if (!it->null) {
                data = it->value.constData();
                size = it->value.size();
            }
            return true;
        }
    }
    data = rows_[std::size_t(row_)][column];
    size = qsizetype(lengths_[std::size_t(row_ * columns + column)]);
    return true;
}

QString Query::text(int column) const
{
    const char* data;
    qsizetype size;
    cell(column, data, size);
    return data ? cp1250::decode(QByteArrayView(data, size)) : QString();
}

qint64 integerText(QByteArrayView cell)
{
    if (!cell.data())
        return 0;
    // INT columns arrive as plain digits: the common case without the general conversion.
    const bool negative = !cell.isEmpty() && cell[0] == '-';
    qsizetype i = negative ? 1 : 0;
    if (cell.size() > i && cell.size() < 19) {
        qint64 n = 0;
        for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i)
            n = n * 10 + (cell[i] - '0');
        if (i == cell.size())
            return negative ? -n : n;
    }
    const QByteArrayView v = cell.trimmed();
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toDouble(&ok);
    return ok ? qint64(d) : 0;
}

qint64 Query::integer(int column) const
{
    const char* data;
    qsizetype size;
    cell(column, data, size);
    return integerText(data ? QByteArrayView(data, size) : QByteArrayView());
}

QByteArray Query::blob(int column) const
{
    const char* data;
    qsizetype size;
    cell(column, data, size);
    return data ? QByteArray(data, size) : QByteArray();
}

QByteArrayView Query::raw(int column) const
{
    const char* data;
    qsizetype size;
    cell(column, data, size);
    return data ? QByteArrayView(data, size) : QByteArrayView();
}

bool Query::isNull(int column) const
{
    const char* data;
    qsizetype size;
    cell(column, data, size);
    return data == nullptr;
}

void Query::edit()
{
    if (!opened_ || eof())
        throw DbError(CR_UNKNOWN_ERROR, u"Nie je vybraný žiadny riadok na úpravu."_s);
    pending_.emplace(names_.size());
}

void Query::setBlob(QStringView field, const QByteArray& value)
{
    if (!pending_)
        edit();
    Field f;
    f.value = value;
    f.null = value.isNull();
    (*pending_)[std::size_t(index(field))] = f;
}

void Query::setText(QStringView field, const QString& value)
{
    setBlob(field, cp1250::encode(value));
}

void Query::setNull(QStringView field)
{
    if (!pending_)
        edit();
    (*pending_)[std::size_t(index(field))] = Field{};
}

void Query::post()
{
    if (!pending_)
        return;
    int key = -1;
    for (int i = 0; i < int(primary_.size()); ++i) {
        if (primary_[std::size_t(i)]) {
            key = i;
            break;
        }
    }
    if (key < 0 || table_.isEmpty())
        throw DbError(CR_UNKNOWN_ERROR, u"Riadok sa nedá uložiť: výsledok nemá kľúč."_s);

    std::vector<int> changed;
    for (int i = 0; i < int(pending_->size()); ++i) {
        if ((*pending_)[std::size_t(i)])
            changed.push_back(i);
    }
    if (changed.empty()) {
        pending_.reset();
        return;
    }

    QString sql = u"UPDATE "_s + identifier(table_).literal + u" SET "_s;
    for (std::size_t n = 0; n < changed.size(); ++n) {
        if (n)
            sql += u", "_s;
        sql += identifier(orgNames_[std::size_t(changed[n])]).literal + u" = ?"_s;
    }
    sql += u" WHERE "_s + identifier(orgNames_[std::size_t(key)]).literal + u" = ?"_s;

    MYSQL* m = connection_.handle();
    std::unique_ptr<MYSQL_STMT, StmtCloser> stmt(mysql_stmt_init(m));
    if (!stmt)
        connection_.fail();
    const QByteArray bytes = Connection::wire(sql);
    auto stmtFail = [&] {
        connection_.fail(mysql_stmt_errno(stmt.get()),
                         cp1250::decode(QByteArrayView(mysql_stmt_error(stmt.get()))));
    };
    if (mysql_stmt_prepare(stmt.get(), bytes.constData(), bytes.size()) != 0)
        stmtFail();

    Field keyField;
    keyField.value = blob(key);
    keyField.null = isNull(key);
    std::vector<Field> values;
    values.reserve(changed.size() + 1);
    for (int i : changed)
        values.push_back(*(*pending_)[std::size_t(i)]);
    values.push_back(keyField);

    std::vector<MYSQL_BIND> binds(values.size());
    std::vector<unsigned long> lengths(values.size());
    std::vector<my_bool> nulls(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        b = MYSQL_BIND{};
        lengths[i] = static_cast<unsigned long>(values[i].value.size());
        nulls[i] = values[i].null ? 1 : 0;
        b.buffer_type = i + 1 == values.size() ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
        b.buffer = const_cast<char*>(values[i].value.constData());
        b.buffer_length = lengths[i];
        b.length = &lengths[i];
        b.is_null = &nulls[i];
    }
    if (mysql_stmt_bind_param(stmt.get(), binds.data()) != 0)
        stmtFail();
    if (mysql_stmt_execute(stmt.get()) != 0)
        stmtFail();

    // The fetched row now reads what was posted.
    for (int i : changed)
        posted_.insert(qint64(row_) * names_.size() + i, *(*pending_)[std::size_t(i)]);
    pending_.reset();
}

} // namespace kalvenor
