#include "register/listmodel.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/query.h"
#include "data/rowstream.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace listload {

int count(Connection& c, const ListFilter& f)
{
    Query q(c);
    q.add(u"select count(id_jedinec) from kalvenor");
    if (f.breeder)
        q.add(Sql(u" where id_chovatel = ") << *f.breeder);
    q.add(u" limit 1");
    q.open();
    return int(q.integer(0));
}

void refreshPhotoFlags(Connection& c)
{
    // A reading scan costs a fraction of an update's scan, which locks every
    // row it reads: each update runs only when some flag it writes is wrong.
    Query check(c);
    check.add(u"select max(foto is NULL and not (fotka <=> 0)),"
              u"max(foto is not NULL and not (fotka <=> 1)) from kalvenor");
    check.open();
    const bool wrongWithout = check.flag(0), wrongWith = check.flag(1);
    check.close();
    // Only rows whose flag is wrong (NULL included) are written.
    Query q(c);
    if (wrongWithout) {
        q.add(u"update kalvenor set fotka = 0 where foto is NULL and not (fotka <=> 0)");
        q.exec();
        q.clear();
    }
    if (wrongWith) {
        q.add(u"update kalvenor set fotka = 1 where foto is not NULL and not (fotka <=> 1)");
        q.exec();
    }
}

namespace {

// Breeds, colours and breeders repeat from row to row: equal texts share one
// string, which saves a conversion and an allocation per cell.
class Interner {
public:
    QString get(QByteArrayView bytes)
    {
        const std::string_view key(bytes.data() ? bytes.data() : "", std::size_t(bytes.size()));
        const auto it = known_.find(key);
        if (it != known_.end())
            return it->second;
        QString text = cp1250::decode(QByteArrayView(key.data(), qsizetype(key.size())));
        known_.emplace(key, text);
        return text;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const
        {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Keys are copies: a streamed row's bytes last only until the next row.
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> known_;
};

} // namespace

std::vector<ListRow> rows(Connection& c, const ListFilter& f,
                          const std::function<void(qsizetype)>& progress)
{
    Sql sql(u"select id_jedinec,cislo,rasa,meno,farba,chovatel,fotka from view_kalvenor where 1");
    if (f.breeder)
        sql << u"\r\n" << Sql(u" and id_chovatel = ") << *f.breeder;
    switch (f.status) {
    case Status::Active:
        sql << u"\r\n" << u" and akt = 1 ";
        break;
    case Status::Inactive:
        sql << u"\r\n" << u" and akt = 0 ";
        break;
    case Status::All:
        break;
    }
    sql << u"\r\n" << u" order by cislo";

    // Rows are converted as they stream in, while the server still sends the
    // rest, instead of after the client library has stored them all.
    RowStream stream(c, sql);
    const int id = stream.index("id_jedinec"), fotka = stream.index("fotka");
    const int cislo = stream.index("cislo"), meno = stream.index("meno");
    const std::array<int, 3> shared = {stream.index("rasa"), stream.index("farba"),
                                       stream.index("chovatel")};

    // The number of rows is known only at the end: rows are built in blocks,
    // so growing never moves a finished row, and gathered once.
    constexpr std::size_t kBlock = 16384;
    constexpr qsizetype kStep = 4096;
    std::vector<std::vector<ListRow>> blocks;
    std::size_t total = 0;
    Interner texts;
    while (stream.next()) {
        if (blocks.empty() || blocks.back().size() == kBlock)
            blocks.emplace_back().reserve(kBlock);
        ListRow& r = blocks.back().emplace_back();
        r.id = int(stream.integer(id));
        r.fotka = int(stream.integer(fotka));
        r.cells[0] = stream.text(cislo);
        r.cells[1] = stream.text(meno);
        for (std::size_t i = 0; i < shared.size(); ++i)
            r.cells[i + 2] = texts.get(stream.raw(shared[i]));
        if (++total % kStep == 0 && progress)
            progress(qsizetype(total));
    }

    std::vector<ListRow> out;
    out.reserve(total);
    for (std::vector<ListRow>& block : blocks) {
        std::move(block.begin(), block.end(), std::back_inserter(out));
        std::vector<ListRow>().swap(block);
    }
    return out;
}

} // namespace listload

QCollator listCollator(const QLocale& locale)
{
    const bool neutral = locale.language() == QLocale::C || locale.name() == u"C"_s;
    QCollator c(neutral ? QLocale(QLocale::Slovak, QLocale::Slovakia) : locale);
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    return c;
}

QString foldAsciiCase(QStringView text)
{
    QString out = text.toString();
    for (QChar& ch : out) {
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + 32);
    }
    return out;
}

IndividualListModel::IndividualListModel(QObject* parent) : QAbstractTableModel(parent) {}

void IndividualListModel::setRows(std::vector<ListRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void IndividualListModel::clear()
{
    setRows({});
}

void IndividualListModel::setRowIcons(QVariant none, QVariant photo)
{
    icons_ = {std::move(none), std::move(photo)};
}

void IndividualListModel::setSortColumn(int column)
{
    if (column == sortColumn_)
        return;
    sortColumn_ = column;
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, 1), index(rowCount() - 1, kColumns - 1), {Qt::ForegroundRole});
}

QString IndividualListModel::cell(int r, int column) const
{
    if (column <= 0 || column >= kColumns)
        return {};
    return rows_[std::size_t(r)].cells[std::size_t(column - 1)];
}

void IndividualListModel::sortBy(int column, bool descending, const QCollator& collator)
{
    if (column <= 0 || column >= kColumns || rows_.size() < 2)
        return;
    const auto c = std::size_t(column - 1);
    // Sort keys once per row instead of collating every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows_.size());
    for (const ListRow& r : rows_)
        keys.push_back(collator.sortKey(r.cells[c]));
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int cmp = keys[a].compare(keys[b]);
        return descending ? cmp > 0 : cmp < 0;
    });
    std::vector<ListRow> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(rows_[i]));

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> where(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        where[order[i]] = i;
    rows_ = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(int(where[std::size_t(i.row())]), i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int IndividualListModel::findPrefix(int column, QStringView text) const
{
    const QString wanted = foldAsciiCase(text);
    const qsizetype n = wanted.size();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (column <= 0 || column >= kColumns) {
            if (n == 0)
                return int(r); // row captions are empty
            continue;
        }
        const QString& cellText = rows_[r].cells[std::size_t(column - 1)];
        const QStringView head = QStringView(cellText).left(n);
        if (head.size() != n)
            continue;
        bool match = true;
        for (qsizetype i = 0; i < n && match; ++i) {
            QChar ch = head[i];
            if (ch >= u'A' && ch <= u'Z')
                ch = QChar(ch.unicode() + 32);
            match = ch == wanted[i];
        }
        if (match)
            return int(r);
    }
    return -1;
}

int IndividualListModel::widestText(int column, const QFontMetrics& metrics) const
{
    if (column <= 0 || column >= kColumns)
        return 0;
    const auto c = std::size_t(column - 1);
    // Advances of single characters, summed per text, rank the texts cheaply;
    // kerning only narrows a text a little, so the widest are among the first.
    std::unordered_map<char16_t, int> advance;
    auto letters = [&](const QString& text) {
        int sum = 0;
        for (QChar ch : text) {
            auto it = advance.find(ch.unicode());
            if (it == advance.end())
                it = advance.emplace(ch.unicode(), metrics.horizontalAdvance(ch)).first;
            sum += it->second;
        }
        return sum;
    };
    constexpr std::size_t kMeasured = 8;
    std::vector<std::pair<int, const QString*>> widest; // by letters, widest first
    std::unordered_set<const void*> seen;
    for (const ListRow& r : rows_) {
        const QString& text = r.cells[c];
        // Breeds, colours and breeders share one string per distinct text.
        if (c >= 2 && !seen.insert(text.constData()).second)
            continue;
        const int w = letters(text);
        if (widest.size() == kMeasured && w <= widest.back().first)
            continue;
        const auto at =
            std::find_if(widest.begin(), widest.end(), [w](const auto& e) { return e.first < w; });
        widest.insert(at, {w, &text});
        if (widest.size() > kMeasured)
            widest.pop_back();
    }
    int width = 0;
    for (const auto& [w, text] : widest)
        width = std::max(width, metrics.horizontalAdvance(*text));
    return width;
}

int IndividualListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int IndividualListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant IndividualListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ListRow& r = rows_[std::size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant() : QVariant(r.cells[std::size_t(column - 1)]);
    case Qt::DecorationRole:
        if (column == 0 && (r.fotka == 0 || r.fotka == 1))
            return icons_[std::size_t(r.fotka)];
        return {};
    case Qt::ForegroundRole:
        if (column == 0)
            return {};
        return column == sortColumn_ ? QColor(0, 0, 128) : QColor(Qt::black);
    case IdRole:
        return r.id;
    case records::CaptionRole:
        return r.cells[0];
    default:
        return {};
    }
}

QString IndividualListModel::caption(int column)
{
    static const std::array<QString, kColumns> captions = {QString(), u"Číslo"_s, u"Meno"_s,
                                                           u"Rasa"_s, u"Farba"_s, u"Chovateľ"_s};
    return column >= 0 && column < kColumns ? captions[std::size_t(column)] : QString();
}

QVariant IndividualListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return caption(section);
    return {};
}

} // namespace kalvenor
