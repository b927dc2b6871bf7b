/*
 * Holds one user's audit log as raw code page 1250 bytes and serves them to a table model and to a
 * text file. load streams the log rows into Records, which appends each time and action text to
 * one byte block and keeps their offsets in an Entry. cas and akcia decode only when asked, so
 * Model::data decodes just the rows that are shown. fileBytes copies the same bytes without
 * decoding them: one pass sizes the output, a second pass fills it.
 */
#include "admin/history.h"

#include "data/cp1250.h"
#include "data/rowstream.h"
#include "data/sql.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kalvenor::history {

namespace {

constexpr qsizetype kTimeWidth = 20;

} // namespace

QByteArrayView Records::casBytes(qsizetype i) const
{
    const Entry& e = entries_[std::size_t(i)];
    return QByteArrayView(bytes_.constData() + e.start, e.casLength);
}

QByteArrayView Records::akciaBytes(qsizetype i) const
{
    const Entry& e = entries_[std::size_t(i)];
    return QByteArrayView(bytes_.constData() + e.start + e.casLength, e.akciaLength);
}

QString Records::cas(qsizetype i) const
{
    return cp1250::decode(casBytes(i));
}

QString Records::akcia(qsizetype i) const
{
    return cp1250::decode(akciaBytes(i));
}

void Records::append(QByteArrayView cas, QByteArrayView akcia)
{
    // The offset is taken before appending; the action begins at start + casLength.
    entries_.push_back({bytes_.size(), quint32(cas.size()), quint32(akcia.size())});
    bytes_.append(cas);
    bytes_.append(akcia);
}

void Records::reserve(qsizetype records, qsizetype bytes)
{
    entries_.reserve(std::size_t(records));
    bytes_.reserve(bytes);
}

Records load(Connection& connection, int userId)
{
    // Streamed: the rows are copied once, as they arrive.
    RowStream rows(connection, Sql(u"select * from log where id_uzivatel = ") << userId);
    // The column indexes are looked up once, before the rows are read.
    const int cas = rows.index("cas"), akcia = rows.index("akcia");
    Records out;
    while (rows.next())
        out.append(rows.raw(cas), rows.raw(akcia));
    return out;
}

Model::Model(QObject* parent) : QAbstractTableModel(parent) {}

void Model::setRecords(Records records)
{
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
}

int Model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records_.size());
}

int Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant Model::data(const QModelIndex& index, int role) const
{
    // The row check keeps an index past the records from reaching Records.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return index.column() == 0 ? records_.cas(index.row()) : records_.akcia(index.row());
}

QVariant Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case 0:
        return u"Čas"_s;
    case 1:
        return u"Operácia"_s;
    default:
        return {};
    }
}

QString fileFilter()
{
    return u"TextFile (*.txt)"_s;
}

QString proposedName(const QString& displayName)
{
    QString name = displayName;
    for (QChar& c : name) {
        // For example "A/B: x" becomes "A_B_ x.txt"; the space stays.
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    return name + u".txt"_s;
}

QString withTxt(const QString& chosen)
{
    // right(4) of a shorter string is the whole string, so "a" becomes "a.txt", while "X.TXT"
    // stays as it is.
    if (chosen.right(4).compare(u".txt"_s, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + u".txt"_s;
}

QString replaceQuestion(const QString& path)
{
    return u"Súbor "_s + QDir::toNativeSeparators(path) + u" už existuje. Chcete ho nahradiť ?"_s;
}

QByteArray fileBytes(const Records& records)
{
    // One byte per character in code page 1250: padding to 20 characters is
    // padding to 20 bytes.
    qsizetype size = 0;
    // For example, a 19-byte time and a 10-byte action take max(19, 20) + 1 + 10 + 2 = 33 bytes.
    for (qsizetype i = 0; i < records.size(); ++i)
        size +=
            std::max(records.casBytes(i).size(), kTimeWidth) + 1 + records.akciaBytes(i).size() + 2;
    // Left uninitialised because the second loop writes exactly the bytes that the first loop
    // counted.
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArrayView cas = records.casBytes(i), akcia = records.akciaBytes(i);
        p = std::copy(cas.begin(), cas.end(), p);
        // The padding is at least 0, so a time longer than 20 bytes gets no blanks and is not cut.
        p = std::fill_n(p, std::max<qsizetype>(0, kTimeWidth - cas.size()), ' ');
        *p++ = '|';
        p = std::copy(akcia.begin(), akcia.end(), p);
        *p++ = '\r';
        *p++ = '\n';
    }
    return out;
}

} // namespace kalvenor::history
