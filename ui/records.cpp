/*
 * Window-free helpers for records: a blank-text test, the message for a record deleted elsewhere,
 * and a count query that tells whether any row exists.
 */
#include "ui/records.h"

#include "data/query.h"

using namespace Qt::StringLiterals;

namespace kalvenor::records {

bool blank(QStringView text)
{
    for (QChar c : text) {
        // Space, the control codes below it and DEL count as blanks, so "\t \n" is blank and " a"
        // is not.
        if (c.unicode() > 0x20 && c.unicode() != 0x7F)
            return false;
    }
    return true;
}

QString goneMessage(const QString& subject)
{
    return subject +
           u" už v databáze neexistuje, medzitým ho vymazal iný užívateľ. Zoznam sa obnoví."_s;
}

bool exists(Connection& connection, const Sql& count)
{
    Query q(connection);
    q.add(count);
    q.open();
    return q.integer(0) > 0;
}

} // namespace kalvenor::records
