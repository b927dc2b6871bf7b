/*
 * Inserts test rows through the admin connection and reads the audit log back. Each add function
 * builds one insert statement, quoting every text value with dq, runs it and returns the new row's
 * id as last_insert_id reports it. The audit helpers read the log table's akcia column in id
 * order, leaving out entries that begin with "Prihl".
 */
#include "support/fixtures.h"

#include "data/query.h"
#include "session/password.h"

using namespace Qt::StringLiterals;

namespace kalvenor::test {

namespace {

int lastId(TestDatabase& db)
{
    return db.scalar(Sql(u"select last_insert_id()")).toInt();
}

} // namespace

int addUser(TestDatabase& db, const UserSpec& u)
{
    Query q(db.admin());
    // An empty nazov becomes "Užívateľ " followed by meno, so "u" is stored as "Užívateľ u". The
    // password goes in only as its hash, and aktivny is always 1.
    q.add(Sql(u"insert into pristup(id_chovatel,nazov,meno,heslo,aktivny,admin,sprava,uziv,tlac,"
              u"data) Values(")
          << u.breeder << u"," << dq(u.nazov.isEmpty() ? QString(u"Užívateľ "_s + u.meno) : u.nazov)
          << u"," << dq(u.meno) << u"," << dq(password::hash(u.heslo)) << u",1," << int(u.admin)
          << u"," << int(u.sprava) << u"," << int(u.uziv) << u"," << int(u.tlac) << u","
          << int(u.data) << u")");
    q.exec();
    return lastId(db);
}

int addBreeder(TestDatabase& db, const QString& nazov, const QString& adresa)
{
    Query q(db.admin());
    q.add(Sql(u"insert into chovatelia(nazov,adresa) Values(")
          << dq(nazov) << u"," << dq(adresa) << u")");
    q.exec();
    return lastId(db);
}

int addIndividual(TestDatabase& db, const IndividualSpec& i)
{
    Query q(db.admin());
    // pohlavie is always 0, and an empty rasa or farba is stored as an empty quoted string.
    q.add(Sql(u"insert into kalvenor(cislo,meno,rasa,farba,id_chovatel,akt,pohlavie) Values(")
          << dq(i.cislo) << u"," << dq(i.meno) << u"," << dq(i.rasa) << u"," << dq(i.farba) << u","
          << i.breeder << u"," << i.akt << u",0)");
    q.exec();
    return lastId(db);
}

QStringList auditRecords(TestDatabase& db)
{
    Query q(db.admin());
    // The pattern 'Prihl%' drops every action that begins with "Prihl", however it ends.
    q.add(u"select akcia from log where akcia not like 'Prihl%' order by id_log");
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.text(0);
    return out;
}

QString auditTexts(TestDatabase& db)
{
    // With no records the join gives "", so a single comparison also covers the empty log.
    return auditRecords(db).join(u'|');
}

} // namespace kalvenor::test
