#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace kalvenor {

class Connection;

namespace csvexport {

// The header record of an exported list.
QByteArray header();

// Told how many individuals were read so far; false stops the export.
using Progress = std::function<bool(qsizetype done)>;

// The individuals with these ids, in this order, as a CSV file: the header
// and one record each (an individual deleted meanwhile is left out). The
// rows come from the register in one statement. Nothing is written when the
// progress callback stops the export: false then.
bool write(Connection& connection, const std::vector<int>& ids, const QString& path,
           const Progress& progress = {});

} // namespace csvexport
} // namespace kalvenor
