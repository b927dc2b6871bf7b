#pragma once

#include "data/sql.h"
#include "reports/engine/document.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace kalvenor {

class Connection;

// The printed list of a breeder's individuals ("Tlačiť zoznam").
namespace zoznam {

// The breeder filter entry's id: a breeder, -2 for every breeder, -1 for the
// individuals without one; none when no entry is selected.
using Entry = std::optional<int>;

// The breeder's texts printed at the top of every page.
struct Header {
    QString nazov;
    QString adresa;
    QString adresa1;
    QString popis;
};

// The header lookup: the entry's id written as it is, the sentinels too.
Sql headerStatement(int breeder);
// The list, line by line: every individual, or those of the entry's id.
Sql listStatement(Entry entry);

// The header of an entry: empty without an entry (no statement runs) or
// without a breeder row.
Header header(Connection& connection, Entry entry);

// The printed texts of the list's rows, kept as the server sent them (code
// page 1250) in one block, and decoded only for the page that shows them.
class Rows {
public:
    static constexpr int kColumns = 4; // cislo, meno, rasa, farba

    int size() const { return int(ends_.size() / kColumns); }
    bool empty() const { return ends_.empty(); }
    QString cell(int row, int column) const;
    // Adds a row from its four cells.
    void append(const QByteArrayView (&cells)[kColumns]);
    void reserve(qsizetype rows, qsizetype bytes);
    // The heap the rows take.
    std::size_t memory() const
    {
        return std::size_t(bytes_.capacity()) + ends_.capacity() * sizeof(quint32);
    }

private:
    QByteArray bytes_;
    std::vector<quint32> ends_; // where each cell ends in bytes_, row by row
};

// Runs the list statement and keeps the printed columns of its rows.
Rows rows(Connection& connection, Entry entry);

// Where the bands are, in millimetres on the page.
struct Band {
    const char16_t* name;
    QRectF rect;
};

// The list laid out as A4 pages: the header on every page, the column
// captions on the first, one fixed-height line per individual and the page
// number at the bottom. Every page is computed from its index alone.
class ListDocument final : public engine::Document {
public:
    ListDocument(Header header, Rows rows);

    int pageCount() const override;
    engine::Page page(int index) const override;

    // The bands of a page, from the top.
    std::vector<Band> bands(int index) const;
    // The rows a page shows: the first one's index and how many.
    std::pair<int, int> rowsOn(int index) const;

    const Header& header() const { return header_; }
    const Rows& rows() const { return rows_; }

    // Detail lines on the first page and on each later one.
    static const int kFirstPageRows;
    static const int kPageRows;

private:
    Header header_;
    Rows rows_;
};

// The whole run after the entry is known: the header, then the list; a
// failing statement throws DbError and nothing is made.
ListDocument report(Connection& connection, Entry entry);

} // namespace zoznam
} // namespace kalvenor
