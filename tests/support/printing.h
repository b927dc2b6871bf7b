#pragma once

#include <QString>

#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE

// Readable texts in GoogleTest's failure output. Declared beside QString so
// argument-dependent lookup finds it; every test file includes this header so
// all of an executable's files print texts the same way.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

QT_END_NAMESPACE
