#include "admin/users.h"

#include "data/chosenbreeder.h"
#include "data/connection.h"
#include "data/query.h"
#include "session/password.h"
#include "session/rights.h"
#include "session/session.h"
#include "ui/records.h"

using namespace Qt::StringLiterals;

namespace kalvenor::user {

namespace {

Quoted flag(bool ticked)
{
    return dq(ticked ? u"1"_s : u"0"_s);
}

// The columns the editor shows and writes; the password and the rights only
// when the update writes them.
StoredValues storedValues()
{
    return StoredValues({u"nazov"_s, u"meno"_s, u"id_chovatel"_s, u"aktivny"_s, u"admin"_s,
                         u"uziv"_s, u"tlac"_s, u"data"_s, u"sprava"_s, u"heslo"_s});
}

qint64 activeManagers(Connection& connection)
{
    Query q(connection);
    q.add(u"select count(*) from pristup where aktivny = 1 and uziv = 1");
    q.open();
    return q.integer(0);
}

// A change must not leave the register without anybody who manages users.
// The managers' rows are locked first, so two workstations taking the right
// from the last two managers at once cannot both succeed; a register that
// has no manager already is left to its own rules.
struct KeepManager {
    qint64 before = 0;
    bool refused = false;
    Session::Checks checks()
    {
        Session::Checks c;
        c.before = [this](Connection& connection) {
            Query lock(connection);
            lock.add(u"select id_uzivatel from pristup where aktivny = 1 and uziv = 1 for update");
            lock.open();
            before = lock.rowCount();
            return true;
        };
        c.after = [this](Connection& connection) {
            refused = before > 0 && activeManagers(connection) == 0;
            return !refused;
        };
        return c;
    }
};

} // namespace

std::vector<TextRow> list(Connection& connection)
{
    Query q(connection);
    q.add(u"select id_uzivatel,nazov,aktivny from pristup order by nazov");
    q.open();
    const int id = q.index(u"id_uzivatel"), nazov = q.index(u"nazov"),
              aktivny = q.index(u"aktivny");
    std::vector<TextRow> rows;
    rows.reserve(std::size_t(q.rowCount()));
    for (; !q.eof(); q.next())
        rows.push_back({int(q.integer(id)), {q.text(nazov), activeText(q.flag(aktivny))}});
    return rows;
}

QString activeText(bool aktivny)
{
    return aktivny ? u"Áno"_s : u"Nie"_s;
}

bool newEnabled(const Rights& me)
{
    return rights::enabled(rights::Command::ManageOtherUsers, me);
}

bool rowCommandsEnabled(const CurrentUserRecord& me, std::optional<int> selectedId)
{
    if (!selectedId)
        return false;
    return rights::enabled(rights::Command::ManageOtherUsers, me) || *selectedId == me.userId;
}

bool userRightBoxEnabled(const Rights& me)
{
    return rights::enabled(rights::Command::UserRightBox, me);
}

bool rightsLocked(const CurrentUserRecord& me, std::optional<int> id)
{
    return id && *id == me.userId && !rights::enabled(rights::Command::ManageOtherUsers, me);
}

std::optional<User> load(Connection& connection, int id)
{
    Query q(connection);
    User u;
    u.stored = storedValues();
    if (!u.stored.openRow(q, Sql(u" from pristup where id_uzivatel = ") << id))
        return std::nullopt;
    u.meno = q.text(u"meno");
    u.nazov = q.text(u"nazov");
    u.aktivny = q.flag(u"aktivny");
    u.uziv = q.flag(u"uziv");
    u.data = q.flag(u"data");
    u.tlac = q.flag(u"tlac");
    u.sprava = q.flag(u"sprava");
    u.admin = q.flag(u"admin");
    u.chovatel = int(q.integer(u"id_chovatel"));
    return u;
}

QString nameTakenMessage()
{
    return u"Zadajte iný názov, tento už existuje !"_s;
}

QString loginTakenMessage()
{
    return u"Zadajte iné meno, toto už existuje !"_s;
}

QString deleteQuestion(const QString& caption)
{
    return u"Chcete vymazať užívateľa "_s + caption + u" ?"_s;
}

QString goneMessage(const QString& caption)
{
    return records::goneMessage(u"Užívateľ "_s + caption);
}

QString lastManagerMessage()
{
    return u"Aspoň jeden aktívny užívateľ musí mať právo „Správa užívateľov“."_s;
}

Sql insertStatement(const User& f, const QString& hash)
{
    Sql s(u"insert into pristup(id_chovatel,nazov,meno,heslo,aktivny,admin,sprava,uziv,tlac,data) "
          u"Values(");
    s << f.chovatel.value_or(-1) << u"," << dq(f.nazov) << u"," << dq(f.meno) << u"," << dq(hash)
      << u",";
    for (bool b : {f.aktivny, f.admin, f.sprava, f.uziv, f.tlac})
        s << int(b) << u",";
    s << int(f.data) << u")";
    return s;
}

Sql updateStatement(const User& f, int id, const std::optional<QString>& hash, bool withRights)
{
    // The value lines, each without its comma.
    std::vector<Sql> values;
    values.push_back(Sql(u"id_chovatel   = ") << f.chovatel.value_or(-1));
    values.push_back(Sql(u"nazov   = ") << dq(f.nazov));
    values.push_back(Sql(u"meno    = ") << dq(f.meno));
    if (hash)
        values.push_back(Sql(u"heslo   = ") << dq(*hash));
    if (withRights) {
        values.push_back(Sql(u"aktivny = ") << flag(f.aktivny));
        values.push_back(Sql(u"admin   = ") << flag(f.admin));
        values.push_back(Sql(u"uziv    = ") << flag(f.uziv));
        values.push_back(Sql(u"tlac   = ") << flag(f.tlac));
        values.push_back(Sql(u"data    = ") << flag(f.data));
        values.push_back(Sql(u"sprava    = ") << flag(f.sprava));
    }
    Sql s(u"Update pristup set ");
    for (std::size_t i = 0; i < values.size(); ++i) {
        s << u"\r\n" << values[i];
        if (i + 1 < values.size())
            s << u",";
    }
    s << u"\r\n" << u"where id_uzivatel = " << id;
    return s;
}

Saved zapis(Session& session, const User& form, std::optional<int> id, bool withRights,
            bool overwrite)
{
    Connection& connection = session.connection();
    if (!id) {
        if (records::exists(connection, Sql(u"select count(*) from pristup where nazov = ")
                                            << dq(form.nazov) << u" limit 1"))
            return Saved::NameTaken;
        if (records::exists(connection, Sql(u"select count(*) from pristup where meno = ")
                                            << dq(form.meno) << u" limit 1"))
            return Saved::LoginTaken;
    }
    // Hashed before the transaction: it takes a while and needs no database.
    std::optional<QString> hash;
    if (!id || !form.heslo.isEmpty())
        hash = password::hash(form.heslo);

    KeepManager keep;
    Session::Checks checks = id ? keep.checks() : Session::Checks{};
    checks.conflictIsOutcome = id.has_value();
    bool breederGone = false;
    if (form.chovatel && *form.chovatel >= 0) {
        auto before = checks.before;
        checks.before = [&, before](Connection& c) {
            if (before && !before(c))
                return false;
            breederGone = !chosenbreeder::hold(c, *form.chovatel);
            return !breederGone;
        };
    }
    Sql statement =
        id ? updateStatement(form, *id, hash, withRights) : insertStatement(form, *hash);
    if (id && !overwrite) {
        // Only what the update writes can be overwritten unseen.
        QStringList notWritten;
        if (!hash)
            notWritten << u"heslo"_s;
        if (!withRights)
            notWritten << u"aktivny"_s << u"admin"_s << u"uziv"_s << u"tlac"_s << u"data"_s
                       << u"sprava"_s;
        statement << form.stored.unchanged(notWritten);
    }
    switch (
        session.auditedChange((id ? u"Zmena užívateľa "_s : u"Vloženie užívateľa "_s) + form.nazov,
                              statement, Session::AuditOrder::Before, checks)) {
    case Session::Outcome::Done:
        return Saved::Yes;
    case Session::Outcome::Refused:
        return breederGone ? Saved::BreederGone : Saved::LastManager;
    case Session::Outcome::Conflict:
        return Saved::Changed;
    case Session::Outcome::NoRow:
        break;
    }
    return records::exists(connection, Sql(u"select count(*) from pristup where id_uzivatel = ")
                                           << *id)
               ? Saved::Changed
               : Saved::Gone;
}

Removed remove(Session& session, int id, const QString& caption)
{
    KeepManager keep;
    switch (session.auditedChange(u"Vymazanie užívateľa "_s + caption,
                                  Sql(u"delete from pristup where id_uzivatel = ") << id,
                                  Session::AuditOrder::Before, keep.checks())) {
    case Session::Outcome::Done:
        return Removed::Yes;
    case Session::Outcome::NoRow:
        return Removed::Gone;
    case Session::Outcome::Refused:
        return Removed::LastManager;
    case Session::Outcome::Conflict:
        break;
    }
    return Removed::Changed;
}

} // namespace kalvenor::user
