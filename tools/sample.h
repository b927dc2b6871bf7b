#pragma once

#include <QList>
#include <QString>

namespace kalvenor {

class Connection;

// A generated register for trying the program and for tests: breeders, users
// with different rights, individuals over several generations, some photos.
struct SampleOptions {
    int breeders = 10;
    int individuals = 420;
    int generations = 7;
    int photos = 8;    // individuals with a photo
    bool users = true; // the four users and the first user's report settings
    quint32 seed = 2009;
};

struct SampleUser {
    QString nazov;
    QString meno;
    QString heslo; // clear text, as generated; the table holds its hash
    bool sprava, uziv, tlac, data;
};

// Fills an empty register through the given connection (the program's own
// account suffices). Returns the users with their generated passwords, the
// first one with every right.
QList<SampleUser> loadSample(Connection& connection, const SampleOptions& options = {});

} // namespace kalvenor
