#include "data/rowstream.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/sql.h"

#include <errmsg.h>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace kalvenor {

void RowStream::ResultCloser::operator()(MYSQL_RES* r) const
{
    // Skips whatever rows an exception left unread.
    mysql_free_result(r);
}

RowStream::RowStream(Connection& connection, const Sql& statement) : connection_(connection)
{
    const QByteArray sql = Connection::wire(statement.text());
    MYSQL* m = connection_.handle();
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        connection_.fail();
    result_.reset(mysql_use_result(m));
    if (!result_) {
        if (mysql_field_count(m) != 0)
            connection_.fail();
        connection_.fail(CR_UNKNOWN_ERROR, u"Príkaz nevrátil žiadne riadky."_s);
    }
    columns_ = mysql_num_fields(result_.get());
}

RowStream::~RowStream() = default;

int RowStream::index(const char* field) const
{
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_.get());
    for (unsigned i = 0; i < columns_; ++i) {
        if (qstricmp(fields[i].name, field) == 0)
            return int(i);
    }
    throw DbError(CR_UNKNOWN_ERROR, u"Pole %1 neexistuje."_s.arg(QLatin1StringView(field)));
}

bool RowStream::next()
{
    row_ = mysql_fetch_row(result_.get());
    if (!row_) {
        // The end of the rows and a failure both end them.
        if (mysql_errno(connection_.handle()) != 0)
            connection_.fail();
        return false;
    }
    lengths_ = mysql_fetch_lengths(result_.get());
    return true;
}

QByteArrayView RowStream::raw(int column) const
{
    if (!row_ || column < 0 || unsigned(column) >= columns_ || !row_[column])
        return {};
    return QByteArrayView(row_[column], qsizetype(lengths_[column]));
}

qint64 RowStream::integer(int column) const
{
    return integerText(raw(column));
}

QString RowStream::text(int column) const
{
    const QByteArrayView v = raw(column);
    return v.data() ? cp1250::decode(v) : QString();
}

} // namespace kalvenor
