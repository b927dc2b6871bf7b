#pragma once

#include <QString>

#include <optional>

namespace kalvenor {

class Connection;

namespace pedigree {

class Pedigree;

// What the editor asks of a father and a mother before it stores them, the
// numbers compared as the server compares them.
struct ParentCheck {
    // "A → B → A" when a parent would make the individual its own ancestor.
    QString loop;
    // The stored sex of the individual the number names is the other one.
    bool fatherIsFemale = false;
    bool motherIsMale = false;
};

// The individual (its id; none for a new one) with the number and parents of
// the form. With the pedigree in memory the ancestors are walked there,
// otherwise through the database.
ParentCheck checkParents(Connection& connection, const Pedigree* pedigree, std::optional<int> id,
                         const QString& cislo, const QString& otec, const QString& matka);

QString loopMessage(const QString& chain);
QString fatherQuestion(const QString& otec);
QString motherQuestion(const QString& matka);

} // namespace pedigree
} // namespace kalvenor
