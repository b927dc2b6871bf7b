#include "session/password.h"

#include <QRandomGenerator>

#include <sodium.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kalvenor::password {

namespace {

// The cost of new hashes; tests lower it to the library's minimum.
unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void init()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hash(const QString& password)
{
    init();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          opsLimit, memLimit) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

void useMinimumCostForTests()
{
    opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    memLimit = crypto_pwhash_MEMLIMIT_MIN;
}

bool isHash(const QString& stored)
{
    return stored.startsWith(u"$argon2"_s);
}

bool verify(const QString& stored, const QString& password)
{
    init();
    const QByteArray h = stored.toLatin1();
    if (!isHash(stored) || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    std::copy(h.cbegin(), h.cend(), buffer);
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(buffer, bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

void verifyDummy(const QString& password)
{
    static const QString dummy = hash(u"kalvenor-no-such-user"_s);
    (void)verify(dummy, password);
}

QString generate(int length)
{
    static const QString alphabet = u"abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"_s;
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return out;
}

} // namespace kalvenor::password
