#include "exchange/csvimport.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/dberror.h"
#include "data/numberkey.h"
#include "data/query.h"
#include "data/rowstream.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "session/audit.h"
#include "ui/records.h"

#include <QHash>
#include <QSet>

#include <set>

using namespace Qt::StringLiterals;

namespace kalvenor::csvimport {

namespace {

// The columns' sizes: characters of the VARCHAR(20) columns, bytes of UTF-8
// of the description's TEXT column.
constexpr qsizetype kTextChars = 20;
constexpr qsizetype kDescriptionBytes = 65535;
// Rows of one multi-row insert.
constexpr qsizetype kRowsPerInsert = 1000;
// Texts per statement when many keys are asked for at once.
constexpr qsizetype kKeysPerStatement = 10000;
constexpr unsigned kParseError = 1064;

// The keys of many texts (a file's numbers): a table of values in one
// statement per ten thousand texts, far quicker for the server than a union
// per text; a server without such tables (MySQL spells them otherwise) gets
// the union of NumberKeys::keys.
std::vector<NumberKey> manyKeys(Connection& connection, const NumberKeys& keys,
                                const QStringList& texts)
{
    std::vector<NumberKey> out(std::size_t(texts.size()));
    try {
        for (qsizetype first = 0; first < texts.size(); first += kKeysPerStatement) {
            const qsizetype last = std::min(texts.size(), first + kKeysPerStatement);
            Sql sql(u"with t(i,c) as (values ");
            for (qsizetype i = first; i < last; ++i)
                sql << (i > first ? Sql(u",(") : Sql(u"(")) << i << u"," << sq(texts[i]) << u")";
            sql << u") select i," << keys.of(Sql(u"c")) << u" from t";
            RowStream rows(connection, sql);
            while (rows.next()) {
                const QByteArrayView k = rows.raw(1);
                out[std::size_t(rows.integer(0))] = QByteArray(k.data() ? k.data() : "", k.size());
            }
        }
    } catch (const DbError& e) {
        if (e.number() != kParseError)
            throw;
        return keys.keys(connection, texts);
    }
    return out;
}

// A header name folded: lower case, diacritics and surrounding blanks gone.
QString folded(const QString& name)
{
    const QString decomposed = name.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out;
}

int columnOf(const QString& name)
{
    static const std::array<QStringList, kColumns> names = {
        QStringList{u"cislo"_s, u"number"_s},
        QStringList{u"meno"_s, u"name"_s},
        QStringList{u"rasa"_s, u"breed"_s},
        QStringList{u"farba"_s, u"colour"_s, u"color"_s},
        QStringList{u"pohlavie"_s, u"sex"_s},
        QStringList{u"chovatel"_s, u"breeder"_s},
        QStringList{u"otec"_s, u"sire"_s, u"father"_s},
        QStringList{u"matka"_s, u"dam"_s, u"mother"_s},
        QStringList{u"zijuci"_s, u"living"_s},
        QStringList{u"web"_s},
        QStringList{u"aktivny"_s, u"active"_s},
        QStringList{u"popis"_s, u"description"_s},
    };
    const QString f = folded(name);
    for (int c = 0; c < kColumns; ++c) {
        if (names[std::size_t(c)].contains(f))
            return c;
    }
    return -1;
}

std::optional<int> sexOf(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return -1;
    if (t == u"samec" || t == u"pes" || t == u"m" || t == u"0")
        return 0;
    if (t == u"samica" || t == u"suka" || t == u"f" || t == u"1")
        return 1;
    return std::nullopt;
}

std::optional<bool> flagOf(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == u"áno" || t == u"1" || t == u"x")
        return true;
    if (t == u"nie" || t == u"0")
        return false;
    return std::nullopt;
}

QString quoted(const QString& text)
{
    return u"„"_s + text + u"“"_s;
}

// A text value as the editor stores it: NULL when it has no characters.
Sql textValue(const QString& text)
{
    if (text.isEmpty())
        return Sql(u"NULL");
    return Sql() << sq(text);
}

void checkText(QStringList& problems, int column, const QString& text)
{
    if (column == Popis) {
        if (text.toUtf8().size() > kDescriptionBytes)
            problems.append(u"Popis je dlhší ako 65 535 bajtov (písmeno s diakritikou zaberá 2, "
                            u"znak € 3)."_s);
    } else if (text.size() > kTextChars) {
        problems.append(u"%1 má %2 znakov, najviac sa zmestí %3."_s.arg(caption(column))
                            .arg(text.size())
                            .arg(kTextChars));
    }
    const QChar foreign = cp1250::firstForeign(text);
    if (!foreign.isNull())
        problems.append(
            u"%1 obsahuje znak %2, ktorý kódová stránka 1250 nepozná "
            u"(iné pracoviská by videli „?“)."_s.arg(caption(column), quoted(QString(foreign))));
}

} // namespace

QString caption(int column)
{
    static const std::array<QString, kColumns> captions = {
        u"Číslo"_s, u"Meno"_s,  u"Rasa"_s,   u"Farba"_s, u"Pohlavie"_s, u"Chovateľ"_s,
        u"Otec"_s,  u"Matka"_s, u"Žijúci"_s, u"WEB"_s,   u"Aktívny"_s,  u"Popis"_s};
    return captions[std::size_t(column)];
}

Header mapHeader(const QStringList& names)
{
    Header h;
    h.field.fill(-1);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int c = columnOf(names[i]);
        if (c < 0) {
            if (!names[i].isEmpty()) // a separator at the header's end names nothing
                h.unknown.append(names[i]);
            continue;
        }
        if (h.field[std::size_t(c)] >= 0)
            throw csv::ReadError(u"Stĺpec %1 je v hlavičke dvakrát."_s.arg(quoted(caption(c))));
        h.field[std::size_t(c)] = int(i);
    }
    if (h.field[Cislo] < 0)
        throw csv::ReadError(u"Súbor nemá stĺpec s číslom jedinca (Číslo alebo number)."_s);
    return h;
}

Plan prepare(Connection& connection, const csv::Table& table)
{
    Plan plan;
    plan.header = mapHeader(table.header);
    const Header& h = plan.header;
    plan.rows.reserve(table.records.size());

    for (const csv::Record& record : table.records) {
        Row row;
        row.line = record.line;
        auto field = [&](int column) {
            const int at = h.field[std::size_t(column)];
            return at >= 0 && at < record.fields.size() ? record.fields[at] : QString();
        };
        Values& v = row.values;
        v.cislo = field(Cislo);
        v.meno = field(Meno);
        v.rasa = field(Rasa);
        v.farba = field(Farba);
        v.otec = field(Otec);
        v.matka = field(Matka);
        v.popis = field(Popis);
        v.chovatel = field(Chovatel);
        for (qsizetype extra = table.header.size(); extra < record.fields.size(); ++extra) {
            if (!record.fields[extra].isEmpty()) {
                row.problems.append(
                    u"Riadok má viac polí (%1) ako hlavička (%2)."_s.arg(record.fields.size())
                        .arg(table.header.size()));
                break;
            }
        }
        if (records::blank(v.cislo))
            row.problems.append(u"Číslo nie je zadané."_s);
        // The breeder's name is checked by finding the breeder.
        for (int c : {Cislo, Meno, Rasa, Farba, Otec, Matka, Popis})
            checkText(row.problems, c, field(c));
        if (!records::blank(v.cislo) && v.cislo == v.otec)
            row.problems.append(u"Jedinec nemôže byť sám sebe otcom."_s);
        if (!records::blank(v.cislo) && v.cislo == v.matka)
            row.problems.append(u"Jedinec nemôže byť sám sebe matkou."_s);
        if (const std::optional<int> sex = sexOf(field(Pohlavie)))
            v.pohlavie = *sex;
        else
            row.problems.append(u"Pohlavie %1 nie je Samec, Samica, pes, suka, M, F, 0, 1 "
                                u"ani prázdne."_s.arg(quoted(field(Pohlavie))));
        for (auto [column, flag] :
             {std::pair{Zivy, &v.zivy}, std::pair{Web, &v.web}, std::pair{Akt, &v.akt}}) {
            if (const std::optional<bool> ticked = flagOf(field(column)))
                *flag = *ticked;
            else
                row.problems.append(u"%1: %2 nie je áno, nie, 1, 0, x ani prázdne."_s.arg(
                    caption(column), quoted(field(column))));
        }
        plan.rows.push_back(std::move(row));
    }

    // Numbers, as the server compares them: against the register and each other.
    const NumberKeys keys(connection);
    QStringList numbers;
    std::vector<std::size_t> numbered;
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        if (!records::blank(plan.rows[i].values.cislo)) {
            numbers.append(plan.rows[i].values.cislo);
            numbered.push_back(i);
        }
    }
    const std::vector<NumberKey> fileKeys = manyKeys(connection, keys, numbers);
    QSet<NumberKey> stored;
    {
        RowStream rows(connection, Sql(u"select ") << keys.of(Sql(u"cislo"))
                                                   << u" from kalvenor where cislo is not null");
        while (rows.next()) {
            const QByteArrayView k = rows.raw(0);
            stored.insert(QByteArray(k.data() ? k.data() : "", k.size()));
        }
    }
    QHash<NumberKey, int> firstLine;
    for (std::size_t k = 0; k < numbered.size(); ++k) {
        Row& row = plan.rows[numbered[k]];
        const NumberKey& key = fileKeys[k];
        if (stored.contains(key))
            row.problems.append(u"Číslo %1 už v registri je."_s.arg(quoted(row.values.cislo)));
        const auto first = firstLine.constFind(key);
        if (first != firstLine.cend())
            row.problems.append(
                u"Číslo %1 je v súbore už na riadku %2."_s.arg(quoted(row.values.cislo))
                    .arg(*first));
        else
            firstLine.insert(key, row.line);
    }

    // Breeders by name, compared as the server compares texts of the register.
    {
        Query q(connection);
        plan.breeders = chosenbreeder::choices(q);
    }
    QStringList names;
    QHash<QString, int> nameIndex;
    for (const Row& row : plan.rows) {
        if (!records::blank(row.values.chovatel) && !nameIndex.contains(row.values.chovatel)) {
            nameIndex.insert(row.values.chovatel, int(names.size()));
            names.append(row.values.chovatel);
        }
    }
    if (!names.isEmpty()) {
        const std::vector<NumberKey> nameKeys = manyKeys(connection, keys, names);
        QHash<NumberKey, QList<int>> byKey;
        Query q(connection);
        q.add(Sql(u"select id_chovatel,") << keys.ofNullAsEmpty(Sql(u"nazov"))
                                          << u" from chovatelia where id_chovatel > 0 "
                                             u"order by id_chovatel");
        q.open();
        for (; !q.eof(); q.next()) {
            const QByteArrayView k = q.raw(1);
            byKey[QByteArray(k.data() ? k.data() : "", k.size())].append(int(q.integer(0)));
        }
        q.close();
        std::vector<int> question(std::size_t(names.size()), -1);
        std::vector<int> breeder(std::size_t(names.size()), -1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QList<int> matches = byKey.value(nameKeys[std::size_t(i)]);
            if (matches.size() == 1) {
                breeder[std::size_t(i)] = matches.first();
            } else {
                question[std::size_t(i)] = int(plan.questions.size());
                plan.questions.push_back({names[i], matches, {}});
            }
        }
        for (Row& row : plan.rows) {
            const auto at = nameIndex.constFind(row.values.chovatel);
            if (at == nameIndex.cend())
                continue;
            row.breeder = breeder[std::size_t(*at)];
            row.question = question[std::size_t(*at)];
            if (row.question >= 0)
                plan.questions[std::size_t(row.question)].lines.append(row.line);
        }
    }
    return plan;
}

QStringList problems(const Plan& plan, const Row& row, const std::vector<BreederAnswer>& answers)
{
    QStringList out = row.problems;
    if (row.question >= 0 && (std::size_t(row.question) >= answers.size() ||
                              answers[std::size_t(row.question)].kind == BreederAnswer::Refuse)) {
        const BreederQuestion& q = plan.questions[std::size_t(row.question)];
        out.append(q.matches.isEmpty()
                       ? u"Chovateľ %1 v registri nie je."_s.arg(quoted(q.name))
                       : u"Chovateľov s menom %1 je v registri %2."_s.arg(quoted(q.name))
                             .arg(q.matches.size()));
    }
    return out;
}

int breederOf(const Row& row, const std::vector<BreederAnswer>& answers)
{
    if (row.question < 0)
        return row.breeder;
    if (std::size_t(row.question) >= answers.size())
        return -1;
    const BreederAnswer& a = answers[std::size_t(row.question)];
    return a.kind == BreederAnswer::Breeder ? a.id : -1;
}

std::vector<Ready> accepted(const Plan& plan, const std::vector<BreederAnswer>& answers,
                            qsizetype* skipped)
{
    std::vector<Ready> out;
    out.reserve(plan.rows.size());
    qsizetype left = 0;
    for (const Row& row : plan.rows) {
        if (!problems(plan, row, answers).isEmpty()) {
            ++left;
            continue;
        }
        out.push_back({row.values, breederOf(row, answers)});
    }
    if (skipped)
        *skipped = left;
    return out;
}

Stored store(Connection& connection, int userId, const std::vector<Ready>& rows,
             const Progress& progress, QStringList* taken)
{
    Transaction transaction(connection);
    const QString cas = auditTimeText(casDB(connection));
    // The chosen breeders stay until the commit (a delete elsewhere waits).
    std::set<int> breeders;
    for (const Ready& r : rows) {
        if (r.breeder >= 0)
            breeders.insert(r.breeder);
    }
    for (int id : breeders) {
        if (!chosenbreeder::hold(connection, id))
            return Stored::BreederGone;
    }
    // The window may have stood open for a while: the numbers once more, as
    // the server compares them.
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerInsert) {
        const std::size_t last = std::min(rows.size(), first + std::size_t(kRowsPerInsert));
        Sql in(u"select cislo from kalvenor where cislo in (");
        for (std::size_t i = first; i < last; ++i)
            in << (i > first ? Sql(u",") : Sql()) << sq(rows[i].values.cislo);
        in << u") limit 10";
        Query q(connection);
        q.add(in);
        q.open();
        if (!q.eof()) {
            for (; !q.eof() && taken; q.next())
                taken->append(q.text(0));
            return Stored::NumberTaken;
        }
    }
    const Quoted when = dq(cas);
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerInsert) {
        const std::size_t last = std::min(rows.size(), first + std::size_t(kRowsPerInsert));
        // The audit records first, as the editor writes them.
        Sql audit(u"Insert into log (id_uzivatel,akcia,cas) Values");
        Sql insert(u"insert into kalvenor(rasa,cislo,meno,farba,id_chovatel,otec,matka,popis,"
                   u"zivy,web,akt,pohlavie) Values");
        for (std::size_t i = first; i < last; ++i) {
            const Values& v = rows[i].values;
            const Sql comma = i > first ? Sql(u",") : Sql();
            audit << comma << u"(" << userId << u"," << dq(u"Vloženie jedinca "_s + v.cislo) << u","
                  << when << u")";
            insert << comma << u"(" << textValue(v.rasa) << u"," << textValue(v.cislo) << u","
                   << textValue(v.meno) << u"," << textValue(v.farba) << u"," << rows[i].breeder
                   << u"," << textValue(v.otec) << u"," << textValue(v.matka) << u","
                   << textValue(v.popis) << u"," << int(v.zivy) << u"," << int(v.web) << u","
                   << int(v.akt) << u"," << v.pohlavie << u")";
        }
        connection.exec(audit);
        connection.exec(insert);
        if (progress && !progress(qsizetype(last)))
            return Stored::Cancelled;
    }
    transaction.commit();
    return Stored::Yes;
}

} // namespace kalvenor::csvimport
