#pragma once

#include "data/error.h"
#include "reports/engine/layout.h"

#include <QByteArray>
#include <QString>

namespace kalvenor::engine {

// A definition file that is missing, unreadable or not a valid definition;
// the message names the file and what is wrong.
class DefinitionError : public FileError {
public:
    using FileError::FileError;
};

// Reads a report-definition file (JSON): its reports, pages and components.
Definition readDefinition(const QString& path);
// The file's bytes; throws DefinitionError naming a missing or unreadable file.
QByteArray readDefinitionFile(const QString& path);
// The same for bytes already read; `path` names the file in messages.
Definition parseDefinition(const QByteArray& json, const QString& path);

} // namespace kalvenor::engine
