#include "register/individual.h"

#include "data/chosenbreeder.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/transaction.h"
#include "picture/photo.h"
#include "session/session.h"
#include "ui/records.h"

using namespace Qt::StringLiterals;

namespace kalvenor::individual {

namespace {

// A text value of the save: quoted, or the word NULL when it has no characters at all.
Sql textValue(const QString& text)
{
    if (text.isEmpty())
        return Sql(u"NULL");
    Sql s;
    s << sq(text);
    return s;
}

int flagValue(bool ticked)
{
    return ticked ? 1 : 0;
}

// The columns the editor shows and writes.
StoredValues storedValues()
{
    return StoredValues({u"cislo"_s, u"meno"_s, u"rasa"_s, u"farba"_s, u"otec"_s, u"matka"_s,
                         u"popis"_s, u"id_chovatel"_s, u"pohlavie"_s, u"zivy"_s, u"web"_s,
                         u"akt"_s});
}

} // namespace

Parents loadParents(Query& query)
{
    query.clear();
    query.add(u"select cislo,pohlavie from kalvenor where akt = 1 order by cislo");
    query.open();
    Parents out;
    for (; !query.eof(); query.next()) {
        switch (query.integer(u"pohlavie")) {
        case 0:
            out.fathers.append(query.text(u"cislo"));
            break;
        case 1:
            out.mothers.append(query.text(u"cislo"));
            break;
        default: // sex not set: neither list
            break;
        }
    }
    query.close();
    return out;
}

QStringList loadColours(Query& query)
{
    query.clear();
    query.add(u"select farba from kalvenor group by farba order by farba");
    query.open();
    QStringList out;
    for (; !query.eof(); query.next())
        out.append(query.text(u"farba"));
    query.close();
    return out;
}

int sexIndex(qint64 stored)
{
    return stored == 0 || stored == 1 ? int(stored) : -1;
}

std::optional<Individual> load(Query& query, int id)
{
    Individual r;
    r.stored = storedValues();
    if (!r.stored.openRow(query, Sql(u" from kalvenor where id_jedinec = ") << id))
        return std::nullopt;
    r.cislo = query.text(u"cislo");
    r.rasa = query.text(u"rasa");
    r.meno = query.text(u"meno");
    r.farba = query.text(u"farba");
    r.otec = query.text(u"otec");
    r.matka = query.text(u"matka");
    r.popis = query.text(u"popis");
    r.zivy = query.flag(u"zivy");
    r.web = query.flag(u"web");
    r.akt = query.flag(u"akt");
    r.foto = query.blob(u"foto");
    r.pohlavie = sexIndex(query.integer(u"pohlavie"));
    r.chovatel = int(query.integer(u"id_chovatel"));
    query.close();
    return r;
}

Verdict check(const Individual& form)
{
    Verdict v;
    if (records::blank(form.cislo)) {
        v.messages.append(u"Číslo musí byť zadané !!!"_s);
        v.next = Next::Stop;
        return v;
    }
    if (form.cislo == form.otec)
        v.messages.append(u"Nemôže byť sam sebe otcom !"_s);
    if (form.cislo == form.matka)
        v.messages.append(u"Nemôže byť sam sebe matkou !"_s);
    if (v.messages.isEmpty() && form.popis.toUtf8().size() > kDescriptionBytes)
        v.messages.append(
            u"Popis je príliš dlhý, databáza ho neuloží celý. Skráťte ho "
            u"najviac na 65 535 bajtov (písmeno s diakritikou zaberá 2, znak € 3)."_s);
    if (!v.messages.isEmpty())
        v.next = Next::Stop;
    else
        v.next = form.chovatel ? Next::Save : Next::AskBreeder;
    return v;
}

int insertedId(Connection& connection)
{
    Query q(connection);
    q.add(u"select last_insert_id()");
    q.open();
    return int(q.integer(0));
}

QString breederQuestionTitle()
{
    return u"Otázka"_s;
}

QString breederQuestion()
{
    return u"Chcete pokračovať bez zadania chovateľa ?"_s;
}

QString numberTakenMessage()
{
    return u"Zadajte iné číslo, toto už existuje !"_s;
}

QString goneMessage(const QString& cislo)
{
    return records::goneMessage(u"Jedinec "_s + cislo);
}

bool numberExists(Connection& connection, const QString& cislo)
{
    return records::exists(connection, Sql(u"select count(*) from kalvenor where cislo = ")
                                           << sq(cislo) << u" limit 1");
}

Sql insertStatement(const Individual& f)
{
    Sql s(u"insert into kalvenor(rasa,cislo,meno,farba,id_chovatel,otec,matka,popis,zivy,web,akt,"
          u"pohlavie) Values(");
    s << textValue(f.rasa) << u"," << textValue(f.cislo) << u"," << textValue(f.meno) << u","
      << textValue(f.farba) << u"," << f.chovatel.value_or(-1) << u"," << textValue(f.otec) << u","
      << textValue(f.matka) << u"," << textValue(f.popis) << u"," << flagValue(f.zivy) << u","
      << flagValue(f.web) << u"," << flagValue(f.akt) << u"," << f.pohlavie << u")";
    return s;
}

Sql updateStatement(const Individual& f, int id)
{
    Sql s(u"update kalvenor set rasa = ");
    s << textValue(f.rasa) << u"," << u" cislo = " << textValue(f.cislo) << u"," << u" meno = "
      << textValue(f.meno) << u"," << u" farba = " << textValue(f.farba) << u","
      << u" id_chovatel = " << f.chovatel.value_or(-1) << u"," << u" otec = " << textValue(f.otec)
      << u"," << u" matka = " << textValue(f.matka) << u"," << u" popis = " << textValue(f.popis)
      << u"," << u" zivy = " << flagValue(f.zivy) << u",web = " << flagValue(f.web) << u",akt = "
      << flagValue(f.akt) << u",pohlavie = " << f.pohlavie << u" where id_jedinec = " << id;
    return s;
}

Saved zapis(Session& session, const Save& save)
{
    Connection& connection = session.connection();
    const Individual& f = save.form;
    if (!save.id && numberExists(connection, f.cislo))
        return Saved::NumberRefused;

    Session::Checks checks;
    checks.conflictIsOutcome = save.id.has_value();
    if (f.chovatel && *f.chovatel >= 0)
        checks.before = [&](Connection& c) { return chosenbreeder::hold(c, *f.chovatel); };
    Sql statement = save.id ? updateStatement(f, *save.id) : insertStatement(f);
    if (save.id && !save.overwrite)
        statement << f.stored.unchanged();
    switch (
        session.auditedChange((save.id ? u"Zmena jedinca "_s : u"Vloženie jedinca "_s) + f.cislo,
                              statement, Session::AuditOrder::Before, checks)) {
    case Session::Outcome::Done:
        break;
    case Session::Outcome::Refused:
        return Saved::BreederGone;
    case Session::Outcome::Conflict:
        return Saved::Changed;
    case Session::Outcome::NoRow:
        return records::exists(connection, Sql(u"select count(*) from kalvenor where id_jedinec = ")
                                               << *save.id)
                   ? Saved::Changed
                   : Saved::Gone;
    }
    if (!save.id)
        return Saved::Yes;

    const int id = *save.id;
    if (save.photoRemoved) {
        if (!removePhoto(connection, id))
            return Saved::Gone;
    } else if (save.photoChanged) {
        const StoredPhoto photo = storedPhoto(save.picture.image);
        Query row(connection);
        // An individual deleted meanwhile has no row to take the photo.
        if (!openPhotoRow(row, id))
            return Saved::Gone;
        putPhoto(row, photo);
        if (!storePhotoRow(connection, row, id))
            return Saved::Gone;
    }
    return Saved::Yes;
}

bool openPhotoRow(Query& row, int id)
{
    row.clear();
    row.add(Sql(u"select id_jedinec,foto,foto_mini from kalvenor where id_jedinec = ") << id);
    row.open();
    if (row.eof()) {
        row.close();
        return false;
    }
    row.edit();
    return true;
}

void putPhoto(Query& row, const StoredPhoto& photo)
{
    row.setBlob(u"foto", photo.foto);
    row.setBlob(u"foto_mini", photo.fotoMini);
}

bool storePhotoRow(Connection& connection, Query& row, int id)
{
    // The row is held until the update, so one deleted meanwhile is noticed
    // instead of an update that matches nothing.
    Transaction t(connection);
    Query lock(connection);
    lock.add(Sql(u"select id_jedinec from kalvenor where id_jedinec = ") << id << u" for update");
    lock.open();
    if (lock.eof())
        return false;
    row.post();
    t.commit();
    return true;
}

bool removePhoto(Connection& connection, int id)
{
    Query remove(connection);
    remove.add(Sql(u"update kalvenor set foto = NULL,foto_mini = NULL where id_jedinec = ") << id);
    return remove.exec() > 0;
}

bool remove(Session& session, int id, const QString& cislo)
{
    // Here the record follows its statement.
    return session.auditedChange(u"Vymazanie jedinca "_s + cislo,
                                 Sql(u"delete from kalvenor where id_jedinec = ") << id,
                                 Session::AuditOrder::After);
}

} // namespace kalvenor::individual
