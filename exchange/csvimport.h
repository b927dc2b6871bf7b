#pragma once

#include "data/chosenbreeder.h"
#include "exchange/csv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace kalvenor {

class Connection;

namespace csvimport {

// The columns an import knows, in the export's order.
enum Column { Cislo, Meno, Rasa, Farba, Pohlavie, Chovatel, Otec, Matka, Zivy, Web, Akt, Popis };
inline constexpr int kColumns = 12;
// The column's name in an exported file.
QString caption(int column);

// Which field of a record holds each column (-1: none), and the names of the
// columns the import ignores.
struct Header {
    std::array<int, kColumns> field{};
    QStringList unknown;
};
// Names as the export writes them (any letter case, with or without
// diacritics) or the common English ones. Throws csv::ReadError for a file
// without a number column or with a column named twice.
Header mapHeader(const QStringList& names);

// One individual as it would be stored; empty texts are stored as NULL, as
// the editor stores them.
struct Values {
    QString cislo, meno, rasa, farba, otec, matka, popis;
    int pohlavie = -1;                        // 0 male, 1 female, -1 none
    bool zivy = true, web = true, akt = true; // a new individual's defaults
    QString chovatel;                         // the breeder's name as the file gives it
};

struct Row {
    int line = 0;
    Values values;
    QStringList problems; // besides the breeder's
    int breeder = -1;     // the breeder's id when the name names exactly one
    int question = -1;    // the breeder question of the row's name, if any
};

// A breeder name that names no breeder or several: the user chooses.
struct BreederQuestion {
    QString name;
    QList<int> matches; // the breeders of that name (none or several)
    QList<int> lines;   // the rows that name it
};
struct BreederAnswer {
    enum Kind { Refuse, NoBreeder, Breeder };
    Kind kind = Refuse;
    int id = -1;
};

struct Plan {
    Header header;
    std::vector<Row> rows;
    std::vector<BreederQuestion> questions;
    QList<chosenbreeder::Choice> breeders; // every breeder, for the answers
};

// Reads each record's values and checks them against the register: blank
// numbers, numbers already stored or twice in the file (compared as the
// server compares numbers), values too long for their column, characters
// code page 1250 cannot hold, unknown sexes and flags, breeder names.
Plan prepare(Connection& connection, const csv::Table& table);

// The row's problems with the breeder answers applied.
QStringList problems(const Plan& plan, const Row& row, const std::vector<BreederAnswer>& answers);
// The breeder the row is stored with (-1 none), answers applied.
int breederOf(const Row& row, const std::vector<BreederAnswer>& answers);

// A row ready to be stored.
struct Ready {
    Values values;
    int breeder = -1;
};
// The rows without problems, in the file's order; `skipped` counts the others.
std::vector<Ready> accepted(const Plan& plan, const std::vector<BreederAnswer>& answers,
                            qsizetype* skipped = nullptr);

using Progress = std::function<bool(qsizetype stored)>;
enum class Stored {
    Yes,
    Cancelled,   // the progress callback stopped it; nothing stored
    BreederGone, // a chosen breeder was deleted meanwhile; nothing stored
    NumberTaken, // a number was stored meanwhile (at another workstation); nothing stored
};
// Stores the rows and one audit record per individual ("Vloženie jedinca " +
// number, one server time for the whole run) in multi-row inserts, in one
// transaction: all of it or, on cancel or any failure, nothing. Numbers
// stored since the check are looked for again first; `taken` receives some.
Stored store(Connection& connection, int userId, const std::vector<Ready>& rows,
             const Progress& progress = {}, QStringList* taken = nullptr);

} // namespace csvimport
} // namespace kalvenor
