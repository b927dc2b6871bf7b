#include "data/dberror.h"

#include <errmsg.h>
#include <mysqld_error.h>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// What went wrong with an encrypted connection, by the client library's text.
QString tlsSentence(const QString& library)
{
    const QString text = library.toLower();
    if (text.contains(u"support"_s) || text.contains(u"not enabled"_s))
        return u"Server nepodporuje šifrované spojenie (TLS)."_s;
    if (text.contains(u"no such file"_s) || text.contains(u"permission denied"_s) ||
        text.contains(u"ca file"_s))
        return u"Súbor certifikačnej autority sa nedá prečítať."_s;
    return u"Server sa nepodarilo overiť: jeho certifikát nevydala dôveryhodná autorita "
           u"alebo nepatrí tomuto menu."_s;
}

} // namespace

bool DbError::connectionLost() const
{
    return number_ == CR_SERVER_GONE_ERROR || number_ == CR_SERVER_LOST ||
           number_ == ER_UNKNOWN_COM_ERROR;
}

QString DbError::userMessage() const
{
    QString sentence;
    switch (number_) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
    case CR_SERVER_HANDSHAKE_ERR:
    case CR_IPSOCK_ERROR:
        sentence = u"Nepodarilo sa spojiť s databázovým serverom."_s;
        break;
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
        sentence = u"Spojenie s databázovým serverom sa prerušilo. Akcia sa nevykonala; "
                   u"ďalšia akcia sa pokúsi spojiť znova."_s;
        break;
    case ER_UNKNOWN_COM_ERROR: // a cluster node that is not synced
        sentence = u"Databázový server práve nie je pripravený. Akcia sa nevykonala; "
                   u"ďalšia akcia sa pokúsi o iný server."_s;
        break;
    case CR_SSL_CONNECTION_ERROR:
        sentence = tlsSentence(message());
        break;
    case ER_ACCESS_DENIED_ERROR:
        // Also the answer to an unencrypted connection of an account that
        // requires TLS (REQUIRE SSL): the server does not say which it was.
        sentence = u"Databáza odmietla prístup. Skontrolujte meno a heslo účtu; ak účet "
                   u"vyžaduje šifrované spojenie, zapnite „Šifrované spojenie (TLS)“ v "
                   u"nastaveniach Databáza."_s;
        break;
    case ER_DBACCESS_DENIED_ERROR:
    case ER_TABLEACCESS_DENIED_ERROR:
    case ER_COLUMNACCESS_DENIED_ERROR:
    case ER_SPECIFIC_ACCESS_DENIED_ERROR:
        sentence = u"Databáza odmietla prístup."_s;
        break;
    case ER_BAD_DB_ERROR:
        sentence = u"Databáza s týmto názvom neexistuje."_s;
        break;
    case ER_DATA_TOO_LONG:
        sentence = u"Zadaná hodnota je príliš dlhá pre databázu. Nič sa neuložilo."_s;
        break;
    case ER_NO_SUCH_TABLE:
    case ER_BAD_FIELD_ERROR:
        sentence = u"Databáza nemá tabuľku alebo stĺpec, ktorý program potrebuje."_s;
        break;
    case ER_LOCK_WAIT_TIMEOUT:
    case ER_LOCK_DEADLOCK:
        sentence = u"Záznam práve mení iný používateľ. Skúste to znova."_s;
        break;
    default:
        break;
    }
    if (sentence.isEmpty())
        return u"Chyba databázy: "_s + message();
    return sentence + u"\n\n"_s + message();
}

} // namespace kalvenor
