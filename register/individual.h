#pragma once

#include "data/sql.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kalvenor {

class Connection;
class Query;

namespace individual {

// Numbers of the active individuals offered as parents.
struct Parents {
    QStringList fathers;
    QStringList mothers;
};

// The editor's pick lists (breeders: breeders::choices); each runs one query on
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
};

// The stored sex as the radio group's index: 0 and 1, anything else -1.
int sexIndex(qint64 stored);

// The individual's row; a row that no longer exists reads as empty texts,
// unticked flags, sex 0 and breeder 0.
Individual load(Query& query, int id);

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

// True when an individual with this number is stored (the database's comparison).
bool numberExists(Connection& connection, const QString& cislo);

// The statements of the save.
Sql insertStatement(const Individual& form);
Sql updateStatement(const Individual& form, int id);

// What the save writes besides the fields.
struct Save {
    Individual form;
    std::optional<int> id;     // change mode: the individual's id; none: a new individual
    bool photoRemoved = false; // change mode only
    bool photoChanged = false; // change mode only: `picture` becomes the stored photo
    QImage picture;
};
enum class Saved {
    Yes,
    NumberRefused, // new mode: the number exists; nothing written
};
// Checks a new number, hands the action text to `audit` before the statement
// runs, then inserts or updates; after an update removes or stores the photo.
// Database failures propagate.
Saved zapis(Connection& connection, const Save& save,
            const std::function<void(const QString&)>& audit);

} // namespace individual
} // namespace kalvenor
