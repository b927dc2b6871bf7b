#include "session/scramble.h"

namespace kalvenor::scramble {

namespace {

// The product overflows 32 bits; unsigned arithmetic keeps the low 16 bits exact.
quint32 nextKey(quint32 key, quint8 scrambled)
{
    return ((key + scrambled) * 79382u + 73228u) & 0xFFFFu;
}

} // namespace

QByteArray encrypt(QByteArrayView clear, quint16 key)
{
    QByteArray out(clear.size(), Qt::Uninitialized);
    quint32 k = key;
    for (qsizetype i = 0; i < clear.size(); ++i) {
        const auto c = quint8(quint8(clear[i]) ^ quint8(k >> 8));
        out[i] = char(c);
        k = nextKey(k, c);
    }
    return out;
}

QByteArray decrypt(QByteArrayView scrambled, quint16 key)
{
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    quint32 k = key;
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        const auto c = quint8(scrambled[i]);
        out[i] = char(quint8(c ^ quint8(k >> 8)));
        k = nextKey(k, c);
    }
    return out;
}

} // namespace kalvenor::scramble
