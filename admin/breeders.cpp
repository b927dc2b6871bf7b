/*
 * Serves the breeder list and editor: it reads the list with a count of individuals per breeder,
 * loads one row into a Breeder with its StoredValues snapshot, checks the form, and builds the
 * insert and update statements. Saving and deleting go through Session::auditedChange, which pairs
 * the audit record with the statement; its Outcome is then mapped onto Saved or Removed. Unless
 * told to overwrite, a change appends the snapshot's condition to the update, so a row altered
 * elsewhere matches nothing. A delete first runs a lock-and-count check inside the same call.
 */
#include "admin/breeders.h"

#include "data/connection.h"
#include "data/query.h"
#include "session/session.h"
#include "ui/records.h"

using namespace Qt::StringLiterals;

namespace kalvenor::breeder {

namespace {

// The columns the editor shows and writes.
StoredValues storedValues()
{
    // load reads exactly these four columns back by name after openRow, and openRow is given only
    // the from-and-where tail of its query.
    return StoredValues({u"nazov"_s, u"adresa"_s, u"adresa1"_s, u"popis"_s});
}

} // namespace

// Each breeder costs one more count statement, run on a second Query while q's result is still
// being read, so N breeders take N+1 statements.
std::vector<TextRow> list(Connection& connection)
{
    Query q(connection);
    q.add(u"select id_chovatel,concat(nazov,\", \",adresa) as nazov from chovatelia nazov order "
          u"by nazov");
    q.open();
    // The counts run on a second statement object while the list's rows are held.
    Query count(connection);
    std::vector<TextRow> rows;
    // Sized from rowCount so the vector is allocated once.
    rows.reserve(std::size_t(q.rowCount()));
    for (; !q.eof(); q.next()) {
        TextRow r;
        r.id = int(q.integer(u"id_chovatel"));
        r.cells[0] = q.text(u"nazov");
        // Column 1 holds the count as text, for example 3 individuals become "3", which the list
        // right-aligns.
        r.cells[1] = QString::number(individuals(count, r.id));
        rows.push_back(std::move(r));
    }
    return rows;
}

qint64 individuals(Query& query, int id)
{
    // clear() comes first because list reuses one Query for every breeder.
    query.clear();
    query.add(Sql(u"select count(id_chovatel) from kalvenor where id_chovatel = ")
              << id << u" limit 1");
    // An aggregate without grouping returns one row, 0 when no individual names the breeder, so
    // integer(0) reads it without checking eof.
    query.open();
    const qint64 n = query.integer(0);
    // Closed so the next call on the same Query starts from an empty statement.
    query.close();
    return n;
}

std::optional<Breeder> load(Connection& connection, int id)
{
    Query q(connection);
    Breeder b;
    b.stored = storedValues();
    // No row means the breeder was deleted since the list loaded; FormShow then returns false.
    if (!b.stored.openRow(q, Sql(u" from chovatelia where id_chovatel = ") << id))
        return std::nullopt;
    b.nazov = q.text(u"nazov");
    b.adresa = q.text(u"adresa");
    b.adresa1 = q.text(u"adresa1");
    b.popis = q.text(u"popis");
    return b;
}

std::optional<QString> check(const Breeder& form)
{
    if (records::blank(form.nazov))
        return u"Názov musí byť zadaný !!!"_s;
    // The limit counts UTF-8 bytes, not characters: 40 000 letters with diacritics make 80 000
    // bytes and are refused, though they are far fewer than 65 535 characters.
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
    return records::goneMessage(u"Chovateľ "_s + caption);
}

bool nameExists(Connection& connection, const QString& nazov)
{
    return records::exists(connection, Sql(u"select count(*) from chovatelia where nazov = ")
                                           << dq(nazov) << u" limit 1");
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

Saved zapis(Session& session, const Breeder& form, std::optional<int> id, bool overwrite)
{
    Connection& connection = session.connection();
    // Only a new breeder is checked for a taken name; a change may keep or rename without this
    // check.
    if (!id && nameExists(connection, form.nazov))
        return Saved::NameTaken;
    if (!id) {
        // The insert's outcome is not examined; a new breeder reports Yes.
        session.auditedChange(u"Pridanie chovateľa "_s + form.nazov, insertStatement(form));
        return Saved::Yes;
    }
    Sql update = updateStatement(form, *id);
    if (!overwrite)
        update << form.stored.unchanged();
    switch (session.auditedChange(u"Zmena chovateľa "_s + form.nazov, update,
                                  Session::AuditOrder::Before, {})) {
    case Session::Outcome::Done:
        return Saved::Yes;
    case Session::Outcome::Conflict:
        return Saved::Changed;
    // NoRow and Refused fall through to a second query: if the id still exists, the row differed
    // from the snapshot (Changed); otherwise it was deleted (Gone).
    case Session::Outcome::NoRow:
    case Session::Outcome::Refused:
        break;
    }
    return records::exists(connection, Sql(u"select count(*) from chovatelia where id_chovatel = ")
                                           << *id)
               ? Saved::Changed
               : Saved::Gone;
}

Removed remove(Session& session, int id, const QString& caption)
{
    // The row is locked before the count: a save of an individual with this
    // breeder at another workstation holds it in share mode until its commit.
    bool hasIndividuals = false;
    Session::Checks checks;
    checks.before = [&](Connection& connection) {
        Query lock(connection);
        lock.add(Sql(u"select id_chovatel from chovatelia where id_chovatel = ")
                 << id << u" for update");
        lock.open();
        // A missing row lets the delete run and find nothing, which comes back as NoRow and
        // becomes Gone.
        if (lock.eof())
            return true; // the delete below finds no row
        Query count(connection);
        hasIndividuals = individuals(count, id) != 0;
        // Returning false is the only way this check refuses, so Refused below always means
        // individuals were found.
        return !hasIndividuals;
    };
    switch (session.auditedChange(u"Vymazanie chovateľa "_s + caption,
                                  Sql(u"delete from chovatelia where id_chovatel = ") << id,
                                  Session::AuditOrder::Before, checks)) {
    case Session::Outcome::Done:
        return Removed::Yes;
    case Session::Outcome::Refused:
        return Removed::HasIndividuals;
    case Session::Outcome::NoRow:
        return Removed::Gone;
    case Session::Outcome::Conflict:
        // Conflict is reported as Changed so the user can try again.
        break;
    }
    return Removed::Changed;
}

} // namespace kalvenor::breeder
