#include "tools/sample.h"

#include "data/connection.h"
#include "data/query.h"
#include "picture/photo.h"
#include "session/password.h"

#include <QPainter>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

const QStringList kBreederNames = {
    u"Chovateľská stanica Kalina"_s,
    u"Farma Pod Lipou"_s,
    u"Ján Ďurčo"_s,
    u"Mária Šťastná"_s,
    u"Kennel O'Brien"_s,
    u"Žofia Čerňanská"_s,
    u"Ranč Zlatý klas"_s,
    u"Peter Horváth"_s,
    u"Agro Tŕnie s.r.o."_s,
    u"Ľubomír Kováč"_s,
};
const QStringList kTowns = {u"Nitra"_s,           u"Trnava"_s, u"Žilina"_s,   u"Prešov"_s,
                            u"Banská Bystrica"_s, u"Košice"_s, u"Piešťany"_s, u"Ružomberok"_s};
const QStringList kStreets = {u"Hlavná"_s,  u"Záhradná"_s, u"Štúrova"_s,
                              u"Mlynská"_s, u"Poľná"_s,    u"Kvetná"_s};
const QStringList kMaleNames = {u"Arno"_s,    u"Bojar"_s, u"Čert"_s,  u"Ďaso"_s,  u"Eso"_s,
                                u"Gazda"_s,   u"Hrom"_s,  u"Jánoš"_s, u"Kubo"_s,  u"Lord"_s,
                                u"Mikuláš"_s, u"Ňufko"_s, u"Orol"_s,  u"Šimon"_s, u"Tibor"_s};
const QStringList kFemaleNames = {u"Aďa"_s,   u"Bela"_s, u"Cilka"_s, u"Dora"_s,  u"Elza"_s,
                                  u"Fiona"_s, u"Hela"_s, u"Ivka"_s,  u"Kata"_s,  u"Ľuba"_s,
                                  u"Mína"_s,  u"Nora"_s, u"Šarka"_s, u"Žofia"_s, u"alfa"_s};
const QStringList kBreeds = {u"Slovenský kopov"_s, u"Huculský kôň"_s, u"Merino"_s,
                             u"Pinzgauský dobytok"_s, u"Cigája"_s};
const QStringList kColours = {u"čierna"_s, u"hnedá"_s,    u"ryšavá"_s, u"biela"_s,
                              u"sivá"_s,   u"strakatá"_s, u"plavá"_s};

struct Individual {
    QString cislo;
    bool male;
};

QImage samplePicture(QRandomGenerator& rng, const QString& caption, int index)
{
    const bool portrait = index % 3 == 2;
    QImage img(portrait ? 480 : 1024, portrait ? 640 : 768, QImage::Format_RGB32);
    const QColor sky = QColor::fromHsv(int(rng.bounded(360)), 60, 230);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, img.height());
    bg.setColorAt(0, sky);
    bg.setColorAt(0.6, sky.lighter(120));
    bg.setColorAt(0.61, QColor(96, 150, 70));
    bg.setColorAt(1, QColor(60, 110, 45));
    p.fillRect(img.rect(), bg);
    const QColor coat = QColor::fromHsv(int(rng.bounded(40)), 120 + int(rng.bounded(100)),
                                        80 + int(rng.bounded(120)));
    p.setBrush(coat);
    p.setPen(Qt::NoPen);
    const int w = img.width(), h = img.height();
    p.drawEllipse(QRectF(w * 0.2, h * 0.45, w * 0.5, h * 0.25));   // body
    p.drawEllipse(QRectF(w * 0.62, h * 0.35, w * 0.18, h * 0.16)); // head
    for (int leg = 0; leg < 4; ++leg)
        p.drawRect(QRectF(w * (0.26 + leg * 0.11), h * 0.62, w * 0.04, h * 0.18));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(h / 12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, int(h * 0.82), w, h / 6), Qt::AlignCenter, caption);
    return img;
}

} // namespace

QList<SampleUser> loadSample(Connection& c, const SampleOptions& o)
{
    QRandomGenerator rng(o.seed);
    auto pick = [&rng](const QStringList& list) {
        return list.at(int(rng.bounded(quint32(list.size()))));
    };

    // Breeders: one with an apostrophe in its name, one without an address.
    for (int i = 0; i < o.breeders; ++i) {
        const QString name =
            i < kBreederNames.size() ? kBreederNames.at(i) : u"Chovateľ %1"_s.arg(i + 1);
        const QString street = pick(kStreets) + u' ' + QString::number(1 + rng.bounded(90));
        const QString town = QString::number(900 + rng.bounded(99)) + u" 01 "_s + pick(kTowns);
        const QString popis = u"Chov od roku %1.\r\nTel.: +421 9%2"_s.arg(1970 + rng.bounded(50))
                                  .arg(10000000 + rng.bounded(89999999));
        Query q(c);
        Sql s(u"insert into chovatelia(nazov,adresa,adresa1,popis) Values(");
        s << dq(name) << u",";
        if (i == 3)
            s << u"NULL";
        else
            s << dq(street);
        s << u"," << dq(town) << u"," << dq(popis) << u")";
        q.add(s);
        q.exec();
    }

    // Individuals, generation by generation, parents from the one before.
    QList<Individual> previous, current;
    const int perGeneration = std::max(2, o.individuals / std::max(1, o.generations));
    int number = 1000;
    int made = 0;
    QList<QString> withPhoto;
    for (int g = 0; g < o.generations && made < o.individuals; ++g) {
        QList<Individual> males, females;
        for (const Individual& p : previous)
            (p.male ? males : females).append(p);
        current.clear();
        const int count = g + 1 == o.generations ? o.individuals - made : perGeneration;
        std::vector<Sql> rows;
        for (int i = 0; i < count; ++i, ++made) {
            Individual ind{QString::number(++number), rng.bounded(2) == 0};
            current.append(ind);
            QString otec, matka;
            if (!males.isEmpty() && !females.isEmpty()) {
                otec = males.at(int(rng.bounded(quint32(males.size())))).cislo;
                matka = females.at(int(rng.bounded(quint32(females.size())))).cislo;
            } else if (i % 4 == 0) {
                // Founders whose parents were never entered.
                otec = QString::number(9000 + i);
                matka = QString::number(9500 + i);
            }
            const int breeder =
                o.breeders == 0 || i % 17 == 5
                    ? -1
                    : (rng.bounded(5) < 2 ? 1 : 1 + int(rng.bounded(quint32(o.breeders))));
            const bool active = g >= o.generations - 3 ? rng.bounded(10) != 0 : rng.bounded(4) == 0;
            const QString meno = pick(ind.male ? kMaleNames : kFemaleNames);
            QString popis;
            if (i % 5 == 0)
                popis = u"Výborný exteriér.\r\nOcenenie: %1. miesto\r\nBez vád."_s.arg(
                    1 + rng.bounded(3));
            Sql row(u"(");
            row << dq(pick(kBreeds)) << u"," << dq(ind.cislo) << u"," << dq(meno) << u","
                << dq(pick(kColours)) << u"," << breeder << u",";
            row << (otec.isEmpty() ? Sql(u"NULL") : Sql() << dq(otec)) << u",";
            row << (matka.isEmpty() ? Sql(u"NULL") : Sql() << dq(matka)) << u",";
            row << (popis.isEmpty() ? Sql(u"NULL") : Sql() << dq(popis)) << u",";
            row << (g >= o.generations - 4 ? 1 : 0) << u"," << int(rng.bounded(2)) << u","
                << (active ? 1 : 0) << u"," << (ind.male ? 0 : 1) << u")";
            rows.push_back(row);
            if (withPhoto.size() < o.photos && g >= o.generations - 2 && i % 3 == 0)
                withPhoto.append(ind.cislo);
            if (rows.size() == 500 || i + 1 == count) {
                Sql insert(u"insert into kalvenor(rasa,cislo,meno,farba,id_chovatel,otec,matka,"
                           u"popis,zivy,web,akt,pohlavie) Values");
                for (std::size_t r = 0; r < rows.size(); ++r)
                    insert << (r ? Sql(u",\r\n") : Sql()) << rows[r];
                Query q(c);
                q.add(insert);
                q.exec();
                rows.clear();
            }
        }
        previous = current;
    }

    // Photos through edit and post, as the photo window stores them. A large
    // register reuses a few pictures.
    std::vector<StoredPhoto> pictures;
    for (int i = 0; i < withPhoto.size(); ++i) {
        Query q(c);
        q.add(Sql(u"select id_jedinec,foto,foto_mini,meno from kalvenor where cislo = ")
              << dq(withPhoto.at(i)));
        q.open();
        if (pictures.size() < 8) {
            pictures.push_back(
                storedPhoto(samplePicture(rng, q.text(u"meno") + u" " + withPhoto.at(i), i)));
        }
        const StoredPhoto& photo = pictures[std::size_t(i) % pictures.size()];
        q.edit();
        q.setBlob(u"foto", photo.foto);
        q.setBlob(u"foto_mini", photo.fotoMini);
        q.post();
    }

    QList<SampleUser> users;
    if (!o.users)
        return users;
    users = {
        {u"Správca registra"_s, u"spravca"_s, {}, true, true, true, true},
        {u"Tlačiar"_s, u"tlac"_s, {}, false, false, true, false},
        {u"Zapisovateľ"_s, u"data"_s, {}, false, false, false, true},
        {u"Hosť"_s, u"host"_s, {}, false, false, false, false},
    };
    for (int i = 0; i < users.size(); ++i) {
        SampleUser& u = users[i];
        u.heslo = password::generate();
        Query q(c);
        q.add(Sql(u"insert into pristup(id_chovatel,nazov,meno,heslo,aktivny,admin,sprava,uziv,"
                  u"tlac,data) Values(")
              << (i == 0 ? 1 : -1) << u"," << dq(u.nazov) << u"," << dq(u.meno) << u","
              << dq(password::hash(u.heslo)) << u",1," << (i == 0 ? 1 : 0) << u","
              << (u.sprava ? 1 : 0) << u"," << (u.uziv ? 1 : 0) << u"," << (u.tlac ? 1 : 0) << u","
              << (u.data ? 1 : 0) << u")");
        q.exec();
    }
    Query first(c);
    first.add(u"select id_uzivatel from pristup where meno = \"spravca\"");
    first.open();
    Query z(c);
    z.add(Sql(u"insert into zostavy (id_uzivatel) Values(") << first.integer(0) << u")");
    z.exec();
    return users;
}

} // namespace kalvenor
