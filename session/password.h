#pragma once

#include <QByteArray>
#include <QString>

namespace kalvenor::password {

// An argon2id hash string (libsodium, interactive limits) of the UTF-8 bytes.
QString hash(const QString& password);
// Hashes made from now on cost the least the library allows. Only tests call
// this; the program always hashes at the interactive limits.
void useMinimumCostForTests();
// True when the stored value is meant as a hash (it begins with "$argon2").
bool isHash(const QString& stored);
// Verifies a typed password against a stored hash; false for a corrupt hash.
bool verify(const QString& stored, const QString& password);
// Costs about as much as one verification; keeps unknown names from answering faster.
void verifyDummy(const QString& password);
// A random password of letters and digits, for set-up.
QString generate(int length = 12);

} // namespace kalvenor::password
