#pragma once

#include "data/sql.h"
#include "data/storedvalues.h"
#include "picture/photo.h"
#include "picture/picture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kalvenor {

class Connection;
class Query;
class Session;

namespace individual {

// Numbers of the active individuals offered as parents.
struct Parents {
    QStringList fathers;
    QStringList mothers;
};

// The editor's pick lists (breeders: chosenbreeder::choices); each runs one query on
// the given statement object.
Parents loadParents(Query& query);
QStringList loadColours(Query& query);

// The values of one individual as the editor holds them.
struct Individual {
    QString cislo, meno, rasa, farba, otec, matka;
    QString popis;               // lines joined with CR LF
    int pohlavie = -1;           // 0 "Samec", 1 "Samica", -1 nothing chosen
    std::optional<int> chovatel; // breeder id; none when no entry is chosen
    bool zivy = true, web = true, akt = true;
    QByteArray foto; // stored JPEG bytes (loading only)
    // Change mode: the row's bytes as loaded; the update insists on them.
    StoredValues stored;
};

// The stored sex as the radio group's index: 0 and 1, anything else -1.
int sexIndex(qint64 stored);

// The individual's row; none when it no longer exists.
std::optional<Individual> load(Query& query, int id);

// What "Použiť" does after its checks.
enum class Next {
    Stop,       // messages shown, nothing else
    AskBreeder, // no breeder chosen: ask before saving
    Save,
};
struct Verdict {
    QStringList messages; // shown one after another, in this order
    Next next = Next::Save;
};
Verdict check(const Individual& form);

// The question asked when no breeder is chosen.
QString breederQuestionTitle();
QString breederQuestion();
// Shown when a new individual's number is already stored.
QString numberTakenMessage();
// Shown when the individual was deleted meanwhile (at another workstation).
QString goneMessage(const QString& cislo);
// The most the description column holds: bytes of UTF-8 as the server stores them.
inline constexpr qsizetype kDescriptionBytes = 65535;

// True when an individual with this number is stored (the database's comparison).
bool numberExists(Connection& connection, const QString& cislo);

// The id the last insert on the connection gave its row (the save's insert
// of a new individual, read right after it).
int insertedId(Connection& connection);

// The statements of the save.
Sql insertStatement(const Individual& form);
Sql updateStatement(const Individual& form, int id);

// What the save writes besides the fields.
struct Save {
    Individual form;
    std::optional<int> id;     // change mode: the individual's id; none: a new individual
    bool photoRemoved = false; // change mode only
    bool photoChanged = false; // change mode only: `picture` becomes the stored photo
    picture::Picture picture;
    // Change mode: store the form even when the row changed since it was loaded.
    bool overwrite = false;
};
enum class Saved {
    Yes,
    NumberRefused, // new mode: the number exists; nothing written
    Gone,          // change mode: the individual no longer exists (so nothing of it stays)
    Changed,       // change mode: another workstation changed the row since it was loaded
    BreederGone,   // the chosen breeder was deleted meanwhile; nothing written
};
// Checks a new number, then writes the audit record and the insert or update
// as one transaction (neither stays when the statement fails, finds no row or
// finds the chosen breeder gone); the update insists on the values the form
// was loaded from unless told to overwrite. After the update's commit removes
// or stores the photo. Database failures propagate.
Saved zapis(Session& session, const Save& save);

// The stored photo of one individual (foto and foto_mini), as the photo window
// and the editor's save change it.
// Reads the individual's row into the query and puts it into the editable
// state; false when the row no longer exists.
bool openPhotoRow(Query& row, int id);
// Puts a photo into the row read by openPhotoRow; nothing is stored yet.
void putPhoto(Query& row, const StoredPhoto& photo);
// Stores the waiting photo of the row; false when the individual no longer
// exists (nothing written then).
bool storePhotoRow(Connection& connection, Query& row, int id);
// Clears both photo columns; false when the individual no longer exists.
bool removePhoto(Connection& connection, int id);

// Deletes the individual and writes its audit record, together; false when
// no such individual was left to delete (nothing written then).
bool remove(Session& session, int id, const QString& cislo);

} // namespace individual
} // namespace kalvenor
