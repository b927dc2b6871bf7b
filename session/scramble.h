#pragma once

#include <QByteArray>

namespace kalvenor::scramble {

// Start keys of the two scrambled connection settings.
inline constexpr quint16 kUserKey = 9817;
inline constexpr quint16 kPasswordKey = 2958;

// Both directions feed the scrambled byte into the 16-bit key, so
// decrypt(encrypt(t, k), k) == t for every key and any length.
QByteArray encrypt(QByteArrayView clear, quint16 key);
QByteArray decrypt(QByteArrayView scrambled, quint16 key);

} // namespace kalvenor::scramble
