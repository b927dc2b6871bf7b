#include "reports/chart.h"

#include "data/colortext.h"
#include "data/connection.h"
#include "data/query.h"
#include "picture/jpeg.h"
#include "reports/engine/project.h"
#include "reports/reportsettings.h"

#include <array>

using namespace Qt::StringLiterals;

namespace kalvenor::chart {

namespace {

enum Row { Number, Name, Breed, Colour, Description };

// The select list of every ancestor lookup, by breed-line mode.
Sql selectList(int mode)
{
    switch (mode) {
    case 1:
        return Sql(
            u"select concat(rasa,\"-\",chovatel) as rasa,meno,farba,otec,matka,cislo,popis ");
    case 2:
        return Sql(
            u"select concat(chovatel,\"-\",rasa) as rasa,meno,farba,otec,matka,cislo,popis ");
    case 3:
        return Sql(u"select chovatel as rasa,meno,farba,otec,matka,cislo,popis ");
    default:
        return Sql(u"select * ");
    }
}

// The component name "S" + g + "B" + b + what ("R1", "m").
QString boxPart(int generation, int box, QStringView what)
{
    return u'S' + QString::number(generation) + u'B' + QString::number(box) + what;
}

} // namespace

QString settingsMessage()
{
    return u"Najprv nastavte parametre \"Nastavenia > Zostavy\" !"_s;
}

Settings readSettings(Query& q, int userId)
{
    const std::optional<reportsettings::Row> row = reportsettings::read(q, userId);
    if (!row || !row->coloursReadable() || row->rasa < 0 || row->rasa >= reportsettings::kModes)
        throw ChartError(settingsMessage());
    Settings s;
    s.pchovatel = row->pchovatel;
    s.pjedincov = row->pjedincov;
    for (std::size_t i = 0; i < s.colours.size(); ++i)
        s.colours[i] = colortext::toQColor(*row->colours[i]);
    s.mode = int(row->rasa);
    return s;
}

void setPhoto(Query& q, int id, engine::Project& project)
{
    try {
        q.clear();
        q.add(Sql(u"select id_jedinec,foto from kalvenor where id_jedinec = ") << id);
        q.open();
        const QImage photo = jpeg::decode(q.blob(u"foto"));
        project.setPicture(QString::fromUtf16(kPage), u"Image1", photo, photo.size());
    } catch (const std::exception&) {
        // No message: a chart without its photo is still the chart.
    }
}

void fill(Connection& connection, int userId, int id, engine::Project& project, Photo photo)
{
    Query q(connection);
    const Settings s = readSettings(q, userId);
    const QString page = QString::fromUtf16(kPage);
    auto text = [&](const QString& name, const QString& value, const QColor& colour) {
        project.setText(page, name, value, colour);
    };
    auto memo = [&](const QString& name, const QString& value, const QColor& colour) {
        project.setMemo(page, name, engine::memoLines(value), colour);
    };
    const QColor black(Qt::black);

    // The individual.
    q.clear();
    q.add(Sql(u"select * from view_kalvenor where id_jedinec = ") << id);
    q.open();
    if (q.eof())
        throw ChartError(u"Jedinec už v databáze neexistuje, medzitým ho vymazal iný užívateľ."_s);
    // parents[b] holds the numbers of the boxes of the next generation.
    std::vector<QString> parents{q.text(u"otec"), q.text(u"matka")};
    const QString breederText = q.text(u"id_chovatel");
    const int breeder = breederText.isEmpty() ? -1 : int(q.integer(u"id_chovatel"));
    text(u"cislo"_s, q.text(u"cislo"), s.colours[Number]);
    text(u"meno"_s, q.text(u"meno"), s.colours[Name]);
    text(u"plemeno"_s, q.text(u"rasa"), s.colours[Breed]);
    text(u"farba"_s, q.text(u"farba"), s.colours[Colour]);
    memo(u"popis"_s, q.text(u"popis"), black);

    // The breeder.
    q.clear();
    q.add(Sql(u"select * from chovatelia where id_chovatel = ") << breeder);
    q.open();
    text(u"Text1"_s, q.text(u"nazov"), black);
    text(u"Text2"_s, q.text(u"adresa"), black);
    text(u"Text3"_s, q.text(u"adresa1"), black);
    memo(u"memo1"_s, s.pchovatel ? q.text(u"popis") : QString(), black);

    if (photo == Photo::With)
        setPhoto(q, id, project);

    // The ancestors, generation by generation; an empty or unknown number
    // finds nothing and passes empty numbers on.
    const Sql select = selectList(s.mode);
    for (int g = 1; g <= 4; ++g) {
        std::vector<QString> next;
        next.reserve(parents.size() * 2);
        for (int b = 1; b <= int(parents.size()); ++b) {
            const QString& number = parents[std::size_t(b - 1)];
            q.clear();
            q.add(Sql(select) << u" from view_kalvenor where cislo = " << dq(number));
            q.open();
            if (g < 4) {
                next.push_back(q.text(u"otec"));
                next.push_back(q.text(u"matka"));
            }
            text(boxPart(g, b, u"R1"), number, s.colours[Number]);
            text(boxPart(g, b, u"R2"), q.text(u"meno"), s.colours[Name]);
            text(boxPart(g, b, u"R3"), q.text(u"rasa"), s.colours[Breed]);
            if (g < 4)
                text(boxPart(g, b, u"R4"), q.text(u"farba"), s.colours[Colour]);
            if (g < 3)
                memo(boxPart(g, b, u"m"), s.pjedincov ? q.text(u"popis") : QString(),
                     s.colours[Description]);
        }
        parents = std::move(next);
    }
}

} // namespace kalvenor::chart
