#include "admin/breeders.h"

#include "data/connection.h"
#include "data/query.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace kalvenor::breeder {

std::vector<TextRow> list(Connection& connection)
{
    Query q(connection);
    q.add(u"select id_chovatel,concat(nazov,\", \",adresa) as nazov from chovatelia nazov order "
          u"by nazov");
    q.open();
    // The counts run on a second statement object while the list's rows are held.
    Query count(connection);
    std::vector<TextRow> rows;
    rows.reserve(std::size_t(q.rowCount()));
    for (; !q.eof(); q.next()) {
        TextRow r;
        r.id = int(q.integer(u"id_chovatel"));
        r.cells[0] = q.text(u"nazov");
        r.cells[1] = QString::number(individuals(count, r.id));
        rows.push_back(std::move(r));
    }
    return rows;
}

qint64 individuals(Query& query, int id)
{
    query.clear();
    query.add(Sql(u"select count(id_chovatel) from kalvenor where id_chovatel = ")
              << id << u" limit 1");
    query.open();
    const qint64 n = query.integer(0);
    query.close();
    return n;
}

std::optional<Breeder> load(Connection& connection, int id)
{
    Query q(connection);
    q.add(Sql(u"select * from chovatelia where id_chovatel = ") << id);
    q.open();
    if (q.eof())
        return std::nullopt;
    Breeder b;
    b.nazov = q.text(u"nazov");
    b.adresa = q.text(u"adresa");
    b.adresa1 = q.text(u"adresa1");
    b.popis = q.text(u"popis");
    return b;
}

bool blankName(QStringView nazov)
{
    for (QChar c : nazov) {
        if (c.unicode() > 0x20 && c.unicode() != 0x7F)
            return false;
    }
    return true;
}

std::optional<QString> check(const Breeder& form)
{
    if (blankName(form.nazov))
        return u"Názov musí byť zadaný !!!"_s;
    if (form.popis.toUtf8().size() > kDescriptionBytes)
        return u"Popis je príliš dlhý, databáza ho neuloží celý. Skráťte ho najviac na 65 535 "
               u"bajtov (písmeno s diakritikou zaberá 2, znak € 3)."_s;
    return std::nullopt;
}

QString nameTakenMessage()
{
    return u"Zadajte iný názov, tento už existuje !"_s;
}

QString hasIndividualsMessage()
{
    return u"Chovateľ má zadaných jedincov. Nemožno vymazať !"_s;
}

QString deleteQuestion(const QString& caption)
{
    return u"Chcete vymazať chovateľa "_s + caption + u" ?"_s;
}

QString goneMessage(const QString& caption)
{
    return u"Chovateľ "_s + caption +
           u" už v databáze neexistuje, medzitým ho vymazal iný užívateľ. Zoznam sa obnoví."_s;
}

bool nameExists(Connection& connection, const QString& nazov)
{
    Query q(connection);
    q.add(Sql(u"select count(*) from chovatelia where nazov = ") << dq(nazov) << u" limit 1");
    q.open();
    return q.integer(0) > 0;
}

Sql insertStatement(const Breeder& f)
{
    Sql s(u"insert into chovatelia(nazov,adresa,adresa1,popis) Values(");
    s << dq(f.nazov) << u"," << dq(f.adresa) << u"," << dq(f.adresa1) << u"," << dq(f.popis)
      << u")";
    return s;
}

Sql updateStatement(const Breeder& f, int id)
{
    Sql s(u"update chovatelia set nazov =");
    s << dq(f.nazov) << u",adresa = " << dq(f.adresa) << u",adresa1 = " << dq(f.adresa1)
      << u",popis = " << dq(f.popis) << u" where id_chovatel = " << id;
    return s;
}

Saved zapis(Session& session, const Breeder& form, std::optional<int> id)
{
    Connection& connection = session.connection();
    if (!id && nameExists(connection, form.nazov))
        return Saved::NameTaken;
    const bool done =
        session.auditedChange((id ? u"Zmena chovateľa "_s : u"Pridanie chovateľa "_s) + form.nazov,
                              id ? updateStatement(form, *id) : insertStatement(form));
    return done ? Saved::Yes : Saved::Gone;
}

bool remove(Session& session, int id, const QString& caption)
{
    return session.auditedChange(u"Vymazanie chovateľa "_s + caption,
                                 Sql(u"delete from chovatelia where id_chovatel = ") << id);
}

} // namespace kalvenor::breeder
