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

namespace {

// Thrown from inside the sort when the ranking is to stop.
struct Stopped {};

} // namespace

std::optional<ColumnRanks> rankColumn(const std::vector<ListRow>& rows, int cell,
                                      const QCollator& collator, std::stop_token stop,
                                      std::size_t keysAtOnce)
{
    const std::size_t n = rows.size();
    const auto c = std::size_t(cell);
    ColumnRanks out;
    out.rank.resize(n);
    // The distinct texts, so that equal texts cost one sort key: an open
    // hash table of their numbers, which rank[] holds per row for now. Breeds,
    // colours and breeders share one string per text, so their lookups mostly
    // end at the pointer.
    std::vector<const QString*> texts;
    {
        std::size_t capacity = 16;
        while (capacity < 2 * n)
            capacity <<= 1;
        const std::size_t mask = capacity - 1;
        std::vector<std::int32_t> slots(capacity, -1);
        for (std::size_t i = 0; i < n; ++i) {
            if ((i & 0xFFFF) == 0 && stop.stop_requested())
                return std::nullopt;
            const QString& text = rows[i].cells[c];
            for (std::size_t at = qHash(text, 0) & mask;; at = (at + 1) & mask) {
                const std::int32_t known = slots[at];
                if (known < 0) {
                    slots[at] = std::int32_t(texts.size());
                    out.rank[i] = slots[at];
                    texts.push_back(&text);
                    break;
                }
                const QString& other = *texts[std::size_t(known)];
                if ((other.constData() == text.constData() && other.size() == text.size()) ||
                    other == text) {
                    out.rank[i] = known;
                    break;
                }
            }
        }
    }
    // The texts in the collation's order by their sort keys, as the sort of a
    // click compared them before the ranks; equal keys share a rank. Keys for
    // every text of a column of numbers take several times the ranks' memory:
    // at most keysAtOnce are kept, the texts sorted in runs of that many and
    // the runs merged, each text's key made again as its run reaches it.
    const std::size_t d = texts.size();
    const std::size_t run = std::max<std::size_t>(keysAtOnce, 1);
    std::vector<std::int32_t> byKey(d);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::vector<std::int32_t> rankOf(d);
    std::int32_t rank = -1;
    std::size_t steps = 0;
    auto stopping = [&] { return (++steps & 0x3FF) == 0 && stop.stop_requested(); };
    try {
        std::vector<QCollatorSortKey> keys;
        for (std::size_t from = 0; from < d; from += run) {
            const std::size_t to = std::min(d, from + run);
            keys.clear();
            keys.reserve(to - from);
            for (std::size_t t = from; t < to; ++t) {
                if (stopping())
                    return std::nullopt;
                keys.push_back(collator.sortKey(*texts[t]));
            }
            std::stable_sort(
                byKey.begin() + std::ptrdiff_t(from), byKey.begin() + std::ptrdiff_t(to),
                [&](std::int32_t a, std::int32_t b) {
                    if (stopping())
                        throw Stopped{};
                    return keys[std::size_t(a) - from].compare(keys[std::size_t(b) - from]) < 0;
                });
            if (d <= run) {
                for (std::size_t i = 0; i < d; ++i) {
                    const auto t = std::size_t(byKey[i]);
                    if (i == 0 || keys[std::size_t(byKey[i - 1])].compare(keys[t]) != 0)
                        ++rank;
                    rankOf[t] = rank;
                }
            }
        }
        if (d > run) {
            std::vector<QCollatorSortKey>().swap(keys);
            // The runs' heads in a heap, the least key on top.
            struct Head {
                std::size_t at, end;
                QCollatorSortKey key;
            };
            std::vector<Head> heads;
            for (std::size_t from = 0; from < d; from += run)
                heads.push_back({from, std::min(d, from + run),
                                 collator.sortKey(*texts[std::size_t(byKey[from])])});
            auto later = [](const Head& a, const Head& b) { return a.key.compare(b.key) > 0; };
            std::make_heap(heads.begin(), heads.end(), later);
            std::optional<QCollatorSortKey> last;
            while (!heads.empty()) {
                if (stopping())
                    return std::nullopt;
                std::pop_heap(heads.begin(), heads.end(), later);
                Head& h = heads.back();
                const auto t = std::size_t(byKey[h.at]);
                if (!last || last->compare(h.key) != 0) {
                    ++rank;
                    last = h.key;
                }
                rankOf[t] = rank;
                if (++h.at == h.end) {
                    heads.pop_back();
                } else {
                    h.key = collator.sortKey(*texts[std::size_t(byKey[h.at])]);
                    std::push_heap(heads.begin(), heads.end(), later);
                }
            }
        }
    } catch (const Stopped&) {
        return std::nullopt;
    }
    out.distinct = rank + 1;
    for (std::int32_t& r : out.rank)
        r = rankOf[std::size_t(r)];
    return out;
}

IndividualListModel::IndividualListModel(QObject* parent) : QAbstractTableModel(parent)
{
    setRankLocale(QLocale());
}

IndividualListModel::~IndividualListModel()
{
    stopRanking();
}

void IndividualListModel::stopRanking()
{
    if (ranking_.joinable()) {
        ranking_.request_stop();
        ranking_.join();
    }
    // Whatever the stopped ranking has queued is dropped on arrival.
    ++round_;
    for (ColumnRanks& r : ranks_)
        r = {};
}

void IndividualListModel::startRanking()
{
    if (!rankLocale_ || rows_.size() < 2)
        return;
    const quint64 round = round_;
    // The worker only reads the rows, as the window's thread does while it
    // runs: nothing changes them before stopRanking() has joined it. It makes
    // its own collator (a QCollator's copies share state they change).
    ranking_ =
        std::jthread([this, rows = &rows_, locale = *rankLocale_, round](std::stop_token stop) {
            try {
                const QCollator collator = listCollator(locale);
                // Breeds, colours and breeders take a moment; numbers and names the longest.
                for (const int cell : {2, 3, 4, 1, 0}) {
                    std::optional<ColumnRanks> r =
                        rankColumn(*rows, cell, collator, stop, kRankWorkerKeys);
                    if (!r)
                        return;
                    auto ranks = std::make_shared<ColumnRanks>(std::move(*r));
                    QMetaObject::invokeMethod(
                        this, [this, round, cell, ranks] { takeRanks(round, cell, ranks); },
                        Qt::QueuedConnection);
                }
            } catch (...) {
                // Out of memory: without ranks the clicks rank for themselves.
            }
        });
}

void IndividualListModel::takeRanks(quint64 round, int cell, std::shared_ptr<ColumnRanks> ranks)
{
    if (round != round_ || ranks->rank.size() != rows_.size())
        return; // an older load's or collation's
    ranks_[std::size_t(cell)] = std::move(*ranks);
    if (ranksReady())
        Q_EMIT ranksBuilt();
}

void IndividualListModel::setRankLocale(std::optional<QLocale> locale)
{
    stopRanking();
    rankLocale_ = std::move(locale);
    rankCollator_.reset();
    if (rankLocale_)
        rankCollator_.emplace(listCollator(*rankLocale_));
    startRanking();
}

bool IndividualListModel::ranksReady() const
{
    return !rows_.empty() && std::all_of(ranks_.begin(), ranks_.end(), [&](const ColumnRanks& r) {
        return r.rank.size() == rows_.size();
    });
}

std::size_t IndividualListModel::rankBytes() const
{
    std::size_t bytes = 0;
    for (const ColumnRanks& r : ranks_)
        bytes += r.rank.capacity() * sizeof(std::int32_t);
    return bytes;
}

bool IndividualListModel::ranksServe(const QCollator& collator) const
{
    return rankCollator_ && collator.locale() == rankCollator_->locale() &&
           collator.caseSensitivity() == rankCollator_->caseSensitivity() &&
           collator.numericMode() == rankCollator_->numericMode() &&
           collator.ignorePunctuation() == rankCollator_->ignorePunctuation();
}

void IndividualListModel::setRows(std::vector<ListRow> rows)
{
    stopRanking();
    beginResetModel();
    rows_ = std::move(rows);
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::vector<std::int32_t>(order_).swap(order_); // no capacity left from a longer list
    endResetModel();
    startRanking();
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
    return row(r).cells[std::size_t(column - 1)];
}

void IndividualListModel::sortBy(int column, bool descending, const QCollator& collator)
{
    if (column <= 0 || column >= kColumns || rows_.size() < 2)
        return;
    const auto c = std::size_t(column - 1);
    const std::size_t n = rows_.size();
    // Without the column's ranks (not built yet, or for another collation)
    // the click ranks the column itself, as the worker does; ranks of the
    // worker's collation are kept for the next click.
    const ColumnRanks* ranks = &ranks_[c];
    std::optional<ColumnRanks> own;
    if (ranks->rank.size() != n || !ranksServe(collator)) {
        own = rankColumn(rows_, int(c), collator);
        if (ranksServe(collator))
            ranks_[c] = std::move(*own);
        else
            ranks = &*own;
    }
    // A stable counting sort of the shown order by rank: equal texts keep
    // their order. Descending counts reversed ranks, stable all the same.
    const std::int32_t distinct = ranks->distinct;
    const std::int32_t* rank = ranks->rank.data();
    auto key = [&](std::int32_t row) {
        const std::int32_t r = rank[row];
        return std::size_t(descending ? distinct - 1 - r : r);
    };
    std::vector<std::int32_t> start(std::size_t(distinct) + 1, 0);
    for (const std::int32_t row : order_)
        ++start[key(row) + 1];
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<std::int32_t> sorted(n);
    for (const std::int32_t row : order_)
        sorted[std::size_t(start[key(row)]++)] = row;
    reorder(std::move(sorted));
}

void IndividualListModel::reorder(std::vector<std::int32_t> sorted)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    if (!before.isEmpty()) {
        // The new shown row of every load place.
        std::vector<std::int32_t> where(sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            where[std::size_t(sorted[i])] = std::int32_t(i);
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.append(index(where[std::size_t(order_[std::size_t(i.row())])], i.column()));
    }
    order_ = std::move(sorted);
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
        const QString& cellText = rows_[std::size_t(order_[r])].cells[std::size_t(column - 1)];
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
    const ListRow& r = row(index.row());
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
