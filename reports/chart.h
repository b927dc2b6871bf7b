#pragma once

#include "data/error.h"

#include <QColor>
#include <QString>

#include <array>

namespace kalvenor {

class Connection;
class Query;

namespace engine {
class Project;
}

namespace pedigree {
class Pedigree;
}

namespace chart {

// The page every component of a chart is on.
inline constexpr const char16_t* kPage = u"Report1.Page1";

// A chart that cannot be made; the message is for the user as it is.
class ChartError : public Error {
public:
    using Error::Error;
};

// The message when the user's report settings cannot be used.
QString settingsMessage();

// The user's report settings as a chart uses them.
struct Settings {
    bool pchovatel = false;
    bool pjedincov = false;
    // Number, name, breed line, colour and description rows.
    std::array<QColor, 5> colours;
    int mode = 0; // the breed line: 0 breed, 1 breed-breeder, 2 breeder-breed, 3 breeder
};
// Throws ChartError with settingsMessage() when the user has no row, a
// colour text is no colour or the mode is not 0 to 3; a database error
// propagates as it is.
Settings readSettings(Query& query, int userId);

// The plain chart, or the one with the individual's photo in "Image1".
enum class Photo { Without, With };

// The photo step: the individual's stored `foto`, decoded in memory (no
// work files in the current directory), into "Image1" at its pixel size. Any
// failure (no photo, a value that is no picture, the statement, the
// component) leaves the picture as the file designs it: without its photo
// the chart is still the chart.
void setPhoto(Query& query, int id, engine::Project& project);

// Whom a chart is of: an individual, or the planned offspring of a pair.
struct Subject {
    // An individual's chart (so an id converts as it is).
    Subject(int individual) : id(individual) {} // NOLINT(google-explicit-constructor)
    static Subject planned(int father, int mother);
    bool isPlanned() const { return id < 0; }

    int id = -1;
    int father = -1, mother = -1; // of a planned offspring
};

// What the chart read into one ancestor box: whether its lookup found a row,
// and that row's own number and name.
struct Ancestor {
    bool found = false;
    QString number, name;
};
using Ancestors = std::array<Ancestor, 30>;

// The steps of a chart run between the output choice and the execution: the
// settings, the individual, its breeder, the photo step when asked for, and
// the 30 ancestors (33 or 34 statements on one query), each value written
// into its component of the project, which opens (loads its file) at the
// first write. A planned offspring has no number, name, breeder or photo: its
// heading says "Skúšobné párenie" and its parents' boxes hold the pair, read
// by their ids; the lookups above them are an individual's.
Ancestors fill(Connection& connection, int userId, const Subject& subject, engine::Project& project,
               Photo photo = Photo::Without);

// Whether the pedigree in memory has the ancestors the chart read in its
// boxes (false when another workstation changed them since it was read).
bool agrees(const pedigree::Pedigree& pedigree, const Subject& subject, const Ancestors& ancestors);

// The pedigree's part of a chart: the figures' line in "koeficient" and a
// letter in the mark ("S1B1Z" …) of every box of an ancestor that stands in
// more than one. Without a pedigree the line and marks stay empty; a file
// without these components is printed without them.
void annotate(const pedigree::Pedigree* pedigree, const Subject& subject, engine::Project& project);

} // namespace chart
} // namespace kalvenor
