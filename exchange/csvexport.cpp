#include "exchange/csvexport.h"

#include "data/cp1250.h"
#include "data/rowstream.h"
#include "data/savefile.h"
#include "data/sql.h"
#include "exchange/csv.h"

#include <QHash>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kalvenor::csvexport {

namespace {

// Up to this many ids are named in the statement; a longer list reads the
// whole register and keeps the rows it names.
constexpr std::size_t kNamedIds = 10000;
constexpr qsizetype kProgressEvery = 1000;
constexpr qsizetype kWriteChunk = 1 << 20;

enum Cell { Id, Cislo, Meno, Rasa, Farba, Pohlavie, Chovatel, Otec, Matka, Zivy, Web, Akt, Popis };

// Appends the connection's cp1250 cells as UTF-8 fields, guarded and quoted
// as csv::appendField does, in one pass over each cell's bytes.
class FieldWriter {
public:
    FieldWriter()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray utf8 = cp1250::decode(QByteArrayView(&byte, 1)).toUtf8();
            Entry& e = entries_[std::size_t(b)];
            e.size = std::uint8_t(std::min<qsizetype>(utf8.size(), 3));
            std::copy_n(utf8.constData(), e.size, e.bytes.begin());
        }
    }
    // Room for a cell of this many bytes at the most.
    static qsizetype bound(qsizetype bytes) { return 3 * bytes + 4; }
    // Writes the field at p (room for bound(cell.size())); returns its end.
    char* write(char* p, QByteArrayView cell) const
    {
        // One look at the bytes: most cells are plain ASCII without quotes.
        bool quote = false, plain = true;
        for (char c : cell) {
            const bool special = c == csv::kSeparator || c == '"' || c == '\r' || c == '\n';
            quote |= special;
            plain &= uchar(c) < 0x80 && c != '"';
        }
        if (quote)
            *p++ = '"';
        if (!cell.isEmpty()) {
            switch (cell[0]) {
            case '=':
            case '+':
            case '-':
            case '@':
            case '\t':
            case '\r':
            case '\'':
                *p++ = '\'';
                break;
            default:
                break;
            }
        }
        if (plain) {
            if (!cell.isEmpty())
                std::memcpy(p, cell.data(), std::size_t(cell.size()));
            p += cell.size();
        } else {
            p = convert(p, cell);
        }
        if (quote)
            *p++ = '"';
        return p;
    }

private:
    // The cell's bytes as UTF-8, quotes doubled.
    char* convert(char* p, QByteArrayView cell) const
    {
        for (char c : cell) {
            const Entry& e = entries_[uchar(c)];
            if (e.size == 1) {
                *p++ = e.bytes[0];
                if (c == '"')
                    *p++ = '"';
            } else {
                for (std::uint8_t i = 0; i < e.size; ++i)
                    *p++ = e.bytes[i];
            }
        }
        return p;
    }

    struct Entry {
        std::array<char, 3> bytes{};
        std::uint8_t size = 0;
    };
    std::array<Entry, 256> entries_{};
};

// The position of each id in the list; -1 for an id the list does not hold.
class Positions {
public:
    explicit Positions(const std::vector<int>& ids)
    {
        int highest = 0;
        for (int id : ids)
            highest = std::max(highest, id);
        dense_ = std::size_t(highest) <= 4 * ids.size() + 1024;
        if (dense_)
            byId_.assign(std::size_t(highest) + 1, -1);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] < 0)
                continue;
            if (dense_)
                byId_[std::size_t(ids[i])] = qsizetype(i);
            else
                hash_.insert(ids[i], qsizetype(i));
        }
    }
    qsizetype of(qint64 id) const
    {
        if (dense_)
            return id >= 0 && std::size_t(id) < byId_.size() ? byId_[std::size_t(id)] : -1;
        return hash_.value(int(id), -1);
    }

private:
    bool dense_ = true;
    std::vector<qsizetype> byId_;
    QHash<int, qsizetype> hash_;
};

char* writeText(char* p, const char* text)
{
    while (*text)
        *p++ = *text++;
    return p;
}

} // namespace

QByteArray header()
{
    QByteArray out;
    const QStringList names = {u"Číslo"_s,    u"Meno"_s,     u"Rasa"_s,    u"Farba"_s,
                               u"Pohlavie"_s, u"Chovateľ"_s, u"Otec"_s,    u"Matka"_s,
                               u"Žijúci"_s,   u"WEB"_s,      u"Aktívny"_s, u"Popis"_s};
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i)
            out.append(csv::kSeparator);
        csv::appendField(out, names[i]);
    }
    out.append(csv::kRecordEnd);
    return out;
}

bool write(Connection& connection, const std::vector<int>& ids, const QString& path,
           const Progress& progress)
{
    Sql statement(u"select id_jedinec,cislo,meno,rasa,farba,pohlavie,chovatel,otec,matka,zivy,"
                  u"web,akt,popis from view_kalvenor");
    if (!ids.empty() && ids.size() <= kNamedIds) {
        statement << u" where id_jedinec in (";
        for (std::size_t i = 0; i < ids.size(); ++i)
            statement << (i ? Sql(u",") : Sql()) << ids[i];
        statement << u")";
    }

    // Records are formatted as the rows arrive, into one buffer, and written
    // in the list's order afterwards.
    const Positions positions(ids);
    struct Slice {
        qsizetype offset = -1;
        qsizetype size = 0;
    };
    std::vector<Slice> slices(ids.size());
    QByteArray records;
    static const FieldWriter fields;
    qsizetype done = 0;
    if (!ids.empty()) {
        RowStream rows(connection, statement);
        while (rows.next()) {
            const qsizetype at = positions.of(rows.integer(Id));
            if (at < 0)
                continue;
            std::array<QByteArrayView, Popis + 1> cell;
            qsizetype room = 64; // separators, sex, flags, record end
            for (int c = Cislo; c <= Popis; ++c) {
                cell[std::size_t(c)] = rows.raw(c);
                room += FieldWriter::bound(cell[std::size_t(c)].size());
            }
            const qsizetype start = records.size();
            records.resize(start + room);
            char* const begin = records.data();
            char* p = begin + start;
            for (int c : {Cislo, Meno, Rasa, Farba}) {
                p = fields.write(p, cell[std::size_t(c)]);
                *p++ = csv::kSeparator;
            }
            const QByteArrayView sex = cell[Pohlavie];
            if (sex == "0")
                p = writeText(p, "Samec");
            else if (sex == "1")
                p = writeText(p, "Samica");
            *p++ = csv::kSeparator;
            for (int c : {Chovatel, Otec, Matka}) {
                p = fields.write(p, cell[std::size_t(c)]);
                *p++ = csv::kSeparator;
            }
            // A flag is set only when it is 1, as the program reads flags.
            for (int c : {Zivy, Web, Akt}) {
                p = writeText(p, cell[std::size_t(c)] == "1" ? "\xC3\xA1no" : "nie");
                *p++ = csv::kSeparator;
            }
            p = fields.write(p, cell[Popis]);
            p = writeText(p, csv::kRecordEnd);
            records.resize(p - begin);
            slices[std::size_t(at)] = {start, records.size() - start};
            if (++done % kProgressEvery == 0 && progress && !progress(done))
                return false;
        }
    }
    if (progress && !progress(done))
        return false;

    SaveFile file(path);
    QByteArray chunk = csv::kBom + header();
    chunk.reserve(kWriteChunk + 4096);
    for (const Slice& s : slices) {
        if (s.offset < 0)
            continue;
        chunk.append(QByteArrayView(records).sliced(s.offset, s.size));
        if (chunk.size() >= kWriteChunk) {
            file.write(chunk);
            chunk.resize(0);
        }
    }
    file.write(chunk);
    file.commit();
    return true;
}

} // namespace kalvenor::csvexport
