#pragma once

#include "reports/engine/layout.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace kalvenor::engine {

// A report project: the definition file it was given, loaded when it is
// opened and forgotten when it is closed, so every run starts from the file.
class Project {
public:
    void setFile(const QString& path);
    const QString& file() const { return file_; }

    // Loads the definition file; opening an open project does nothing.
    // Throws DefinitionError when the file is missing or not valid. The file
    // is read every time; it is parsed again only when its bytes changed.
    void open();
    bool isOpen() const { return definition_.has_value(); }
    void close();

    // A component of a page named by its full name ("Report1.Page1"); opens
    // the project first. Throws DefinitionError naming what is missing.
    Component& component(QStringView page, QStringView name);
    // Whether the page has such a component (opens the project first).
    bool has(QStringView page, QStringView name);

    // Writes into components (each opens the project first).
    void setText(QStringView page, QStringView name, const QString& text, const QColor& colour);
    // The memo receives the lines, each followed by CR LF.
    void setMemo(QStringView page, QStringView name, const QStringList& lines,
                 const QColor& colour);
    void setPicture(QStringView page, QStringView name, const QImage& picture, QSize size);

    // The report that runs when the project is executed: the file's first,
    // its pages settled for drawing.
    const Report& runReport();

private:
    Page& page(QStringView fullName);
    [[noreturn]] void missing(const QString& what) const;

    QString file_;
    std::optional<Definition> definition_;
    // The last file read and what it held before anything was written.
    QString parsedFile_;
    QByteArray parsedBytes_;
    std::optional<Definition> parsed_;
};

// Memo lines of a text: split at every line break (CR LF, CR or LF).
QStringList memoLines(const QString& text);
// A memo's text of lines: each followed by CR LF.
QString memoText(const QStringList& lines);

} // namespace kalvenor::engine
