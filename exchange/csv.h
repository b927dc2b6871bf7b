#pragma once

#include "data/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kalvenor::csv {

// A file the reader refuses; the message says why and where.
class ReadError : public FileError {
public:
    using FileError::FileError;
};

// Written files: UTF-8 with a byte order mark, ";" between fields (a Slovak
// spreadsheet's list separator), CR LF after every record.
inline constexpr char kBom[] = "\xEF\xBB\xBF";
inline constexpr char kSeparator = ';';
inline constexpr char kRecordEnd[] = "\r\n";

// Limits that keep a hostile file from eating the workstation.
inline constexpr qint64 kMaxFileBytes = 100 * 1024 * 1024;
inline constexpr qsizetype kMaxRecordChars = 1024 * 1024;
inline constexpr qsizetype kMaxFields = 1000;

// Whether a text starts with a character a spreadsheet would take as the
// start of a formula (or an apostrophe, so that the guard can be undone).
bool needsGuard(QStringView text);
// The text as the reader hands it on: exactly one leading apostrophe taken
// off when a guarded character follows it.
QString unguard(const QString& text);

// Appends one field: UTF-8 text, guarded against formulas, quoted where
// RFC 4180 needs it (quotes doubled).
void appendField(QByteArray& out, QByteArrayView utf8);
void appendField(QByteArray& out, QStringView text);

// File bytes as text: bytes that are valid UTF-8 are UTF-8, other bytes code
// page 1250; a byte order mark is dropped. Throws ReadError for bytes code
// page 1250 leaves undefined and for control characters other than tab, CR
// and LF: such a file is no text file.
QString decode(QByteArrayView bytes);

// One record of a file and the line it starts on (the header is line 1).
struct Record {
    int line = 0;
    QStringList fields;
};
struct Table {
    QChar separator;
    QStringList header;
    std::vector<Record> records; // blank records left out; fields unguarded
};
// Parses the text: the separator (";", "," or a tab) is the one the header
// line holds most. Throws ReadError for quotes that never close, records or
// headers beyond the limits, an empty file and a header without records.
Table parse(QStringView text);
// decode() and parse().
Table read(QByteArrayView bytes);
// Reads a file of at most kMaxFileBytes; throws ReadError or FileError.
Table readFile(const QString& path);

} // namespace kalvenor::csv
