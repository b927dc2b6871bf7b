/*
 * Fills a pedigree chart report for one individual or for a planned pairing, then compares what it
 * printed with the in-memory pedigree. fill reads the user's report settings, then the individual
 * and its breeder, or blanks them for a planned pair. It then reads four generations of ancestors,
 * each generation's sire and dam numbers driving the next generation's lookups, and returns what
 * each of the 30 boxes found. agrees checks that result against the places the pedigree gives
 * those boxes. annotate writes the pedigree's figures line and repeated-ancestor marks into the
 * same page.
 */
#include "reports/chart.h"

#include "data/colortext.h"
#include "data/connection.h"
#include "data/query.h"
#include "pedigree/boxes.h"
#include "pedigree/figures.h"
#include "pedigree/pedigree.h"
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
    // Modes 1 to 3 put a breeder-based expression under the name rasa, so the boxes' breed line
    // shows it. readSettings allows only modes 0 up to kModes - 1.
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
    // For example, generation 2, box 3 and "R1" give "S2B3R1".
    return u'S' + QString::number(generation) + u'B' + QString::number(box) + what;
}

QString gone()
{
    return u"Jedinec už v databáze neexistuje, medzitým ho vymazal iný užívateľ."_s;
}

// The places of the chart's 30 boxes in the pedigree; nothing when the
// pedigree does not know the subject.
std::optional<pedigree::Boxes> boxesOf(const pedigree::Pedigree& p, const Subject& subject)
{
    pedigree::Parents parents;
    // A planned pair has no row of its own, so both chosen parents must be in the pedigree.
    if (subject.isPlanned()) {
        const auto father = p.placeOf(subject.father);
        const auto mother = p.placeOf(subject.mother);
        if (!father || !mother)
            return std::nullopt;
        parents = {*father, *mother};
    } else {
        const auto place = p.placeOf(subject.id);
        if (!place)
            return std::nullopt;
        parents = p.analysis().parents(*place);
    }
    return pedigree::chartBoxes(p.analysis(), parents);
}

} // namespace

Subject Subject::planned(int father, int mother)
{
    Subject s(-1);
    s.father = father;
    s.mother = mother;
    return s;
}

QString settingsMessage()
{
    return u"Najprv nastavte parametre \"Nastavenia > Zostavy\" !"_s;
}

Settings readSettings(Query& q, int userId)
{
    const std::optional<reportsettings::Row> row = reportsettings::read(q, userId);
    // A missing settings row, unreadable colours or an out-of-range mode all stop the chart with
    // the same message.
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
    // Any std::exception is swallowed here, including a missing row or a photo that fails to
    // decode.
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

Ancestors fill(Connection& connection, int userId, const Subject& subject, engine::Project& project,
               Photo photo)
{
    Query q(connection);
    const Settings s = readSettings(q, userId);
    const QString page = QString::fromUtf16(kPage);
    // Both helpers write to the single chart page.
    auto text = [&](const QString& name, const QString& value, const QColor& colour) {
        project.setText(page, name, value, colour);
    };
    auto memo = [&](const QString& name, const QString& value, const QColor& colour) {
        project.setMemo(page, name, engine::memoLines(value), colour);
    };
    const QColor black(Qt::black);
    const Sql select = selectList(s.mode);
    // parents[b] holds the numbers of the boxes of the next generation.
    std::vector<QString> parents;

    if (subject.isPlanned()) {
        // A planned pair gets its own heading, and the subject's and breeder's fields are emptied.
        engine::Component& heading = project.component(page, u"nadpis");
        heading.text = u"Skúšobné párenie"_s;
        for (const char16_t* name :
             {u"cislo", u"meno", u"plemeno", u"farba", u"Text1", u"Text2", u"Text3"})
            text(QString::fromUtf16(name), {}, black);
        memo(u"popis"_s, {}, black);
        memo(u"memo1"_s, {}, black);
    } else {
        // The individual.
        q.clear();
        q.add(Sql(u"select * from view_kalvenor where id_jedinec = ") << subject.id);
        q.open();
        // A row deleted since the list was shown ends the chart with a message instead of an empty
        // chart.
        if (q.eof())
            throw ChartError(gone());
        parents = {q.text(u"otec"), q.text(u"matka")};
        const QString breederText = q.text(u"id_chovatel");
        // An individual without a breeder is looked up with id -1.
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
        // The breeder's description is printed only when the settings ask for it.
        memo(u"memo1"_s, s.pchovatel ? q.text(u"popis") : QString(), black);

        if (photo == Photo::With)
            setPhoto(q, subject.id, project);
    }

    // The ancestors, generation by generation; an empty or unknown number
    // finds nothing and passes empty numbers on. A planned pair is read by
    // its ids: the very individuals picked, even where a number is shared.
    Ancestors read;
    int at = 0;
    for (int g = 1; g <= 4; ++g) {
        std::vector<QString> next;
        // The next generation holds twice as many numbers: 2 << g, for example 4 after generation
        // 1.
        next.reserve(std::size_t(2) << g);
        // Generation g has 2^g boxes, so 2 + 4 + 8 + 16 = 30 reads fill read[0] to read[29] in
        // generation order.
        for (int b = 1; b <= (1 << g); ++b) {
            q.clear();
            QString number;
            if (g == 1 && subject.isPlanned()) {
                q.add(Sql(select) << u" from view_kalvenor where id_jedinec = "
                                  << (b == 1 ? subject.father : subject.mother));
                q.open();
                if (q.eof())
                    throw ChartError(gone());
                number = q.text(u"cislo");
            } else {
                // Box b's number was pushed by the child's box (b + 1) / 2: sire at index b - 1
                // when b is odd, dam when b is even.
                number = parents[std::size_t(b - 1)];
                q.add(Sql(select) << u" from view_kalvenor where cislo = " << dq(number));
                q.open();
            }
            Ancestor& a = read[std::size_t(at++)];
            a.found = !q.eof();
            a.number = q.text(u"cislo");
            a.name = q.text(u"meno");
            // The fourth generation is the last, so its parents are not collected.
            if (g < 4) {
                next.push_back(q.text(u"otec"));
                next.push_back(q.text(u"matka"));
            }
            // The box prints the number asked for, so an ancestor missing from the database still
            // shows its number.
            text(boxPart(g, b, u"R1"), number, s.colours[Number]);
            text(boxPart(g, b, u"R2"), a.name, s.colours[Name]);
            text(boxPart(g, b, u"R3"), q.text(u"rasa"), s.colours[Breed]);
            // Colours appear only in generations 1 to 3, and descriptions only in generations 1
            // and 2.
            if (g < 4)
                text(boxPart(g, b, u"R4"), q.text(u"farba"), s.colours[Colour]);
            if (g < 3)
                memo(boxPart(g, b, u"m"), s.pjedincov ? q.text(u"popis") : QString(),
                     s.colours[Description]);
        }
        parents = std::move(next);
    }
    return read;
}

bool agrees(const pedigree::Pedigree& p, const Subject& subject, const Ancestors& ancestors)
{
    const std::optional<pedigree::Boxes> boxes = boxesOf(p, subject);
    if (!boxes)
        return false;
    for (std::size_t i = 0; i < ancestors.size(); ++i) {
        const Ancestor& a = ancestors[i];
        // Box i of the read is compared with place i of the pedigree's boxes. This relies on both
        // using the same generation-by-generation order.
        const std::int32_t place = (*boxes)[i];
        // A box found in the database must have a known place, and an unfound box must have none.
        if (a.found != (place != pedigree::kUnknown))
            return false;
        if (a.found && (a.number != p.number(place) || a.name != p.name(place)))
            return false;
    }
    return true;
}

void annotate(const pedigree::Pedigree* p, const Subject& subject, engine::Project& project)
{
    const QString page = QString::fromUtf16(kPage);
    QString line;
    std::array<char16_t, pedigree::kBoxes> marks{};
    // With no pedigree, the coefficient line and every mark are written empty, clearing any
    // earlier text.
    if (p) {
        if (subject.isPlanned()) {
            const auto father = p->placeOf(subject.father);
            const auto mother = p->placeOf(subject.mother);
            if (father && mother)
                line = pedigree::offspringLine(*p, {*father, *mother});
        } else {
            line = pedigree::figuresLine(p, false, subject.id);
        }
        if (const std::optional<pedigree::Boxes> boxes = boxesOf(*p, subject))
            marks = pedigree::repeatedMarks(*boxes);
    }
    if (project.has(page, u"koeficient")) {
        engine::Component& c = project.component(page, u"koeficient");
        c.text = line;
    }
    for (int g = 1; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b) {
            const QString name = boxPart(g, b, u"Z");
            // Layouts without a mark component for this box are skipped.
            if (!project.has(page, name))
                continue;
            const char16_t mark = marks[std::size_t(pedigree::boxIndex(g, b))];
            // A zero mark means the ancestor is not repeated, so the text is emptied.
            project.component(page, name).text = mark ? QString(QChar(mark)) : QString();
        }
    }
}

} // namespace kalvenor::chart
