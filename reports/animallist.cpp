/*
 * Builds the printed list of a breeder's individuals. report reads the breeder's header and the
 * four printed columns of each individual. Rows keeps those columns as undecoded bytes.
 * ListDocument then lays them out as A4 pages of engine components. pageCount, rowsOn, bands and
 * page each work from the page index and the fixed band geometry below, in tenths of a millimetre.
 * The column captions take room on the first page only, so that page holds fewer detail lines than
 * later ones.
 */
#include "reports/animallist.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/error.h"
#include "data/query.h"
#include "data/rowstream.h"
#include "reports/engine/project.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace kalvenor::zoznam {

namespace {

// The page in tenths of a millimetre, so that the bands' arithmetic is exact.
constexpr int kPageWidth = 2100;
constexpr int kPageHeight = 2970;
constexpr int kMargin = 100;
constexpr int kHeaderHeight = 222;
constexpr int kTitleHeight = 53;
constexpr int kDetailHeight = 50;
constexpr int kFooterHeight = 69;

constexpr int kHeaderTop = kMargin;
constexpr int kTitleTop = kHeaderTop + kHeaderHeight;
constexpr int kFirstDetailTop = kTitleTop + kTitleHeight;
constexpr int kLaterDetailTop = kTitleTop; // no title band after the first page
// The footer sits at the page bottom whatever the row count: 2970 - 100 - 69 = 2801.
constexpr int kFooterTop = kPageHeight - kMargin - kFooterHeight;
constexpr int kBandWidth = kPageWidth - 2 * kMargin;

// First page: (2801 - 375) / 50 = 48 lines. Later pages start at 322, so (2801 - 322) / 50 = 49
// lines. The integer division drops the leftover part of a line.
constexpr int kFirstRows = (kFooterTop - kFirstDetailTop) / kDetailHeight;
constexpr int kLaterRows = (kFooterTop - kLaterDetailTop) / kDetailHeight;

// The x positions of the four columns, in the title and the detail band.
constexpr double kColumnX[Rows::kColumns] = {1.3, 49.2, 97.1, 143.9};
constexpr const char16_t* kCaptions[Rows::kColumns] = {u"Číslo", u"Meno", u"Rasa", u"Farba"};
// The detail fields, named by the columns of the list statement they print.
constexpr const char* kFieldNames[Rows::kColumns] = {"cislo", "meno", "rasa", "farba"};

double mm(int tenths)
{
    // For example, 2100 tenths become 210.0 mm, the A4 width.
    return tenths / 10.0;
}

engine::Font font(double points, bool bold = false)
{
    engine::Font f; // Liberation Sans, the metric twin of Arial
    f.size = points;
    f.bold = bold;
    return f;
}

// Places components in a band whose top-left corner is at `top` on the page.
class BandWriter {
public:
    // Band coordinates are millimetres from the band's top-left corner, whose left edge is the
    // page margin.
    BandWriter(engine::Page& page, int top) : page_(page), top_(mm(top)), left_(mm(kMargin)) {}

    engine::Component& add(engine::Kind kind, const QString& name, double x, double y, double w,
                           double h)
    {
        engine::Component c;
        c.kind = kind;
        c.name = name;
        c.rect = QRectF(left_ + x, top_ + y, w, h);
        c.alignment = Qt::AlignLeft | Qt::AlignTop;
        c.penWidth = 0;
        page_.components.push_back(std::move(c));
        // The reference stays valid only until the next component is pushed onto the page. Callers
        // finish with it before calling add again.
        return page_.components.back();
    }
    engine::Component& text(engine::Kind kind, const QString& name, double x, double y, double w,
                            double h, const engine::Font& f, const QString& value)
    {
        engine::Component& c = add(kind, name, x, y, w, h);
        c.font = f;
        c.text = value;
        return c;
    }
    // A horizontal line of the pen's width, centred on y.
    void line(const QString& name, double x, double y, double length, const QColor& colour)
    {
        engine::Component& c = add(engine::Kind::Line, name, x, y, length, 0);
        c.pen = colour;
        c.penWidth = 0.25;
    }

private:
    engine::Page& page_;
    double top_;
    double left_;
};

} // namespace

const int ListDocument::kFirstPageRows = kFirstRows;
const int ListDocument::kPageRows = kLaterRows;

Sql headerStatement(int breeder)
{
    return Sql(u"select * from chovatelia where id_chovatel = ") << breeder;
}

Sql listStatement(Entry entry)
{
    Sql sql(u"select id_jedinec,cislo,rasa,meno,farba,chovatel from view_kalvenor");
    // No entry, or -2, leaves out the where clause and lists every individual. Any other id, -1
    // included, is matched against id_chovatel as it is.
    if (entry && *entry != -2)
        sql << u"\r\n" << Sql(u" where id_chovatel = ") << *entry;
    sql << u"\r\n" << u" order by cislo";
    return sql;
}

Header header(Connection& connection, Entry entry)
{
    Header h;
    // Without an entry no statement runs, and every header text stays empty.
    if (!entry)
        return h;
    Query q(connection);
    q.add(headerStatement(*entry));
    q.open();
    // Without a row every field reads as an empty text.
    h.nazov = q.text(u"nazov");
    h.adresa = q.text(u"adresa");
    h.adresa1 = q.text(u"adresa1");
    h.popis = q.text(u"popis");
    return h;
}

QString Rows::cell(int row, int column) const
{
    const std::size_t i = std::size_t(row) * kColumns + std::size_t(column);
    // ends_ holds running end offsets, so a cell starts where the previous one ended. With the
    // cells "A1" and "Rex", ends_ is {2, 5}, and cell 1 is the slice from 2 of length 3.
    const quint32 begin = i == 0 ? 0 : ends_[i - 1];
    return cp1250::decode(QByteArrayView(bytes_).sliced(begin, ends_[i] - begin));
}

void Rows::append(const QByteArrayView (&cells)[kColumns])
{
    for (const QByteArrayView& cell : cells) {
        // Offsets are stored as quint32, so a list whose bytes would pass that range is refused
        // with an error rather than wrapping.
        if (quint64(bytes_.size()) + quint64(cell.size()) > std::numeric_limits<quint32>::max())
            throw Error(u"Zoznam je príliš veľký."_s);
        bytes_.append(cell);
        ends_.push_back(quint32(bytes_.size()));
    }
}

void Rows::reserve(qsizetype rows, qsizetype bytes)
{
    ends_.reserve(std::size_t(rows) * kColumns);
    bytes_.reserve(bytes);
}

Rows rows(Connection& connection, Entry entry)
{
    RowStream stream(connection, listStatement(entry));
    int columns[Rows::kColumns];
    // Column positions are looked up once by name, not on every row.
    for (int i = 0; i < Rows::kColumns; ++i)
        columns[i] = stream.index(kFieldNames[i]);
    Rows out;
    while (stream.next()) {
        const QByteArrayView cells[Rows::kColumns] = {
            stream.raw(columns[0]), stream.raw(columns[1]), stream.raw(columns[2]),
            stream.raw(columns[3])};
        out.append(cells);
    }
    return out;
}

ListDocument::ListDocument(Header header, Rows rows)
    : header_(std::move(header)), rows_(std::move(rows))
{}

int ListDocument::pageCount() const
{
    const int n = rows_.size();
    // For example, 48 rows fit on one page. 49 rows give 1 + (1 + 48) / 49 = 2 pages, and 98 rows
    // give 1 + (50 + 48) / 49 = 3.
    if (n <= kFirstRows)
        return 1; // printed even without rows
    return 1 + (n - kFirstRows + kLaterRows - 1) / kLaterRows;
}

std::pair<int, int> ListDocument::rowsOn(int index) const
{
    // Page 2 (index 1) starts at row 48 with room for 49. With 60 rows it returns {48, 12}. An
    // index past the last page clamps to zero rows.
    const int first = index == 0 ? 0 : kFirstRows + (index - 1) * kLaterRows;
    const int room = index == 0 ? kFirstRows : kLaterRows;
    return {first, std::clamp(rows_.size() - first, 0, room)};
}

std::vector<Band> ListDocument::bands(int index) const
{
    const double left = mm(kMargin);
    const double width = mm(kBandWidth);
    std::vector<Band> out;
    out.push_back({u"ColumnHeaderBand1", QRectF(left, mm(kHeaderTop), width, mm(kHeaderHeight))});
    if (index == 0)
        out.push_back({u"QRBand3", QRectF(left, mm(kTitleTop), width, mm(kTitleHeight))});
    const int detailTop = index == 0 ? kFirstDetailTop : kLaterDetailTop;
    const int count = rowsOn(index).second;
    for (int i = 0; i < count; ++i)
        out.push_back({u"QRBand2",
                       QRectF(left, mm(detailTop + i * kDetailHeight), width, mm(kDetailHeight))});
    out.push_back({u"QRBand1", QRectF(left, mm(kFooterTop), width, mm(kFooterHeight))});
    return out;
}

engine::Page ListDocument::page(int index) const
{
    using engine::Kind;
    engine::Page page;
    page.name = u"Page%1"_s.arg(index + 1);
    page.size = QSizeF(mm(kPageWidth), mm(kPageHeight));
    page.margins = QMarginsF(mm(kMargin), mm(kMargin), mm(kMargin), mm(kMargin));
    const auto [first, count] = rowsOn(index);
    // Each detail line takes five components: four memos and a separator line.
    page.components.reserve(std::size_t(8 + 9 + count * 5));

    // The breeder: name, address lines and the description beside them.
    BandWriter header(page, kHeaderTop);
    // frame.penWidth overrides the zero pen that add gives every component.
    engine::Component& frame = header.add(Kind::Box, u"QRShape1"_s, 0, 0, 188.6, mm(kHeaderHeight));
    frame.penWidth = 0.25;
    header.text(Kind::Text, u"Riadok1"_s, 1.3, 1.3, 92.9, 4.4, font(10, true), header_.nazov);
    header.text(Kind::Text, u"Riadok2"_s, 1.3, 9.0, 92.9, 3.6, font(8), header_.adresa);
    header.text(Kind::Text, u"Riadok3"_s, 1.3, 14.8, 92.9, 3.6, font(8), header_.adresa1);
    header.text(Kind::Memo, u"Memo1"_s, 97.1, 1.1, 91.3, 19.8, font(7),
                engine::memoText(engine::memoLines(header_.popis)));

    if (index == 0) {
        BandWriter title(page, kTitleTop);
        // The captions use the same x positions as the detail memos, so each caption sits over its
        // column.
        for (int i = 0; i < Rows::kColumns; ++i)
            title.text(Kind::Label, u"QRLabel%1"_s.arg(i + 1), kColumnX[i], 0.3, 45.0, 4.0, font(8),
                       QString::fromUtf16(kCaptions[i]));
        title.line(u"QRShape2"_s, 1.3, 4.5, 186.5, Qt::black);
    }

    const int detailTop = index == 0 ? kFirstDetailTop : kLaterDetailTop;
    // Row r of this page is row first + r of the whole list. Its cells are decoded only here, when
    // the page is built.
    for (int r = 0; r < count; ++r) {
        BandWriter detail(page, detailTop + r * kDetailHeight);
        for (int i = 0; i < Rows::kColumns; ++i)
            detail.text(Kind::Memo, QString::fromLatin1(kFieldNames[i]), kColumnX[i], 0.5, 45.0,
                        4.0, font(8), rows_.cell(first + r, i));
        detail.line(u"QRShape3"_s, 1.3, 4.5, 186.5, QColor(0x80, 0x80, 0x80));
    }

    BandWriter footer(page, kFooterTop);
    footer
        .text(Kind::Text, u"QRExpr1"_s, 168.5, 1.6, 20.1, 4.0, font(8),
              u"Strana "_s + QString::number(index + 1))
        .alignment = Qt::AlignRight | Qt::AlignTop;
    page.index();
    return page;
}

// The header is read first. A failure in either statement throws before a document is built.
ListDocument report(Connection& connection, Entry entry)
{
    Header h = header(connection, entry);
    return ListDocument(std::move(h), rows(connection, entry));
}

} // namespace kalvenor::zoznam
